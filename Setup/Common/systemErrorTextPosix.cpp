// The system's error texts natively: the C library's text of an errno value.
#include "Setup/Common/systemErrorText.hpp"

#include <cstring>

#include "Setup/Common/textConvert.hpp"

CStringW SystemErrorText(unsigned long code)
{
  return code ? Utf8ToWide(std::strerror(static_cast<int>(code))) : CStringW();
}
