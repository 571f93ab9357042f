/*=========================================================================

  Program:   Fish animation programs
  Module:    FishProgram.cxx

=========================================================================*/
// RunFishProgram: the order of the phases (FishScene.h), the interaction
// once the animation is over, and the release of the scene.
#include "FishProgram.h"

#include "DeformationData.h"
#include "FishScene.h"
#include "vtkShapeTransform.h"
#include "vtkTrajectory.h"

#include "vtkActor.h"
#include "vtkBMPReader.h"
#include "vtkCallbackCommand.h"
#include "vtkCellArray.h"
#include "vtkDataSetMapper.h"
#include "vtkGlyph3D.h"
#include "vtkImageActor.h"
#include "vtkNew.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper.h"
#include "vtkPolyDataReader.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"
#include "vtkSphereSource.h"
#include "vtkTexture.h"
#include "vtkTextureMapToCylinder.h"
#include "vtkThreshold.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkTubeFilter.h"

namespace
{
using fishprogram::Scene;

//------------------------------------------------------------------------------
// VTK 9.1's X interactor, left to itself, tears the window down when the user
// asks to leave (the window's close button or the exit key) and then goes on
// polling the closed display, which crashes. Ending the event loop ourselves
// lets Start return normally; the window is released with the scene.
void EndEventLoop(vtkObject* caller, unsigned long, void*, void*)
{
  static_cast<vtkRenderWindowInteractor*>(caller)->SetDone(true);
}

//------------------------------------------------------------------------------
void Interact(Scene& scene)
{
  vtkNew<vtkCallbackCommand> onExit;
  onExit->SetCallback(EndEventLoop);
  scene.Interactor->AddObserver(vtkCommand::ExitEvent, onExit);
  scene.Interactor->Initialize();
  scene.Interactor->Start();
}

//------------------------------------------------------------------------------
void DeleteScene(Scene& scene)
{
  scene.Trajectory->Delete();
  scene.PoseTransform->Delete();
  scene.PoseFilter->Delete();
  scene.SceneRenderer->Delete();
  scene.Window->Delete();
  scene.KeyFramePolyData->Delete();
  scene.TubeActor->Delete();
  scene.MarkerActor->Delete();
  scene.TubeMapper->Delete();
  scene.Tube->Delete();
  scene.PathPolyData->Delete();
  scene.PathCells->Delete();
  scene.MarkerMapper->Delete();
  scene.MarkerGlyphs->Delete();
  scene.MarkerSphere->Delete();
  scene.PathPoints->Delete();
  scene.KeyFramePoints->Delete();

  // The rest would go with the process; releasing it keeps leak checkers
  // quiet and lets the program run inside a longer-lived process.
  scene.Interactor->Delete();
  scene.BackgroundRenderer->Delete();
  scene.BackgroundActor->Delete();
  scene.BackgroundReader->Delete();
  scene.ColouredActor->Delete();
  scene.TexturedActor->Delete();
  scene.Skin->Delete();
  scene.SkinReader->Delete();
  scene.TexturedMapper->Delete();
  scene.ColouredMapper->Delete();
  scene.ColouredPart->Delete();
  scene.TexturedPart->Delete();
  scene.ShapeFilter->Delete();
  scene.ShapeTransform->Delete();
  scene.SkinMapping->Delete();
  scene.FishReader->Delete();
}
} // namespace

//------------------------------------------------------------------------------
int RunFishProgram(const FishProgramConstants& constants, const FishProgramRun& run)
{
  using namespace fishprogram;

  // Outlives every pipeline that runs the shape transform, which borrows it.
  DeformationData deformation;

  Scene scene;
  CreateTrajectory(scene, constants);
  BuildKeyFrameMarkers(scene);
  BuildPathTube(scene);
  BuildBackground(scene);
  OpenWindow(scene, constants, run);
  SamplePath(scene);

  BuildFishSource(scene);
  scene.ShapeTransform = vtkShapeTransform::New();
  if (ReadDeformationData(scene.ShapeTransform, deformation) == DeformationDataOutcome::Malformed)
  {
    return -1;
  }
  if (!BuildFishParts(scene))
  {
    return 1;
  }
  BuildFishActors(scene);
  ShowPath(scene, constants);
  scene.Window->Render();
  PlaceSceneCamera(scene, constants);
  PlaceFishAtStart(scene);
  scene.Window->Render();

  Animate(scene, constants, run);

  if (run.Interact)
  {
    Interact(scene);
  }
  DeleteScene(scene);
  return 0;
}
