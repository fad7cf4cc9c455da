// Evaluator and localizer hooks of the configuration library, with their inert defaults.
#pragma once

#include "Es/Strings/rString.hpp"

class SerializeBinStream;

/// Evaluates the expressions of one ParamFile. The default evaluates every expression to 0.0
/// or to its own text, ignores statements and definitions, and keeps a state of one int 0.
class Evaluator
{
public:
  constexpr Evaluator() = default;
  virtual ~Evaluator() = default;

  /// Called before a text file is parsed and around every string read of an expression.
  virtual void BeginEvaluation() {}
  virtual void EndEvaluation() {}
  /// Reads the state written by SaveState. Default: reads 4 bytes and ignores them.
  virtual void LoadState(SerializeBinStream &f);
  /// Writes the state. Default: int32 0 (when loading: reads 4 bytes instead).
  virtual void SaveState(SerializeBinStream &f);
  /// Never called by the library.
  virtual void Reserved() {}
  /// The value of an expression. Default: 0.0.
  virtual float EvaluateFloat(const char *text) { return 0.0f; }
  /// The value of an enumeration item. Default: 0.0.
  virtual float EvaluateNumber(const char *text) { return 0.0f; }
  /// The text of an expression. Default: the text itself (empty for null).
  virtual RString EvaluateString(const char *text) { return RString(text); }
  /// Runs a statement. Default: nothing.
  virtual void Execute(const char *text) {}
  /// Defines a variable. Default: nothing.
  virtual void DefineVariable(const char *name, float value, bool a, bool b) {}
};

/// What the caller of a ParamFile parse passes through, unchanged, to CreateEvaluator when the
/// file's evaluator is made: two values the library never reads (both null by default).
struct EvaluatorPassThrough
{
  void *a = nullptr;
  void *b = nullptr;
};

/// Makes the evaluator of each file.
class EvaluatorFunctions
{
public:
  constexpr EvaluatorFunctions() = default;
  virtual ~EvaluatorFunctions() = default;
  /// A new evaluator owned by the caller; `a` and `b` are the EvaluatorPassThrough of the
  /// parse. Default: a new default Evaluator.
  virtual Evaluator *CreateEvaluator(void *a, void *b, bool c);
};

/// Translates "$STR..." texts of string values.
class LocalizeStringFunctions
{
public:
  constexpr LocalizeStringFunctions() = default;
  virtual ~LocalizeStringFunctions() = default;
  /// The text for `key` (which begins with STR). Default: the key itself (empty for null).
  virtual RString Localize(const char *key) { return RString(key); }
};

/// The evaluator factory; points at the default object before any start-up code runs. Read
/// each time an evaluator is made.
extern EvaluatorFunctions *GEvaluatorFunctions;
/// The string localizer; points at the default object before any start-up code runs. Read at
/// each localized read.
extern LocalizeStringFunctions *GLocalizeStringFunctions;
