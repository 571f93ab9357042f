/*=========================================================================

  Program:   Fish animation programs
  Module:    FishProgram.h

=========================================================================*/
/**
 * The program shared by the five fish animations. A FishProgramConstants
 * holds a program's keyframes, window size, camera zoom, whether the path is
 * shown, its frames per cycle and whether the camera frames the whole path; FishProgramTable.h has
 * the five programs' constants, and each entry source runs its own:
 *
 *   int main() { return RunFishProgram(PelagrinEight); }
 *
 * The program reads "underwater.bmp", "fish.vtk", "fish.bmp" and "fish.trc"
 * from the working directory, opens one window, animates ten cycles and then
 * hands the window to the interactor until the user closes it. The clock of
 * every cycle starts at the first keyframe's time. A live run
 * (FishProgramRun::Live) animates without end instead, with the
 * interactor's events handled between the frames.
 */

#ifndef FishProgram_h
#define FishProgram_h

#include "FishKeyFrame.h"
#include "FishPathPass.h"

#include <functional>

class FishLiveScene;
class FishModel;
class vtkActor;
class vtkImageActor;
class vtkRenderWindow;
class vtkRenderer;

struct FishProgramConstants
{
  // A FramesPerCycle of this value runs one frame per path sample, so that a
  // cycle swims the whole closed path once.
  static constexpr int FramesPerPathSample = -1;
  // Such a cycle has a frame per path sample up to this many frames.
  static constexpr int DefaultMaxFramesPerCycle = 2000;

  const FishKeyFrame* KeyFrames;
  int NumberOfKeyFrames;
  int WindowWidth;
  int WindowHeight;
  double CameraZoom;
  bool ShowPath;
  int FramesPerCycle;
  // Place the scene camera, looking the fixed way, so that the whole path
  // and the fish around it fit in the window (a user's path, of any size
  // and place); CameraZoom is then not used. Otherwise the camera takes its
  // fixed place, zoomed by CameraZoom.
  bool FrameWholePath = false;
  // The fish's length in the path's units, with the path's tube and
  // markers in proportion, for a path of any size; 0 draws them at their
  // own size. The program turns it into a scale of the pose once it has
  // read the fish's mesh, so every frame costs what it did.
  double FishLength = 0;
  // A path built beforehand (a keyframe file's), swum instead of the closed
  // trajectory through KeyFrames; it must outlive the run.
  const FishPathPass* Pass = nullptr;
  // The most frames a cycle of a frame per path sample has (2 or more): a
  // long path's cycle then swims it in bigger steps.
  int MaxFramesPerCycle = DefaultMaxFramesPerCycle;
};

/**
 * The scene as the program has built it, for a run that takes its objects
 * (the recorder's export): the fish, the window with its two renderers (the
 * scene camera is the scene renderer's active camera), the picture behind
 * the scene, and the path's tube and keyframe markers, which the scene
 * shows only where PathShown.
 */
struct FishSceneParts
{
  FishModel* Fish;
  vtkRenderWindow* Window;
  vtkRenderer* SceneRenderer;
  vtkRenderer* BackgroundRenderer;
  vtkImageActor* Background;
  vtkActor* Tube;
  vtkActor* Markers;
  bool PathShown;
  // How many times its own size the fish is drawn (FishLength): a factor of
  // its pose's matrix besides the rotation.
  double FishScale;
};

/**
 * The animation cycles a program shows before the window is the user's,
 * and the most that a command may ask for.
 */
constexpr int DefaultCycles = 10;
constexpr int MaxCycles = 1000;
// The most frames a cycle of a frame per path sample may be given.
constexpr int MaxFramesPerCycle = 100000;

/**
 * How the program's own code runs when it runs for another purpose than
 * showing itself: the recorder runs it for a number of cycles, drawing into
 * a window that is never shown, looks at every frame and leaves out the
 * interaction. The defaults are the program as it runs itself.
 */
struct FishProgramRun
{
  int Cycles = DefaultCycles;
  bool Interact = true;
  bool OffScreen = false;
  // Whether the animation frames are rendered. Unrendered, every frame still
  // sets the window's title and the fish's pose and amplitude before
  // AfterFrame sees it; the renders before the animation are made as ever.
  bool RenderFrames = true;
  // Whether the cycle is sampled to play as a loop. The program's cycle of
  // N frames steps the clock by a period over N - 1, so its last frame
  // shows the first pose again and a looping player would hold it still
  // for a frame at every turn. A seamless cycle takes frame k at the first
  // keyframe's time plus k periods over N (computed, not summed), so that
  // the step from its last frame to the next cycle's first is an ordinary
  // one. The bend is the program's, frame by frame: its 20-frame period
  // divides the cycle of a program that swims its path (40 frames a
  // keyframe), so it steps on evenly across the seam too.
  bool SeamlessLoop = false;
  // Called once, when the scene is built and the fish stands at its start,
  // right before the first animation frame.
  std::function<void(const FishSceneParts& parts)> BeforeAnimation;
  // Called after each animation frame has been rendered, with the frame's
  // number counted from 0 over all cycles and the number of frames of all
  // cycles. Returning false ends the animation after that frame.
  std::function<bool(vtkRenderWindow* window, int frame, int frames)> AfterFrame;
  // With Live set the program runs live (FishLiveScene.h): once the scene is
  // built and BeforeAnimation has seen it, Live is called once with the
  // running scene; then the interactor starts at once, with a repeating
  // timer whose every tick shows the next frame, and the fish swims without
  // end until the window is closed. Cycles, Interact, RenderFrames and
  // AfterFrame are not used. The scene lives until RunFishProgram returns.
  std::function<void(FishLiveScene& scene)> Live;
};

/**
 * A pass is sampled this many times per segment (per keyframe of a closed
 * path), up to a cap; a program whose cycle has a frame per path sample
 * swims the whole path once a cycle.
 */
constexpr int SamplesPerKeyFrame = 40;

/**
 * The path's tube is drawn through at most this many samples, which keep
 * it smooth on screen, and at most this many keyframes get a marker
 * (evenly spread): a long path draws in about the time a short one does. A
 * path of up to 50 keyframes stays under both caps and the frame cap's
 * default.
 */
constexpr int MaxTubeSamples = 2000;
constexpr int MaxKeyFrameMarkers = 100;

/**
 * The samples of a pass of so many segments, at most cap (and at least
 * 2, the pass's two ends).
 */
int SamplesOfPass(int segments, int cap);

/**
 * The frames of one animation cycle of a program.
 */
int FramesPerCycle(const FishProgramConstants& constants);

/**
 * Run the program. Returns 0 once the user has closed the window (or, with
 * no interaction, once the animation is over), 1 when no X display can be
 * reached (before any window is made) or "fish.vtk" cannot be used, and -1
 * at once when "fish.trc" is malformed.
 */
int RunFishProgram(
  const FishProgramConstants& constants, const FishProgramRun& run = FishProgramRun());

#endif
