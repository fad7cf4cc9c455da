// Argument substitution into message texts.
#include "Setup/Common/textFormat.hpp"

namespace
{
/// Copies `format`, replacing "%<digit>" by args[digit - 1] for the given args.
void ReplaceNumbered(CStringW &out, const wchar_t *format, std::initializer_list<const wchar_t *> args)
{
  CStringW result;
  for (const wchar_t *p = format ? format : L""; *p; ++p)
  {
    // Only digits up to the number of args count. With two args, "%3" fails this test and is
    // copied as written.
    if (p[0] == L'%' && p[1] >= L'1' && p[1] < L'1' + static_cast<int>(args.size()))
    {
      result += args.begin()[p[1] - L'1'];
      // The digit is skipped as well, so each "%N" is replaced as a whole. For example, "%2 of %1"
      // with "a" and "b" gives "b of a".
      ++p;
      continue;
    }
    result += *p;
  }
  // `out` is assigned only after the scan ends, so `format` may point into `out` itself.
  out = result;
}
} // namespace

void FormatMessage1(CStringW &out, const wchar_t *format, const wchar_t *arg) { ReplaceNumbered(out, format, {arg}); }

void FormatMessage2(CStringW &out, const wchar_t *format, const wchar_t *arg1, const wchar_t *arg2)
{
  ReplaceNumbered(out, format, {arg1, arg2});
}

CStringW FormatWithTexts(const wchar_t *format, std::initializer_list<const wchar_t *> args)
{
  CStringW result;
  auto next = args.begin();
  for (const wchar_t *p = format ? format : L""; *p; ++p)
  {
    if (p[0] == L'%' && p[1] == L's')
    {
      // A "%s" that comes after the args are used up still consumes both chars and adds nothing.
      if (next != args.end()) result += *next++;
      ++p;
    }
    else if (p[0] == L'%' && p[1] == L'%')
    {
      result += L'%';
      ++p;
    }
    else
      result += *p;
  }
  return result;
}

CStringW LimitLength(const CStringW &text, int maxLength) { return text.Left(maxLength); }
