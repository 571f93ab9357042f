/*=========================================================================

  Program:   Fish animation programs
  Module:    FishSwim.cxx

=========================================================================*/
#include "FishSwim.h"

#include "CommandLine.h"
#include "FishProgramTable.h"
#include "KeyFrameDocument.h"
#include "KeyFrameEditor.h"
#include "ReadSwimPath.h"
#include "SwumPath.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Runs pelagrin-swim: it parses the command line, reads the keyframe file and starts the fish
// program, with the editor attached when --edit is given. ParseSwimRequest fills a SwimRequest and
// rejects option combinations that cannot go together. SwimFishPath then answers help or errors,
// reads the path, builds the swum path and hands everything to RunFishProgram. The usage text is
// built from the same limits the parser enforces, so the two agree.
const std::string Usage =
  "usage: pelagrin-swim KEYFRAMES.csv [--cycles N] [--frames N] [--no-path] [--fish-length L]\n"
  "       pelagrin-swim KEYFRAMES.csv --edit [--save-as OUT.csv] [--fish-length L]\n"
  "  KEYFRAMES.csv  the path: a header line 'time,x,y,z' (the fish faces along the path)\n"
  "                 or 'time,x,y,z,angle,ax,ay,az' (its own rotations), one keyframe a row;\n"
  "                 a line '# path: open' before the first row makes the path open\n"
  "  --cycles N     animation cycles before the window is yours (1 to " +
  std::to_string(MaxCycles) + ", default " + std::to_string(DefaultCycles) +
  ")\n"
  "  --frames N     the most frames a cycle has: 40 a segment up to N (2 to " +
  std::to_string(MaxFramesPerCycle) + ", default " +
  std::to_string(FishProgramConstants::DefaultMaxFramesPerCycle) +
  ")\n"
  "  --no-path      leave out the path's tube and keyframe markers\n"
  "  --fish-length L  draw the fish L long in the path's units, the tube and markers in\n"
  "                 proportion (default: its own size, or in proportion to a path far\n"
  "                 smaller or larger than the fish)\n"
  "  --edit         shape the path (of up to " +
  std::to_string(MaxEditedKeyFrames) +
  " keyframes) in the window while the fish\n"
  "                 swims it without end:\n"
  "                 drag a keyframe's marker; Tab/Shift+Tab select, the arrow keys and\n"
  "                 Page Up/Down move (Shift: ten times as far), Insert adds, Delete\n"
  "                 removes, Ctrl+Z/Ctrl+Y undo/redo, Ctrl+S saves, Space pauses, f frames\n"
  "                 the whole path\n"
  "  --save-as OUT.csv  where Ctrl+S saves (default: back to KEYFRAMES.csv); the file it\n"
  "                 replaces is kept as OUT.csv.bak; Ctrl+Shift+S saves under a name\n"
  "                 typed in the window\n";

// The exit status of an unusable keyframe file, besides the program's own.
constexpr int WrongCommand = 2;

struct SwimRequest
{
  // Stays empty when --help is given without a file.
  std::string FileName;
  int Cycles = DefaultCycles;
  int Frames = FishProgramConstants::DefaultMaxFramesPerCycle;
  bool ShowPath = true;
  // 0 means no --fish-length was given; the parser only accepts positive values.
  double FishLength = 0;
  bool Help = false;
  bool Edit = false;
  std::string SaveAs;
};

// Fills the request; false, with the reason, for a command line that is
// not one.
bool ParseSwimRequest(int argc, char* argv[], SwimRequest& request, std::string& error)
{
  // Options are registered with the variables they fill, then one Parse call sets them all and
  // gathers the remaining arguments as files.
  CommandLine commandLine;
  bool noPath = false;
  commandLine.AddFlag("-h,--help", request.Help);
  commandLine.AddFlag("--no-path", noPath);
  commandLine.AddWholeNumber("--cycles", MaxCycles, request.Cycles);
  // The trailing 2 is the smallest frame count allowed, matching the range the usage text gives.
  commandLine.AddWholeNumber("--frames", MaxFramesPerCycle, request.Frames, 2);
  commandLine.AddPositiveNumber("--fish-length", request.FishLength);
  commandLine.AddFlag("--edit", request.Edit);
  commandLine.AddText("--save-as", request.SaveAs);
  std::vector<std::string> files;
  if (!commandLine.Parse(argc, argv, files, error))
  {
    return false;
  }
  request.ShowPath = !noPath;
  // Help needs no file; otherwise exactly one is required, so none and two both fail.
  if (!request.Help && files.size() != 1)
  {
    error = "it takes one keyframe file (pelagrin-swim --help tells more)";
    return false;
  }
  // Given tells an option typed on the command line from one left at its default.
  if (!request.Edit && commandLine.Given("--save-as"))
  {
    error = "--save-as saves what --edit changes: give it with --edit";
    return false;
  }
  // The editor's handles are the markers, and its fish swims without end.
  if (request.Edit && noPath)
  {
    error = "--edit shapes the path by its markers: leave out --no-path";
    return false;
  }
  if (request.Edit && commandLine.Given("--cycles"))
  {
    error = "--edit swims the path without end: leave out --cycles";
    return false;
  }
  // Checked now, like every output, rather than at the first Ctrl+S.
  if (request.Edit && commandLine.Given("--save-as") &&
    !KeyFrameDocument::CanSaveTo(request.SaveAs, error))
  {
    error = "--save-as: " + error;
    return false;
  }
  // With --help and no file the name is left empty, since nothing will be read.
  request.FileName = files.empty() ? std::string() : files[0];
  return true;
}
} // namespace

//------------------------------------------------------------------------------
int SwimFishPath(int argc, char* argv[])
{
  SwimRequest request;
  std::string error;
  const bool parsed = ParseSwimRequest(argc, argv, request, error);
  // A non-negative answer ends the run with that status before any file is read, as for --help or
  // a bad command line.
  const int answer = AnswerBeforeRunning("pelagrin-swim", parsed, request.Help, error, Usage);
  if (answer >= 0)
  {
    return answer;
  }
  SwimPath read;
  // A file that cannot be read ends the run with status 2.
  if (!ReadSwimPath(request.FileName, request.FishLength, read))
  {
    return WrongCommand;
  }
  // The limit is checked after reading, since only then is the keyframe count known.
  if (request.Edit && read.Path.FileKeyFrames > MaxEditedKeyFrames)
  {
    std::fprintf(stderr,
      "pelagrin-swim: %s has %d keyframes; --edit takes files of up to %d (it reads the whole file "
      "again at every change): without --edit it is swum\n",
      request.FileName.c_str(), read.Path.FileKeyFrames, MaxEditedKeyFrames);
    return WrongCommand;
  }

  // The document outlives the run, whose editor edits it.
  KeyFrameDocument document;
  FishProgramRun run;
  run.Cycles = request.Cycles;
  if (request.Edit)
  {
    // The reader has taken this text already.
    document.Open(request.FileName, read.Text, error);
    // Saves go to --save-as when given, otherwise back to the file that was read.
    run.Live = KeyFrameEditor(document, request.SaveAs.empty() ? request.FileName : request.SaveAs);
  }
  // The swum path is built from the keyframes as read; the editor's later changes reach the fish
  // through the document.
  const FishPathPass pass = BuildSwumPath(read.Path.KeyFrames, read.Path.Open);
  return RunFishProgram(KeyFramePathConstants(read.Path.KeyFrames, pass, request.ShowPath,
                          read.Size.Length, request.Frames),
    run);
}
