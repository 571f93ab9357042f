/*=========================================================================

  Program:   Fish animation programs
  Module:    FishModel.cxx

=========================================================================*/
// The fish: its mesh with the skin wrapped round it, bent by the shape
// transform and posed on the path, split into the textured body and the
// coloured fins and eyes, and drawn by two actors; then the scene's view
// of it and its pose at the start.
#include "FishScene.h"
#include "FishSceneSettings.h"

#include "BitmapFileCheck.h"
#include "MeshFileCheck.h"
#include "vtkShapeTransform.h"
#include "vtkTrajectory.h"

#include "vtkActor.h"
#include "vtkBMPReader.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkDataSetMapper.h"
#include "vtkPolyData.h"
#include "vtkPolyDataReader.h"
#include "vtkProperty.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkTexture.h"
#include "vtkTextureMapToCylinder.h"
#include "vtkThreshold.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"

#include <cstdio>
#include <string>

namespace fishprogram
{
namespace
{
constexpr const char* FishMeshFileName = "fish.vtk";
constexpr const char* FishSkinFileName = "fish.bmp";

//------------------------------------------------------------------------------
// Keeps the cells whose scalar is at most 0 (lower) or at least 1 (upper).
vtkThreshold* NewCellScalarThreshold(vtkAlgorithmOutput* input, int function, double bound)
{
  vtkThreshold* threshold = vtkThreshold::New();
  threshold->SetInputConnection(input);
  threshold->SetThresholdFunction(function);
  if (function == vtkThreshold::THRESHOLD_LOWER)
  {
    threshold->SetLowerThreshold(bound);
  }
  else
  {
    threshold->SetUpperThreshold(bound);
  }
  threshold->SetInputArrayToProcess(
    0, 0, 0, vtkDataObject::FIELD_ASSOCIATION_CELLS, vtkDataSetAttributes::SCALARS);
  return threshold;
}

} // namespace

//------------------------------------------------------------------------------
// Reads the fish and wraps its skin round it along the body's axis.
void BuildFishSource(Scene& scene)
{
  scene.FishReader = vtkPolyDataReader::New();
  scene.FishReader->SetFileName(FishMeshFileName);

  scene.SkinMapping = vtkTextureMapToCylinder::New();
  fishscene::UseSkinCylinder(scene.SkinMapping);
  scene.SkinMapping->SetInputConnection(scene.FishReader->GetOutputPort());
}

//------------------------------------------------------------------------------
// The fish is bent first (in its own frame), then posed, then split by cell
// scalar into the textured body and the coloured fins and eyes. Returns false,
// after a message, when the mesh cannot be read or is not a fish mesh: VTK's
// reader trusts the file's counts and ids, so it is checked before and after
// reading.
bool BuildFishParts(Scene& scene)
{
  scene.ShapeFilter = vtkTransformPolyDataFilter::New();
  scene.ShapeFilter->SetInputConnection(scene.SkinMapping->GetOutputPort());
  scene.ShapeFilter->SetTransform(scene.ShapeTransform);

  scene.PoseFilter = vtkTransformPolyDataFilter::New();
  scene.PoseTransform = vtkTransform::New();
  scene.PoseFilter->SetInputConnection(scene.ShapeFilter->GetOutputPort());
  scene.PoseFilter->SetTransform(scene.PoseTransform);

  scene.TexturedPart =
    NewCellScalarThreshold(scene.PoseFilter->GetOutputPort(), vtkThreshold::THRESHOLD_LOWER, 0);
  scene.ColouredPart =
    NewCellScalarThreshold(scene.PoseFilter->GetOutputPort(), vtkThreshold::THRESHOLD_UPPER, 1);

  scene.ColouredMapper = vtkDataSetMapper::New();
  scene.ColouredMapper->SetInputConnection(scene.ColouredPart->GetOutputPort());
  scene.ColouredMapper->SetScalarModeToUseCellData();
  const std::string problem = ReadCheckedFishMeshFile(scene.FishReader, FishMeshFileName);
  if (!problem.empty())
  {
    std::fprintf(
      stderr, "%s: the fish mesh cannot be used: %s.\n", FishMeshFileName, problem.c_str());
    return false;
  }
  vtkDataArray* scalars = scene.FishReader->GetOutput()->GetCellData()->GetScalars();
  double range[2];
  scalars->GetRange(range, 0);
  scene.ColouredMapper->SetScalarRange(range[0], range[1]);

  scene.TexturedMapper = vtkDataSetMapper::New();
  scene.TexturedMapper->SetInputConnection(scene.TexturedPart->GetOutputPort());
  scene.TexturedMapper->SetScalarModeToUseCellData();
  scene.TexturedMapper->ScalarVisibilityOff(); // the skin shows unmodulated
  return true;
}

//------------------------------------------------------------------------------
void BuildFishActors(Scene& scene)
{
  scene.SkinReader = vtkBMPReader::New();
  scene.SkinReader->SetFileName(FishSkinFileName);
  scene.Skin = vtkTexture::New();
  scene.Skin->SetInputConnection(scene.SkinReader->GetOutputPort());

  scene.TexturedActor = vtkActor::New();
  scene.TexturedActor->SetMapper(scene.TexturedMapper);
  if (PictureIsUsable(FishSkinFileName, "the fish is drawn without its skin"))
  {
    scene.TexturedActor->SetTexture(scene.Skin);
  }
  scene.SceneRenderer->AddViewProp(scene.TexturedActor);

  scene.ColouredActor = vtkActor::New();
  scene.ColouredActor->SetMapper(scene.ColouredMapper);
  scene.ColouredActor->GetProperty()->SetInterpolation(VTK_GOURAUD);

  scene.SceneRenderer->SetBackground(0, 0, 0);
  scene.SceneRenderer->AddViewProp(scene.ColouredActor);
  // Frames the fish alone; the camera is placed explicitly further on.
  scene.SceneRenderer->ResetCamera();
}

//------------------------------------------------------------------------------
void ShowPath(Scene& scene, const FishProgramConstants& constants)
{
  if (constants.ShowPath)
  {
    scene.SceneRenderer->AddViewProp(scene.MarkerActor);
    scene.SceneRenderer->AddViewProp(scene.TubeActor);
  }
}

//------------------------------------------------------------------------------
// A fixed view from the side and a little above the path's plane.
void PlaceSceneCamera(Scene& scene, const FishProgramConstants& constants)
{
  fishscene::PlaceSceneCamera(scene.SceneRenderer->GetActiveCamera(), constants.CameraZoom);
}

//------------------------------------------------------------------------------
// The pose of the trajectory at time 0, without the fixed model turns that
// every animation frame adds.
void PlaceFishAtStart(Scene& scene)
{
  float x, y, z, angle, ax, ay, az;
  scene.Trajectory->Evaluate(0.0f, x, y, z, angle, ax, ay, az);
  scene.PoseTransform->Translate(x, y, z);
  scene.PoseTransform->RotateWXYZ(angle * fishscene::DegreesPerRadian, ax, ay, az);
}

} // namespace fishprogram
