/*=========================================================================

  Program:   Fish animation programs
  Module:    FishRecorder.cxx

=========================================================================*/
#include "FishRecorder.h"

#include "FileNames.h"
#include "FishProgramTable.h"
#include "FrameRecording.h"
#include "GltfAnimation.h"
#include "GltfFile.h"
#include "NameText.h"
#include "OutputFiles.h"
#include "RecordingRequest.h"
#include "SceneCapture.h"
#include "ViewerPage.h"
#include "XDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Exit statuses.
constexpr int Written = 0;
// Failed covers data, encoding and output troubles. WrongCommand covers a mistaken command line.
constexpr int Failed = 1;
constexpr int WrongCommand = 2;

// This holds the number of the signal caught, or 0. The recording, the capture and the encoder's
// writes all watch it.
volatile std::sig_atomic_t Interruption = 0;

// The handler only stores the signal, since little else may be done inside one.
void Interrupt(int signal)
{
  Interruption = signal;
}

void CatchInterruptions()
{
  // sa_flags stays 0, without SA_RESTART, so a blocking write to ffmpeg ends with EINTR and the
  // encoder can give up.
  struct sigaction action = {};
  action.sa_handler = Interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A write to an ffmpeg that has ended then returns an error instead of killing the recorder.
  std::signal(SIGPIPE, SIG_IGN);
}

void Say(const std::string& text)
{
  std::fprintf(stderr, "pelagrin-record: %s\n", PrintableText(text).c_str());
}

std::string Size(long long bytes)
{
  char text[32];
  // For example, 1234567 bytes give "1.2 MB", 51200 give "51 kB", and fewer than 500 give "0 kB".
  if (bytes >= 1000000)
  {
    std::snprintf(text, sizeof(text), "%.1f MB", bytes / 1e6);
  }
  else
  {
    std::snprintf(text, sizeof(text), "%.0f kB", bytes / 1e3);
  }
  return text;
}

void ReportCosts(const FrameCosts& costs)
{
  // Nothing is reported without frames or drawing time, which also keeps the divisions from
  // dividing by zero.
  if (costs.Frames == 0 || costs.Drawing <= 0)
  {
    return;
  }
  // For example, totals of 0.5 and 0.2 over 100 frames give 5.00 and 2.00, so the line reads 7.00
  // ms and 1.40x.
  const double drawing = 1000 * costs.Drawing / costs.Frames;
  const double recording = 1000 * costs.Recording / costs.Frames;
  char line[200];
  std::snprintf(line, sizeof(line),
    "a recorded frame took %.2f ms: %.2f ms to draw as the program does, %.2f ms to read back and "
    "hand to ffmpeg (%.2fx the program's own frame)",
    drawing + recording, drawing, recording, (drawing + recording) / drawing);
  Say(line);
}

// The programs of the settings table, one a line with its frames per
// cycle, for scripts.
void ListPrograms()
{
  for (const NamedFishProgram& program : FishPrograms())
  {
    std::printf("%s %d\n", program.Name, FramesPerCycle(*program.Constants));
  }
}

bool AsksFor(int argc, char* argv[], std::initializer_list<const char*> names)
{
  for (const char* name : names)
  {
    // Only a command with exactly this one argument counts. For example, "--help x" goes on to the
    // parser.
    if (argc == 2 && std::strcmp(argv[1], name) == 0)
    {
      return true;
    }
  }
  return false;
}

// Draws and encodes the request; returns the exit status.
int Record(const RecordingRequest& request)
{
  CatchInterruptions();
  OutputFiles outputs;
  FrameRecording recording(request, outputs, Interruption);
  // Whatever way out is taken, the recording (and with it ffmpeg) ends
  // before the outputs, which remove what was not committed.
  const int status = recording.Run();
  recording.EndProgress();
  // Finish is called only for a complete recording, so a recording cut short never reports
  // ffmpeg's complaint.
  const bool encoded = recording.Complete() && recording.GetEncoder().Finish();
  // An interruption is checked before any other outcome. For example, SIGINT (2) gives status 130.
  if (Interruption)
  {
    Say("interrupted; nothing was written to '" + request.Output + "'");
    return 128 + Interruption;
  }
  if (status != 0)
  {
    // The program has said what is wrong with its data files.
    return status < 0 ? 255 : status;
  }
  if (!encoded)
  {
    // ffmpeg names the file by the descriptor it was handed.
    std::string complaint = recording.GetEncoder().GetComplaint();
    // Only the first mention of the descriptor's name is replaced, by the quoted output name.
    const std::size_t named = complaint.find(FfmpegEncoder::OutputPath);
    if (named != std::string::npos)
    {
      complaint.replace(named, std::strlen(FfmpegEncoder::OutputPath), "'" + request.Output + "'");
    }
    // The recording's own problem, when there is one, is said instead of ffmpeg's complaint.
    Say((recording.GetProblem().empty() ? "ffmpeg could not finish the video (" + complaint + ")"
                                        : recording.GetProblem()) +
      "; nothing was written to '" + request.Output + "'");
    return Failed;
  }
  std::string error;
  // Outputs are committed only after encoding has succeeded, so a failure leaves nothing behind.
  if (!outputs.Commit(error))
  {
    Say(error + "; nothing was written to '" + request.Output + "'");
    return Failed;
  }
  Say("wrote " + request.Output + ": " + std::to_string(recording.GetTaken()) + " frames, " +
    std::to_string(recording.GetWidth()) + " x " + std::to_string(recording.GetHeight()) + ", " +
    Size(outputs.GetBytes()));
  ReportCosts(recording.GetCosts());
  return Written;
}

// The scene's name: the program's, or the keyframe file's without ".csv",
// as valid UTF-8 for the glTF's and the page's text.
std::string SceneName(const RecordingRequest& request)
{
  const std::string name = BaseNameOf(request.ProgramName);
  // A keyframe file's name loses its last four characters, so "path.csv" gives "path".
  return ValidUtf8(request.FromKeyFrameFile ? name.substr(0, name.size() - 4) : name);
}

// The captured animation in the request's format, as outputs: a .gltf
// with the files beside it made in a folder of the outputs' own.
bool WriteScene(const RecordingRequest& request, const GltfAnimation& animation,
  const SceneCapture& capture, const ViewerPage& page, OutputFiles& outputs, std::string& error)
{
  const std::string& output = request.Output;
  std::string folder;
  switch (request.Format)
  {
    case RecordingFormat::Gltf:
      // The skin file is written only when the capture has a skin.
      return outputs.AddFiles(FolderOf(output), folder, error) &&
        GltfFile::WriteGltf(animation.GetModel(), capture.HasSkin() ? &capture.GetSkin() : nullptr,
          folder + "/" + BaseNameOf(output), error);
    case RecordingFormat::Html:
      return outputs.Write(output,
        page.Fill(SceneName(request), GltfFile::Glb(animation.GetModel()), capture.GetPicture()),
        error);
    default:
      // This also covers Glb.
      return outputs.Write(output, GltfFile::Glb(animation.GetModel()), error);
  }
}

// "321 keys (1 cycle of 320 frames at 60 frames a second), 512 kB: skin
// 430 kB, ...": what the buffer holds, by part.
std::string Contents(const RecordingRequest& request, const GltfAnimation& animation,
  const SceneCapture& capture, long long bytes)
{
  // Frames per cycle are the captured frames over the cycles. For example, 640 over 2 cycles gives
  // 320.
  const int frames = capture.GetFrames() / request.Cycles;
  std::string line = std::to_string(animation.GetNumberOfKeys()) + " keys (" +
    std::to_string(request.Cycles) + (request.Cycles == 1 ? " cycle" : " cycles") + " of " +
    std::to_string(frames) + " frames at " + std::to_string(request.Fps) + " frames a second), " +
    Size(bytes);
  const EncodedPicture& skin = capture.GetSkinEncoding();
  const char* join = ": ";
  for (const auto& part : animation.GetSizes())
  {
    line += join + part.first + " " + Size(static_cast<long long>(part.second));
    join = ", ";
    // The JPEG note follows only the skin part, and only when its quality is above 0.
    if (part.first == "skin" && skin.Quality > 0)
    {
      char encoding[80];
      std::snprintf(encoding, sizeof(encoding), " (JPEG of quality %d, %.1f dB from the bitmap)",
        skin.Quality, skin.Psnr);
      line += encoding;
    }
  }
  return line;
}

// Takes the animation from the program's own objects and writes it as glTF
// or as the web page; returns the exit status.
int Export(const RecordingRequest& request)
{
  CatchInterruptions();
  std::string error;
  ViewerPage page;
  // The page template is loaded before any capture, so a missing template fails at once.
  if (request.Format == RecordingFormat::Html &&
    !page.Load(ViewerPage::TemplateBesideExecutable(), error))
  {
    Say(error);
    return Failed;
  }
  const bool gltf = request.Format == RecordingFormat::Gltf;
  OutputFiles outputs;
  GltfAnimation animation(SceneName(request));
  // Only the .gltf format gets a skin file stem; the others get "".
  SceneCapture capture(
    request, animation, gltf ? GltfFile::SkinFileStem(request.Output) : "", Interruption);
  const double started = RecordingProgress::Now();
  const int status = capture.Run();
  if (Interruption)
  {
    Say("interrupted; nothing was written to '" + request.Output + "'");
    return 128 + Interruption;
  }
  if (status != 0)
  {
    return status < 0 ? 255 : status;
  }
  animation.Finish(request.Fps);
  // error stays empty when the capture is incomplete, which is then said as "cut short".
  if (!capture.Complete() || !WriteScene(request, animation, capture, page, outputs, error) ||
    !outputs.Commit(error))
  {
    Say((error.empty() ? std::string("the animation was cut short") : error) +
      "; nothing was written to '" + request.Output + "'");
    return Failed;
  }
  char took[64];
  std::snprintf(
    took, sizeof(took), " (taken and written in %.2f s)", RecordingProgress::Now() - started);
  Say("wrote " + request.Output + ": " + Contents(request, animation, capture, outputs.GetBytes()) +
    took);
  return Written;
}
} // namespace

//------------------------------------------------------------------------------
int RecordFishProgram(int argc, char* argv[])
{
  // Help and the program list are answered before the request is parsed.
  if (AsksFor(argc, argv, { "--help", "-h" }))
  {
    std::fputs(RecorderUsage().c_str(), stdout);
    return Written;
  }
  if (AsksFor(argc, argv, { "--programs" }))
  {
    ListPrograms();
    return Written;
  }
  RecordingRequest request;
  std::string error;
  if (!ParseRecordingRequest(argc, argv, request, error))
  {
    Say(error + " (pelagrin-record --help tells more)");
    return WrongCommand;
  }
  // No line is said here; the command is refused with WrongCommand.
  if (request.FromKeyFrameFile && !ReadRequestedPath(request))
  {
    return WrongCommand;
  }
  if (!CheckRecordingOutputs(request, error))
  {
    Say(error);
    return WrongCommand;
  }
  // Scene formats are written without ffmpeg, so only the video formats need it.
  if (!IsSceneFormat(request.Format) && !FfmpegEncoder::IsInstalled())
  {
    Say("ffmpeg is not installed; it encodes the video: install Debian's ffmpeg package "
        "(apt-get install ffmpeg)");
    return Failed;
  }
  std::string why;
  // The display is opened after the cheaper checks, so command mistakes are reported without X.
  if (!OpenXDisplay(why))
  {
    Say("there is no X display to draw on (" + why +
      "); a virtual one will do, for example: xvfb-run -a pelagrin-record ...");
    return Failed;
  }
  return IsSceneFormat(request.Format) ? Export(request) : Record(request);
}
