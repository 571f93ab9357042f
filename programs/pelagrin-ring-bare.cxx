// pelagrin-ring-bare: the circular swim with neither the path tube nor the keyframe spheres shown.
#include "FishProgramTable.h"
#include "XDisplay.h"

int main()
{
  XDisplayScope display;
  return RunFishProgram(PelagrinRingBare);
}
