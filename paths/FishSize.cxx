/*=========================================================================

  Program:   Fish animation programs
  Module:    FishSize.cxx

=========================================================================*/
#include "FishSize.h"

#include "KeyFrameFile.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Four significant figures, trimmed: 0.123456 gives "0.1235", and 123456 gives "1.235e+05".
std::string Units(double value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%.4g", value);
  return text;
}

// A ratio as one reads it: two figures when small, whole when large.
std::string Times(double ratio)
{
  char text[32];
  // For example, 0.04567 gives "0.046" and 3.14159 gives "3.1", while 123.6 gives "124".
  std::snprintf(text, sizeof(text), ratio < 10 ? "%.2g" : "%.0f", ratio);
  return text;
}
} // namespace

//------------------------------------------------------------------------------
double PathExtent(const KeyFramePath& path)
{
  // No keyframes gives an extent of 0, which ChooseFishSize treats as a path with no size.
  if (path.KeyFrames.empty())
  {
    return 0;
  }
  const FishKeyFrame& first = path.KeyFrames.front();
  double low[3] = { first.X, first.Y, first.Z };
  double high[3] = { first.X, first.Y, first.Z };
  for (const FishKeyFrame& k : path.KeyFrames)
  {
    const double p[3] = { k.X, k.Y, k.Z };
    for (int i = 0; i < 3; ++i)
    {
      low[i] = std::min(low[i], p[i]);
      high[i] = std::max(high[i], p[i]);
    }
  }
  // The longest side of the axis-aligned box around the keyframe positions, not its diagonal: keys
  // at (0,0,0) and (3,4,0) give 4.
  return std::max({ high[0] - low[0], high[1] - low[1], high[2] - low[2] });
}

//------------------------------------------------------------------------------
bool FishLengthIsDrawable(double requestedLength, std::string& error)
{
  // Both ends are inclusive; a NaN fails both comparisons and is refused.
  if (requestedLength >= FishLengthSmallest && requestedLength <= FishLengthLargest)
  {
    return true;
  }
  error = "--fish-length " + Units(requestedLength) + " is beyond what single precision holds of " +
    "the fish's mesh: give a length from " + Units(FishLengthSmallest) + " to " +
    Units(FishLengthLargest);
  return false;
}

//------------------------------------------------------------------------------
// A path that stands on one spot has no size to match: the fish keeps its
// own.
FishSize ChooseFishSize(
  const KeyFramePath& path, const std::string& fileName, double requestedLength)
{
  FishSize size;
  const std::string proportion = ", with the path's tube and markers in proportion";
  // A positive requested length overrides the path's extent; 0, the default, lets the path decide.
  if (requestedLength > 0)
  {
    size.Length = requestedLength;
    size.Note = fileName + ": the fish is drawn " + Units(requestedLength) +
      " units long, as --fish-length asks" + proportion;
    return size;
  }
  const double extent = PathExtent(path);
  // A zero or NaN extent, or one inside the band where the fish's own size fits, returns the
  // default FishSize, with no note.
  if (!(extent > 0) || (extent >= FishOwnSizeSmallest && extent <= FishOwnSizeLargest))
  {
    return size;
  }
  const bool small = extent < FishOwnSizeSmallest;
  // The length scales with the extent, by FishLengthPerSmallPath below the band or
  // FishLengthPerLargePath above it.
  size.Length = extent * (small ? FishLengthPerSmallPath : FishLengthPerLargePath);
  // The note reports the extent as a multiple of the fish's own length, which is how far outside
  // the band it lies.
  size.Note = fileName + ": the path is " + Units(extent) + " units across, " +
    (small ? "only " : "") + Times(extent / FishOwnLength) + " times the fish's length of " +
    Units(FishOwnLength) + ", so the fish is drawn " + Units(size.Length) + " units long" +
    proportion + " (--fish-length L sets another length)";
  return size;
}
