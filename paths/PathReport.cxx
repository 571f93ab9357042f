/*=========================================================================

  Program:   Fish animation programs
  Module:    PathReport.cxx

=========================================================================*/
#include "PathReport.h"

#include "CommandLine.h"
#include "FishDisplay.h"
#include "FishSize.h"
#include "FishSwim.h"
#include "KeyFrameFile.h"
#include "PathAnalysis.h"
#include "PathPicture.h"
#include "PathRetiming.h"
#include "ReportChart.h"
#include "ReportOutputs.h"
#include "ReportText.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Printed to stdout for -h or --help; the two positional arguments and the two options it names
// are the ones ParseReportRequest registers.
constexpr const char* Usage =
  "usage: pelagrin-report KEYFRAMES.csv OUTDIR [--even-speed RETIMED.csv] [--fish-length L]\n"
  "  KEYFRAMES.csv  a keyframe file, as pelagrin-swim reads it\n"
  "  OUTDIR         the folder the report is written into (made if it does not exist):\n"
  "                 report.json, speed.png/.svg, turning.png/.svg, path.png, index.html\n"
  "  --even-speed RETIMED.csv  also write the path with new key times that give every\n"
  "                 segment the same mean speed\n"
  "  --fish-length L  the fish's length in the path's units, as for pelagrin-swim\n";

// Exit statuses.
constexpr int Written = 0;
constexpr int Failed = 1;
// Returned for anything wrong with the command or its inputs (arguments, output folder, keyframe
// file, a path that cannot be retimed); Failed is kept for a missing display or a failed write.
constexpr int WrongCommand = 2;

// The plots look at this many samples along the whole path at most.
constexpr int PlotSamples = 8000;

// Filled by ParseReportRequest: an empty Retimed means no --even-speed, and FishLength stays 0
// unless --fish-length gives a positive number.
struct ReportRequest
{
  std::string FileName;
  std::string Folder;
  std::string Retimed;
  double FishLength = 0;
  bool Help = false;
};

void Say(const std::string& text)
{
  // Every message goes to stderr under the program's name, leaving stdout for the usage text and
  // the summary.
  std::fprintf(stderr, "pelagrin-report: %s\n", text.c_str());
}

bool ParseReportRequest(int argc, char* argv[], ReportRequest& request, std::string& error)
{
  CommandLine commandLine;
  commandLine.AddFlag("-h,--help", request.Help);
  commandLine.AddText("--even-speed", request.Retimed);
  commandLine.AddPositiveNumber("--fish-length", request.FishLength);
  std::vector<std::string> arguments;
  if (!commandLine.Parse(argc, argv, arguments, error))
  {
    return false;
  }
  // With --help the positional arguments are not checked, and ReportPath prints the usage before
  // it reads any of them.
  if (!request.Help && arguments.size() != 2)
  {
    error = "it takes a keyframe file and an output folder (pelagrin-report --help tells more)";
    return false;
  }
  if (arguments.size() == 2)
  {
    request.FileName = arguments[0];
    request.Folder = arguments[1];
  }
  return true;
}

// Writes a text file whole; false with the reason.
bool WriteText(const std::string& fileName, const std::string& text, std::string& error)
{
  FILE* file = std::fopen(fileName.c_str(), "wb");
  bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The file is closed even when the write fell short, because written is tested after fclose; a
  // failing close counts as a failed write.
  written = file && std::fclose(file) == 0 && written;
  if (!written)
  {
    error = "cannot write '" + fileName + "'";
  }
  return written;
}

// Draws and writes every file of the report; false with the reason.
bool WriteReport(const ReportSubject& subject, const PathAnalysis& analysis,
  const ReportOutputs& outputs, std::string& error)
{
  // The files go in a fixed order (JSON, each chart as PNG then SVG, the path picture, the page),
  // and the first failure stops the rest with the writer's reason in error.
  if (!WriteText(outputs.InFolder("report.json"), ReportJson(subject, analysis), error))
  {
    return false;
  }
  const std::pair<const char*, ReportChart::Kind> charts[] = {
    { SpeedChartName, ReportChart::Kind::Speed }, { TurningChartName, ReportChart::Kind::Turning }
  };
  for (const auto& [name, kind] : charts)
  {
    ReportChart chart(analysis, kind);
    if (!chart.WritePng(outputs.InFolder(std::string(name) + ".png"), error) ||
      !chart.WriteSvg(outputs.InFolder(std::string(name) + ".svg"), error))
    {
      return false;
    }
  }
  PathPicture picture(analysis);
  return picture.WritePng(outputs.InFolder(PathPictureName), error) &&
    WriteText(outputs.InFolder("index.html"), ReportPage(subject, analysis), error);
}
} // namespace

//------------------------------------------------------------------------------
int ReportPath(int argc, char* argv[])
{
  ReportRequest request;
  std::string error;
  if (!ParseReportRequest(argc, argv, request, error))
  {
    Say(error);
    return WrongCommand;
  }
  if (request.Help)
  {
    std::fputs(Usage, stdout);
    return Written;
  }

  // Where it goes first, so that a refusal is its one line.
  ReportOutputs outputs;
  if (!outputs.SetFolder(request.Folder, error) ||
    (!request.Retimed.empty() && !outputs.AddFile(request.Retimed, error)))
  {
    Say(error);
    return WrongCommand;
  }
  // As pelagrin-swim reads it: its lines for a file it refuses, its notes.
  KeyFramePath path;
  FishSize size;
  std::string text;
  if (!ReadSwimPath(request.FileName, request.FishLength, path, size, error, &text))
  {
    // The reader's message is printed as it stands, without the program's prefix, since it may
    // span the refused file's lines.
    std::fprintf(stderr, "%s\n", error.c_str());
    return WrongCommand;
  }
  RetimedPath retimed;
  // The retiming rewrites the time fields of the text just read, so the retimed file keeps the
  // rest of the keyframe file as it is.
  if (!request.Retimed.empty() && !EvenOutSpeed(request.FileName, text, path, retimed, error))
  {
    Say(error);
    return WrongCommand;
  }
  // The display is checked only after every input has been accepted, so a command error is
  // reported even where nothing could be drawn.
  if (!XDisplayIsReachable(error))
  {
    Say("there is no X display to draw on (" + error +
      "); a virtual one will do, for example: xvfb-run -a pelagrin-report ...");
    return Failed;
  }

  const int segments = std::max(1, static_cast<int>(path.KeyFrames.size()));
  // Samples per segment are PlotSamples over the keyframe count, clamped to 4..32: 10 keyframes
  // give 32, 500 give 16, and 4000 give 4, so 16000 wanted samples exceed PlotSamples and the
  // analysis keeps every second segment's.
  const PathAnalysis analysis(path, std::max(4, std::min(32, PlotSamples / segments)), PlotSamples);
  const ReportSubject subject{ request.FileName, path.SwumTwice, path.FileKeyFrames, size.Length };
  // All writes come between Prepare and Commit, with the retimed file last, and the chain stops at
  // the first failure, so Commit is then never called.
  if (!outputs.Prepare(error) || !WriteReport(subject, analysis, outputs, error) ||
    (!request.Retimed.empty() &&
      !WriteText(outputs.ForFile(request.Retimed), retimed.Text, error)) ||
    !outputs.Commit(error))
  {
    Say(error + "; nothing was written");
    return Failed;
  }

  for (const std::string& line : ReportSummary(analysis))
  {
    std::printf("%s\n", line.c_str());
  }
  Say("wrote " + request.Folder + "/index.html with report.json, the plots and the path");
  if (!request.Retimed.empty())
  {
    char line[200];
    // Spread is a fraction (fastest over slowest mean speed, less one), so 0.004 prints as 0.4%;
    // Speed is the midpoint of the fastest and slowest mean speeds.
    std::snprintf(line, sizeof(line), "every segment at a mean speed of %.6g (within %.2g%%)",
      retimed.Speed, 100 * retimed.Spread);
    Say("wrote " + request.Retimed + ": " + line);
  }
  return Written;
}
