/*=========================================================================

  Program:   Fish animation programs
  Module:    RecordingRequest.h

=========================================================================*/
/**
 * What the recorder is asked to record, read from its command line:
 *
 *   pelagrin-record PROGRAM OUTPUT [--cycles N] [--fps N] [--exact-frames]
 *                   [--lossless-skin]
 *   pelagrin-record KEYFRAMES.csv OUTPUT [...the above] [--frames N] [--no-path]
 *                   [--fish-length L]
 *
 * PROGRAM is one of the five programs of the settings table. A first
 * argument that is no program's name and ends in .csv is a keyframe file:
 * what pelagrin-swim shows of it. OUTPUT's extension chooses the format: a
 * video, PNG frames, or the animation as glTF (.glb, .gltf) or as a web page
 * that plays it (.html).
 */

#ifndef RecordingRequest_h
#define RecordingRequest_h

#include "FishProgram.h"
#include "ReadSwimPath.h"

#include <string>

enum class RecordingFormat
{
  Mp4,
  WebM,
  Gif,
  Png,
  // The animation itself rather than its pictures: glTF 2.0, binary or with
  // its buffer and skin beside it, or the web page that plays it.
  Glb,
  Gltf,
  Html
};

/**
 * Whether the format holds the animation (a glTF file, the web page) rather
 * than pictures of it.
 */
inline bool IsSceneFormat(RecordingFormat format)
{
  return format == RecordingFormat::Glb || format == RecordingFormat::Gltf ||
    format == RecordingFormat::Html;
}

struct RecordingRequest
{
  std::string ProgramName;
  const FishProgramConstants* Constants = nullptr;
  // A keyframe file instead of a program: its name is ProgramName, and
  // Constants points at SwimConstants once the file has been read.
  bool FromKeyFrameFile = false;
  bool ShowPath = true;
  // The fish's length asked for on a keyframe file's path; 0 lets the
  // path choose.
  double FishLength = 0;
  // The most frames a cycle of a keyframe file's path has.
  int MaxFrames = FishProgramConstants::DefaultMaxFramesPerCycle;
  SwimPath Path;
  FishPathPass Pass;
  FishProgramConstants SwimConstants = {};
  std::string Output;
  RecordingFormat Format = RecordingFormat::Mp4;
  int Cycles = 1;
  int Fps = 60;
  // The program's own frames to the bit, its cycle ending on its first pose
  // again; otherwise each cycle is sampled to play as a seamless loop
  // (FishProgramRun::SeamlessLoop).
  bool ExactFrames = false;
  // The exported skin as PNG, every pixel kept; otherwise as a JPEG that
  // cannot be told from it.
  bool LosslessSkin = false;

  RecordingRequest() = default;
  // Constants may point into the request itself.
  RecordingRequest(const RecordingRequest&) = delete;
  RecordingRequest& operator=(const RecordingRequest&) = delete;
};

/**
 * The recorder's usage, naming the programs of the settings table.
 */
std::string RecorderUsage();

/**
 * Fills the request from the command line (arguments as main receives
 * them) and checks that the output's folder can be written; false, with
 * the reason, for a command line that is not one.
 */
bool ParseRecordingRequest(int argc, char* argv[], RecordingRequest& request, std::string& error);

/**
 * Checks, before anything is drawn, that no output would write over the
 * keyframe file, the web page's viewer or another output, nor replace
 * anything but a regular file: for frames every existing frame the
 * recording would write, for a .gltf its side files (which must belong to
 * an earlier export of the same .gltf). False, with one line in error.
 */
bool CheckRecordingOutputs(const RecordingRequest& request, std::string& error);

/**
 * Reads the request's keyframe file and points its settings at the path,
 * as pelagrin-swim does; false for a file that cannot be used. The
 * reader's notes, or its line for such a file, go to standard error.
 */
bool ReadRequestedPath(RecordingRequest& request);

#endif
