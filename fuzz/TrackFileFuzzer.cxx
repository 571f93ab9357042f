// libFuzzer target for the track readers, built once per format: each
// input is read as a track file of that format (its name's extension,
// PELAGRIN_TRACK_EXTENSION, chooses the reader). A refusal must be one line
// naming the file; a track read must hold finite fixes within range, and
// what the cleaning and projection make of it must be in time order and
// within the keyframe file's bounds; a short track is fitted too, and the
// fit must hold every fix within its tolerance.
#include "LocalTrack.h"
#include "TrackFile.h"
#include "TrackFit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
const std::string Name = std::string("fuzz.") + PELAGRIN_TRACK_EXTENSION;

void Check(bool condition)
{
  if (!condition)
  {
    std::abort();
  }
}

void CheckOneLine(const std::string& message)
{
  Check(message.rfind(Name, 0) == 0 && message.find('\n') == std::string::npos);
}

void CheckTrack(const RecordedTrack& track)
{
  Check(static_cast<long long>(track.Fixes.size()) + track.DroppedCount() == track.FixesRead);
  for (const TrackFix& fix : track.Fixes)
  {
    Check(std::isfinite(fix.Time) && std::isfinite(fix.Height));
    if (track.Geographic)
    {
      Check(std::fabs(fix.Latitude) <= 90.0 && std::fabs(fix.Longitude) <= 180.0);
    }
  }
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  RecordedTrack track;
  std::string error;
  if (!ReadTrackText(Name, text, TrackReadOptions(), track, error))
  {
    CheckOneLine(error);
    Check(track.Fixes.empty());
    return 0;
  }
  CheckTrack(track);
  LocalTrack local;
  const double tolerance = 1.0;
  if (!CleanTrack(Name, TrackTimeLimit(), TrackTimeLimit(), track, error) ||
    !ProjectTrack(Name, track, tolerance, local, error))
  {
    CheckOneLine(error);
    return 0;
  }
  for (std::size_t i = 0; i < local.Times.size(); ++i)
  {
    Check(i == 0 || local.Times[i] > local.Times[i - 1]);
    for (double c : local.Positions[i])
    {
      Check(std::fabs(c) <= TrackMaxCoordinate);
    }
  }
  if (local.Times.size() <= 64)
  {
    TrackFitOptions options;
    options.Tolerance = tolerance;
    TrackFitResult fit;
    if (FitTrack(Name, local, options, fit, error))
    {
      // Rounding to single precision may leave a fix past the tolerance
      // only by what single precision resolves at the track's size.
      double size = 1.0;
      for (const auto& p : local.Positions)
      {
        size = std::max({ size, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2]) });
      }
      Check(fit.KeyFrames.size() >= 2 && fit.Errors.Maximum <= tolerance + 1e-5 * size);
    }
    else
    {
      CheckOneLine(error);
    }
  }
  return 0;
}
