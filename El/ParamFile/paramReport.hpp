// Internal reports of the configuration library: the source name its error and assertion reports carry.
#pragma once

#include "Es/Framework/appFrame.hpp"

/// The source file that internal reports of the configuration library name.
inline constexpr char ParamReportSource[] = "El/ParamFile/paramFile";

/// Reports `message` in the "%s(%d) : %s" shape with the library's source and this line.
#define ParamReportError(message) FrameReportErrorAt(ParamReportSource, __LINE__, message)
/// When `condition` is false, reports `text` in the assertion shape with the library's source.
#define ParamAssert(condition, text) \
  ((condition) ? (void)0 : FrameReportAssertAt(ParamReportSource, __LINE__, text))
/// Coded error 3: misuse of an entry, named by its context path.
constexpr int ParamErrorCode = 3;
