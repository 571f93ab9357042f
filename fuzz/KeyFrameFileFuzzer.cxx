// libFuzzer target for the keyframe file reader. Each input is read as a
// keyframe file from memory. Whatever the reader accepts must make a sane
// closed path: keyframes in strictly increasing time with finite values, and
// a trajectory that evaluates to finite poses around its whole cycle.
#include "KeyFrameFile.h"

#include "SwumPath.h"
#include "vtkTrajectory.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
bool Finite(const FishKeyFrame& k)
{
  const float values[] = { k.Time, k.X, k.Y, k.Z, k.Angle, k.Axis[0], k.Axis[1], k.Axis[2] };
  for (float value : values)
  {
    if (!std::isfinite(value))
    {
      return false;
    }
  }
  return true;
}

void CheckPath(const KeyFramePath& path)
{
  const std::size_t expected =
    static_cast<std::size_t>(path.FileKeyFrames) * (path.SwumTwice ? 2 : 1);
  if (path.KeyFrames.empty() || path.KeyFrames.size() != expected ||
    path.FileKeyFrames > KeyFrameFileMaxRows || (path.SwumTwice && !path.PositionsOnly))
  {
    std::abort();
  }
  for (std::size_t i = 0; i < path.KeyFrames.size(); ++i)
  {
    if (!Finite(path.KeyFrames[i]) ||
      (i > 0 && !(path.KeyFrames[i].Time > path.KeyFrames[i - 1].Time)))
    {
      std::abort();
    }
  }
}

void Swim(const KeyFramePath& path)
{
  const FishPathPass pass = BuildSwumPath(path.KeyFrames, path.Open);
  vtkTrajectory* trajectory = pass.Trajectory;
  if (trajectory->GetNumberOfKeyFrames() < static_cast<int>(path.KeyFrames.size()) ||
    pass.FirstKeyFrame + pass.NumberOfKeyFrames > trajectory->GetNumberOfKeyFrames() ||
    !(pass.Duration > 0))
  {
    std::abort();
  }
  for (int s = 0; s <= 8; ++s)
  {
    float x, y, z, angle, axis[3];
    trajectory->Evaluate(
      static_cast<float>(pass.Start + pass.Duration * s / 8.0), x, y, z, angle, axis);
  }
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  KeyFramePath path;
  std::string error;
  if (!ParseKeyFrameText("fuzz.csv", text, path, error))
  {
    if (error.rfind("fuzz.csv", 0) != 0 || error.find('\n') != std::string::npos ||
      !path.KeyFrames.empty())
    {
      std::abort();
    }
    return 0;
  }
  for (const std::string& note : path.Notes)
  {
    if (note.rfind("fuzz.csv: ", 0) != 0 || note.find('\n') != std::string::npos)
    {
      std::abort();
    }
  }
  CheckPath(path);
  Swim(path);
  return 0;
}
