// pelagrin-eight-bare: the figure-eight swim with neither the path tube nor the keyframe spheres
// shown.
#include "FishProgramTable.h"
#include "XDisplay.h"

int main()
{
  XDisplayScope display;
  return RunFishProgram(PelagrinEightBare);
}
