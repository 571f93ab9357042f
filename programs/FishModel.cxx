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
#include "vtkCamera.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkDataSetMapper.h"
#include "vtkMath.h"
#include "vtkPoints.h"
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

#include <algorithm>
#include <cmath>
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

//------------------------------------------------------------------------------
// The fish's length: the largest side of its mesh's bounding box, which no
// turn of the fish can make longer than its diagonal and hardly longer than
// this.
double FishLength(Scene& scene)
{
  double bounds[6];
  scene.FishReader->GetOutput()->GetBounds(bounds);
  return std::max({ bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4], 0.0 });
}

// The camera's axes, from the scene camera's fixed view: right, up (made
// square to the view direction) and the view direction itself.
struct ViewAxes
{
  double Right[3];
  double Up[3];
  double Forward[3];
};

ViewAxes FixedViewAxes()
{
  ViewAxes axes;
  for (int i = 0; i < 3; ++i)
  {
    axes.Forward[i] = fishscene::CameraFocalPoint[i] - fishscene::CameraPosition[i];
    axes.Up[i] = fishscene::CameraViewUp[i];
  }
  vtkMath::Normalize(axes.Forward);
  const double along = vtkMath::Dot(axes.Up, axes.Forward);
  for (int i = 0; i < 3; ++i)
  {
    axes.Up[i] -= along * axes.Forward[i];
  }
  vtkMath::Normalize(axes.Up);
  vtkMath::Cross(axes.Forward, axes.Up, axes.Right);
  return axes;
}

//------------------------------------------------------------------------------
// Looks the fixed way at the sampled path, from as near as lets every sample
// with a ball of the fish's length round it fit between the sides of the
// view: a ball of radius r at depth z and at a from the view's axis sideways
// lies inside a side of half-angle A when z >= a / tan(A) + r / sin(A). The
// vertical half-angle is the camera's; the horizontal one follows from the
// window's width and height. The clipping range holds every ball whole.
void FrameWholePath(Scene& scene, const FishProgramConstants& constants)
{
  vtkCamera* camera = scene.SceneRenderer->GetActiveCamera();
  const ViewAxes axes = FixedViewAxes();
  vtkPoints* samples = scene.PathPoints;
  const vtkIdType count = samples->GetNumberOfPoints();

  // The samples in the camera's axes, and the middle of their box there.
  double low[3] = { VTK_DOUBLE_MAX, VTK_DOUBLE_MAX, VTK_DOUBLE_MAX };
  double high[3] = { VTK_DOUBLE_MIN, VTK_DOUBLE_MIN, VTK_DOUBLE_MIN };
  for (vtkIdType id = 0; id < count; ++id)
  {
    double p[3];
    samples->GetPoint(id, p);
    const double local[3] = { vtkMath::Dot(p, axes.Right), vtkMath::Dot(p, axes.Up),
      vtkMath::Dot(p, axes.Forward) };
    for (int i = 0; i < 3; ++i)
    {
      low[i] = std::min(low[i], local[i]);
      high[i] = std::max(high[i], local[i]);
    }
  }
  const double middle[3] = { 0.5 * (low[0] + high[0]), 0.5 * (low[1] + high[1]),
    0.5 * (low[2] + high[2]) };

  const double radius = FishLength(scene);
  const double tanVertical = std::tan(vtkMath::RadiansFromDegrees(0.5 * camera->GetViewAngle()));
  const double tanHorizontal =
    tanVertical * constants.WindowWidth / static_cast<double>(constants.WindowHeight);
  const double sinVertical = tanVertical / std::sqrt(1 + tanVertical * tanVertical);
  const double sinHorizontal = tanHorizontal / std::sqrt(1 + tanHorizontal * tanHorizontal);

  // The distance from the camera to the middle's depth, and the samples'
  // depths relative to the middle's.
  double distance = 0;
  double nearest = VTK_DOUBLE_MAX;
  double farthest = VTK_DOUBLE_MIN;
  for (vtkIdType id = 0; id < count; ++id)
  {
    double p[3];
    samples->GetPoint(id, p);
    const double across = std::abs(vtkMath::Dot(p, axes.Right) - middle[0]);
    const double upwards = std::abs(vtkMath::Dot(p, axes.Up) - middle[1]);
    const double deeper = vtkMath::Dot(p, axes.Forward) - middle[2];
    const double needed = std::max(across / tanHorizontal + radius / sinHorizontal,
      upwards / tanVertical + radius / sinVertical);
    distance = std::max(distance, needed - deeper);
    nearest = std::min(nearest, deeper);
    farthest = std::max(farthest, deeper);
  }

  double focalPoint[3];
  double position[3];
  for (int i = 0; i < 3; ++i)
  {
    focalPoint[i] =
      middle[0] * axes.Right[i] + middle[1] * axes.Up[i] + middle[2] * axes.Forward[i];
    position[i] = focalPoint[i] - distance * axes.Forward[i];
  }
  camera->SetPosition(position);
  camera->SetFocalPoint(focalPoint);
  camera->SetViewUp(axes.Up);
  // Every ball lies in front of the camera: the nearest depth is at least
  // radius / sin(A) > radius.
  camera->SetClippingRange(distance + nearest - radius, distance + farthest + radius);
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
// A view from the side and a little above the path's plane: fixed and zoomed
// for the programs' own paths, or placed to frame a path of any size.
void PlaceSceneCamera(Scene& scene, const FishProgramConstants& constants)
{
  if (constants.FrameWholePath)
  {
    FrameWholePath(scene, constants);
    return;
  }
  fishscene::PlaceSceneCamera(scene.SceneRenderer->GetActiveCamera(), constants.CameraZoom);
}

//------------------------------------------------------------------------------
// The pose of the trajectory at its first keyframe's time, where the clock
// starts, without the fixed model turns that every animation frame adds.
void PlaceFishAtStart(Scene& scene)
{
  float x, y, z, angle, ax, ay, az;
  scene.Trajectory->Evaluate(scene.Trajectory->GetKeyFrameTime(0), x, y, z, angle, ax, ay, az);
  scene.PoseTransform->Translate(x, y, z);
  scene.PoseTransform->RotateWXYZ(angle * fishscene::DegreesPerRadian, ax, ay, az);
}

} // namespace fishprogram
