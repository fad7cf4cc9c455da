// Random bytes from the operating system's generator.
#pragma once

#include <cstddef>

/// Fills `out` with `size` random bytes from the system's cryptographic generator. False when
/// the generator failed; `out` is then unspecified.
bool OsRandomBytes(void *out, size_t size);
