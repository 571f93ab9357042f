/*=========================================================================

  Program:   Fish animation programs
  Module:    PathPicture.cxx

=========================================================================*/
#include "PathPicture.h"

#include "XDisplay.h"

#include "FishSceneSettings.h"
#include "PathAnalysis.h"
#include "ReportChart.h"

#include "vtkActor.h"
#include "vtkActor2D.h"
#include "vtkCamera.h"
#include "vtkCellArray.h"
#include "vtkDoubleArray.h"
#include "vtkGlyph3D.h"
#include "vtkLabeledDataMapper.h"
#include "vtkLookupTable.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper.h"
#include "vtkProperty.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkScalarBarActor.h"
#include "vtkSphereSource.h"
#include "vtkStringArray.h"
#include "vtkTextActor.h"
#include "vtkTextProperty.h"
#include "vtkTubeFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The picture's size in pixels, which the three viewports below divide between them.
constexpr int PictureWidth = 1280;
constexpr int PictureHeight = 560;
// The tube's and the markers' radii against the path's size.
constexpr double TubePerSize = 1.0 / 200;
// A path 40 units across gets a tube of radius 0.2 and spheres of radius about 0.44.
constexpr double MarkerPerSize = 1.0 / 90;
// At most this many keyframe labels are drawn; BuildKeyFrames labels only every n-th keyframe to
// stay within it.
constexpr int MostLabels = 40;
// The background colour of all three viewports, as RGB fractions.
const double Water[3] = { 0.04, 0.12, 0.2 };

} // namespace

// Holds the VTK pipeline objects of the path. Each is owned by its vtkNew and lives as long as the
// picture whose window renders them.
struct PathPicture::Parts
{
  vtkNew<vtkPolyData> Path;
  vtkNew<vtkTubeFilter> Tube;
  vtkNew<vtkLookupTable> Speeds;
  vtkNew<vtkPolyDataMapper> TubeMapper;
  vtkNew<vtkActor> TubeActor;
  vtkNew<vtkPolyData> Keys;
  vtkNew<vtkSphereSource> Sphere;
  vtkNew<vtkGlyph3D> Markers;
  vtkNew<vtkPolyDataMapper> MarkerMapper;
  vtkNew<vtkActor> MarkerActor;
  vtkNew<vtkLabeledDataMapper> LabelMapper;
  // The path's largest extent, set by BuildPath. BuildKeyFrames reads it for the sphere radius, so
  // BuildPath must run first.
  double Size = 1;
};

namespace
{
using PathScene = PathPicture::Parts;

// The sampled path as one polyline with the speed at every point.
void BuildPath(PathScene& scene, const PathAnalysis& analysis)
{
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> speeds;
  speeds->SetName("speed");
  vtkNew<vtkCellArray> lines;
  const std::vector<PathSample>& samples = analysis.GetSamples();
  // All samples form a single polyline cell: its point count is declared first, then each point's
  // id is appended as the point is inserted.
  lines->InsertNextCell(static_cast<int>(samples.size()));
  double low = HUGE_VAL, high = 0;
  for (const PathSample& sample : samples)
  {
    lines->InsertCellPoint(points->InsertNextPoint(sample.Position.data()));
    speeds->InsertNextValue(sample.Speed);
    low = std::min(low, sample.Speed);
    high = std::max(high, sample.Speed);
  }
  scene.Path->SetPoints(points);
  scene.Path->SetLines(lines);
  scene.Path->GetPointData()->SetScalars(speeds);
  double bounds[6];
  scene.Path->GetBounds(bounds);
  // The longest side of the bounding box scales the tube and the markers, so paths of any size
  // look alike.
  scene.Size = std::max({ bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4] });
  // The test is written as a negation so that both zero (a path that never moves) and NaN fall
  // back to 1.
  if (!(scene.Size > 0))
  {
    scene.Size = 1;
  }

  // Slow is blue, fast is red.
  scene.Speeds->SetHueRange(0.667, 0.0);
  // When every speed is the same, the range would be empty, so it is widened by one unit: if all
  // speeds are 2, the range is 2 to 3.
  scene.Speeds->SetTableRange(low, high > low ? high : low + 1);
  scene.Speeds->Build();
  scene.Tube->SetInputData(scene.Path);
  scene.Tube->SetRadius(scene.Size * TubePerSize);
  scene.Tube->SetNumberOfSides(12);
  scene.TubeMapper->SetInputConnection(scene.Tube->GetOutputPort());
  scene.TubeMapper->SetLookupTable(scene.Speeds);
  scene.TubeMapper->SetScalarModeToUsePointData();
  // The tube is coloured over the table's range rather than the mapper's own, so its colours match
  // the colour bar built from the same table.
  scene.TubeMapper->UseLookupTableScalarRangeOn();
  scene.TubeActor->SetMapper(scene.TubeMapper);
}

// A sphere at each keyframe; every n-th labelled with its file line, so
// that labels do not pile up.
void BuildKeyFrames(PathScene& scene, const PathAnalysis& analysis)
{
  vtkNew<vtkPoints> points;
  vtkNew<vtkStringArray> names;
  names->SetName("line");
  const std::vector<PathSample>& samples = analysis.GetSamples();
  const std::vector<int>& lines = analysis.GetKeyLines();
  const std::vector<int>& at = analysis.GetKeySamples();
  const int keys = static_cast<int>(at.size());
  // The division rounds up. For example, 100 keyframes give every = 3, which labels keyframes 0,
  // 3, …, 99, or 34 labels. With no keyframes, every is 0, and the loop never computes k % 0.
  const int every = (keys + MostLabels - 1) / MostLabels;
  for (int k = 0; k < keys; ++k)
  {
    // at[k] is the sample index of keyframe k, and lines[k] is its line in the file.
    points->InsertNextPoint(samples[at[k]].Position.data());
    // Unlabelled keyframes get an empty string, so the label array keeps one entry per point.
    names->InsertNextValue(k % every == 0 ? std::to_string(lines[k]) : std::string());
  }
  scene.Keys->SetPoints(points);
  scene.Keys->GetPointData()->AddArray(names);

  scene.Sphere->SetRadius(scene.Size * MarkerPerSize);
  scene.Sphere->SetPhiResolution(12);
  scene.Sphere->SetThetaResolution(12);
  scene.Markers->SetInputData(scene.Keys);
  scene.Markers->SetSourceConnection(scene.Sphere->GetOutputPort());
  // Every sphere keeps the source's radius, whatever the point data.
  scene.Markers->ScalingOff();
  scene.MarkerMapper->SetInputConnection(scene.Markers->GetOutputPort());
  // Point colours are ignored so that the white set on the actor's property shows.
  scene.MarkerMapper->ScalarVisibilityOff();
  scene.MarkerActor->SetMapper(scene.MarkerMapper);
  scene.MarkerActor->GetProperty()->SetColor(1.0, 1.0, 1.0);

  scene.LabelMapper->SetInputData(scene.Keys);
  scene.LabelMapper->SetLabelModeToLabelFieldData();
  // This must match the name given to the label array above.
  scene.LabelMapper->SetFieldDataName("line");
  vtkTextProperty* text = scene.LabelMapper->GetLabelTextProperty();
  text->SetFontSize(15);
  text->SetBold(true);
  text->SetColor(1.0, 1.0, 0.6);
  text->SetShadow(true);
  text->SetJustificationToLeft();
  text->SetVerticalJustificationToBottom();
}

void AddTitle(vtkRenderer* renderer, const char* title)
{
  vtkNew<vtkTextActor> text;
  text->SetInput(title);
  text->GetTextProperty()->SetFontSize(18);
  text->GetTextProperty()->SetColor(1, 1, 1);
  // The position in pixels within its renderer: 32 pixels below the top of the 560-pixel picture.
  text->SetPosition(12, PictureHeight - 32);
  renderer->AddViewProp(text);
}

// A view of the whole path looking along a direction, up being up.
void LookAlong(vtkRenderer* renderer, const double direction[3], const double up[3])
{
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->SetFocalPoint(0, 0, 0);
  // The camera is placed at minus direction from the origin, looking along direction. ResetCamera
  // then moves it along that line to frame every visible prop while keeping the direction.
  camera->SetPosition(-direction[0], -direction[1], -direction[2]);
  camera->SetViewUp(up[0], up[1], up[2]);
  renderer->ResetCamera();
}
} // namespace

//------------------------------------------------------------------------------
PathPicture::PathPicture(const PathAnalysis& analysis)
  : Scene(new Parts)
{
  Parts* scene = this->Scene.get();
  BuildPath(*scene, analysis);
  BuildKeyFrames(*scene, analysis);
  // A single 2D actor draws the labels in both views through the shared label mapper.
  this->Labels->SetMapper(scene->LabelMapper);

  UseXDisplay(this->Window);
  // The window renders into an off-screen buffer and is never shown.
  this->Window->SetOffScreenRendering(1);
  this->Window->SetSize(PictureWidth, PictureHeight);
  this->Window->SetMultiSamples(0);

  vtkNew<vtkRenderer> side, above, bar;
  // The two views share the width: 0.46 of 1280 is about 589 pixels each, which leaves about 102
  // pixels for the colour bar.
  side->SetViewport(0, 0, 0.46, 1);
  above->SetViewport(0.46, 0, 0.92, 1);
  bar->SetViewport(0.92, 0, 1, 1);
  for (vtkRenderer* renderer : { side.Get(), above.Get(), bar.Get() })
  {
    renderer->SetBackground(Water[0], Water[1], Water[2]);
    this->Window->AddRenderer(renderer);
  }
  // The bar's renderer gets only the scalar bar.
  for (vtkRenderer* renderer : { side.Get(), above.Get() })
  {
    renderer->AddActor(scene->TubeActor);
    renderer->AddActor(scene->MarkerActor);
    renderer->AddViewProp(this->Labels);
  }
  double direction[3];
  for (int i = 0; i < 3; ++i)
  {
    // The direction from the programs' camera position to its focal point, so the left view shares
    // that camera's angle.
    direction[i] = fishscene::CameraFocalPoint[i] - fishscene::CameraPosition[i];
  }
  LookAlong(side, direction, fishscene::CameraViewUp);
  const double down[3] = { 0, 0, -1 };
  const double north[3] = { 0, 1, 0 };
  // The camera looks straight down the z axis, with +y at the top of the view.
  LookAlong(above, down, north);
  AddTitle(side, "As the programs' camera sees it");
  AddTitle(above, "From above (+y up)");

  vtkNew<vtkScalarBarActor> colours;
  colours->SetLookupTable(scene->Speeds);
  colours->SetTitle("speed");
  colours->SetNumberOfLabels(5);
  // The bar is placed in fractions of its viewport: 10% in and 8% up, 80% wide and 84% tall.
  colours->GetPositionCoordinate()->SetValue(0.1, 0.08);
  colours->SetWidth(0.8);
  colours->SetHeight(0.84);
  bar->AddViewProp(colours);
}

//------------------------------------------------------------------------------
PathPicture::~PathPicture() = default;

//------------------------------------------------------------------------------
void PathPicture::SetLabelsVisible(bool visible)
{
  this->Labels->SetVisibility(visible);
}

//------------------------------------------------------------------------------
bool PathPicture::WritePng(const std::string& fileName, std::string& error)
{
  // Renders first so the written pixels match the current scene, for example after
  // SetLabelsVisible.
  this->Window->Render();
  return WriteWindowPng(this->Window, fileName, error);
}
