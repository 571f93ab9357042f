// The main of each of the five programs, built once for each, PELAGRIN_PROGRAM naming it and
// PELAGRIN_SUMMARY saying what it shows.
#include "FishProgramHelp.h"
#include "FishProgramTable.h"

int main(int argc, char* argv[])
{
  const int answered =
    AnswerFishProgramArguments(PELAGRIN_PROGRAM, PELAGRIN_SUMMARY, PELAGRIN_VERSION, argc, argv);
  return answered >= 0 ? answered : RunNamedFishProgram(PELAGRIN_PROGRAM);
}
