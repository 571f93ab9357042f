/*=========================================================================

  Program:   Fish animation programs
  Module:    RecordingRequest.cxx

=========================================================================*/
#include "RecordingRequest.h"

#include "CommandLine.h"
#include "FileNames.h"
#include "FishProgramTable.h"
#include "GltfFile.h"
#include "NameText.h"
#include "OutputFiles.h"
#include "OutputPlan.h"
#include "ReadSwimPath.h"
#include "SwumPath.h"
#include "ViewerPage.h"

#include <algorithm>
#include <dirent.h>
#include <regex>
#include <unistd.h>
#include <vector>

namespace
{
// The most --fps accepted.
constexpr int MaxFps = 1000;

bool EndsWith(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A frames pattern: the name before the number, the number's width (0:
// as wide as it is) and the rest.
struct FramePattern
{
  std::string Before;
  // Width 0 leaves numbers unpadded; N pads them to N digits.
  int Width = 0;
  std::string After;
};

// One %d or %0Nd in the file's name, N from 1 to 9, and no other % in the
// whole path, where ffmpeg would look for a pattern too.
bool ReadFramePattern(const std::string& output, FramePattern& pattern)
{
  // The regex is matched against the base name, the count of % against the whole path:
  // "frames/fish%04d.png" gives Before "fish", Width 4, After ".png"; "fish%d.png" gives Width 0;
  // "fish%4d.png" and "fish%00d.png" do not match, as a width must be a 0 followed by a digit from
  // 1 to 9.
  static const std::regex framePattern("^([^%]*)%(?:0([1-9]))?d([^%]*\\.png)$");
  std::smatch parts;
  const std::string name = BaseNameOf(output);
  if (std::count(output.begin(), output.end(), '%') != 1 ||
    !std::regex_match(name, parts, framePattern))
  {
    return false;
  }
  pattern.Before = parts[1];
  // The width is a single digit, so stoi cannot fail here.
  pattern.Width = parts[2].matched ? std::stoi(parts[2]) : 0;
  pattern.After = parts[3];
  return true;
}

std::string FrameName(const FramePattern& pattern, int number)
{
  std::string digits = std::to_string(number);
  // Numbers are padded to the width and never cut: with width 4, 7 gives "0007" and 12345 stays
  // "12345".
  if (static_cast<int>(digits.size()) < pattern.Width)
  {
    digits.insert(0, pattern.Width - digits.size(), '0');
  }
  return pattern.Before + digits + pattern.After;
}

// The frames the recording writes that exist already (any that is not a
// regular file is refused), and the last frame's name, whose length must
// fit.
void PlanFrames(const RecordingRequest& request, OutputPlan& plan)
{
  FramePattern pattern;
  // The pattern was accepted when the format was chosen, so its result is left unchecked here.
  ReadFramePattern(request.Output, pattern);
  // Frames are numbered from 0: 120 frames a cycle over 2 cycles are 0 to 239, the last
  // "fish0239.png" for "fish%04d.png".
  const int frames = FramesPerCycle(*request.Constants) * request.Cycles;
  const std::string folder = FolderOf(request.Output);
  const std::string last = FrameName(pattern, frames - 1);
  bool lastListed = false;
  if (DIR* listing = opendir(folder.c_str()))
  {
    while (const dirent* entry = readdir(listing))
    {
      const std::string name = entry->d_name;
      // digits is used only after the first test below has shown the name longer than Before and
      // After together.
      const std::size_t digits = name.size() - pattern.Before.size() - pattern.After.size();
      // A name is a frame only if it starts with Before, ends with After and holds one to nine
      // digits between; nine at most keeps stoi within an int.
      if (name.size() <= pattern.Before.size() + pattern.After.size() ||
        name.compare(0, pattern.Before.size(), pattern.Before) != 0 ||
        !EndsWith(name, pattern.After) || digits > 9 ||
        name.find_first_not_of("0123456789", pattern.Before.size()) !=
          name.size() - pattern.After.size())
      {
        continue;
      }
      const int number = std::stoi(name.substr(pattern.Before.size(), digits));
      // Comparing with FrameName keeps only the names the recording itself writes: with width 4,
      // "fish007.png" reads as 7 but would be written "fish0007.png", so it is left out; numbers
      // past the last frame are left out too.
      if (number < frames && FrameName(pattern, number) == name)
      {
        // Each existing frame that this recording will write over goes to the plan.
        plan.Writes(folder + "/" + name, "the frame");
        lastListed = lastListed || name == last;
      }
    }
    closedir(listing);
  }
  // The last frame is planned even when absent, so the name of the highest number the recording
  // writes is checked too.
  if (!lastListed)
  {
    plan.Writes(folder + "/" + last, "the frame");
  }
}

// A .gltf's side files: its buffer and its skin. Lying there without the
// .gltf of an earlier export of the same name, they are someone else's.
bool PlanGltf(const RecordingRequest& request, OutputPlan& plan, std::string& error)
{
  const std::string folder = FolderOf(request.Output);
  const std::string buffer = folder + "/" + GltfFile::BufferFileName(request.Output);
  // The skin's encoding, and with it its extension, is chosen once it is
  // taken: either may be written.
  const std::string skin = folder + "/" + GltfFile::SkinFileStem(request.Output);
  std::string others;
  // Both extensions are checked, as either may be written.
  for (const std::string& side : { buffer, skin + ".jpg", skin + ".png" })
  {
    // access follows links, so a dangling link fails it and is caught by IsDanglingLink instead.
    if (access(side.c_str(), F_OK) == 0 || IsDanglingLink(side))
    {
      others += (others.empty() ? "'" : ", '") + side + "'";
    }
  }
  // Side files are refused only when the .gltf itself is absent: with "fish.gltf" present, an
  // existing "fish.bin" is taken as that export's own and written over.
  if (!others.empty() && access(request.Output.c_str(), F_OK) != 0)
  {
    error = "'" + request.Output + "' would write its side files over " + others +
      ", which belong to no earlier export of it (there is no such .gltf)";
    return false;
  }
  // The .gltf names its side files by URI, with every other byte escaped.
  const std::string uri = PercentEncoded(GltfFile::BufferFileName(request.Output));
  // The escaped URI may have at most 255 bytes; each escaped byte takes three, so a name with many
  // of them can pass the limit while the plain name is shorter.
  if (uri.size() > 255)
  {
    error = "'" + request.Output + "' has a name too long for the name of its buffer in it (" +
      std::to_string(uri.size()) + " bytes escaped as a URI; 255 at most)";
    return false;
  }
  // All three names are planned, though only one of the skin's two is written.
  plan.Writes(buffer, "the glTF's buffer");
  plan.Writes(skin + ".jpg", "the glTF's skin");
  plan.Writes(skin + ".png", "the glTF's skin");
  return true;
}

bool ChooseFormat(const std::string& output, RecordingFormat& format, std::string& error)
{
  // .png is tried first, as it also needs a frame pattern; Format is set before the pattern is
  // read, but a false return fails the whole request.
  if (EndsWith(output, ".png"))
  {
    format = RecordingFormat::Png;
    FramePattern pattern;
    if (!ReadFramePattern(output, pattern))
    {
      error = "'" + output + "' needs one frame number in its name, %d or %0Nd with N from 1 to " +
        "9, as in fish%04d.png, and no other %";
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
  // "fish.mp4" passes; ".mp4" alone, or "videos/.mp4", is only an extension and falls through to
  // the error.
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
    // The first name takes no join, and this test comes before the last-name test: for a, b and c
    // with " or " this gives "a, b or c"; a single program gives just its name.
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
  // Read as a flag and turned into ShowPath only once parsing succeeds.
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
  // After Parse has taken out the options, what remains must be exactly a program or keyframe file
  // and an output.
  if (positional.size() != 2)
  {
    error = "it takes a program (or a keyframe file) and an output";
    return false;
  }
  request.ProgramName = positional[0];
  request.Output = positional[1];
  // A known program wins over the .csv test, so only a name that is no program is read as a
  // keyframe file.
  request.Constants = FindFishProgram(request.ProgramName.c_str());
  request.FromKeyFrameFile = !request.Constants && EndsWith(request.ProgramName, ".csv");
  if (!request.Constants && !request.FromKeyFrameFile)
  {
    error = "there is no program '" + request.ProgramName + "'; the programs are " +
      ProgramNames(", ") + ", or a keyframe file ending .csv";
    return false;
  }
  // Options for keyframe files are refused for a program, not ignored.
  if (request.Constants && !request.ShowPath)
  {
    error = "--no-path is for a keyframe file; '" + request.ProgramName +
      "' shows its path or not by itself";
    return false;
  }
  // --frames is detected with Given, as MaxFrames may hold a value without the option; for
  // --fish-length, a positive length counts as given.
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
  // Checked only once the format is known, as the rule depends on it.
  if (request.LosslessSkin && !IsSceneFormat(request.Format))
  {
    error = "--lossless-skin is for the animation itself (.glb, .gltf or .html); '" +
      request.Output + "' holds pictures";
    return false;
  }
  // Only the folder is checked here; what the outputs would write over is left to
  // CheckRecordingOutputs.
  return OutputFolderIsWritable(request.Output, error);
}

//------------------------------------------------------------------------------
bool CheckRecordingOutputs(const RecordingRequest& request, std::string& error)
{
  OutputPlan plan;
  if (request.FromKeyFrameFile)
  {
    // The files the run reads go to the plan as kept, beside the ones it writes.
    plan.Keeps(request.ProgramName, "the keyframe file");
  }
  if (request.Format == RecordingFormat::Html)
  {
    plan.Keeps(ViewerPage::SharedTemplate(), "the web page's viewer");
  }
  if (request.Format == RecordingFormat::Png)
  {
    // PNG frames are many files, planned one by one; every other format writes the one output.
    PlanFrames(request, plan);
  }
  else
  {
    plan.Writes(request.Output, "the output");
  }
  // The glTF's side files are planned before Check runs over the whole plan; a refused side file
  // sets its own error and skips Check.
  return (request.Format != RecordingFormat::Gltf || PlanGltf(request, plan, error)) &&
    plan.Check(error);
}

//------------------------------------------------------------------------------
bool ReadRequestedPath(RecordingRequest& request)
{
  if (!ReadSwimPath(request.ProgramName, request.FishLength, request.Path))
  {
    return false;
  }
  // The swum path is built from the keyframes just read, and from it come the constants that stand
  // in for a program's.
  request.Pass = BuildSwumPath(request.Path.Path.KeyFrames, request.Path.Path.Open);
  request.SwimConstants = KeyFramePathConstants(request.Path.Path.KeyFrames, request.Pass,
    request.ShowPath, request.Path.Size.Length, request.MaxFrames);
  // Constants points into this request's own SwimConstants, so any copy of the request made
  // afterwards still points at this one's.
  request.Constants = &request.SwimConstants;
  return true;
}
