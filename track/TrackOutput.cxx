/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackOutput.cxx

=========================================================================*/
#include "TrackOutput.h"

#include "TrackTime.h"

#include "FileNames.h"
#include "NameText.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Fixed notation with exactly `decimals` digits after the point, however large the value:
// Fixed(1.5, 3) gives "1.500", and Fixed(12.0, 8) gives "12.00000000".
std::string Fixed(double value, int decimals)
{
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(decimals);
  text << value;
  return text.str();
}

std::string OriginLine(const TrackSource& source)
{
  const LocalTrack& local = *source.Local;
  // Both source.Track and source.Local must point to the track. Origin holds degrees and a height
  // for a geographic track, otherwise metres, so angles get 8 decimals and lengths 3.
  if (source.Track->Geographic)
  {
    return "# origin: the first fix, latitude " + Fixed(local.Origin[0], 8) + ", longitude " +
      Fixed(local.Origin[1], 8) + ", height " + Fixed(local.Origin[2], 3) +
      " m (WGS84); x east, y north, z up on the plane tangent there";
  }
  return "# origin: the first fix, at x " + Fixed(local.Origin[0], 3) + ", y " +
    Fixed(local.Origin[1], 3) + ", z " + Fixed(local.Origin[2], 3) + " in the file's metres";
}

std::string UnitsLine(const TrackSource& source)
{
  std::string line = "# units: metres, and seconds from the first fix, which is at ";
  if (source.Track->CalendarTime)
  {
    return line + FormatIsoTime(source.Local->StartTime) + " (UTC)";
  }
  // Without calendar times the start is a plain number. Fifteen significant digits keep a time
  // such as 1714555800.25 whole, where the default six would print 1.71456e+09.
  std::ostringstream start;
  start.precision(15);
  start << source.Local->StartTime;
  return line + start.str() + " s in the file's own time";
}
}

//------------------------------------------------------------------------------
std::string ShortestText(float value)
{
  char text[32];
  // With no format given, to_chars writes the shortest text that reads back as the same float:
  // 0.1f becomes "0.1". Even a long case such as -1.17549435e-38 fits easily in 32 chars.
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

//------------------------------------------------------------------------------
std::string DroppedText(const RecordedTrack& track)
{
  const long long count = track.DroppedCount();
  if (count == 0)
  {
    return "none";
  }
  std::string text = std::to_string(count) + " (";
  // Reasons follow the order track.Dropped holds them. Each is written as its count, then its
  // reason text, and they are joined by commas.
  for (std::size_t i = 0; i < track.Dropped.size(); ++i)
  {
    text +=
      (i ? ", " : "") + std::to_string(track.Dropped[i].second) + " " + track.Dropped[i].first;
  }
  return text + ")";
}

//------------------------------------------------------------------------------
std::string TrackKeyFrameText(const TrackSource& source, const TrackFitResult& fit)
{
  const RecordedTrack& track = *source.Track;
  std::ostringstream text;
  text << "# pelagrin-track: keyframes fitted to " << PrintableText(BaseNameOf(source.FileName))
       << " (" << track.Format << ")\n";
  text << OriginLine(source) << '\n';
  text << UnitsLine(source) << '\n';
  // The tolerance goes through float so that it prints as the keyframe rows do: 5.0 gives "5".
  text << "# tolerance: " << ShortestText(static_cast<float>(source.Tolerance)) << " m";
  // A MaxKeyFrames of 0 means no limit, so the clause is left out.
  if (source.MaxKeyFrames > 0)
  {
    text << ", with at most " << source.MaxKeyFrames << " keyframes";
  }
  text << '\n';
  // The used count is the number of fixes left in source.Local after cleaning and projection.
  text << "# fixes: " << track.FixesRead << " read, " << DroppedText(track) << " left out, "
       << source.Local->Times.size() << " used\n";
  text << "# keyframes: " << fit.KeyFrames.size()
       << (fit.Closed ? " (the last the closing row)" : "")
       << "; error at the fixes, measured with the trajectory: max " << Fixed(fit.Errors.Maximum, 3)
       << " m, rms " << Fixed(fit.Errors.RootMeanSquare, 3) << " m\n";
  text << "# path: " << (fit.Closed ? "closed" : "open") << '\n';
  text << "time,x,y,z\n";
  // There is one row per keyframe, in the fit's order. A closed fit's last row is its closing row,
  // as the keyframes line above says.
  for (const FishKeyFrame& k : fit.KeyFrames)
  {
    text << ShortestText(k.Time) << ',' << ShortestText(k.X) << ',' << ShortestText(k.Y) << ','
         << ShortestText(k.Z) << '\n';
  }
  return text.str();
}
