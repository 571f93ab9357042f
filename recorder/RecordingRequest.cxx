/*=========================================================================

  Program:   Fish animation programs
  Module:    RecordingRequest.cxx

=========================================================================*/
#include "RecordingRequest.h"

#include "CommandLine.h"
#include "FileNames.h"
#include "FishProgramTable.h"
#include "OutputFiles.h"
#include "ReadSwimPath.h"
#include "SwumPath.h"

#include <regex>
#include <vector>

namespace
{
constexpr int MaxFps = 1000;

bool EndsWith(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool ChooseFormat(const std::string& output, RecordingFormat& format, std::string& error)
{
  static const std::regex framePattern("^[^%]*%0?[0-9]*d[^%]*\\.png$");
  if (EndsWith(output, ".png"))
  {
    format = RecordingFormat::Png;
    if (!std::regex_match(BaseNameOf(output), framePattern))
    {
      error = "'" + output + "' needs one %d-style frame number in its name, as in fish%04d.png";
      return false;
    }
    return true;
  }
  const struct
  {
    const char* Extension;
    RecordingFormat Kind;
  } kinds[] = { { ".mp4", RecordingFormat::Mp4 }, { ".webm", RecordingFormat::WebM },
    { ".gif", RecordingFormat::Gif }, { ".glb", RecordingFormat::Glb },
    { ".gltf", RecordingFormat::Gltf }, { ".html", RecordingFormat::Html } };
  for (const auto& kind : kinds)
  {
    // A name before the extension, too.
    if (EndsWith(output, kind.Extension) && BaseNameOf(output) != kind.Extension)
    {
      format = kind.Kind;
      return true;
    }
  }
  error =
    "'" + output + "' has none of the extensions .mp4, .webm, .gif, %d.png, .glb, .gltf or .html";
  return false;
}

// "a, b, c", or with the last joined by "or" for a sentence.
std::string ProgramNames(const char* lastJoin)
{
  std::string names;
  const std::vector<NamedFishProgram>& programs = FishPrograms();
  for (std::size_t i = 0; i < programs.size(); ++i)
  {
    const char* join = i == 0 ? "" : i + 1 == programs.size() ? lastJoin : ", ";
    names += std::string(join) + programs[i].Name;
  }
  return names;
}
} // namespace

//------------------------------------------------------------------------------
std::string RecorderUsage()
{
  return "usage: pelagrin-record PROGRAM OUTPUT [--cycles N] [--fps N] [--exact-frames]\n"
         "                       [--lossless-skin]\n"
         "       pelagrin-record KEYFRAMES.csv OUTPUT [...the same] [--frames N] [--no-path]\n"
         "                       [--fish-length L]\n"
         "       pelagrin-record --programs\n"
         "  PROGRAM  " +
    ProgramNames(" or ") +
    "\n"
    "  KEYFRAMES.csv  a keyframe file: what pelagrin-swim shows of it\n"
    "  OUTPUT   a .mp4, .webm or .gif file, or frames named with a %d-style number ending\n"
    "           .png (e.g. frames/fish%04d.png); or the animation itself: a glTF file,\n"
    "           .glb (one file) or .gltf (with NAME.bin and NAME-skin.png beside it), or\n"
    "           a .html web page that plays it\n"
    "  --cycles N  animation cycles to record (default 1)\n"
    "  --fps N     frames per second of the video, or of the animation's keys (default 60)\n"
    "  --exact-frames  the program's own frames to the bit, each cycle ending on its first\n"
    "              pose again (default: each cycle sampled to loop without a held frame)\n"
    "  --lossless-skin  for .glb, .gltf and .html: the fish's skin as PNG (default: a JPEG\n"
    "              that cannot be told from it)\n"
    "  --frames N  for a keyframe file: the most frames a cycle has, 40 a segment up to N\n"
    "              (2 to 100000, default 2000)\n"
    "  --no-path   for a keyframe file: leave out the path's tube and keyframe markers\n"
    "  --fish-length L  for a keyframe file: the fish L long in the path's units\n"
    "  --programs  list the programs, one a line, each with its frames per cycle\n";
}

//------------------------------------------------------------------------------
bool ParseRecordingRequest(int argc, char* argv[], RecordingRequest& request, std::string& error)
{
  CommandLine commandLine;
  bool noPath = false;
  commandLine.AddWholeNumber("--cycles", MaxCycles, request.Cycles);
  commandLine.AddWholeNumber("--fps", MaxFps, request.Fps);
  commandLine.AddFlag("--no-path", noPath);
  commandLine.AddPositiveNumber("--fish-length", request.FishLength);
  commandLine.AddFlag("--exact-frames", request.ExactFrames);
  commandLine.AddFlag("--lossless-skin", request.LosslessSkin);
  commandLine.AddWholeNumber("--frames", MaxFramesPerCycle, request.MaxFrames, 2);
  std::vector<std::string> positional;
  if (!commandLine.Parse(argc, argv, positional, error))
  {
    return false;
  }
  request.ShowPath = !noPath;
  if (positional.size() != 2)
  {
    error = "it takes a program (or a keyframe file) and an output";
    return false;
  }
  request.ProgramName = positional[0];
  request.Output = positional[1];
  request.Constants = FindFishProgram(request.ProgramName.c_str());
  request.FromKeyFrameFile = !request.Constants && EndsWith(request.ProgramName, ".csv");
  if (!request.Constants && !request.FromKeyFrameFile)
  {
    error = "there is no program '" + request.ProgramName + "'; the programs are " +
      ProgramNames(", ") + ", or a keyframe file ending .csv";
    return false;
  }
  if (request.Constants && !request.ShowPath)
  {
    error = "--no-path is for a keyframe file; '" + request.ProgramName +
      "' shows its path or not by itself";
    return false;
  }
  if (request.Constants && commandLine.Given("--frames"))
  {
    error =
      "--frames is for a keyframe file; '" + request.ProgramName + "' has its own frames per cycle";
    return false;
  }
  if (request.Constants && request.FishLength > 0)
  {
    error = "--fish-length is for a keyframe file; '" + request.ProgramName +
      "' draws its fish at its own size";
    return false;
  }
  if (!ChooseFormat(request.Output, request.Format, error))
  {
    return false;
  }
  if (request.LosslessSkin && !IsSceneFormat(request.Format))
  {
    error = "--lossless-skin is for the animation itself (.glb, .gltf or .html); '" +
      request.Output + "' holds pictures";
    return false;
  }
  return OutputFolderIsWritable(request.Output, error);
}

//------------------------------------------------------------------------------
bool ReadRequestedPath(RecordingRequest& request)
{
  if (!ReadSwimPath(request.ProgramName, request.FishLength, request.Path))
  {
    return false;
  }
  request.Pass = BuildSwumPath(request.Path.Path.KeyFrames, request.Path.Path.Open);
  request.SwimConstants = KeyFramePathConstants(request.Path.Path.KeyFrames, request.Pass,
    request.ShowPath, request.Path.Size.Length, request.MaxFrames);
  request.Constants = &request.SwimConstants;
  return true;
}
