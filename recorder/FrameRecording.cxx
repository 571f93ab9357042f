/*=========================================================================

  Program:   Fish animation programs
  Module:    FrameRecording.cxx

=========================================================================*/
#include "FrameRecording.h"

#include "OutputTarget.h"

#include "vtkRenderWindow.h"

//------------------------------------------------------------------------------
FrameRecording::FrameRecording(const RecordingRequest& request, OutputTarget& target,
  const volatile std::sig_atomic_t& interruption)
  : Request(request)
  , Target(target)
  , Interruption(interruption)
  , Shown(request.ProgramName)
  , Encoder(&interruption)
{
}

//------------------------------------------------------------------------------
int FrameRecording::Run()
{
  FishProgramRun run;
  run.Cycles = this->Request.Cycles;
  run.Interact = false;
  run.OffScreen = true;
  run.SeamlessLoop = !this->Request.ExactFrames;
  run.AfterFrame = [this](vtkRenderWindow* window, int frame, int frames)
  { return this->TakeFrame(window, frame, frames); };
  return RunFishProgram(*this->Request.Constants, run);
}

//------------------------------------------------------------------------------
bool FrameRecording::TakeFrame(vtkRenderWindow* window, int frame, int frames)
{
  const double drawn = RecordingProgress::Now();
  if (this->Interruption)
  {
    return false;
  }
  if (frame == 0 && !this->StartEncoder(window, frames))
  {
    return false;
  }
  window->GetPixelData(0, 0, this->Width - 1, this->Height - 1, 1, this->Pixels);
  if (!this->Encoder.Write(
        this->Pixels->GetPointer(0), static_cast<std::size_t>(this->Pixels->GetNumberOfValues())))
  {
    if (!this->Interruption)
    {
      this->Problem = "ffmpeg stopped taking frames";
    }
    return false;
  }
  ++this->Taken;
  this->Shown.Frame(this->Taken, frames);
  const double handedOver = RecordingProgress::Now();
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
  this->Expected = frames;
  this->Width = window->GetSize()[0];
  this->Height = window->GetSize()[1];
  if (!this->Target.Prepare(this->Problem))
  {
    return false;
  }
  return this->Encoder.Start(FfmpegEncoder::Arguments(this->Request.Format, this->Width,
                               this->Height, this->Request.Fps, this->Target.Path()),
    this->Problem);
}
