#include "module/float_buffer.h"

#include <cstring>

namespace tessaly::py {
namespace {

// A type from a module that is already loaded, looked up without running any of
// its code; nullptr when the module is not loaded (then no object is of the type).
PyTypeObject* loaded_type(const char* module_name, const char* type_name) {
  PyObject* module = PyDict_GetItemString(PyImport_GetModuleDict(), module_name);  // borrowed
  if (module == nullptr || !PyModule_Check(module)) return nullptr;
  PyObject* type = PyDict_GetItemString(PyModule_GetDict(module), type_name);  // borrowed
  return type != nullptr && PyType_Check(type) ? reinterpret_cast<PyTypeObject*>(type) : nullptr;
}

PySequenceMethods* sequence(PyTypeObject* t) {
  static PySequenceMethods none{};
  return t->tp_as_sequence != nullptr ? t->tp_as_sequence : &none;
}

// Whether t is base, or a subclass whose iteration, length and indexing are base's:
// only then is iterating an object of t iterating base's buffer.
bool iterates_like(PyTypeObject* t, PyTypeObject* base) {
  if (base == nullptr || !PyType_IsSubtype(t, base)) return false;
  if (t == base) return true;
  return t->tp_iter == base->tp_iter && sequence(t)->sq_length == sequence(base)->sq_length &&
         sequence(t)->sq_item == sequence(base)->sq_item;
}

bool reads_as_its_buffer(PyTypeObject* t) {
  if (t == &PyMemoryView_Type) return true;  // memoryview cannot be subclassed
  PyTypeObject* ndarray = loaded_type("numpy", "ndarray");
  if (ndarray != nullptr && (ndarray->tp_flags & Py_TPFLAGS_HEAPTYPE) == 0 &&
      std::strcmp(ndarray->tp_name, "numpy.ndarray") == 0 && iterates_like(t, ndarray))
    return true;
  return iterates_like(t, loaded_type("array", "array"));
}

// Native float64 only: the byte-order prefixes '<', '>', '=' and '!' make a
// memoryview refuse to iterate, and another order or type needs conversion.
bool is_native_double(const char* format) {
  if (format == nullptr) return false;
  if (format[0] == '@') ++format;
  return format[0] == 'd' && format[1] == '\0';
}

}  // namespace

void Float64Buffer::release() {
  if (held_) PyBuffer_Release(&view_);
  held_ = false;
  data_ = nullptr;
  rows_ = columns_ = 0;
  row_stride_ = column_stride_ = 0;
}

bool Float64Buffer::acquire(PyObject* o, int dims) {
  release();
  if (!PyObject_CheckBuffer(o) || !reads_as_its_buffer(Py_TYPE(o))) return false;
  // Strides but no suboffsets; read-only buffers are fine.
  if (PyObject_GetBuffer(o, &view_, PyBUF_RECORDS_RO) < 0) {
    PyErr_Clear();  // e.g. a released memoryview: the item path reports it
    view_ = Py_buffer{};
    return false;
  }
  held_ = true;
  if (view_.ndim != dims || view_.itemsize != sizeof(double) || !is_native_double(view_.format)) {
    release();
    return false;
  }
  data_ = static_cast<const unsigned char*>(view_.buf);
  if (dims == 1) {
    rows_ = 1;
    columns_ = static_cast<std::size_t>(view_.shape[0]);
    column_stride_ = view_.strides[0];
  } else {
    rows_ = static_cast<std::size_t>(view_.shape[0]);
    columns_ = static_cast<std::size_t>(view_.shape[1]);
    row_stride_ = view_.strides[0];
    column_stride_ = view_.strides[1];
  }
  return true;
}

}  // namespace tessaly::py
