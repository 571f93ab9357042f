/*=========================================================================

  Program:   Fish animation programs
  Module:    FishSwim.cxx

=========================================================================*/
#include "FishSwim.h"

#include "CommandLine.h"
#include "FishSize.h"
#include "KeyFrameDocument.h"
#include "KeyFrameFile.h"
#include "PathEditor.h"
#include "SwumPath.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* Usage =
  "usage: pelagrin-swim KEYFRAMES.csv [--cycles N] [--frames N] [--no-path] [--fish-length L]\n"
  "       pelagrin-swim KEYFRAMES.csv --edit [--save-as OUT.csv] [--fish-length L]\n"
  "  KEYFRAMES.csv  the path: a header line 'time,x,y,z' (the fish faces along the path)\n"
  "                 or 'time,x,y,z,angle,ax,ay,az' (its own rotations), one keyframe a row;\n"
  "                 a line '# path: open' before the first row makes the path open\n"
  "  --cycles N     animation cycles before the window is yours (1 to 1000, default 10)\n"
  "  --frames N     the most frames a cycle has: 40 a segment up to N (2 to 100000,\n"
  "                 default 2000)\n"
  "  --no-path      leave out the path's tube and keyframe markers\n"
  "  --fish-length L  draw the fish L long in the path's units, the tube and markers in\n"
  "                 proportion (default: its own size, or in proportion to a path far\n"
  "                 smaller or larger than the fish)\n"
  "  --edit         shape the path (of up to 1000 keyframes) in the window while the fish\n"
  "                 swims it without end:\n"
  "                 drag a keyframe's marker; Tab/Shift+Tab select, the arrow keys and\n"
  "                 Page Up/Down move (Shift: ten times as far), Insert adds, Delete\n"
  "                 removes, Ctrl+Z/Ctrl+Y undo/redo, Ctrl+S saves, Space pauses\n"
  "  --save-as OUT.csv  where Ctrl+S saves (default: back to KEYFRAMES.csv); the file it\n"
  "                 replaces is kept as OUT.csv.bak\n";

// These are the upper bounds the parser enforces; the usage text states them too and must be
// changed along with them.
constexpr int MaxCycles = 1000;
constexpr int MaxFramesPerCycle = 100000;

// Exit statuses besides the program's own.
constexpr int Shown = 0;
// Returned both for a command line that is not valid and for a file that cannot be swum.
constexpr int WrongCommand = 2;

// Defaults match the usage text: 10 cycles and the path shown. FishLength 0 lets ChooseFishSize
// pick the length, and an empty SaveAs saves back to the input file.
struct SwimRequest
{
  std::string FileName;
  int Cycles = 10;
  int Frames = FishProgramConstants::DefaultMaxFramesPerCycle;
  bool ShowPath = true;
  double FishLength = 0;
  bool Help = false;
  bool Edit = false;
  std::string SaveAs;
};

// Fills the request; false, with the reason, for a command line that is
// not one.
bool ParseSwimRequest(int argc, char* argv[], SwimRequest& request, std::string& error)
{
  CommandLine commandLine;
  bool noPath = false;
  commandLine.AddFlag("-h,--help", request.Help);
  commandLine.AddFlag("--no-path", noPath);
  commandLine.AddWholeNumber("--cycles", MaxCycles, request.Cycles);
  commandLine.AddWholeNumber("--frames", MaxFramesPerCycle, request.Frames);
  commandLine.AddPositiveNumber("--fish-length", request.FishLength);
  commandLine.AddFlag("--edit", request.Edit);
  commandLine.AddText("--save-as", request.SaveAs);
  std::vector<std::string> files;
  // The frame count's lower bound is checked after parsing, even with --help, so "--help --frames
  // 1" is still refused.
  if (!commandLine.Parse(argc, argv, files, error) || !CheckFramesPerCycle(request.Frames, error))
  {
    return false;
  }
  request.ShowPath = !noPath;
  // --help needs no file; anything else needs exactly one.
  if (!request.Help && files.size() != 1)
  {
    error = "it takes one keyframe file (pelagrin-swim --help tells more)";
    return false;
  }
  // Given() tests whether the option appeared on the command line, not its value.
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
  // Given() is needed here because an explicit "--cycles 10" equals the default and could not be
  // told apart from the value alone.
  if (request.Edit && commandLine.Given("--cycles"))
  {
    error = "--edit swims the path without end: leave out --cycles";
    return false;
  }
  // With --help alone there may be no file, and the name stays empty.
  request.FileName = files.empty() ? std::string() : files[0];
  return true;
}
} // namespace

//------------------------------------------------------------------------------
FishProgramConstants KeyFramePathConstants(const KeyFramePath& path, FishPathPass& pass,
  bool showPath, const FishSize& fishSize, int maxFrames)
{
  // The returned constants point into pass and into path.KeyFrames, so both must outlive the
  // constants and must not change while they are used.
  pass = BuildSwumPath(path.KeyFrames, path.Open);
  // The braced values fill FishProgramConstants' leading fields in declaration order; the named
  // fields after it set the rest.
  FishProgramConstants constants = { path.KeyFrames.data(), static_cast<int>(path.KeyFrames.size()),
    640, 480, 1.0, showPath, FishProgramConstants::FramesPerPathSample };
  constants.FrameWholePath = true;
  constants.FishLength = fishSize.Length;
  constants.Pass = &pass;
  constants.MaxFramesPerCycle = maxFrames;
  return constants;
}

//------------------------------------------------------------------------------
bool CheckFramesPerCycle(int frames, std::string& error)
{
  // The parser enforces the upper bound, so only the lower one is tested here; the message still
  // states the full range.
  if (frames < 2)
  {
    error = "--frames needs a whole number from 2 to " + std::to_string(MaxFramesPerCycle) +
      ": a cycle swims from the path's start to its end";
    return false;
  }
  return true;
}

//------------------------------------------------------------------------------
bool ReadSwimPath(const std::string& fileName, double fishLength, KeyFramePath& path,
  FishSize& size, std::string& error, std::string* text)
{
  // The size is reset first, so a file that fails to read leaves the default size.
  size = FishSize();
  std::string read;
  if (!ReadKeyFrameFileText(fileName, read, error) ||
    !ParseKeyFrameText(fileName, read, path, error))
  {
    return false;
  }
  // The raw text is copied only when the caller asks for it; the editor uses it to open its
  // document without reading the file again.
  if (text)
  {
    *text = read;
  }
  // The size is chosen from the parsed path. The path's own notes are printed first, then the size
  // note, all on stderr.
  size = ChooseFishSize(path, fileName, fishLength);
  for (const std::string& note : path.Notes)
  {
    std::fprintf(stderr, "%s\n", note.c_str());
  }
  if (!size.Note.empty())
  {
    std::fprintf(stderr, "%s\n", size.Note.c_str());
  }
  return true;
}

//------------------------------------------------------------------------------
int SwimFishPath(int argc, char* argv[])
{
  SwimRequest request;
  std::string error;
  if (!ParseSwimRequest(argc, argv, request, error))
  {
    std::fprintf(stderr, "pelagrin-swim: %s\n", error.c_str());
    return WrongCommand;
  }
  // Help is answered before any file is read.
  if (request.Help)
  {
    std::fputs(Usage, stdout);
    return Shown;
  }

  KeyFramePath path;
  FishSize size;
  std::string text;
  if (!ReadSwimPath(request.FileName, request.FishLength, path, size, error, &text))
  {
    std::fprintf(stderr, "%s\n", error.c_str());
    return WrongCommand;
  }

  // The limit applies to the keyframe count the file holds (FileKeyFrames), not to the parsed
  // list.
  if (request.Edit && path.FileKeyFrames > MaxEditedKeyFrames)
  {
    std::fprintf(stderr,
      "pelagrin-swim: %s has %d keyframes; --edit takes files of up to %d (it reads the whole file "
      "again at every change): without --edit it is swum\n",
      request.FileName.c_str(), path.FileKeyFrames, MaxEditedKeyFrames);
    return WrongCommand;
  }

  FishProgramRun run;
  run.Cycles = request.Cycles;
  KeyFrameDocument document;
  // The editor is built even without --edit; it saves to --save-as when given, otherwise to the
  // input file.
  PathEditor editor(document, request.SaveAs.empty() ? request.FileName : request.SaveAs);
  if (request.Edit)
  {
    // The reader has taken this text already.
    document.Open(request.FileName, text, error);
    // The lambda holds the editor by reference, which stays valid because the editor lives until
    // RunFishProgram returns.
    run.Live = [&editor](FishLiveScene& scene) { editor.Attach(scene); };
  }
  // The pass is declared here so that it lasts through the run that the constants point it to;
  // RunFishProgram's result becomes the exit status.
  FishPathPass pass;
  return RunFishProgram(
    KeyFramePathConstants(path, pass, request.ShowPath, size, request.Frames), run);
}
