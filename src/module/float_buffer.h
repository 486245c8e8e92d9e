// Reading series straight from a buffer of doubles instead of item by item.
//
// A memoryview, an array.array or a numpy array holding float64 in native byte
// order iterates to exactly the doubles of its buffer (a two-dimensional numpy
// array to rows that do), so reading the buffer gives the values, and, having no
// item that can fail, the errors of the item-by-item conversion. A subclass
// qualifies only while it keeps the iteration, length and indexing of its base.
// Every other object is converted item by item.
#pragma once

#include <Python.h>

#include <cstddef>

#include "parallel/series_view.h"

namespace tessaly::py {

class Float64Buffer {
 public:
  Float64Buffer() = default;
  Float64Buffer(const Float64Buffer&) = delete;
  Float64Buffer& operator=(const Float64Buffer&) = delete;
  Float64Buffer(Float64Buffer&& other) noexcept;
  Float64Buffer& operator=(Float64Buffer&& other) noexcept;
  ~Float64Buffer() { release(); }  // needs the interpreter lock

  // Holds o's buffer when o qualifies and has `dims` dimensions (1 or 2), else
  // stays empty. Returns whether it holds one; never leaves a Python error set.
  bool acquire(PyObject* o, int dims);
  bool held() const { return held_; }

  std::size_t rows() const { return view_.ndim == 2 ? static_cast<std::size_t>(view_.shape[0]) : 1; }
  // Row i of a two-dimensional buffer, or the whole one-dimensional buffer (i = 0).
  // The memory stays valid, and may be read without the lock, while this is held.
  SeriesView row(std::size_t i) const;

 private:
  void release();

  Py_buffer view_{};
  bool held_ = false;
};

}  // namespace tessaly::py
