/*=========================================================================

  Program:   Fish animation programs
  Module:    FrameRecording.h

=========================================================================*/
/**
 * The frames of a recording: the program's own code runs (RunFishProgram)
 * for the request's cycles, drawing into a window that is never shown and
 * without the interaction; after each frame the window's pixels are read
 * back and handed to ffmpeg, which is started at the first frame, once the
 * window's size is known. Progress goes to standard error, and the time of
 * drawing and of recording each frame is kept.
 */

#ifndef FrameRecording_h
#define FrameRecording_h

#include "FfmpegEncoder.h"
#include "RecordingProgress.h"
#include "RecordingRequest.h"

#include "vtkNew.h"
#include "vtkUnsignedCharArray.h"

#include <csignal>
#include <string>

class OutputFiles;
class vtkRenderWindow;

// The time of the frames as the program draws them (from the end of the
// previous frame's hand-off to the end of its render) and of reading them
// back and handing them to ffmpeg; the first frame, which also builds the
// scene and starts ffmpeg, is left out.
struct FrameCosts
{
  double Drawing = 0;
  double Recording = 0;
  int Frames = 0;
};

class FrameRecording
{
public:
  /**
   * interruption is the signal handlers' flag: once set, the recording
   * stops after the frame being drawn.
   */
  FrameRecording(const RecordingRequest& request, OutputFiles& outputs,
    const volatile std::sig_atomic_t& interruption);
  FrameRecording(const FrameRecording&) = delete;
  FrameRecording& operator=(const FrameRecording&) = delete;

  /**
   * Runs the program; returns its status.
   */
  int Run();

  /**
   * Whether every frame was handed to ffmpeg without a problem.
   */
  bool Complete() const { return this->Problem.empty() && this->Taken == this->Expected; }
  void EndProgress() { this->Shown.Stop(this->Taken, this->Expected); }
  const std::string& GetProblem() const { return this->Problem; }
  int GetTaken() const { return this->Taken; }
  int GetWidth() const { return this->Width; }
  int GetHeight() const { return this->Height; }
  const FrameCosts& GetCosts() const { return this->Costs; }
  FfmpegEncoder& GetEncoder() { return this->Encoder; }

private:
  bool TakeFrame(vtkRenderWindow* window, int frame, int frames);
  bool StartEncoder(vtkRenderWindow* window, int frames);

  const RecordingRequest& Request;
  OutputFiles& Outputs;
  const volatile std::sig_atomic_t& Interruption;
  RecordingProgress Shown;
  FfmpegEncoder Encoder;
  vtkNew<vtkUnsignedCharArray> Pixels;
  std::string Problem;
  int Width = 0;
  int Height = 0;
  int Taken = 0;
  int Expected = -1;
  double LastFrameEnd = 0;
  FrameCosts Costs;
};

#endif
