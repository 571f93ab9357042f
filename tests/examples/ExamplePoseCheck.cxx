// ExamplePoseCheck FILE
// Reads what an example printed: "keyframe t x y z angle ax ay az" lines,
// then "pose t x y z angle ax ay az" lines (anything after the ninth field is
// ignored). Builds the closed trajectory of those keyframes with the library
// of this build and checks that every printed pose is exactly the pose the
// library gives at that time. The examples print floats with enough digits
// to carry them exactly. Exit status 0 when all poses agree.
#include "vtkTrajectory.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool ReadNumbers(std::istringstream& line, float (&values)[8])
{
  for (float& value : values)
  {
    double number;
    if (!(line >> number))
    {
      return false;
    }
    value = static_cast<float>(number);
  }
  return true;
}
}

int main(int argc, char* argv[])
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: ExamplePoseCheck FILE\n");
    return 2;
  }
  std::ifstream input(argv[1]);
  vtkTrajectory* trajectory = vtkTrajectory::New();
  int keyFrames = 0, poses = 0, differing = 0;
  std::string text;
  while (std::getline(input, text))
  {
    std::istringstream line(text);
    std::string kind;
    float v[8];
    line >> kind;
    if ((kind != "keyframe" && kind != "pose") || !ReadNumbers(line, v))
    {
      continue;
    }
    if (kind == "keyframe")
    {
      trajectory->AddKeyFrame(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      ++keyFrames;
      continue;
    }
    if (poses == 0)
    {
      trajectory->ClosedOn(); // the keyframes are all in
    }
    float pose[7];
    trajectory->Evaluate(v[0], pose[0], pose[1], pose[2], pose[3], pose[4], pose[5], pose[6]);
    ++poses;
    bool same = true;
    for (int i = 0; i < 7; ++i)
    {
      same = same && pose[i] == v[i + 1];
    }
    if (!same)
    {
      ++differing;
      std::printf(
        "at t = %.9g the example has %s, the library %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", v[0],
        text.c_str(), pose[0], pose[1], pose[2], pose[3], pose[4], pose[5], pose[6]);
    }
  }
  trajectory->Delete();
  std::printf(
    "%d keyframes, %d poses, %d differ from the library's\n", keyFrames, poses, differing);
  return keyFrames > 0 && poses > 0 && differing == 0 ? 0 : 1;
}
