// The program test of pelagrin-swim: its entry, SwimFishPath, runs on a
// keyframe file as a user would start it: the test's
// own file (PELAGRIN_SWIM_PATH), or, for its variants on a path far
// smaller or larger than the fish, a file written from the variant's table.
#include "ProgramExpectations.h"

#include "FishSwim.h"
#include "ProgramHarness.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
// The expected table as a keyframe file with its own angles, every number
// written to read back as the same float.
std::string WriteTableFile(const ProgramExpectation& e)
{
  const std::string name = "swim-" + std::to_string(getpid()) + ".csv";
  FILE* file = std::fopen(name.c_str(), "w");
  std::fprintf(file, "time,x,y,z,angle,ax,ay,az\n");
  for (int i = 0; i < e.NumberOfKeys; ++i)
  {
    const KeyFrameRow& k = e.Keys[i];
    std::fprintf(file, "%.9g,%.9g,%.9g,%.9g,%.9g,0,0,1\n", k.Time, k.X, k.Y, k.Z, k.Angle);
  }
  std::fclose(file);
  return name;
}
} // namespace

const char* ProgramUnderTest()
{
  return PELAGRIN_PROGRAM;
}

int RunProgramUnderTest()
{
  const ProgramExpectation& e = ThisProgram();
  const bool ownFile = e.PathScale == 1;
  std::string path = ownFile ? PELAGRIN_SWIM_PATH : WriteTableFile(e);
  const int status = CallEntry(SwimFishPath, { "pelagrin-swim", path });
  if (!ownFile)
  {
    std::remove(path.c_str());
  }
  return status;
}
