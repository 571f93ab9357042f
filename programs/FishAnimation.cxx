/*=========================================================================

  Program:   Fish animation programs
  Module:    FishAnimation.cxx

=========================================================================*/
// The animation: frame after frame, the fish flexes and moves along the
// path, for the run's number of cycles.
#include "FishScene.h"
#include "FishSceneSettings.h"

#include "vtkShapeTransform.h"
#include "vtkTrajectory.h"

#include "vtkRenderWindow.h"
#include "vtkTransform.h"

#include <cstdio>

namespace fishprogram
{
namespace
{
//------------------------------------------------------------------------------
// The flexing amplitude rises by 1/11 per frame from 0 to 10/11 and falls
// back: a triangle wave of period 20 frames.
float AmplitudeOfFrame(int i)
{
  const int q = (i / 10) % 2;
  const int sign = q == 0 ? 1 : -1;
  return (sign * (i % 10) + 10 * q) * 0.09090909f;
}

} // namespace

//------------------------------------------------------------------------------
void ShowFrame(Scene& scene, int i, float t, bool render)
{
  char title[16];
  std::snprintf(title, sizeof(title), "%04d", i);
  scene.Window->SetWindowName(title);

  float x, y, z, angle, ax, ay, az;
  scene.Trajectory->Evaluate(t, x, y, z, angle, ax, ay, az);
  scene.Fish.GetShapeTransform()->SetAmplitude(AmplitudeOfFrame(i));

  // Pre-multiplied: a model point is scaled to the fish's length (when it
  // is drawn at another size), turned 180 degrees about y, then 90 degrees
  // about x (model +y up, model -x forward), then by the pose, and last
  // moved to the pose position.
  vtkTransform* pose = scene.Fish.GetPoseTransform();
  pose->Identity();
  pose->Translate(x, y, z);
  pose->RotateWXYZ(angle * fishscene::DegreesPerRadian, ax, ay, az);
  fishscene::AppendModelTurns(pose);
  ScaleFish(pose, scene.FishScale);

  if (render)
  {
    scene.Window->Render();
  }
}

//------------------------------------------------------------------------------
// Ten cycles rendered back to back; every cycle restarts the frame index and
// the clock at the pass's start, where the path's samples start, and the
// clock advances by the pass's time step in single precision. A seamless
// run (FishProgramRun::SeamlessLoop) spreads one period of a closed path
// over the cycle's frames instead; an open path is swum to its end.
void Animate(Scene& scene, const FishProgramConstants& constants, const FishProgramRun& run)
{
  const int framesPerCycle = FramesPerCycle(constants);
  const int frames = run.Cycles * framesPerCycle;
  const float startTime = scene.StartTime;
  const double loopStep = PathPeriod(scene) / framesPerCycle;
  const bool seamless = run.SeamlessLoop && scene.PassLoops;
  for (int cycle = 0; cycle < run.Cycles; ++cycle)
  {
    float t = startTime;
    for (int i = 0; i < framesPerCycle; ++i)
    {
      if (seamless)
      {
        t = static_cast<float>(startTime + i * loopStep);
      }
      ShowFrame(scene, i, t, run.RenderFrames);
      if (run.AfterFrame && !run.AfterFrame(scene.Window, cycle * framesPerCycle + i, frames))
      {
        return;
      }
      t += scene.TimeStep;
    }
  }
}

} // namespace fishprogram
