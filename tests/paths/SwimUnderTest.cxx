// The program test of pelagrin-swim: its entry source, main renamed
// SwimEntry, runs on the test's keyframe file as a user would start it.
#include "ProgramExpectations.h"

int SwimEntry(int argc, char* argv[]);

const char* ProgramUnderTest()
{
  return "pelagrin-swim";
}

int ProgramMain()
{
  char program[] = "pelagrin-swim";
  char path[] = PELAGRIN_SWIM_PATH;
  char* argv[] = { program, path, nullptr };
  return SwimEntry(2, argv);
}
