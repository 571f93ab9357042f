/*=========================================================================

  Program:   Fish animation programs
  Module:    FishSwim.cxx

=========================================================================*/
#include "FishSwim.h"

#include "CommandLine.h"
#include "FishSize.h"
#include "KeyFrameFile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* Usage =
  "usage: pelagrin-swim KEYFRAMES.csv [--cycles N] [--no-path] [--fish-length L]\n"
  "  KEYFRAMES.csv  the path: a header line 'time,x,y,z' (the fish faces along the path)\n"
  "                 or 'time,x,y,z,angle,ax,ay,az' (its own rotations), one keyframe a row\n"
  "  --cycles N     animation cycles before the window is yours (1 to 1000, default 10)\n"
  "  --no-path      leave out the path's tube and keyframe markers\n"
  "  --fish-length L  draw the fish L long in the path's units, the tube and markers in\n"
  "                 proportion (default: its own size, or in proportion to a path far\n"
  "                 smaller or larger than the fish)\n";

constexpr int MaxCycles = 1000;

// Exit statuses besides the program's own.
constexpr int Shown = 0;
constexpr int WrongCommand = 2;

struct SwimRequest
{
  std::string FileName;
  int Cycles = 10;
  bool ShowPath = true;
  double FishLength = 0;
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
  commandLine.AddPositiveNumber("--fish-length", request.FishLength);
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
FishProgramConstants KeyFramePathConstants(
  const KeyFramePath& path, bool showPath, const FishSize& fishSize)
{
  FishProgramConstants constants = { path.KeyFrames.data(), static_cast<int>(path.KeyFrames.size()),
    640, 480, 1.0, showPath, FishProgramConstants::FramesPerPathSample };
  constants.FrameWholePath = true;
  constants.FishLength = fishSize.Length;
  return constants;
}

//------------------------------------------------------------------------------
bool ReadSwimPath(const std::string& fileName, double fishLength, KeyFramePath& path,
  FishSize& size, std::string& error, std::string* text)
{
  size = FishSize();
  std::string read;
  if (!ReadKeyFrameFileText(fileName, read, error) ||
    !ParseKeyFrameText(fileName, read, path, error))
  {
    return false;
  }
  if (text)
  {
    *text = read;
  }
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
  if (request.Help)
  {
    std::fputs(Usage, stdout);
    return Shown;
  }

  KeyFramePath path;
  FishSize size;
  if (!ReadSwimPath(request.FileName, request.FishLength, path, size, error))
  {
    std::fprintf(stderr, "%s\n", error.c_str());
    return WrongCommand;
  }

  FishProgramRun run;
  run.Cycles = request.Cycles;
  return RunFishProgram(KeyFramePathConstants(path, request.ShowPath, size), run);
}
