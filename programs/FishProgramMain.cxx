// The main of each of the five programs, built once for each, PELAGRIN_PROGRAM naming it and
// PELAGRIN_SUMMARY saying what it shows.
#include "FishProgramHelp.h"
#include "FishProgramTable.h"
#include "XDisplay.h"

int main(int argc, char* argv[])
{
  const int answered =
    AnswerFishProgramArguments(PELAGRIN_PROGRAM, PELAGRIN_SUMMARY, PELAGRIN_VERSION, argc, argv);
  if (answered >= 0)
  {
    return answered;
  }
  XDisplayScope display;
  return RunNamedFishProgram(PELAGRIN_PROGRAM);
}
