/*=========================================================================

  Program:   Fish animation programs
  Module:    SwumPath.cxx

=========================================================================*/
#include "SwumPath.h"

#include "Quaternion.h"
#include "vtkTrajectory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double TwoPi = 6.283185307179586;
// Keys repeated or mirrored beyond each end: two give the keys next to the
// ends their true tangents and the segments there their true shapes.
constexpr int KeysAroundEnds = 2;
// Rotations this close (1 - |dot| of their quaternions) are the same.
constexpr float SameRotation = 1e-6f;

Quaternion RotationOf(const FishKeyFrame& key)
{
  Quaternion q;
  q.SetAngleAxis(key.Angle, key.Axis);
  return q;
}

// key moved by a time, its rotation turned a whole turn on when negated
// (the same rotation, the other quaternion).
FishKeyFrame Shifted(const FishKeyFrame& key, double by, bool negated)
{
  FishKeyFrame shifted = key;
  shifted.Time = static_cast<float>(key.Time + by);
  if (negated)
  {
    shifted.Angle = static_cast<float>(key.Angle + TwoPi);
  }
  return shifted;
}

// key mirrored through end: the time and the position reflected, the
// rotation turned from end's as far the other way.
FishKeyFrame Mirrored(const FishKeyFrame& key, const FishKeyFrame& end)
{
  FishKeyFrame mirrored;
  mirrored.Time = static_cast<float>(2.0 * end.Time - key.Time);
  mirrored.X = static_cast<float>(2.0 * end.X - key.X);
  mirrored.Y = static_cast<float>(2.0 * end.Y - key.Y);
  mirrored.Z = static_cast<float>(2.0 * end.Z - key.Z);
  const Quaternion e = RotationOf(end);
  const Quaternion rotation = e * RotationOf(key).Conjugate() * e;
  rotation.GetAngleAxis(mirrored.Angle, mirrored.Axis);
  return mirrored;
}

// Keeps the times strictly increasing where single precision rounded a
// key round an end onto its neighbour: keys before Keys[first] move
// earlier, keys after Keys[last] later.
void SeparateTimes(std::vector<FishKeyFrame>& keys, int first, int last)
{
  const float infinity = std::numeric_limits<float>::infinity();
  for (int i = first - 1; i >= 0; --i)
  {
    if (!(keys[i].Time < keys[i + 1].Time))
    {
      keys[i].Time = std::nextafter(keys[i + 1].Time, -infinity);
    }
  }
  for (int i = last + 1; i < static_cast<int>(keys.size()); ++i)
  {
    if (!(keys[i].Time > keys[i - 1].Time))
    {
      keys[i].Time = std::nextafter(keys[i - 1].Time, infinity);
    }
  }
}

// The motion library's closed path: the closing segment lasts one time unit.
SwumKeys UnitClosingKeys(const std::vector<FishKeyFrame>& keyFrames)
{
  SwumKeys swum;
  swum.Keys = keyFrames;
  swum.Closed = true;
  const int n = static_cast<int>(keyFrames.size());
  swum.NumberOfKeyFrames = n;
  swum.Segments = n;
  swum.Start = keyFrames.front().Time;
  // As the programs have always timed it, in single precision.
  const float span = keyFrames.back().Time - keyFrames.front().Time;
  swum.Duration = 1 + span;
  return swum;
}

// Segments 0 to m - 1 end at the closing row, key m.
SwumKeys ClosingRowKeys(const std::vector<FishKeyFrame>& keyFrames)
{
  const int m = static_cast<int>(keyFrames.size()) - 1;
  const int around = std::min(KeysAroundEnds, m);
  const double period = static_cast<double>(keyFrames[m].Time) - keyFrames[0].Time;
  const bool negated = RotationOf(keyFrames[0]).Dot(RotationOf(keyFrames[m])) < 0;
  SwumKeys swum;
  swum.Closed = false;
  for (int j = around; j >= 1; --j)
  {
    swum.Keys.push_back(Shifted(keyFrames[m - j], -period, negated));
  }
  swum.Keys.insert(swum.Keys.end(), keyFrames.begin(), keyFrames.end());
  for (int j = 1; j <= around; ++j)
  {
    swum.Keys.push_back(Shifted(keyFrames[j], period, negated));
  }
  swum.First = around;
  swum.NumberOfKeyFrames = m;
  swum.Segments = m;
  swum.Start = keyFrames[0].Time;
  swum.Duration = keyFrames[m].Time - keyFrames[0].Time;
  SeparateTimes(swum.Keys, around, around + m);
  return swum;
}

SwumKeys OpenKeys(const std::vector<FishKeyFrame>& keyFrames)
{
  const int n = static_cast<int>(keyFrames.size());
  const int around = std::min(KeysAroundEnds, n - 1);
  SwumKeys swum;
  swum.Closed = false;
  for (int j = around; j >= 1; --j)
  {
    swum.Keys.push_back(Mirrored(keyFrames[j], keyFrames[0]));
  }
  swum.Keys.insert(swum.Keys.end(), keyFrames.begin(), keyFrames.end());
  for (int j = 1; j <= around; ++j)
  {
    swum.Keys.push_back(Mirrored(keyFrames[n - 1 - j], keyFrames[n - 1]));
  }
  swum.First = around;
  swum.NumberOfKeyFrames = n;
  swum.Segments = n - 1;
  swum.Start = keyFrames[0].Time;
  swum.Duration = keyFrames[n - 1].Time - keyFrames[0].Time;
  SeparateTimes(swum.Keys, around, around + n - 1);
  return swum;
}
} // namespace

//------------------------------------------------------------------------------
bool IsClosingRow(const FishKeyFrame& first, const FishKeyFrame& last)
{
  return first.X == last.X && first.Y == last.Y && first.Z == last.Z &&
    1.0f - std::fabs(RotationOf(first).Dot(RotationOf(last))) <= SameRotation;
}

//------------------------------------------------------------------------------
// One keyframe stands still, open or closed, as the library holds it.
SwumKeys SwimmingKeys(const std::vector<FishKeyFrame>& keyFrames, bool open)
{
  const std::size_t n = keyFrames.size();
  if (open && n >= 2)
  {
    return OpenKeys(keyFrames);
  }
  if (!open && n >= 3 && IsClosingRow(keyFrames.front(), keyFrames.back()))
  {
    return ClosingRowKeys(keyFrames);
  }
  return UnitClosingKeys(keyFrames);
}

//------------------------------------------------------------------------------
FishPathPass BuildSwumPath(const std::vector<FishKeyFrame>& keyFrames, bool open)
{
  const SwumKeys swum = SwimmingKeys(keyFrames, open);
  FishPathPass pass;
  pass.Trajectory = vtkSmartPointer<vtkTrajectory>::New();
  std::vector<float> table;
  table.reserve(8 * swum.Keys.size());
  for (const FishKeyFrame& k : swum.Keys)
  {
    table.insert(table.end(), { k.Time, k.X, k.Y, k.Z, k.Angle, k.Axis[0], k.Axis[1], k.Axis[2] });
  }
  pass.Trajectory->AddKeyFrames(static_cast<int>(swum.Keys.size()), table.data());
  pass.Trajectory->SetClosed(swum.Closed ? 1 : 0);
  pass.Start = swum.Start;
  pass.Duration = swum.Duration;
  pass.Open = open && swum.Segments + 1 == swum.NumberOfKeyFrames;
  pass.Segments = swum.Segments;
  pass.FirstKeyFrame = swum.First;
  pass.NumberOfKeyFrames = swum.NumberOfKeyFrames;
  return pass;
}
