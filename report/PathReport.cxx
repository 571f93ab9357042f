/*=========================================================================

  Program:   Fish animation programs
  Module:    PathReport.cxx

=========================================================================*/
#include "PathReport.h"

#include "CommandLine.h"
#include "FileNames.h"
#include "NameText.h"
#include "OutputFiles.h"
#include "OutputPlan.h"
#include "PathAnalysis.h"
#include "PathPicture.h"
#include "PathRetiming.h"
#include "ReadSwimPath.h"
#include "ReportChart.h"
#include "ReportText.h"
#include "XDisplay.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Printed for --help by AnswerBeforeRunning; it also lists the files the folder receives.
const std::string Usage =
  "usage: pelagrin-report KEYFRAMES.csv OUTDIR [--even-speed RETIMED.csv] [--fish-length L]\n"
  "  KEYFRAMES.csv  a keyframe file, as pelagrin-swim reads it\n"
  "  OUTDIR         the folder the report is written into (made if it does not exist):\n"
  "                 report.json, speed.png/.svg, turning.png/.svg, path.png, index.html\n"
  "  --even-speed RETIMED.csv  also write the path with new key times that give every\n"
  "                 segment the same mean speed\n"
  "  --fish-length L  the fish's length in the path's units, as for pelagrin-swim\n";

// Exit statuses.
constexpr int Written = 0;
// Failed (1) is used when no X display is found or writing fails. WrongCommand (2) is used when
// the command line, the folder, the outputs or the keyframe file are refused, before anything is
// drawn.
constexpr int Failed = 1;
constexpr int WrongCommand = 2;

// The plots look at this many samples along the whole path at most.
constexpr int PlotSamples = 8000;

// FishLength stays 0 when --fish-length is not given, and Retimed stays empty without
// --even-speed.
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
  // The text passes through PrintableText before it reaches standard error.
  std::fprintf(stderr, "pelagrin-report: %s\n", PrintableText(text).c_str());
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
  // --help is allowed with any number of arguments; otherwise there must be exactly two, the
  // keyframe file and the folder.
  if (!request.Help && arguments.size() != 2)
  {
    error = "it takes a keyframe file and an output folder (pelagrin-report --help tells more)";
    return false;
  }
  // With --help and a different count, the file and folder names stay empty.
  if (arguments.size() == 2)
  {
    request.FileName = arguments[0];
    request.Folder = arguments[1];
  }
  return true;
}

bool IsFolder(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Writable(const std::string& folder)
{
  // Making or replacing entries in a folder needs both write and search (execute) permission.
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

// The output folder: one that exists and can be written, or one that can
// be made in a folder that exists; false with the reason otherwise.
bool CheckFolder(const std::string& folder, std::string& error)
{
  if (folder.empty())
  {
    error = "the output folder has no name";
    return false;
  }
  // stat follows links, so without this check a link to nothing would look like a missing folder
  // that could be made.
  if (IsDanglingLink(folder))
  {
    error = "the output folder '" + folder + "' is a link to nothing";
    return false;
  }
  struct stat info;
  if (stat(folder.c_str(), &info) == 0)
  {
    if (!S_ISDIR(info.st_mode))
    {
      error = "'" + folder + "' exists and is not a folder";
      return false;
    }
    if (!Writable(folder))
    {
      error = "the folder '" + folder + "' cannot be written";
      return false;
    }
    return true;
  }
  // Only the last level of the path is made, so its parent must already exist and be writable: for
  // out/a/b, out/a must exist.
  const std::string parent = FolderOf(folder);
  if (!IsFolder(parent))
  {
    error = "cannot make the folder '" + folder + "': '" + parent + "' is no folder";
    return false;
  }
  if (!Writable(parent))
  {
    error = "cannot make the folder '" + folder + "': '" + parent + "' cannot be written";
    return false;
  }
  return true;
}

// The names of the report's files in its folder.
std::vector<std::string> ReportFileNames()
{
  // Each chart name gets both a .png and a .svg, making seven files in all.
  return { "report.json", std::string(SpeedChartName) + ".png",
    std::string(SpeedChartName) + ".svg", std::string(TurningChartName) + ".png",
    std::string(TurningChartName) + ".svg", PathPictureName, "index.html" };
}

// No output may be the keyframe file, the output folder or another
// output, nor anything but a regular file where it exists; false with the
// reason.
bool CheckOutputs(const ReportRequest& request, std::string& error)
{
  // The plan records which paths must be kept and which are written, and Check compares them,
  // refusing any overlap named at the function's head.
  OutputPlan plan;
  plan.Keeps(request.FileName, "the keyframe file");
  plan.Keeps(request.Folder, "the output folder");
  for (const std::string& name : ReportFileNames())
  {
    plan.Writes(request.Folder + "/" + name, "the report's file");
  }
  if (!request.Retimed.empty())
  {
    plan.Writes(request.Retimed, "the retimed file");
  }
  return plan.Check(error);
}

// Draws every file of the report into folder (a folder of the outputs'
// own, committed with them); false with the reason.
bool WriteReport(const ReportSubject& subject, const PathAnalysis& analysis,
  const std::string& folder, std::string& error)
{
  if (!WriteNewFile(folder + "/report.json", ReportJson(subject, analysis), error))
  {
    return false;
  }
  // Each chart kind is written under its own name, PNG first and then SVG; the first failure stops
  // the report.
  const std::pair<const char*, ReportChart::Kind> charts[] = {
    { SpeedChartName, ReportChart::Kind::Speed }, { TurningChartName, ReportChart::Kind::Turning }
  };
  for (const auto& [name, kind] : charts)
  {
    ReportChart chart(analysis, kind);
    if (!chart.WritePng(folder + "/" + name + ".png", error) ||
      !chart.WriteSvg(folder + "/" + name + ".svg", error))
    {
      return false;
    }
  }
  // The path picture is drawn after the charts, and it needs the X display that ReportPath has
  // opened.
  PathPicture picture(analysis);
  return picture.WritePng(folder + "/" + PathPictureName, error) &&
    WriteNewFile(folder + "/index.html", ReportPage(subject, analysis), error);
}
} // namespace

//------------------------------------------------------------------------------
int ReportPath(int argc, char* argv[])
{
  ReportRequest request;
  std::string error;
  const bool parsed = ParseReportRequest(argc, argv, request, error);
  // A non-negative answer ends the run with that status, for help or a refused command line; a
  // negative one lets the report go on.
  const int answer = AnswerBeforeRunning("pelagrin-report", parsed, request.Help, error, Usage);
  if (answer >= 0)
  {
    return answer;
  }

  // Where it goes first, so that a refusal is its one line.
  request.Folder = WithoutTrailingSlashes(request.Folder);
  // The checks short-circuit, so later ones run only when earlier ones pass, and error holds a
  // single reason.
  if (!CheckFolder(request.Folder, error) ||
    (!request.Retimed.empty() && !OutputFileIsWritable(request.Retimed, error)) ||
    !CheckOutputs(request, error))
  {
    Say(error);
    return WrongCommand;
  }
  // As pelagrin-swim reads it: its lines for a file it refuses, its notes.
  SwimPath read;
  if (!ReadSwimPath(request.FileName, request.FishLength, read))
  {
    // No message of its own is added here.
    return WrongCommand;
  }
  const KeyFramePath& path = read.Path;
  RetimedPath retimed;
  // The retimed text is made before anything is drawn, so a path that cannot be evened out is
  // refused with status 2.
  if (!request.Retimed.empty() && !EvenOutSpeed(request.FileName, read.Text, path, retimed, error))
  {
    Say(error);
    return WrongCommand;
  }
  // The display is opened only after every input has been accepted, so mistakes in the command
  // line or the file are reported even without a display.
  if (!OpenXDisplay(error))
  {
    Say("there is no X display to draw on (" + error +
      "); a virtual one will do, for example: xvfb-run -a pelagrin-report ...");
    return Failed;
  }

  // Samples per segment are 8000 divided by the keyframe count, clamped to 4..32. For example, 100
  // keyframes give 32, 500 give 16 and 5000 give 4; with no keyframes, the divisor stays 1.
  const int segments = std::max(1, static_cast<int>(path.KeyFrames.size()));
  const PathAnalysis analysis(
    path, std::max(4, std::min(32, PlotSamples / segments)), PlotSamples);
  const ReportSubject subject{ request.FileName, path.SwumTwice, path.FileKeyFrames,
    read.Size.Length };
  // The report's files and the retimed file are committed together or not
  // at all.
  OutputFiles outputs;
  std::string folder;
  // Each step runs only if the one before it succeeded. The folder is made, a folder for the
  // outputs is returned in folder, the report is drawn into it, the retimed file is added, and
  // Commit puts everything in place. Any failure leaves nothing written.
  if (!outputs.MakeFolder(request.Folder, error) ||
    !outputs.AddFiles(request.Folder, folder, error) ||
    !WriteReport(subject, analysis, folder, error) ||
    (!request.Retimed.empty() && !outputs.Write(request.Retimed, retimed.Text, error)) ||
    !outputs.Commit(error))
  {
    Say(error + "; nothing was written");
    return Failed;
  }

  // The summary goes to standard output and the messages go to standard error, so scripts can keep
  // them apart.
  for (const std::string& line : ReportSummary(analysis))
  {
    std::printf("%s\n", line.c_str());
  }
  Say("wrote " + request.Folder + "/index.html with report.json, the plots and the path");
  if (!request.Retimed.empty())
  {
    char line[200];
    // Spread is printed as a percentage: 0.0012 shows as 0.12%.
    std::snprintf(line, sizeof(line), "every segment at a mean speed of %.6g (within %.2g%%)",
      retimed.Speed, 100 * retimed.Spread);
    Say("wrote " + request.Retimed + ": " + line);
  }
  return Written;
}
