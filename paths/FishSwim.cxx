/*=========================================================================

  Program:   Fish animation programs
  Module:    FishSwim.cxx

=========================================================================*/
#include "FishSwim.h"

#include "CommandLine.h"
#include "KeyFrameFile.h"

#include <cstdio>
#include <string>
#include <vector>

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
  CommandLine commandLine;
  bool noPath = false;
  commandLine.AddFlag("-h,--help", request.Help);
  commandLine.AddFlag("--no-path", noPath);
  commandLine.AddWholeNumber("--cycles", MaxCycles, request.Cycles);
  std::vector<std::string> files;
  if (!commandLine.Parse(argc, argv, files, error))
  {
    return false;
  }
  request.ShowPath = !noPath;
  if (!request.Help && files.size() != 1)
  {
    error = "it takes one keyframe file (pelagrin-swim --help tells more)";
    return false;
  }
  request.FileName = files.empty() ? std::string() : files[0];
  return true;
}
} // namespace

//------------------------------------------------------------------------------
FishProgramConstants KeyFramePathConstants(const KeyFramePath& path, bool showPath)
{
  FishProgramConstants constants = { path.KeyFrames.data(), static_cast<int>(path.KeyFrames.size()),
    640, 480, 1.0, showPath, FishProgramConstants::FramesPerPathSample };
  constants.FrameWholePath = true;
  return constants;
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
  for (const std::string& note : path.Notes)
  {
    std::fprintf(stderr, "%s\n", note.c_str());
  }

  FishProgramRun run;
  run.Cycles = request.Cycles;
  return RunFishProgram(KeyFramePathConstants(path, request.ShowPath), run);
}
