// pelagrin-ring: the fish swims a circle twice per cycle, with the path drawn as a tube and the
// keyframes as small spheres.
#include "FishProgramTable.h"
#include "XDisplay.h"

int main()
{
  XDisplayScope display;
  return RunFishProgram(PelagrinRing);
}
