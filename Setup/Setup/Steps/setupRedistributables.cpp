// The DirectX and OpenAL installers. Not built yet: neither installer is run, and each says so
// as its failure to start would (the DirectX error result, the OpenAL warning).
#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupObject.hpp"

void CSetupObject::RunDirectXSetup()
{
  FrameLogError("The DirectX installer is not started: this build cannot run it");
  _result = ResultDirectXError;
}

void CSetupObject::InstallOpenAL()
{
  FrameLogError("The OpenAL installer is not started: this build cannot run it");
  ShowText(Localize(L"SETUP_STR_OPEN_AL_ERROR"), MbIconExclamation);
}
