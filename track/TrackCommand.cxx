/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackCommand.cxx

=========================================================================*/
#include "TrackCommand.h"

#include "CommandLine.h"
#include "LocalTrack.h"
#include "NameText.h"
#include "OutputFiles.h"
#include "OutputPlan.h"
#include "TrackFile.h"
#include "TrackFit.h"
#include "TrackOutput.h"
#include "TrackTime.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>

namespace
{
const char* const Usage =
  "usage: pelagrin-track TRACK OUT.csv [--tolerance METRES] [--max-keyframes N]\n"
  "         [--path open|closed|auto] [--time-format FORMAT] [--time-column NAME]\n"
  "         [--segment K] [--from TIME] [--to TIME]\n"
  "\n"
  "Fits the fewest keyframes to a recorded track (GPX 1.0 or 1.1, IGC, or CSV with\n"
  "a header) so that the path pelagrin-swim swims through them passes within the\n"
  "tolerance of every fix at the fix's own time, and writes them as a keyframe\n"
  "file: metres east, north and up from the first fix, seconds from its time.\n"
  "\n"
  "  --tolerance METRES     the largest error at any fix (default 5)\n"
  "  --max-keyframes N      at most N keyframes (the closing row counted), the\n"
  "                         smallest error they reach reported instead\n"
  "  --path open|closed|auto  auto (the default) closes a track that ends within\n"
  "                         3 tolerances of its start\n"
  "  --time-format FORMAT   a strptime pattern for a CSV file's times (UTC)\n"
  "  --time-column NAME     a CSV file's time column\n"
  "  --segment K            only the K-th track segment of a GPX file\n"
  "  --from TIME, --to TIME  the part of the track to fit: ISO 8601, or seconds\n"
  "                         after the first fix\n"
  "  --help                 this text\n";

// Tracks of at least this many fixes, counted after reading and before cleaning, get progress
// lines.
constexpr std::size_t LongTrack = 50000;

// Prints the message, made printable, on standard error and gives exit status 2.
int Refuse(const std::string& message)
{
  std::cerr << PrintableText(message) << '\n';
  return 2;
}

// A line on standard error at most once a second, for long tracks only.
class Progress
{
public:
  explicit Progress(bool shown)
    : Shown(shown)
    , Last(std::chrono::steady_clock::now())
  {
  }
  // Prints when always is set or a second has passed since the last printed line. Last moves only
  // on printing and starts at construction, so the first ordinary message waits a second; nothing
  // prints when Shown is false.
  void Say(const std::string& what, bool always = false)
  {
    const auto now = std::chrono::steady_clock::now();
    if (this->Shown && (always || now - this->Last >= std::chrono::seconds(1)))
    {
      std::cerr << "pelagrin-track: " << what << std::endl;
      this->Last = now;
    }
  }
  bool Shown;

private:
  std::chrono::steady_clock::time_point Last;
};

// Refuses, before any work, an output that cannot be written: a folder,
// or a file in a folder that does not exist or is not writable.
// The output checked before the track is read: not the track itself (by
// device and inode), nothing but a regular file replaced, in a folder that
// can be written.
bool CheckOutput(const std::string& track, const std::string& output, std::string& error)
{
  // Registers the track as a file to keep and the output as one to write. Check runs before the
  // writability test, and either error gains the program prefix.
  OutputPlan plan;
  plan.Keeps(track, "the track");
  plan.Writes(output, "the keyframe file");
  if (plan.Check(error) && OutputFileIsWritable(output, error))
  {
    return true;
  }
  error = "pelagrin-track: " + error;
  return false;
}

std::string Duration(double seconds)
{
  // Rounds to whole seconds and prints hours without wrapping: 3725.4 s gives '1:02:05', and 90061
  // s gives '25:01:01'.
  const long long whole = std::llround(seconds);
  std::ostringstream text;
  text << whole / 3600 << ':' << (whole / 60 % 60 < 10 ? "0" : "") << whole / 60 % 60 << ':'
       << (whole % 60 < 10 ? "0" : "") << whole % 60;
  return text.str();
}

std::string Metres(double metres)
{
  std::ostringstream text;
  text.setf(std::ios::fixed);
  // Kilometres with two decimals from 1000 m up, metres with one below: 1234 gives '1.23 km', and
  // 12.34 gives '12.3 m'.
  text.precision(metres >= 1000.0 ? 2 : 1);
  if (metres >= 1000.0)
  {
    text << metres / 1000.0 << " km";
  }
  else
  {
    text << metres << " m";
  }
  return text.str();
}

void PrintSummary(const std::string& trackName, const std::string& outputName,
  const RecordedTrack& track, const LocalTrack& local, const TrackFitResult& fit, double tolerance,
  bool limited)
{
  std::size_t after = 0;
  // CleanTrack leaves strictly increasing single-precision times, so the longest gap is positive
  // and after is at least 1, which keeps Lines[after - 1] in range.
  const double gap = LongestGap(local, after);
  double length = 0.0;
  // Length sums the straight three-dimensional steps between consecutive projected fixes, so
  // climbs count too.
  for (std::size_t i = 1; i < local.Positions.size(); ++i)
  {
    const auto& a = local.Positions[i - 1];
    const auto& b = local.Positions[i];
    length += std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
      (b[2] - a[2]) * (b[2] - a[2]));
  }
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out << trackName << ": " << track.Format << ", " << track.FixesRead << " fixes read, "
      << DroppedText(track) << " left out, " << local.Times.size() << " used\n";
  // The duration is the last fix's offset, since local times start at 0 at the first fix.
  out << trackName << ": " << Duration(local.Times.back()) << " from "
      << (track.CalendarTime ? FormatIsoTime(local.StartTime) : "its first fix") << ", "
      << Metres(length) << " along the fixes; the longest gap " << Duration(gap) << " ("
      << std::llround(gap) << " s) between lines " << local.Lines[after - 1] << " and "
      << local.Lines[after] << '\n';
  out.precision(3);
  out << outputName << ": " << (fit.Closed ? "closed" : "open") << " path, " << fit.KeyFrames.size()
      << " keyframes for " << local.Times.size() << " fixes, "
      << (limited ? "at most as many as --max-keyframes allows" : "within ");
  if (!limited)
  {
    // Tolerances below 1 m show three decimals, others one.
    out.precision(tolerance < 1 ? 3 : 1);
    out << tolerance << " m";
  }
  out.precision(3);
  out << ": error at the fixes max " << fit.Errors.Maximum << " m (line "
      << local.Lines[fit.Errors.Worst] << "), rms " << fit.Errors.RootMeanSquare << " m\n";
  std::cout << out.str();
}

// A MaxKeyFrames of 0 means no keyframe limit, since only a value above 0 is reported as limited.
// A Reading.Segment of 0 reads every segment.
struct Request
{
  std::string Track;
  std::string Output;
  double Tolerance = 5.0;
  int MaxKeyFrames = 0;
  TrackPathShape Shape = TrackPathShape::Auto;
  TrackReadOptions Reading;
  TrackTimeLimit From;
  TrackTimeLimit To;
};

// 0 when the request is read, 1 for --help, 2 (with error) otherwise.
int ReadRequest(int argc, char* argv[], Request& request, std::string& error)
{
  CommandLine line;
  bool help = false;
  std::string shape = "auto";
  std::string from, to;
  line.AddFlag("-h,--help", help);
  line.AddPositiveNumber("--tolerance", request.Tolerance);
  line.AddWholeNumber("--max-keyframes", TrackMaxKeyFrames, request.MaxKeyFrames);
  line.AddText("--path", shape);
  line.AddText("--time-format", request.Reading.TimeFormat);
  line.AddText("--time-column", request.Reading.TimeColumn);
  line.AddWholeNumber("--segment", 1000000, request.Reading.Segment);
  line.AddText("--from", from);
  line.AddText("--to", to);
  std::vector<std::string> arguments;
  if (!line.Parse(argc, argv, arguments, error))
  {
    error = "pelagrin-track: " + error;
    return 2;
  }
  if (help)
  {
    return 1;
  }
  if (arguments.size() != 2)
  {
    error = "pelagrin-track: it takes a track file and an output file (--help tells more)";
    return 2;
  }
  request.Track = arguments[0];
  request.Output = arguments[1];
  // A value of 0 stays as no limit; 1 is refused because a path needs at least two keyframes.
  if (request.MaxKeyFrames == 1)
  {
    error = "pelagrin-track: --max-keyframes needs at least 2";
    return 2;
  }
  if (shape != "open" && shape != "closed" && shape != "auto")
  {
    error = "pelagrin-track: --path takes open, closed or auto, not '" + shape + "'";
    return 2;
  }
  request.Shape = shape == "open" ? TrackPathShape::Open
    : shape == "closed"           ? TrackPathShape::Closed
                                  : TrackPathShape::Auto;
  // Only options actually given are parsed, and the message quotes the text that failed.
  if ((line.Given("--from") && !ParseTimeLimit(from, request.From)) ||
    (line.Given("--to") && !ParseTimeLimit(to, request.To)))
  {
    error = "pelagrin-track: --from and --to take ISO 8601 (2024-05-01T09:30:00Z) or seconds "
            "after the first fix, not '" +
      (line.Given("--from") && !ParseTimeLimit(from, request.From) ? from : to) + "'";
    return 2;
  }
  return 0;
}
}

//------------------------------------------------------------------------------
int RunTrackCommand(int argc, char* argv[])
{
  Request request;
  std::string error;
  // ReadRequest returns 1 for help, which prints the usage and exits 0, and 2 for errors.
  const int read = ReadRequest(argc, argv, request, error);
  if (read == 1)
  {
    std::cout << Usage;
    return 0;
  }
  // The output is checked before the track is read, so a bad output path costs no reading or
  // fitting.
  if (read == 2 || !CheckOutput(request.Track, request.Output, error))
  {
    return Refuse(error);
  }
  RecordedTrack track;
  if (!ReadTrackFile(request.Track, request.Reading, track, error))
  {
    return Refuse(error);
  }
  // Reader notes, such as ignored waypoints or joined segments, go to standard error before the
  // work starts.
  for (const std::string& note : track.Notes)
  {
    std::cerr << PrintableText(note) << '\n';
  }
  // Progress shows only for long tracks. The first and last lines pass always, so they print at
  // once.
  Progress progress(track.Fixes.size() >= LongTrack);
  progress.Say("read " + std::to_string(track.FixesRead) + " fixes", true);
  LocalTrack local;
  // Cleaning must come first, because ProjectTrack takes the first fix and relies on at least two.
  if (!CleanTrack(request.Track, request.From, request.To, track, error) ||
    !ProjectTrack(request.Track, track, request.Tolerance, local, error))
  {
    return Refuse(error);
  }
  TrackFitOptions options;
  options.Tolerance = request.Tolerance;
  options.MaxKeyFrames = request.MaxKeyFrames;
  options.Shape = request.Shape;
  // The fit reports how many keyframes remain, and Say limits those reports to one a second.
  options.Progress = [&progress](std::size_t left)
  { progress.Say("fitting: " + std::to_string(left) + " keyframes left"); };
  TrackFitResult fit;
  if (!FitTrack(request.Track, local, options, fit, error))
  {
    return Refuse(error);
  }
  progress.Say("fitted " + std::to_string(fit.KeyFrames.size()) + " keyframes", true);
  TrackSource source;
  source.FileName = request.Track;
  // The source points at local objects that outlive the call that formats the text.
  source.Track = &track;
  source.Local = &local;
  source.Tolerance = request.Tolerance;
  source.MaxKeyFrames = request.MaxKeyFrames;
  OutputFiles outputs;
  // Write and Commit must both succeed before the summary prints; if either fails, the run is
  // refused with status 2.
  if (!outputs.Write(request.Output, TrackKeyFrameText(source, fit), error) ||
    !outputs.Commit(error))
  {
    return Refuse(error);
  }
  // Both names are made printable before they reach the summary.
  PrintSummary(PrintableText(request.Track), PrintableText(request.Output), track, local, fit,
    request.Tolerance, request.MaxKeyFrames > 0);
  return 0;
}
