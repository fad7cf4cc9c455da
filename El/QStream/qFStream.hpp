// QIFStream: the file input stream.
#pragma once

#include "El/QStream/qStreamDataSource.hpp"

/// Reads a file (or a region of it) page by page through the file server.
class QIFStream : public QIStreamDataSource
{
public:
  QIFStream() = default;

  /// Opens `name`: the whole file with start 0 and size -2, else the region (start, size).
  /// A file that cannot be opened leaves `fail` set with error LSUnknownError.
  void Open(const char *name, int start = 0, int size = -2)
  {
    Init(OpenFileBuffer(name, start, size), 0, -2);
  }
};
