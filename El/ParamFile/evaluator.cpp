// The default evaluator, evaluator factory and string localizer, and the hook pointers to them.
#include "El/ParamFile/evaluator.hpp"

#include "El/QStream/serializeBin.hpp"

namespace
{
EvaluatorFunctions DefaultEvaluatorFunctions;
LocalizeStringFunctions DefaultLocalizeStringFunctions;
} // namespace

EvaluatorFunctions *GEvaluatorFunctions = &DefaultEvaluatorFunctions;
LocalizeStringFunctions *GLocalizeStringFunctions = &DefaultLocalizeStringFunctions;

void Evaluator::LoadState(SerializeBinStream &f)
{
  int ignored = 0;
  f.TransferInt(ignored);
}

void Evaluator::SaveState(SerializeBinStream &f)
{
  // The default state is one int 0; a loading stream reads those 4 bytes instead.
  int state = 0;
  f.TransferInt(state);
}

Evaluator *EvaluatorFunctions::CreateEvaluator(void *, void *, bool) { return new Evaluator; }
