/*=========================================================================

  Program:   Fish animation programs
  Module:    FfmpegEncoder.h

=========================================================================*/
/**
 * ffmpeg in a process of its own, reading raw RGB frames (rows from the
 * bottom up, as VTK reads a window) from a pipe and encoding them in the
 * format of the recording. ffmpeg ends with the recorder, however the
 * recorder ends; an encoder that is neither finished nor aborted is killed
 * when the object goes, and when the run ends at once (RunExitCleanups), before
 * the output it was writing is removed.
 *
 * ffmpeg says its errors on its standard error (at the level "error") and
 * does not always end with a failing status for them: a trailer it could
 * not write on a full disk leaves status 0 and a file that does not play.
 * So what it says is kept, out of the recorder's own standard error, and
 * only an ffmpeg that ends with status 0 and says nothing has finished
 * well.
 */

#ifndef FfmpegEncoder_h
#define FfmpegEncoder_h

#include "RecordingRequest.h"

#include <csignal>
#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class ExitCleanup;

class FfmpegEncoder
{
public:
  /**
   * interruption, when given, is a signal handler's flag: a write that a
   * signal breaks off is given up once it is set.
   */
  explicit FfmpegEncoder(const volatile std::sig_atomic_t* interruption = nullptr);
  FfmpegEncoder(const FfmpegEncoder&) = delete;
  FfmpegEncoder& operator=(const FfmpegEncoder&) = delete;
  ~FfmpegEncoder();

  /**
   * Whether an ffmpeg executable lies on the PATH.
   */
  static bool IsInstalled();

  /**
   * ffmpeg's command line for frames of width x height at fps frames a
   * second, encoded in format into path.
   */
  static std::vector<std::string> Arguments(
    RecordingFormat format, int width, int height, int fps, const std::string& path);

  /**
   * The name by which ffmpeg writes into the file open as output (see
   * Start).
   */
  static const char* const OutputPath;

  /**
   * Starts ffmpeg with these arguments; false with the reason. With an
   * output descriptor, ffmpeg gets the open file and writes it through
   * OutputPath, never through its name.
   */
  bool Start(const std::vector<std::string>& arguments, std::string& error, int output = -1);

  /**
   * Hands a frame to ffmpeg; false when ffmpeg no longer takes it.
   */
  bool Write(const unsigned char* bytes, std::size_t size);

  /**
   * Ends the input and waits for ffmpeg; true only when ffmpeg was started,
   * exited with status 0 and said no error.
   */
  bool Finish();

  /**
   * After Finish: the first line ffmpeg said, or why it did not finish
   * well when it said nothing ("" after a good end).
   */
  const std::string& GetComplaint() const { return this->Complaint; }

  /**
   * Kills ffmpeg, if it runs, and waits for it.
   */
  void Abort();

private:
  void CloseInput();
  // ffmpeg's exit status, 128 + the signal that ended it, or -1 when it
  // cannot be known.
  int Wait();
  std::string FirstLineSaid() const;

  const volatile std::sig_atomic_t* Interruption;
  pid_t Process = -1;
  int Input = -1;
  std::unique_ptr<ExitCleanup> AbortOnExit;
  // ffmpeg's standard error: a file in memory of the recorder's own.
  int Said = -1;
  std::string Complaint;
};

#endif
