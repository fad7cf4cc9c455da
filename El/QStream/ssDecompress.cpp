// SSCompress decoding: LZSS data back to plain bytes, with the checksum check (LzssDecoder).
#include "El/QStream/ssCompress.hpp"

#include "El/QStream/lzssDecoder.hpp"
#include "El/QStream/qOStream.hpp"
#include "Es/Profiler/profiler.hpp"

namespace
{
/// The timed scope of decoding: "ssDec" in the category "other", registered on first use.
const ProfilerCounterHandle &DecodeCounter()
{
  static ProfilerCounterHandle counter(TimingProfiler, "ssDec", "other");
  return counter;
}

/// Bytes decoded per step when they go to a stream or nowhere.
constexpr int StepBytes = 4096;

/// True when the decoder is done; else its failure reported.
bool Succeeded(const LzssDecoder &decoder)
{
  if (decoder.GetStatus() == LzssDecoder::Status::Done) return true;
  FrameError(LzssDecoder::FailureText(decoder.GetStatus()));
  return false;
}
} // namespace

bool SSCompress::Decode(void *out, int plainSize, QIStream &in)
{
  ProfilerScope scope(DecodeCounter(), plainSize > 0 && DecodeCounter().IsEnabled());
  LzssDecoder decoder(plainSize);
  decoder.Decode(in, static_cast<unsigned char *>(out), plainSize);
  return Succeeded(decoder);
}

bool SSCompress::DecodeMemory(void *out, int plainSize, const void *in, int inSize)
{
  QIStrStream stream(in, inSize);
  return Decode(out, plainSize, stream);
}

bool SSCompress::DecodeToStream(QOStream &out, int plainSize, QIStream &in)
{
  ProfilerScope scope(DecodeCounter(), plainSize > 0 && DecodeCounter().IsEnabled());
  LzssDecoder decoder(plainSize);
  unsigned char step[StepBytes];
  while (decoder.GetStatus() == LzssDecoder::Status::More)
    out.Write(step, decoder.Decode(in, step, StepBytes));
  return Succeeded(decoder);
}

bool SSCompress::Skip(int plainSize, QIStream &in)
{
  ProfilerScope scope(DecodeCounter(), plainSize > 0 && DecodeCounter().IsEnabled());
  // Skipping has no overflow test: a match past the end only adds to the checksum.
  LzssDecoder decoder(plainSize, false);
  while (decoder.GetStatus() == LzssDecoder::Status::More) decoder.Decode(in, nullptr, StepBytes);
  return Succeeded(decoder);
}
