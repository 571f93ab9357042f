/*=========================================================================

  Program:   Fish animation programs
  Module:    FishLiveScene.h

=========================================================================*/
/**
 * The scene of a program that runs live (FishProgramRun::Live): the fish
 * swims its path without end, one frame at every tick of the interactor's
 * timer, and the interactor handles the mouse and the keys between frames.
 * Whoever shapes the path while the fish swims it gets this scene:
 *
 * - the window, the scene renderer and the interactor, to observe and to
 *   draw in;
 * - SetPath, which replaces the path: the trajectory, its samples, the
 *   tube and the keyframe markers are built again, and the fish keeps its
 *   share of the cycle;
 * - SetPaused, which holds the fish where it is (the window is still drawn
 *   again when something changes);
 * - a call before every frame (SetBeforeFrame), where the changes gathered
 *   since the last frame are applied at once, so that however many mouse
 *   moves arrive, a frame rebuilds the path at most once.
 *
 * Each frame is the animation's own (FishAnimation.cxx): its number within
 * the cycle in the window's title ("%04d"), the pose and the amplitude.
 */

#ifndef FishLiveScene_h
#define FishLiveScene_h

#include "FishKeyFrame.h"
#include "FishProgram.h"

#include <functional>

class vtkRenderWindow;
class vtkRenderWindowInteractor;
class vtkRenderer;

namespace fishprogram
{
struct Scene;
}

class FishLiveScene
{
public:
  FishLiveScene(fishprogram::Scene& scene, const FishProgramConstants& constants);
  FishLiveScene(const FishLiveScene&) = delete;
  FishLiveScene& operator=(const FishLiveScene&) = delete;

  vtkRenderWindow* GetWindow() const;
  vtkRenderer* GetSceneRenderer() const;
  vtkRenderWindowInteractor* GetInteractor() const;

  /**
   * The fish's length as drawn and the radius of a keyframe marker, in the
   * path's units; whether the path's tube and markers are shown.
   */
  double GetFishLength() const;
  double GetMarkerRadius() const;
  bool IsPathShown() const { return this->PathShown; }

  /**
   * Replaces the path by a pass built beforehand (FishPathPass.h), whose
   * trajectory the scene keeps. The window shows it at the next frame.
   */
  void SetPath(const FishPathPass& pass);

  /**
   * The pose the fish takes at time t on the path as it is now: its
   * position, and its rotation as angle (radians) and axis.
   */
  FishKeyFrame PoseAt(float t) const;

  void SetPaused(bool paused);
  bool IsPaused() const { return this->Paused; }

  /**
   * Called at every tick, before the frame is shown.
   */
  void SetBeforeFrame(std::function<void()> beforeFrame);

  /**
   * The window is drawn again at the next tick, also while the fish is
   * paused (a change of what is drawn besides the path).
   */
  void RequestRender() { this->RenderRequested = true; }

  /**
   * One tick of the program's timer: the events waiting are handled, the
   * call before the frame is made, and the next frame is shown; paused, the
   * same frame again when anything has changed. The tube is drawn no
   * thinner than MinimumTubePixels across, however far the camera stands.
   */
  void Tick();

  /**
   * Places the camera, looking the program's fixed way, where the whole
   * path and the fish around it fit in the window, as at the start.
   */
  void FrameWholePath();

  /**
   * The camera's clipping range made to hold the whole path with the
   * fish's length round it, after the path or the camera has moved.
   */
  void KeepWholePathInDepth();

  // The least width of the path's tube on the screen, in pixels.
  static constexpr double MinimumTubePixels = 2.0;

private:
  int CycleFrames() const;
  void KeepTubeVisible();

  fishprogram::Scene& Scene;
  const FishProgramConstants Constants;
  // The tube's radius as the program draws it, in the path's units.
  const double TubeRadius;
  const bool PathShown;
  // Whether a cycle has a frame per path sample (else a fixed count).
  const bool FramePerSample;
  int FramesPerCycle;
  // The frame shown last (-1 before the first) and its time.
  int Frame = -1;
  float Time = 0;
  bool Paused = false;
  bool RenderRequested = false;
  std::function<void()> BeforeFrame;
};

#endif
