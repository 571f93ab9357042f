/*=========================================================================

  Program:   Fish animation programs
  Module:    FishRecorder.cxx

=========================================================================*/
#include "FishRecorder.h"

#include "FishDisplay.h"
#include "FishProgramTable.h"
#include "FrameRecording.h"
#include "OutputTarget.h"
#include "RecordingRequest.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Exit statuses.
constexpr int Written = 0;
constexpr int Failed = 1;
constexpr int WrongCommand = 2;

volatile std::sig_atomic_t Interruption = 0;

void Interrupt(int signal)
{
  Interruption = signal;
}

void CatchInterruptions()
{
  struct sigaction action = {};
  action.sa_handler = Interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

void Say(const std::string& text)
{
  std::fprintf(stderr, "pelagrin-record: %s\n", text.c_str());
}

std::string Size(long long bytes)
{
  char text[32];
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
  if (costs.Frames == 0 || costs.Drawing <= 0)
  {
    return;
  }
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
  for (const NamedFishProgram& program : FishPrograms)
  {
    std::printf("%s %d\n", program.Name, FramesPerCycle(*program.Constants));
  }
}

bool AsksFor(int argc, char* argv[], std::initializer_list<const char*> names)
{
  for (const char* name : names)
  {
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
  OutputTarget target(request.Output, request.Format == RecordingFormat::Png);
  FrameRecording recording(request, target, Interruption);
  // Whatever way out is taken, the recording (and with it ffmpeg) ends
  // before the target, which removes what was not committed.
  const int status = recording.Run();
  recording.EndProgress();
  const bool encoded = recording.Complete() && recording.GetEncoder().Finish();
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
    Say((recording.GetProblem().empty() ? std::string("ffmpeg failed") : recording.GetProblem()) +
      "; nothing was written to '" + request.Output + "'");
    return Failed;
  }
  long long bytes = 0;
  std::string error;
  if (!target.Commit(bytes, error))
  {
    Say(error);
    return Failed;
  }
  Say("wrote " + request.Output + ": " + std::to_string(recording.GetTaken()) + " frames, " +
    std::to_string(recording.GetWidth()) + " x " + std::to_string(recording.GetHeight()) + ", " +
    Size(bytes));
  ReportCosts(recording.GetCosts());
  return Written;
}
} // namespace

//------------------------------------------------------------------------------
int RecordFishProgram(int argc, char* argv[])
{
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
    Say(error);
    std::fputs(RecorderUsage().c_str(), stderr);
    return WrongCommand;
  }
  if (request.FromKeyFrameFile && !ReadRequestedPath(request, error))
  {
    // The reader's line names the file, the line and what is wrong.
    std::fprintf(stderr, "%s\n", error.c_str());
    return WrongCommand;
  }
  if (!FfmpegEncoder::IsInstalled())
  {
    Say("ffmpeg is not installed; it encodes the video: install Debian's ffmpeg package "
        "(apt-get install ffmpeg)");
    return Failed;
  }
  std::string why;
  if (!XDisplayIsReachable(why))
  {
    Say("there is no X display to draw on (" + why +
      "); a virtual one will do, for example: xvfb-run -a pelagrin-record ...");
    return Failed;
  }
  return Record(request);
}
