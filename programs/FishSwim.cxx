/*=========================================================================

  Program:   Fish animation programs
  Module:    FishSwim.cxx

=========================================================================*/
#include "FishSwim.h"

#include "CommandLine.h"
#include "KeyFrameFile.h"

#include <cstdio>
#include <string>

namespace
{
constexpr const char* Usage =
  "usage: pelagrin-swim KEYFRAMES.csv [--cycles N] [--no-path]\n"
  "  KEYFRAMES.csv  the path: a header line 'time,x,y,z' (the fish faces along the path)\n"
  "                 or 'time,x,y,z,angle,ax,ay,az' (its own rotations), one keyframe a row\n"
  "  --cycles N     animation cycles before the window is yours (1 to 1000, default 10)\n"
  "  --no-path      leave out the path's tube and keyframe markers\n";

constexpr int MaxCycles = 1000;

// Exit statuses besides the program's own.
constexpr int Shown = 0;
// Returned both for a command line that is not one and for a keyframe file that cannot be read.
constexpr int WrongCommand = 2;

struct SwimRequest
{
  std::string FileName;
  int Cycles = 10;
  bool ShowPath = true;
  bool Help = false;
};

// Fills the request; false, with the reason, for a command line that is
// not one.
bool ParseSwimRequest(int argc, char* argv[], SwimRequest& request, std::string& error)
{
  // Counts the arguments that are not options; each one overwrites FileName, but any count other
  // than one is rejected below.
  int files = 0;
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h")
    {
      request.Help = true;
    }
    else if (argument == "--no-path")
    {
      request.ShowPath = false;
    }
    else if (argument == "--cycles")
    {
      if (!ReadOptionNumber(argc, argv, i, MaxCycles, request.Cycles, error))
      {
        return false;
      }
    }
    else if (argument.size() > 1 && argument[0] == '-')
    {
      error = "unknown option '" + argument + "'";
      return false;
    }
    else
    {
      request.FileName = argument;
      ++files;
    }
  }
  // With --help the file count is not checked, so "--help" alone succeeds, while "a.csv b.csv"
  // gives files = 2 and fails.
  if (!request.Help && files != 1)
  {
    error = "it takes one keyframe file (pelagrin-swim --help tells more)";
    return false;
  }
  return true;
}
} // namespace

//------------------------------------------------------------------------------
FishProgramConstants KeyFramePathConstants(const KeyFramePath& path, bool showPath)
{
  // The constants point into path.KeyFrames without copying, so the path must outlive their use;
  // SwimFishPath keeps it alive until RunFishProgram returns.
  FishProgramConstants constants = { path.KeyFrames.data(), static_cast<int>(path.KeyFrames.size()),
    640, 480, 1.0, showPath, FishProgramConstants::FramesPerPathSample };
  // Makes the camera frame a path of any size instead of taking the fixed, zoomed view.
  constants.FrameWholePath = true;
  return constants;
}

//------------------------------------------------------------------------------
int SwimFishPath(int argc, char* argv[])
{
  SwimRequest request;
  std::string error;
  // Parsing fails before help is looked at, so "--help --bogus" still reports the unknown option.
  if (!ParseSwimRequest(argc, argv, request, error))
  {
    std::fprintf(stderr, "pelagrin-swim: %s\n", error.c_str());
    return WrongCommand;
  }
  if (request.Help)
  {
    std::fputs(Usage, stdout);
    return Shown;
  }

  KeyFramePath path;
  if (!ReadKeyFrameFile(request.FileName, path, error))
  {
    std::fprintf(stderr, "%s\n", error.c_str());
    return WrongCommand;
  }
  // The reader's notes are shown, but they do not stop the run.
  for (const std::string& note : path.Notes)
  {
    std::fprintf(stderr, "%s\n", note.c_str());
  }

  FishProgramRun run;
  run.Cycles = request.Cycles;
  // The exit status is whatever RunFishProgram returns.
  return RunFishProgram(KeyFramePathConstants(path, request.ShowPath), run);
}
