// The main of each of the five programs, built once for each, PELAGRIN_PROGRAM naming it.
#include "FishProgramTable.h"
#include "XDisplay.h"

int main()
{
  XDisplayScope display;
  return RunNamedFishProgram(PELAGRIN_PROGRAM);
}
