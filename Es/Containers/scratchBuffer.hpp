// ScratchBuffer: an owned temporary array of chars or wide chars (conversions, file names).
#pragma once

/// Owns an array of `size` elements from the global new; contents unset.
template <class T>
class ScratchBuffer
{
public:
  ScratchBuffer() : _data(nullptr), _size(0) {}
  /// Allocates `n` elements at once.
  explicit ScratchBuffer(int n) : _data(nullptr), _size(0) { Allocate(n); }
  ~ScratchBuffer() { Free(); }
  ScratchBuffer(const ScratchBuffer &) = delete;
  ScratchBuffer &operator=(const ScratchBuffer &) = delete;

  /// Frees the current array and takes a new one of `n` elements (contents unset); returns it.
  /// For n <= 0 the buffer is left empty and null returned.
  T *Allocate(int n)
  {
    Free();
    if (n > 0)
    {
      _data = new T[n];
      _size = n;
    }
    return _data;
  }
  /// Gives the array back; the buffer is empty afterwards.
  void Free()
  {
    delete[] _data;
    _data = nullptr;
    _size = 0;
  }
  /// The elements (null when empty) and their number.
  T *Data() const { return _data; }
  int Size() const { return _size; }

private:
  T *_data;  ///< the array, null when none
  int _size; ///< elements in the array
};
