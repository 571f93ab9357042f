/*=========================================================================

  Program:   Fish animation programs
  Module:    FishScene.h

=========================================================================*/
/**
 * The inside of RunFishProgram: the Scene it builds and the phases that
 * build and animate it. RunFishProgram (FishProgram.cxx) calls the phases
 * in a fixed order; each group lives in its own source:
 *
 * - FishPathScene.cxx: the trajectory, its keyframe markers and path tube,
 *   the background picture, the window, and the path's samples.
 * - FishModel.cxx: the fish (FishModel.h), its pipeline and actors.
 * - FishView.cxx: the path's actors in the scene, the scene camera and the
 *   fish's start pose.
 * - FishAnimation.cxx: the frames of the animation cycles.
 *
 * The Scene owns every object the program makes, so that every way out of
 * the program, early or not, releases all of them. Internal to the
 * program; nothing outside programs/ includes it.
 */

#ifndef FishScene_h
#define FishScene_h

#include "FishModel.h"
#include "FishProgram.h"

#include "vtkNew.h"
#include "vtkSmartPointer.h"

class vtkActor;
class vtkBMPReader;
class vtkCellArray;
class vtkGlyph3D;
class vtkImageActor;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkRenderWindow;
class vtkRenderWindowInteractor;
class vtkRenderer;
class vtkSphereSource;
class vtkTrajectory;
class vtkTransform;
class vtkTubeFilter;

namespace fishprogram
{
// Everything the program builds, for the whole run. Members are released
// in the reverse order: the window goes before the interactor that holds
// it, and the fish, whose deformation data the shape transform borrows,
// goes last.
struct Scene
{
  explicit Scene(const FishDataFiles& files);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  FishModel Fish;
  vtkNew<vtkRenderWindowInteractor> Interactor;

  // A live program replaces the trajectory whenever its path changes.
  vtkSmartPointer<vtkTrajectory> Trajectory;
  vtkNew<vtkPoints> PathPoints;
  vtkNew<vtkPolyData> PathPolyData;
  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> SceneRenderer;
  vtkNew<vtkPoints> KeyFramePoints;

  vtkNew<vtkPolyData> KeyFramePolyData;
  vtkNew<vtkSphereSource> MarkerSphere;
  vtkNew<vtkGlyph3D> MarkerGlyphs;
  vtkNew<vtkPolyDataMapper> MarkerMapper;
  vtkNew<vtkActor> MarkerActor;

  vtkNew<vtkCellArray> PathCells;
  vtkNew<vtkTubeFilter> Tube;
  vtkNew<vtkPolyDataMapper> TubeMapper;
  vtkNew<vtkActor> TubeActor;

  vtkNew<vtkBMPReader> BackgroundReader;
  vtkNew<vtkImageActor> BackgroundActor;
  vtkNew<vtkRenderer> BackgroundRenderer;

  // One pass of the path: from StartTime for PassDuration, in Segments
  // segments; it is drawn through SampleCount samples SampleStep apart, and
  // a cycle of a frame per sample swims it in PassFrames frames TimeStep
  // apart (the same when the pass is short).
  float StartTime = 0.0f;
  float PassDuration = 1.0f;
  // Whether the pass ends where it starts (a closed path), so that cycles
  // follow each other without a seam.
  bool PassLoops = true;
  int Segments = 1;
  // The pass's own keyframes, which get markers (at most
  // MaxKeyFrameMarkers of them, evenly spread): the trajectory's keyframes
  // from FirstKeyFrame on.
  int FirstKeyFrame = 0;
  int NumberOfKeyFrames = 0;
  int MaxFrames = FishProgramConstants::DefaultMaxFramesPerCycle;
  int SampleCount = 0;
  float SampleStep = 0.0f;
  int PassFrames = 0;
  float TimeStep = 0.0f;
  // How many times its own size the fish, the tube and the markers are
  // drawn.
  double FishScale = 1.0;
};

// The path and the window (FishPathScene.cxx), in this order. The
// trajectory is the closed one through the keyframes, or a pass built
// beforehand; MaxFrames is set first.
void CreateTrajectory(Scene& scene, const FishKeyFrame* keyFrames, int count);
void UsePathPass(Scene& scene, const FishPathPass& pass);
void BuildKeyFrameMarkers(Scene& scene);
void BuildPathTube(Scene& scene);
void BuildBackground(Scene& scene);
void OpenWindow(Scene& scene, const FishProgramConstants& constants, const FishProgramRun& run);
void SamplePath(Scene& scene);
// One period of the path: its pass's duration, from the first keyframe's
// time to where the path's samples end.
double PathPeriod(const Scene& scene);
// The parts of the above that follow the trajectory's keyframes, for a
// path that changes: the markers' points and the polyline's one cell.
void PlaceKeyFrameMarkers(Scene& scene);
void ConnectPathSamples(Scene& scene);
// Once the fish is built: the fish, the tube and the markers at the
// length the constants ask for.
void SizeFish(Scene& scene, const FishProgramConstants& constants);

// The view (FishView.cxx), once the fish's actors are in the scene.
void ShowPath(Scene& scene, const FishProgramConstants& constants);
void PlaceSceneCamera(Scene& scene, const FishProgramConstants& constants);
void PlaceFishAtStart(Scene& scene);

// Scales the fish in its pose, when it is drawn at another than its own
// size (FishView.cxx): one more factor of the pose's matrix, no more work
// per frame.
void ScaleFish(vtkTransform* pose, double scale);

// The animation (FishAnimation.cxx): one frame, numbered i within its
// cycle, at time t; and the run's cycles of frames.
void ShowFrame(Scene& scene, int i, float t, bool render);
void Animate(Scene& scene, const FishProgramConstants& constants, const FishProgramRun& run);
} // namespace fishprogram

#endif
