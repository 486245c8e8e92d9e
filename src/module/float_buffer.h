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

// Holds an object's buffer; stays where it was made (some exporters point the
// buffer's fields into the buffer structure itself).
class Float64Buffer {
 public:
  Float64Buffer() = default;
  Float64Buffer(const Float64Buffer&) = delete;
  Float64Buffer& operator=(const Float64Buffer&) = delete;
  ~Float64Buffer() { release(); }  // needs the interpreter lock

  // Holds o's buffer when o qualifies and has `dims` dimensions (1 or 2), else
  // stays empty. Returns whether it holds one; never leaves a Python error set.
  bool acquire(PyObject* o, int dims);
  // Forgets the buffer without releasing it, for a thread that ends without the
  // lock (see Unlocked).
  void abandon() { held_ = false; }

  std::size_t rows() const { return rows_; }
  // Row i of a two-dimensional buffer, or the whole one-dimensional buffer (i = 0).
  // The memory stays valid, and may be read without the lock, while this is held.
  SeriesView row(std::size_t i) const {
    return {data_ + static_cast<std::ptrdiff_t>(i) * row_stride_, columns_, column_stride_};
  }

 private:
  void release();

  Py_buffer view_{};
  bool held_ = false;
  const unsigned char* data_ = nullptr;
  std::size_t rows_ = 0;
  std::size_t columns_ = 0;
  std::ptrdiff_t row_stride_ = 0;
  std::ptrdiff_t column_stride_ = 0;
};

}  // namespace tessaly::py
