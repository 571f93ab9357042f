// The main of each of the five programs, built once for each, PELAGRIN_PROGRAM naming it.
#include "FishProgramTable.h"

int main()
{
  return RunNamedFishProgram(PELAGRIN_PROGRAM);
}
