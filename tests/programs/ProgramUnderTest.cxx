// The one source of a program test built for each of the five programs: its name and its entry.
#include "ProgramUnderTest.h"

#include "FishProgramTable.h"

const char* ProgramUnderTest()
{
  return PELAGRIN_PROGRAM;
}

int RunProgramUnderTest()
{
  return RunNamedFishProgram(PELAGRIN_PROGRAM);
}
