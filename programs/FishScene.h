/*=========================================================================

  Program:   Fish animation programs
  Module:    FishScene.h

=========================================================================*/
/**
 * The inside of RunFishProgram: the Scene it builds and the phases that
 * build, animate and release it. RunFishProgram (FishProgram.cxx) calls the
 * phases in a fixed order; each group lives in its own source:
 *
 * - FishPathScene.cxx: the trajectory, its keyframe markers and path tube,
 *   the background picture, the window, and the path's samples.
 * - FishModel.cxx: the fish mesh with its skin, bend and pose, its textured
 *   and coloured parts and their actors, the scene camera and the start pose.
 * - FishAnimation.cxx: the frames of the animation cycles.
 *
 * Internal to the program; nothing outside programs/ includes it.
 */

#ifndef FishScene_h
#define FishScene_h

#include "FishProgram.h"

class vtkActor;
class vtkBMPReader;
class vtkCellArray;
class vtkDataSetMapper;
class vtkGlyph3D;
class vtkImageActor;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyDataReader;
class vtkRenderWindow;
class vtkRenderWindowInteractor;
class vtkRenderer;
class vtkShapeTransform;
class vtkSphereSource;
class vtkTexture;
class vtkTextureMapToCylinder;
class vtkThreshold;
class vtkTrajectory;
class vtkTransform;
class vtkTransformPolyDataFilter;
class vtkTubeFilter;

namespace fishprogram
{
// Everything the program builds, owned by RunFishProgram for the whole run.
struct Scene
{
  vtkTrajectory* Trajectory = nullptr;
  vtkPoints* PathPoints = nullptr;
  vtkPolyData* PathPolyData = nullptr;
  vtkRenderWindow* Window = nullptr;
  vtkRenderer* SceneRenderer = nullptr;
  vtkPoints* KeyFramePoints = nullptr;

  vtkPolyData* KeyFramePolyData = nullptr;
  vtkSphereSource* MarkerSphere = nullptr;
  vtkGlyph3D* MarkerGlyphs = nullptr;
  vtkPolyDataMapper* MarkerMapper = nullptr;
  vtkActor* MarkerActor = nullptr;

  vtkCellArray* PathCells = nullptr;
  vtkTubeFilter* Tube = nullptr;
  vtkPolyDataMapper* TubeMapper = nullptr;
  vtkActor* TubeActor = nullptr;

  vtkBMPReader* BackgroundReader = nullptr;
  vtkImageActor* BackgroundActor = nullptr;
  vtkRenderer* BackgroundRenderer = nullptr;
  vtkRenderWindowInteractor* Interactor = nullptr;

  vtkPolyDataReader* FishReader = nullptr;
  vtkTextureMapToCylinder* SkinMapping = nullptr;
  vtkShapeTransform* ShapeTransform = nullptr;
  vtkTransformPolyDataFilter* ShapeFilter = nullptr;
  vtkTransform* PoseTransform = nullptr;
  vtkTransformPolyDataFilter* PoseFilter = nullptr;
  vtkThreshold* TexturedPart = nullptr;
  vtkThreshold* ColouredPart = nullptr;
  vtkDataSetMapper* ColouredMapper = nullptr;
  vtkDataSetMapper* TexturedMapper = nullptr;
  vtkBMPReader* SkinReader = nullptr;
  vtkTexture* Skin = nullptr;
  vtkActor* TexturedActor = nullptr;
  vtkActor* ColouredActor = nullptr;

  int SampleCount = 0;
  float TimeStep = 0.0f;
};

// A picture VTK's bitmap reader can read safely; otherwise false, after a
// message naming the file and what the program does without it.
bool PictureIsUsable(const char* fileName, const char* withoutIt);

// The path and the window (FishPathScene.cxx), in this order.
void CreateTrajectory(Scene& scene, const FishProgramConstants& constants);
void BuildKeyFrameMarkers(Scene& scene);
void BuildPathTube(Scene& scene);
void BuildBackground(Scene& scene);
void OpenWindow(Scene& scene, const FishProgramConstants& constants, const FishProgramRun& run);
void SamplePath(Scene& scene);

// The fish (FishModel.cxx). The shape transform is created and configured
// between BuildFishSource and BuildFishParts.
void BuildFishSource(Scene& scene);
bool BuildFishParts(Scene& scene);
void BuildFishActors(Scene& scene);
void ShowPath(Scene& scene, const FishProgramConstants& constants);
void PlaceSceneCamera(Scene& scene, const FishProgramConstants& constants);
void PlaceFishAtStart(Scene& scene);

// The animation (FishAnimation.cxx).
void Animate(Scene& scene, const FishProgramConstants& constants, const FishProgramRun& run);
} // namespace fishprogram

#endif
