// CPackedEntryDecoders: ".gz" and ".xz" volume entries decoded by readers kept between items.
#include "Setup/Setup/Copy/packedEntryDecoders.hpp"

#include "El/QStream/gzReader.hpp"
#include "El/QStream/xzReader.hpp"

/// The entry being decoded; a failed read ends its input with an error.
class CPackedEntryDecoders::Source final : public DecoderInput
{
public:
  /// Makes `entry` (or nothing) the input.
  void Attach(ICopyInput *entry)
  {
    _entry = entry;
    _failed = false;
  }

  int ReadInput(void *dst, int count) override
  {
    if (!_entry || _failed) return 0;
    int read = _entry->Read(dst, count);
    if (read >= 0) return read;
    _failed = true;
    return 0;
  }

  LSError InputError() const override { return _failed ? LSDiskError : LSOK; }

private:
  ICopyInput *_entry = nullptr; ///< not owned
  bool _failed = false;         ///< a read of the entry failed
};

/// An entry read through one of the decoders; it owns the entry.
class CPackedEntryDecoders::Input final : public ICopyInput
{
public:
  Input(std::unique_ptr<ICopyInput> entry, Source &source, GzReader *gzip, XzReader *xz)
    : _entry(std::move(entry)), _source(source), _gzip(gzip), _xz(xz)
  {
  }
  ~Input() override { _source.Attach(nullptr); }

  int Read(void *buffer, int size) override
  {
    int read = _gzip ? _gzip->Decode(buffer, size) : _xz->Decode(buffer, size);
    LSError error = _gzip ? _gzip->Error() : _xz->Error();
    return read == 0 && error != LSOK ? -1 : read;
  }

private:
  std::unique_ptr<ICopyInput> _entry; ///< the packed bytes
  Source &_source;                    ///< the decoders' input, attached to _entry
  GzReader *_gzip;                    ///< the decoder when the entry is gzip, else null
  XzReader *_xz;                      ///< the decoder when the entry is xz, else null
};

CPackedEntryDecoders::CPackedEntryDecoders() : _source(new Source) {}

CPackedEntryDecoders::~CPackedEntryDecoders() = default;

std::unique_ptr<ICopyInput> CPackedEntryDecoders::Open(std::unique_ptr<ICopyInput> entry, const char *name)
{
  bool gzip = HasExtensionNoCase(name, ".gz");
  if (!gzip && !HasExtensionNoCase(name, ".xz")) return entry;
  _source->Attach(entry.get());
  if (gzip)
  {
    // A new reader reads the first header as it is made; a kept one does so on Restart.
    // Packed bytes are read a copy block at a time, so that the entry of a small file is one
    // read (the readers' own 4 KB steps cost a call each).
    if (_gzip) _gzip->Restart();
    else _gzip.reset(new GzReader(*_source, CopyBlockBytes));
  }
  else
  {
    if (_xz) _xz->Restart();
    else _xz.reset(new XzReader(*_source, CopyBlockBytes));
  }
  return std::make_unique<Input>(std::move(entry), *_source, gzip ? _gzip.get() : nullptr, gzip ? nullptr : _xz.get());
}
