// A series read in place from memory that someone else owns: `size` doubles, each
// `stride` bytes after the previous one, not necessarily aligned for double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tessaly {

struct SeriesView {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::ptrdiff_t stride = sizeof(double);

  // The values as a span, when they are contiguous and aligned.
  bool is_contiguous() const {
    return size == 0 || (stride == sizeof(double) && reinterpret_cast<std::uintptr_t>(data) % alignof(double) == 0);
  }
  std::span<const double> contiguous() const {
    return size == 0 ? std::span<const double>() : std::span(reinterpret_cast<const double*>(data), size);
  }
  double operator[](std::size_t i) const {
    double v;
    std::memcpy(&v, data + static_cast<std::ptrdiff_t>(i) * stride, sizeof v);
    return v;
  }
  void copy_to(std::span<double> out) const {
    if (stride == sizeof(double)) {
      if (size > 0) std::memcpy(out.data(), data, size * sizeof(double));
      return;
    }
    for (std::size_t i = 0; i < size; ++i) out[i] = (*this)[i];
  }
  // The values, in place when possible, else copied into `scratch`.
  std::span<const double> read(std::vector<double>& scratch) const {
    if (is_contiguous()) return contiguous();
    scratch.resize(size);
    copy_to(scratch);
    return scratch;
  }
};

}  // namespace tessaly
