// pelagrin-swim: the fish swims the path of a keyframe file, with the path drawn as a tube and the
// keyframes as small spheres.
#include "FishSwim.h"
#include "XDisplay.h"

int main(int argc, char* argv[])
{
  XDisplayScope display;
  return SwimFishPath(argc, argv);
}
