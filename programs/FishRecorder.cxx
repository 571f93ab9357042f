/*=========================================================================

  Program:   Fish animation programs
  Module:    FishRecorder.cxx

=========================================================================*/
#include "FishRecorder.h"

#include "CommandLine.h"
#include "FishProgram.h"
#include "FishProgramTable.h"
#include "FishSwim.h"
#include "KeyFrameFile.h"

#include "vtkNew.h"
#include "vtkRenderWindow.h"
#include "vtkUnsignedCharArray.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The usage text goes to standard output for --help or -h, and to standard error after a
// command-line error.
constexpr const char* Usage =
  "usage: pelagrin-record PROGRAM OUTPUT [--cycles N] [--fps N]\n"
  "       pelagrin-record KEYFRAMES.csv OUTPUT [--cycles N] [--fps N] [--no-path]\n"
  "  PROGRAM  pelagrin-eight, pelagrin-ring, pelagrin-eight-bare, pelagrin-ring-bare or moorwhisk\n"
  "  KEYFRAMES.csv  a keyframe file: what pelagrin-swim shows of it\n"
  "  OUTPUT   a .mp4, .webm or .gif file, or frames named with a %d-style number ending\n"
  "           .png (e.g. frames/fish%04d.png)\n"
  "  --cycles N  animation cycles to record (default 1)\n"
  "  --fps N     frames per second of the video (default 60)\n"
  "  --no-path   for a keyframe file: leave out the path's tube and keyframe markers\n";

// Exit statuses.
constexpr int Written = 0;
constexpr int Failed = 1;
// This matches the 2 that the programs themselves return for a wrong argument.
constexpr int WrongCommand = 2;

// The signal handler writes the signal number here. TakeFrame and Encoder::Write read it to stop
// early, and it also gives the exit status 128 plus the signal.
volatile std::sig_atomic_t Interruption = 0;

void Interrupt(int signal)
{
  Interruption = signal;
}

// This clock is monotonic, so only differences between readings mean anything; they feed the
// progress rate and the frame costs.
double Now()
{
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Say(const std::string& text)
{
  std::fprintf(stderr, "pelagrin-record: %s\n", text.c_str());
}

//------------------------------------------------------------------------------
// The command line.

enum class Format
{
  Mp4,
  WebM,
  Gif,
  Png
};

struct Request
{
  std::string ProgramName;
  // After ReadRequestedPath this points into this same Request, so the Request must not be copied
  // or moved once the file has been read.
  const FishProgramConstants* Constants = nullptr;
  // A keyframe file instead of a program: its name is ProgramName, and
  // Constants points at SwimConstants once the file has been read.
  bool FromKeyFrameFile = false;
  bool ShowPath = true;
  KeyFramePath Path;
  FishProgramConstants SwimConstants = {};
  std::string Output;
  Format OutputFormat = Format::Mp4;
  int Cycles = 1;
  int Fps = 60;
};

// The size test comes first so that compare never starts before the beginning of the text.
bool EndsWith(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// For example, "frames/a.png" gives "frames", "a.png" gives ".", and "/a.png" gives "/".
std::string Folder(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// For example, "frames/fish%04d.png" gives "fish%04d.png", and a name with no slash comes back
// whole.
std::string BaseName(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ChooseFormat(const std::string& output, Format& format, std::string& error)
{
  // The pattern needs exactly one directive, %d, %4d or %04d, in the base name, which must end in
  // .png. "fish%04d.png" matches; "fish.png" and "a%d%d.png" do not, because no other % may
  // appear.
  static const std::regex framePattern("^[^%]*%0?[0-9]*d[^%]*\\.png$");
  // A .png name always means single frames and can only fail on its pattern; it never falls
  // through to the video extensions.
  if (EndsWith(output, ".png"))
  {
    format = Format::Png;
    if (!std::regex_match(BaseName(output), framePattern))
    {
      error = "'" + output + "' needs one %d-style frame number in its name, as in fish%04d.png";
      return false;
    }
    return true;
  }
  const struct
  {
    const char* Extension;
    Format Kind;
  } kinds[] = { { ".mp4", Format::Mp4 }, { ".webm", Format::WebM }, { ".gif", Format::Gif } };
  for (const auto& kind : kinds)
  {
    // A name before the extension, too.
    if (EndsWith(output, kind.Extension) && BaseName(output) != kind.Extension)
    {
      format = kind.Kind;
      return true;
    }
  }
  // The error text is set only when no format fits, and the caller passes it on.
  error = "'" + output + "' has none of the extensions .mp4, .webm, .gif or %d.png";
  return false;
}

// The folder is checked for write and search permission, since the temporary file or folder is
// created inside it and later renamed inside it.
bool CheckFolder(const std::string& output, std::string& error)
{
  const std::string folder = Folder(output);
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
  {
    error = "the folder '" + folder + "' of '" + output + "' does not exist";
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0)
  {
    error = "the folder '" + folder + "' of '" + output + "' cannot be written";
    return false;
  }
  return true;
}

std::string ProgramNames()
{
  std::string names;
  for (const NamedFishProgram& program : FishPrograms)
  {
    // The ", " separator goes only between names, never before the first one.
    names += std::string(names.empty() ? "" : ", ") + program.Name;
  }
  return names;
}

// Fills the request; false, with the reason, for a command line that is
// not one.
bool ParseRequest(int argc, char* argv[], Request& request, std::string& error)
{
  // Every argument not taken as an option lands here in order. A lone "-" counts as positional,
  // because options need at least two characters.
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    if (argument == "--cycles" || argument == "--fps")
    {
      // The reference selects which field this option fills, and ReadOptionNumber receives i
      // together with an upper bound of 1000.
      int& value = argument == "--cycles" ? request.Cycles : request.Fps;
      if (!ReadOptionNumber(argc, argv, i, 1000, value, error))
      {
        return false;
      }
    }
    else if (argument == "--no-path")
    {
      request.ShowPath = false;
    }
    else if (argument.size() > 1 && argument[0] == '-')
    {
      error = "unknown option '" + argument + "'";
      return false;
    }
    else
    {
      positional.push_back(argument);
    }
  }
  // Options may appear anywhere, but exactly two positionals must remain: the program or keyframe
  // file first, then the output.
  if (positional.size() != 2)
  {
    error = "it takes a program (or a keyframe file) and an output";
    return false;
  }
  request.ProgramName = positional[0];
  request.Output = positional[1];
  // A table name is checked before the .csv test, so a file is read only when no program has that
  // name.
  request.Constants = FindFishProgram(request.ProgramName.c_str());
  request.FromKeyFrameFile = !request.Constants && EndsWith(request.ProgramName, ".csv");
  if (!request.Constants && !request.FromKeyFrameFile)
  {
    error = "there is no program '" + request.ProgramName + "'; the programs are " +
      ProgramNames() + ", or a keyframe file ending .csv";
    return false;
  }
  if (request.Constants && !request.ShowPath)
  {
    error = "--no-path is for a keyframe file; '" + request.ProgramName +
      "' shows its path or not by itself";
    return false;
  }
  // The format is checked before the folder, so error holds the first failure.
  return ChooseFormat(request.Output, request.OutputFormat, error) &&
    CheckFolder(request.Output, error);
}

// Reads the request's keyframe file and points its settings at the path,
// as pelagrin-swim does; false with the reader's line for a file that cannot
// be used. The reader's notes go to standard error.
bool ReadRequestedPath(Request& request, std::string& error)
{
  // Only notes from a file that was read go to standard error; a failure returns the reader's line
  // untouched.
  if (!ReadKeyFrameFile(request.ProgramName, request.Path, error))
  {
    return false;
  }
  for (const std::string& note : request.Path.Notes)
  {
    std::fprintf(stderr, "%s\n", note.c_str());
  }
  request.SwimConstants = KeyFramePathConstants(request.Path, request.ShowPath);
  // From here on Constants refers to this request's own SwimConstants, not to a table entry.
  request.Constants = &request.SwimConstants;
  return true;
}

// Whether an executable of that name lies on the PATH.
bool OnPath(const char* name)
{
  // When PATH is unset, "/usr/bin:/bin" is searched instead.
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // The <= lets the segment after the last colon be tried, and an empty segment means the current
  // folder. Tracing "/usr/bin:" (size 9): start 0 gives end 8, folder "/usr/bin", start 9; then
  // find returns npos, so end is 9, folder "" becomes ".", start 10, and the loop stops.
  while (start <= folders.size())
  {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0)
    {
      return true;
    }
    start = end + 1;
  }
  return false;
}

//------------------------------------------------------------------------------
// Where the output goes: a temporary name beside OUTPUT, renamed at the end.

class OutputTarget
{
public:
  // For pid 1234, "out/clip.mp4" is written directly as "out/.clip.mp4.partial-1234".
  // "out/f%04d.png" is written into the folder "out/.pelagrin-record-frames.partial-1234" under
  // the name "f%04d.png". The pid suffix keeps recorders that run at once apart.
  explicit OutputTarget(const Request& request)
    : Final(request.Output)
    , Frames(request.OutputFormat == Format::Png)
  {
    const std::string partial = ".partial-" + std::to_string(getpid());
    // Frames go to a folder of their own, under their final names; ffmpeg
    // reads a frame number pattern in the whole path, so the folder's name
    // holds none.
    this->Scratch = Folder(this->Final) + "/." +
      (this->Frames ? std::string("pelagrin-record-frames") : BaseName(this->Final)) + partial;
    this->Temporary = this->Frames ? this->Scratch + "/" + BaseName(this->Final) : this->Scratch;
  }
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;
  ~OutputTarget() { this->Discard(); }

  // For a video nothing is created here; the Prepared flag alone makes Discard remove the
  // temporary file that ffmpeg will write.
  bool Prepare(std::string& error)
  {
    if (this->Frames && mkdir(this->Scratch.c_str(), 0755) != 0)
    {
      error = "cannot make '" + this->Scratch + "': " + std::strerror(errno);
      return false;
    }
    this->Prepared = true;
    return true;
  }

  // Where ffmpeg writes.
  const std::string& Path() const { return this->Temporary; }

  // Gives the output its final name; returns its size in bytes.
  bool Commit(long long& bytes, std::string& error)
  {
    bytes = 0;
    if (!this->Frames)
    {
      // The size is read before the rename, while the file still has its temporary name.
      bytes = SizeOf(this->Temporary);
      if (std::rename(this->Temporary.c_str(), this->Final.c_str()) != 0)
      {
        error = "cannot rename the video to '" + this->Final + "': " + std::strerror(errno);
        return false;
      }
      // Clearing Prepared keeps the destructor's Discard from deleting what now bears the final
      // name.
      this->Prepared = false;
      return true;
    }
    // Frames move one by one in sorted order. A failed rename stops the loop: frames already moved
    // stay in the final folder, and since Prepared stays true, Discard removes the rest.
    for (const std::string& name : this->FrameFiles())
    {
      const std::string from = this->Scratch + "/" + name;
      const std::string to = Folder(this->Final) + "/" + name;
      bytes += SizeOf(from);
      if (std::rename(from.c_str(), to.c_str()) != 0)
      {
        error = "cannot move the frame '" + to + "' into place: " + std::strerror(errno);
        return false;
      }
    }
    // rmdir succeeds only on an empty folder, so it runs after every frame has moved out.
    rmdir(this->Scratch.c_str());
    this->Prepared = false;
    return true;
  }

  // Removes whatever was written.
  void Discard()
  {
    // Discard does nothing before Prepare or after a successful Commit, which makes the
    // destructor's call harmless in those cases.
    if (!this->Prepared)
    {
      return;
    }
    if (this->Frames)
    {
      for (const std::string& name : this->FrameFiles())
      {
        std::remove((this->Scratch + "/" + name).c_str());
      }
      rmdir(this->Scratch.c_str());
    }
    else
    {
      std::remove(this->Temporary.c_str());
    }
    this->Prepared = false;
  }

private:
  static long long SizeOf(const std::string& path)
  {
    struct stat info;
    // A file that cannot be stat'ed counts as 0 bytes.
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
  }

  std::vector<std::string> FrameFiles() const
  {
    std::vector<std::string> names;
    // Names starting with "." are skipped, which includes "." and "..". Sorting puts zero-padded
    // frame names in frame order.
    if (DIR* folder = opendir(this->Scratch.c_str()))
    {
      while (dirent* entry = readdir(folder))
      {
        if (entry->d_name[0] != '.')
        {
          names.push_back(entry->d_name);
        }
      }
      closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Final;
  bool Frames;
  std::string Temporary;
  std::string Scratch;
  bool Prepared = false;
};

//------------------------------------------------------------------------------
// ffmpeg in a process of its own, reading raw RGB frames from a pipe.

std::vector<std::string> EncoderArguments(
  Format format, int width, int height, int fps, const std::string& path)
{
  // ffmpeg reads raw rgb24 from standard input at the given size and rate. For 640 x 480, "-s" is
  // "640x480" and each frame is 921600 bytes.
  std::vector<std::string> arguments = { "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f",
    "rawvideo", "-pix_fmt", "rgb24", "-s", std::to_string(width) + "x" + std::to_string(height),
    "-r", std::to_string(fps), "-i", "pipe:0" };
  // VTK's rows run from the bottom up.
  std::vector<std::string> encoding;
  switch (format)
  {
    case Format::Mp4:
      encoding = { "-vf", "vflip", "-c:v", "libx264", "-preset", "fast", "-crf", "18", "-pix_fmt",
        "yuv420p", "-movflags", "+faststart", "-f", "mp4" };
      break;
    case Format::WebM:
      encoding = { "-vf", "vflip", "-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-deadline",
        "realtime", "-cpu-used", "8", "-row-mt", "1", "-f", "webm" };
      break;
    case Format::Gif:
      // The GIF branch splits the flipped stream: one copy builds a palette from statistics over
      // all frames, and the other is mapped onto that palette with Bayer dithering. "-loop 0"
      // makes the GIF repeat without end.
      encoding = { "-filter_complex",
        "vflip,split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse=dither=bayer", "-loop",
        "0", "-f", "gif" };
      break;
    case Format::Png:
      // With "-start_number 0", the first file takes the number 0, as in fish0000.png.
      encoding = { "-vf", "vflip", "-c:v", "png", "-start_number", "0", "-f", "image2" };
      break;
  }
  arguments.insert(arguments.end(), encoding.begin(), encoding.end());
  // The output path goes last, after all the options that apply to it.
  arguments.push_back(path);
  return arguments;
}

class Encoder
{
public:
  Encoder() = default;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder() { this->Abort(); }

  bool Start(const std::vector<std::string>& arguments, std::string& error)
  {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
      error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
      return false;
    }
    // Room for a frame or two, so that drawing and encoding overlap.
    fcntl(pipeEnds[1], F_SETPIPE_SZ, 4 << 20);
    // These pointers point into the strings of arguments, which live until execvp; the trailing
    // nullptr ends the list as exec requires.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // The parent's pid is recorded before the fork so the child can tell afterwards whether that
    // parent is still there.
    const pid_t parent = getpid();
    this->Process = fork();
    if (this->Process < 0)
    {
      error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
      return false;
    }
    if (this->Process == 0)
    {
      // ffmpeg ends with the recorder, however the recorder ends.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // If the recorder died between fork and prctl, the child already has another parent and the
      // death signal would never come, so the child leaves at once.
      if (getppid() != parent)
      {
        _exit(127);
      }
      // Both original pipe ends are closed in the child. If the child kept the write end open,
      // ffmpeg would never see end of input.
      dup2(pipeEnds[0], STDIN_FILENO);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
      execvp(argv[0], argv.data());
      // This is reached only when exec failed, and the 127 makes Finish report failure.
      _exit(127);
    }
    // The parent keeps only the write end. With SIGPIPE ignored, a write after ffmpeg exits fails
    // with an error instead of blocking.
    close(pipeEnds[0]);
    this->Input = pipeEnds[1];
    return true;
  }

  // Hands a frame to ffmpeg; false when ffmpeg no longer takes it.
  bool Write(const unsigned char* bytes, std::size_t size)
  {
    // The loop handles partial writes, which a large frame into a pipe can produce.
    while (size > 0)
    {
      const ssize_t written = write(this->Input, bytes, size);
      // A write cut short by a signal is retried only when no interruption is pending; after
      // SIGINT or SIGTERM the frame is given up.
      if (written < 0 && errno == EINTR && !Interruption)
      {
        continue;
      }
      if (written <= 0)
      {
        return false;
      }
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }

  // Ends the input and waits for ffmpeg; true when it finished well.
  bool Finish()
  {
    // Closing the input gives ffmpeg end of file, so it finishes the file and exits; the exit
    // status is then read.
    this->CloseInput();
    return this->Wait() == 0;
  }

  void Abort()
  {
    this->CloseInput();
    // Once Finish or Wait has run, Process is -1, so Abort only closes what is still open.
    // Otherwise ffmpeg is killed and reaped.
    if (this->Process > 0)
    {
      kill(this->Process, SIGKILL);
      this->Wait();
    }
  }

private:
  void CloseInput()
  {
    if (this->Input >= 0)
    {
      close(this->Input);
      this->Input = -1;
    }
  }

  int Wait()
  {
    int status = 0;
    // waitpid is retried on EINTR. Process becomes -1 afterwards, so a second Wait returns the
    // exit value of an empty status, 0.
    while (this->Process > 0 && waitpid(this->Process, &status, 0) < 0 && errno == EINTR)
    {
    }
    this->Process = -1;
    // The result is the exit code, or 128 plus the signal that ended the process; for example,
    // SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t Process = -1;
  int Input = -1;
};

//------------------------------------------------------------------------------
// Progress on standard error, and what the frames cost.

class Progress
{
public:
  // On a terminal a single bar redraws itself; otherwise, for example in a log, whole lines are
  // written.
  explicit Progress(const std::string& what)
    : What(what)
    , Terminal(isatty(STDERR_FILENO) != 0)
  {
  }

  void Frame(int done, int total)
  {
    const double now = Now();
    if (this->Started == 0)
    {
      this->Started = now;
    }
    // This is true whenever done crosses a tenth of total. With total 25, done 3 gives 30/25 = 1
    // against 20/25 = 0, so it is shown; done 4 gives 1 and 1, so it is not.
    const bool tenth = done * 10 / total != (done - 1) * 10 / total || done == total;
    // A terminal is redrawn at most every 0.1 s, except on the last frame; other outputs get a
    // line only at each tenth.
    if (this->Terminal ? (now - this->Shown < 0.1 && done < total) : !tenth)
    {
      return;
    }
    this->Shown = now;
    // The rate counts frames after the first, because the first call starts the clock. For
    // example, done 11 after 2 s gives 10 / 2 = 5 frames/s.
    const double rate = done > 1 ? (done - 1) / std::max(now - this->Started, 1e-9) : 0.0;
    const int percent = 100 * done / total;
    char line[200];
    if (this->Terminal)
    {
      const int width = 30;
      // For example, 15 of 60 frames fill 30 * 15 / 60 = 7 of the 30 cells.
      const int filled = width * done / total;
      // The leading \r returns to the start of the line so the bar overwrites itself, and the
      // trailing space covers a shorter "left" text.
      std::snprintf(line, sizeof(line), "\r%s [%s%s] %d/%d frames, %.1f frames/s, %s left ",
        this->What.c_str(), std::string(filled, '#').c_str(),
        std::string(width - filled, '.').c_str(), done, total, rate,
        TimeLeft(total - done, rate).c_str());
    }
    else
    {
      std::snprintf(line, sizeof(line), "%s: %d/%d frames (%d%%), %.1f frames/s, %s left\n",
        this->What.c_str(), done, total, percent, rate, TimeLeft(total - done, rate).c_str());
    }
    std::fputs(line, stderr);
    if (this->Terminal && done == total)
    {
      std::fputc('\n', stderr);
    }
    std::fflush(stderr);
  }

  // Ends a line left open on a terminal by a recording cut short.
  void Stop(int done, int total)
  {
    if (this->Terminal && this->Shown != 0 && done < total)
    {
      std::fputc('\n', stderr);
    }
  }

private:
  static std::string TimeLeft(int frames, double rate)
  {
    // Before the second frame the rate is 0, so the time left is shown as unknown rather than
    // divided by zero.
    if (rate <= 0)
    {
      return "? s";
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.0f s", frames / rate);
    return text;
  }

  std::string What;
  bool Terminal;
  double Started = 0;
  double Shown = 0;
};

// The time of each frame as the program draws it (from the end of the
// previous frame's hand-off to the end of its render) and of reading it
// back and handing it to ffmpeg.
struct FrameCosts
{
  double Drawing = 0;
  double Recording = 0;
  // Only frames after the first are counted here; see TakeFrame.
  int Frames = 0;
};

// Decimal units are used: 1500000 bytes gives "1.5 MB", and 999999 rounds to "1000 kB".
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

//------------------------------------------------------------------------------
// The frames: drawn by the program's own code, read back, handed over.

class Recording
{
public:
  Recording(const Request& request, OutputTarget& target)
    : TheRequest(request)
    , Target(target)
    , Shown(request.ProgramName)
  {
  }

  // Runs the program; returns its status.
  int Run()
  {
    // Recording runs the program off screen and without interaction, for the requested cycles.
    // After each frame, TakeFrame reads back what was drawn.
    FishProgramRun run;
    run.Cycles = this->TheRequest.Cycles;
    run.Interact = false;
    run.OffScreen = true;
    run.AfterFrame = [this](vtkRenderWindow* window, int frame, int frames)
    { return this->TakeFrame(window, frame, frames); };
    return RunFishProgram(*this->TheRequest.Constants, run);
  }

  // Expected stays -1 until the encoder starts, so a run that took no frame is never complete.
  bool Complete() const { return this->Problem.empty() && this->Taken == this->Expected; }
  void EndProgress() { this->Shown.Stop(this->Taken, this->Expected); }
  const std::string& GetProblem() const { return this->Problem; }
  int GetTaken() const { return this->Taken; }
  const FrameCosts& GetCosts() const { return this->Costs; }
  Encoder& GetEncoder() { return this->TheEncoder; }
  int Width = 0;
  int Height = 0;

private:
  bool TakeFrame(vtkRenderWindow* window, int frame, int frames)
  {
    // The timestamp is taken first, so the drawing time ends where the program's render ended.
    const double drawn = Now();
    if (Interruption)
    {
      return false;
    }
    if (frame == 0 && !this->StartEncoder(window, frames))
    {
      return false;
    }
    // The whole window is read from the front buffer as RGB bytes, Width * Height * 3 per frame,
    // with rows bottom-up; hence the vflip in every encoding.
    window->GetPixelData(0, 0, this->Width - 1, this->Height - 1, 1, this->Pixels);
    if (!this->TheEncoder.Write(
          this->Pixels->GetPointer(0), static_cast<std::size_t>(this->Pixels->GetNumberOfValues())))
    {
      // An interrupted run records no problem, since the caller reports the interruption itself.
      if (!Interruption)
      {
        this->Problem = "ffmpeg stopped taking frames";
      }
      return false;
    }
    ++this->Taken;
    this->Shown.Frame(this->Taken, frames);
    const double handedOver = Now();
    // The first frame also builds the scene and starts ffmpeg.
    if (frame > 0)
    {
      // Drawing runs from the previous frame's hand-off to this callback, and Recording from then
      // to the end of the write.
      this->Costs.Drawing += drawn - this->LastFrameEnd;
      this->Costs.Recording += handedOver - drawn;
      ++this->Costs.Frames;
    }
    this->LastFrameEnd = handedOver;
    return true;
  }

  bool StartEncoder(vtkRenderWindow* window, int frames)
  {
    // The window's size at this first frame serves for every later readback and for ffmpeg's -s.
    this->Expected = frames;
    this->Width = window->GetSize()[0];
    this->Height = window->GetSize()[1];
    // Prepare runs before ffmpeg starts, so the frames folder exists before ffmpeg writes into it.
    if (!this->Target.Prepare(this->Problem))
    {
      return false;
    }
    return this->TheEncoder.Start(EncoderArguments(this->TheRequest.OutputFormat, this->Width,
                                    this->Height, this->TheRequest.Fps, this->Target.Path()),
      this->Problem);
  }

  // The request and the target belong to the caller and must outlive the Recording.
  const Request& TheRequest;
  OutputTarget& Target;
  Progress Shown;
  Encoder TheEncoder;
  vtkNew<vtkUnsignedCharArray> Pixels;
  std::string Problem;
  int Taken = 0;
  int Expected = -1;
  double LastFrameEnd = 0;
  FrameCosts Costs;
};

void ReportCosts(const FrameCosts& costs)
{
  // Without frames after the first there is nothing to average, and a zero Drawing would make the
  // ratio below divide by zero.
  if (costs.Frames == 0 || costs.Drawing <= 0)
  {
    return;
  }
  // For example, Drawing 2 s and Recording 0.5 s over 200 frames give 10 ms and 2.5 ms per frame,
  // and a ratio of 12.5 / 10 = 1.25x.
  const double drawing = 1000 * costs.Drawing / costs.Frames;
  const double recording = 1000 * costs.Recording / costs.Frames;
  char line[200];
  std::snprintf(line, sizeof(line),
    "a recorded frame took %.2f ms: %.2f ms to draw as the program does, %.2f ms to read back and "
    "hand to ffmpeg (%.2fx the program's own frame)",
    drawing + recording, drawing, recording, (drawing + recording) / drawing);
  Say(line);
}

void CatchInterruptions()
{
  // sa_flags stays zero, without SA_RESTART, so a signal makes blocking write and waitpid return
  // EINTR, which Encoder checks.
  struct sigaction action = {};
  action.sa_handler = Interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Ignoring SIGPIPE means writing to an ffmpeg that has exited gives an error from write instead
  // of ending the recorder.
  std::signal(SIGPIPE, SIG_IGN);
}
} // namespace

//------------------------------------------------------------------------------
int RecordFishProgram(int argc, char* argv[])
{
  Request request;
  std::string error;
  // --help and -h count only as the sole argument; elsewhere they are unknown options.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
  {
    std::fputs(Usage, stdout);
    return Written;
  }
  if (!ParseRequest(argc, argv, request, error))
  {
    Say(error);
    std::fputs(Usage, stderr);
    return WrongCommand;
  }
  // The keyframe file is read only after the format and the folder have passed their checks.
  if (request.FromKeyFrameFile && !ReadRequestedPath(request, error))
  {
    // The reader's line names the file, the line and what is wrong.
    std::fprintf(stderr, "%s\n", error.c_str());
    return WrongCommand;
  }
  // ffmpeg and the display are both checked before any window or output file is made.
  if (!OnPath("ffmpeg"))
  {
    Say("ffmpeg is not installed; it encodes the video: install Debian's ffmpeg package "
        "(apt-get install ffmpeg)");
    return Failed;
  }
  if (!std::getenv("DISPLAY"))
  {
    Say("there is no X display to draw on; a virtual one will do, for example: "
        "xvfb-run -a pelagrin-record ...");
    return Failed;
  }

  // The handlers are installed only now, so the earlier ways out keep the default signal
  // behaviour.
  CatchInterruptions();
  OutputTarget target(request);
  Recording recording(request, target);
  // Whatever way out is taken, the recording (and with it ffmpeg) ends
  // before the target, which removes what was not committed.
  const int status = recording.Run();
  recording.EndProgress();
  // Finish runs only for a complete recording; otherwise the Encoder's destructor kills ffmpeg.
  const bool encoded = recording.Complete() && recording.GetEncoder().Finish();
  if (Interruption)
  {
    Say("interrupted; nothing was written to '" + request.Output + "'");
    // For example, SIGINT (2) gives 130. The target's destructor then discards the partial output.
    return 128 + Interruption;
  }
  // A negative status becomes 255, the status the help gives for a malformed fish.trc.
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
  // Commit is reached only once ffmpeg has exited with 0 after taking every frame.
  if (!target.Commit(bytes, error))
  {
    Say(error);
    return Failed;
  }
  Say("wrote " + request.Output + ": " + std::to_string(recording.GetTaken()) + " frames, " +
    std::to_string(recording.Width) + " x " + std::to_string(recording.Height) + ", " +
    Size(bytes));
  // The frame costs follow the summary line and are skipped for a single-frame recording.
  ReportCosts(recording.GetCosts());
  return Written;
}
