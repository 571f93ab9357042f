/*=========================================================================

  Program:   Fish animation programs
  Module:    FfmpegEncoder.cxx

=========================================================================*/
#include "FfmpegEncoder.h"

#include "ExitCleanup.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The descriptor the output file has in ffmpeg's process.
constexpr int OutputDescriptor = 3;
// ffmpeg opens this name in its own process, where it names the descriptor OutputDescriptor that
// Start puts the output file in, so ffmpeg writes the open file whatever its name.
const char* const FfmpegEncoder::OutputPath = "/proc/self/fd/3";

//------------------------------------------------------------------------------
FfmpegEncoder::FfmpegEncoder(const volatile std::sig_atomic_t* interruption)
  : Interruption(interruption)
{
}

//------------------------------------------------------------------------------
FfmpegEncoder::~FfmpegEncoder()
{
  // ffmpeg is killed and reaped before the memory file of its standard error is closed. After a
  // Finish or an Abort, Process is -1 and Input is -1, so this Abort does nothing.
  this->Abort();
  if (this->Said >= 0)
  {
    close(this->Said);
  }
}

//------------------------------------------------------------------------------
bool FfmpegEncoder::IsInstalled()
{
  const char* path = std::getenv("PATH");
  // With PATH unset, the search falls back to "/usr/bin:/bin".
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // An empty entry stands for the current folder. For example, "/usr/bin::/opt" tries
  // "/usr/bin/ffmpeg", "./ffmpeg" and "/opt/ffmpeg". Using <= lets a trailing ':' give a last,
  // empty entry. When find gives npos, min clamps it to the string's end.
  while (start <= folders.size())
  {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0)
    {
      return true;
    }
    start = end + 1;
  }
  return false;
}

//------------------------------------------------------------------------------
std::vector<std::string> FfmpegEncoder::Arguments(
  RecordingFormat format, int width, int height, int fps, const std::string& path)
{
  // Raw rgb24 frames of width x height come in on standard input at fps, and -y overwrites the
  // output.
  std::vector<std::string> arguments = { "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f",
    "rawvideo", "-pix_fmt", "rgb24", "-s", std::to_string(width) + "x" + std::to_string(height),
    "-r", std::to_string(fps), "-i", "pipe:0" };
  // VTK's rows run from the bottom up.
  std::vector<std::string> encoding;
  switch (format)
  {
    case RecordingFormat::Mp4:
      encoding = { "-vf", "vflip", "-c:v", "libx264", "-preset", "fast", "-crf", "18", "-pix_fmt",
        "yuv420p", "-movflags", "+faststart", "-f", "mp4" };
      break;
    case RecordingFormat::WebM:
      encoding = { "-vf", "vflip", "-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-deadline",
        "realtime", "-cpu-used", "8", "-row-mt", "1", "-f", "webm" };
      break;
    case RecordingFormat::Gif:
      // One pass builds a palette from the statistics of all frames, and a second maps the frames
      // onto it with bayer dithering. "-loop 0" repeats the GIF without end.
      encoding = { "-filter_complex",
        "vflip,split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse=dither=bayer", "-loop",
        "0", "-f", "gif" };
      break;
    case RecordingFormat::Png:
      encoding = { "-vf", "vflip", "-c:v", "png", "-start_number", "0", "-f", "image2" };
      break;
    case RecordingFormat::Glb:
    case RecordingFormat::Gltf:
    case RecordingFormat::Html:
      // Written by the recorder itself, never by ffmpeg.
      break;
  }
  // The encoding options come after the input and before the output path, so they apply to the
  // output. The scene formats add none.
  arguments.insert(arguments.end(), encoding.begin(), encoding.end());
  arguments.push_back(path);
  return arguments;
}

//------------------------------------------------------------------------------
bool FfmpegEncoder::Start(const std::vector<std::string>& arguments, std::string& error, int output)
{
  // The memory file is close-on-exec, so ffmpeg gets it only as its standard error through dup2.
  // If pipe2 fails, Said stays open until the destructor closes it.
  this->Said = memfd_create("ffmpeg-said", MFD_CLOEXEC);
  int pipeEnds[2];
  if (this->Said < 0 || pipe2(pipeEnds, O_CLOEXEC) != 0)
  {
    error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
    return false;
  }
  // Room for a frame or two, so that drawing and encoding overlap.
  fcntl(pipeEnds[1], F_SETPIPE_SZ, 4 << 20);
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
  {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  // The pid is taken before the fork so the child can tell whether the recorder already ended
  // before the death signal was set, which would then never come.
  const pid_t parent = getpid();
  this->Process = fork();
  if (this->Process < 0)
  {
    error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return false;
  }
  if (this->Process == 0)
  {
    // ffmpeg ends with the recorder, however the recorder ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
    {
      _exit(127);
    }
    // Every descriptor it keeps is put in its place here: the others
    // close on exec.
    dup2(pipeEnds[0], STDIN_FILENO);
    dup2(this->Said, STDERR_FILENO);
    if (output >= 0)
    {
      dup2(output, OutputDescriptor);
      // dup2 of a descriptor onto itself changes nothing, so when output is already 3 this clears
      // its close-on-exec flag.
      fcntl(OutputDescriptor, F_SETFD, 0);
    }
    execvp(argv[0], argv.data());
    // 127 is the status shells use for a command that cannot be run.
    _exit(127);
  }
  // Once the parent's read end is closed, a write after ffmpeg has gone fails with EPIPE instead
  // of blocking.
  close(pipeEnds[0]);
  this->Input = pipeEnds[1];
  // If the run ends at once, the cleanup aborts ffmpeg before the outputs are removed.
  this->AbortOnExit = std::make_unique<ExitCleanup>([this] { this->Abort(); });
  return true;
}

//------------------------------------------------------------------------------
bool FfmpegEncoder::Write(const unsigned char* bytes, std::size_t size)
{
  while (size > 0)
  {
    const ssize_t written = write(this->Input, bytes, size);
    // A write broken off by a signal is retried, unless the interruption flag is set; then it
    // counts as failed.
    if (written < 0 && errno == EINTR && !(this->Interruption && *this->Interruption))
    {
      continue;
    }
    // A write of 0 bytes also fails, so that the loop cannot spin forever.
    if (written <= 0)
    {
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

//------------------------------------------------------------------------------
bool FfmpegEncoder::Finish()
{
  // Closing the input gives ffmpeg end of file, so it writes its trailer before Wait.
  this->CloseInput();
  // Process is 0 or less when ffmpeg was never started or was already waited for.
  if (this->Process <= 0)
  {
    this->Complaint = "ffmpeg was not started";
    return false;
  }
  const int status = this->Wait();
  // What ffmpeg said wins over its status, so status 0 with an error line still fails.
  this->Complaint = this->FirstLineSaid();
  if (this->Complaint.empty() && status != 0)
  {
    this->Complaint = status < 0 ? "ffmpeg's end cannot be known"
                                 : "ffmpeg ended with status " + std::to_string(status);
  }
  return this->Complaint.empty();
}

//------------------------------------------------------------------------------
std::string FfmpegEncoder::FirstLineSaid() const
{
  char text[512];
  // pread reads from the start without moving the offset ffmpeg shares. Only the first 512 bytes
  // are read, so a longer first line is cut.
  const ssize_t size = this->Said >= 0 ? pread(this->Said, text, sizeof(text), 0) : 0;
  std::string said(text, size > 0 ? static_cast<std::size_t>(size) : 0);
  said = said.substr(0, said.find('\n'));
  while (!said.empty() && (said.back() == '\r' || said.back() == ' '))
  {
    said.pop_back();
  }
  return said;
}

//------------------------------------------------------------------------------
void FfmpegEncoder::Abort()
{
  this->CloseInput();
  if (this->Process > 0)
  {
    // SIGKILL is followed by Wait, which reaps the process, so no zombie is left.
    kill(this->Process, SIGKILL);
    this->Wait();
  }
}

//------------------------------------------------------------------------------
void FfmpegEncoder::CloseInput()
{
  if (this->Input >= 0)
  {
    close(this->Input);
    this->Input = -1;
  }
}

//------------------------------------------------------------------------------
int FfmpegEncoder::Wait()
{
  int status = 0;
  pid_t waited;
  do
  {
    waited = waitpid(this->Process, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // Process is reset even when waitpid failed, so no later call waits for or kills a pid that may
  // have been reused.
  this->Process = -1;
  // A process that cannot be waited for has not been seen to finish well.
  if (waited < 0)
  {
    return -1;
  }
  // For example, a process killed by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
