/*=========================================================================

  Program:   Fish animation programs
  Module:    FrameRecording.cxx

=========================================================================*/
#include "FrameRecording.h"

#include "FileNames.h"
#include "NameText.h"
#include "OutputFiles.h"

#include "vtkRenderWindow.h"

#include <unistd.h>

//------------------------------------------------------------------------------
FrameRecording::FrameRecording(const RecordingRequest& request, OutputFiles& outputs,
  const volatile std::sig_atomic_t& interruption)
  : Request(request)
  , Outputs(outputs)
  , Interruption(interruption)
  , Shown(PrintableText(request.ProgramName))
  , Encoder(&interruption)
{
}

//------------------------------------------------------------------------------
int FrameRecording::Run()
{
  // The run draws off screen with no interaction, for the request's cycles; SeamlessLoop is set
  // exactly when ExactFrames is not, and RunFishProgram's status is returned unchanged.
  FishProgramRun run;
  run.Cycles = this->Request.Cycles;
  run.Interact = false;
  run.OffScreen = true;
  run.SeamlessLoop = !this->Request.ExactFrames;
  // Each drawn frame goes to TakeFrame with its index and the frame count; TakeFrame's boolean
  // result is the callback's result.
  run.AfterFrame = [this](vtkRenderWindow* window, int frame, int frames)
  { return this->TakeFrame(window, frame, frames); };
  return RunFishProgram(*this->Request.Constants, run);
}

//------------------------------------------------------------------------------
bool FrameRecording::TakeFrame(vtkRenderWindow* window, int frame, int frames)
{
  // The time is taken first, so the span since LastFrameEnd covers only the program's drawing.
  const double drawn = RecordingProgress::Now();
  // A set flag drops the frame just drawn before it reaches ffmpeg.
  if (this->Interruption)
  {
    return false;
  }
  // ffmpeg starts only at frame 0, when the window's size is first read; later frames reuse Width
  // and Height.
  if (frame == 0 && !this->StartEncoder(window, frames))
  {
    return false;
  }
  // The last argument 1 reads the front buffer, as RGB bytes: 640 by 480 gives 921600 values.
  window->GetPixelData(0, 0, this->Width - 1, this->Height - 1, 1, this->Pixels);
  if (!this->Encoder.Write(
        this->Pixels->GetPointer(0), static_cast<std::size_t>(this->Pixels->GetNumberOfValues())))
  {
    // A write that fails during an interruption leaves Problem empty, so Problem names only a
    // failure ffmpeg had on its own.
    if (!this->Interruption)
    {
      this->Problem = "ffmpeg stopped taking frames";
    }
    return false;
  }
  ++this->Taken;
  this->Shown.Frame(this->Taken, frames);
  const double handedOver = RecordingProgress::Now();
  // Frame 0 is left out of the costs, but LastFrameEnd is still set, so frame 1's drawing is timed
  // from frame 0's hand-off.
  if (frame > 0)
  {
    this->Costs.Drawing += drawn - this->LastFrameEnd;
    this->Costs.Recording += handedOver - drawn;
    ++this->Costs.Frames;
  }
  this->LastFrameEnd = handedOver;
  return true;
}

//------------------------------------------------------------------------------
bool FrameRecording::StartEncoder(vtkRenderWindow* window, int frames)
{
  // Until this runs, Expected stays -1, so Complete is false when no frame was taken.
  this->Expected = frames;
  this->Width = window->GetSize()[0];
  this->Height = window->GetSize()[1];
  // ffmpeg writes a video into the output's temporary, open for it (never
  // by a name), and frames under their own names into a folder of the
  // outputs' own (its name holds no frame number pattern: ffmpeg reads one
  // in the whole path).
  const std::string& output = this->Request.Output;
  std::string path;
  int open = -1;
  if (this->Request.Format == RecordingFormat::Png)
  {
    if (!this->Outputs.AddFiles(FolderOf(output), path, this->Problem))
    {
      return false;
    }
    path += "/" + BaseNameOf(output);
  }
  else if (!this->Outputs.Add(output, path, this->Problem, false, &open))
  {
    return false;
  }
  else
  {
    path = FfmpegEncoder::OutputPath;
  }
  const bool started = this->Encoder.Start(FfmpegEncoder::Arguments(this->Request.Format,
                                             this->Width, this->Height, this->Request.Fps, path),
    this->Problem, open);
  // The descriptor from Add is closed whether or not ffmpeg started; the PNG branch leaves open at
  // -1.
  if (open >= 0)
  {
    close(open);
  }
  return started;
}
