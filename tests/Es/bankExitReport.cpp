// A program for LibraryGlobalsTest: leaves banked texts held past the banks' destruction, so
// the banks' exit reports can be read from its debugger output (standard error natively).
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Strings/bString.hpp"

// Built before the banks, so destroyed after them: the banks see these texts still held.
static RString LateCopy GS_GLOBAL_ORDER(GlobalsOrderProfiler);
static RString LateTwice[2] GS_GLOBAL_ORDER(GlobalsOrderProfiler);
static RString LateNoCase GS_GLOBAL_ORDER(GlobalsOrderProfiler);

// A program global (built after the banks, destroyed before them): its text is let go in time.
static RString ProgramCopy;

int main()
{
  RStringBanked late("late text");
  LateCopy = late.GetRString();
  RStringBanked twice("held twice");
  LateTwice[0] = twice.GetRString();
  LateTwice[1] = twice.GetRString();
  RStringBankedNoCase noCase("Late NoCase");
  LateNoCase = noCase.GetRString();
  RStringBanked program("program text");
  ProgramCopy = program.GetRString();
  RStringBanked gone("gone before exit");
  return 0;
}
