// The preprocessor's symbols: names, macro bodies, and macros with their parameters.
#include "El/PreprocC/preprocC.hpp"

#include <cstdlib>
#include <cstring>

namespace
{
// The name given to a default-constructed Symbol.
const char NullSymbolName[] = "00NULL00";

/// A malloc'ed copy of `text`, null for null.
char *DuplicateText(const char *text)
{
  // A null text stays null; if malloc fails, the result is also null.
  if (!text) return nullptr;
  size_t size = std::strlen(text) + 1;
  char *copy = static_cast<char *>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

/// Replaces the malloc'ed text in `slot` by a copy of `text`.
void ReplaceText(char *&slot, const char *text)
{
  // The copy is made before the free, so a slot can be replaced with its own text.
  char *copy = DuplicateText(text);
  std::free(slot);
  slot = copy;
}
} // namespace

Preproc::Symbol::Symbol() : _name(DuplicateText(NullSymbolName)) {}

// A null name becomes an empty string, so _name is null only if malloc fails.
Preproc::Symbol::Symbol(const char *name) : _name(DuplicateText(name ? name : "")) {}

Preproc::Symbol::Symbol(const Symbol &src) : _name(DuplicateText(src._name)) {}

Preproc::Symbol &Preproc::Symbol::operator=(const Symbol &src)
{
  if (this != &src) ReplaceText(_name, src._name);
  return *this;
}

Preproc::Symbol::~Symbol() { std::free(_name); }

Preproc::MacroParam::MacroParam(const char *name, const char *value) : Symbol(name), _value(DuplicateText(value)) {}

Preproc::MacroParam::MacroParam(const MacroParam &src) : Symbol(src), _value(DuplicateText(src._value)) {}

Preproc::MacroParam &Preproc::MacroParam::operator=(const MacroParam &src)
{
  if (this == &src) return *this;
  Symbol::operator=(src);
  ReplaceText(_value, src._value);
  return *this;
}

Preproc::MacroParam::~MacroParam() { std::free(_value); }

void Preproc::MacroParam::SetValue(const char *value) { ReplaceText(_value, value); }

// A new macro starts with an empty (not null) body, no parameters, and is not being expanded.
Preproc::DefineSymb::DefineSymb(const char *name) : MacroParam(name, ""), _expanding(0), _hasParams(false) {}

// Each parameter's index is its position in the argument list. If a name repeats, as in (a,b,a),
// the later index replaces the earlier one (a maps to 2) while the count still grows to 3.
void Preproc::DefineSymb::AddParameter(const char *name) { _params[name] = _parameterCount++; }

// Returns -1 for an unknown name, which FindMacroArgument uses to move on to the next table.
int Preproc::DefineSymb::FindParameter(const char *name) const
{
  auto found = _params.find(name);
  return found == _params.end() ? -1 : found->second;
}
