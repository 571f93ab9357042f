/*=========================================================================

  Program:   Fish animation programs
  Module:    SwumTrajectory.cxx

=========================================================================*/
#include "SwumTrajectory.h"

#include "vtkTrajectory.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keyframes a piece of the trajectory is built from; VTK's splines take
// their points one at a time at a cost that grows with their number.
constexpr std::size_t PieceKeys = 512;
}

//------------------------------------------------------------------------------
std::vector<FishKeyFrame> SwumKeyFrames(const std::vector<FishKeyFrame>& keys, bool closed)
{
  if (!closed || keys.size() < 2)
  {
    return keys;
  }
  const std::size_t n = keys.size();
  const float period = keys.back().Time - keys.front().Time;
  std::vector<FishKeyFrame> swum;
  swum.reserve(n + 2);
  FishKeyFrame before = keys[n - 2];
  before.Time -= period;
  FishKeyFrame after = keys[1];
  after.Time += period;
  swum.push_back(before);
  swum.insert(swum.end(), keys.begin(), keys.end());
  swum.push_back(after);
  return swum;
}

//------------------------------------------------------------------------------
vtkSmartPointer<vtkTrajectory> BuildSwumTrajectory(const std::vector<FishKeyFrame>& swumKeys)
{
  auto trajectory = vtkSmartPointer<vtkTrajectory>::New();
  trajectory->SetClosed(0);
  for (const FishKeyFrame& k : swumKeys)
  {
    trajectory->AddKeyFrame(k.Time, k.X, k.Y, k.Z, k.Angle, k.Axis);
  }
  return trajectory;
}

//------------------------------------------------------------------------------
FitErrors MeasureFit(const std::vector<FishKeyFrame>& keys, bool closed,
  const std::vector<double>& times, const std::vector<std::array<double, 3>>& positions)
{
  FitErrors errors;
  errors.PerFix.assign(times.size(), 0.0);
  const std::vector<FishKeyFrame> swum = SwumKeyFrames(keys, closed);
  const std::size_t count = swum.size();
  // The keys of the path itself among the swum ones.
  const std::size_t firstKey = closed && keys.size() >= 2 ? 1 : 0;
  const std::size_t lastKey = firstKey + keys.size() - 1;
  double squares = 0.0;
  std::size_t fix = 0;
  // Pieces of PieceKeys keyframes overlapping by three: in a piece from s
  // to e, the segments from s + 1 to e - 1 are the whole path's (and from
  // s or to e where the piece ends as the whole does).
  for (std::size_t start = 0; start + 1 < count && fix < times.size();)
  {
    const std::size_t end = std::min(count - 1, start + PieceKeys - 1);
    const std::vector<FishKeyFrame> piece(swum.begin() + start, swum.begin() + end + 1);
    const vtkSmartPointer<vtkTrajectory> trajectory = BuildSwumTrajectory(piece);
    const std::size_t validFrom = std::max(start == 0 ? start : start + 1, firstKey);
    const std::size_t validTo = std::min(end == count - 1 ? end : end - 1, lastKey);
    const double to = swum[validTo].Time;
    for (; fix < times.size() && (times[fix] <= to || validTo == lastKey); ++fix)
    {
      if (times[fix] < swum[validFrom].Time)
      {
        continue;
      }
      float x, y, z, angle, axis[3];
      trajectory->Evaluate(static_cast<float>(times[fix]), x, y, z, angle, axis);
      const double dx = x - positions[fix][0];
      const double dy = y - positions[fix][1];
      const double dz = z - positions[fix][2];
      const double error = std::sqrt(dx * dx + dy * dy + dz * dz);
      errors.PerFix[fix] = error;
      squares += error * error;
      if (error > errors.Maximum)
      {
        errors.Maximum = error;
        errors.Worst = fix;
      }
    }
    if (validTo == lastKey)
    {
      break;
    }
    start = end - 2;
  }
  errors.RootMeanSquare = times.empty() ? 0.0 : std::sqrt(squares / times.size());
  return errors;
}
