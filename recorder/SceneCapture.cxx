/*=========================================================================

  Program:   Fish animation programs
  Module:    SceneCapture.cxx

=========================================================================*/
#include "SceneCapture.h"

#include "FishModel.h"
#include "FishSceneSettings.h"
#include "NameText.h"
#include "PictureEncoding.h"
#include "vtkShapeTransform.h"

#include "vtkActor.h"
#include "vtkCamera.h"
#include "vtkCell.h"
#include "vtkCellArray.h"
#include "vtkDataArray.h"
#include "vtkGlyph3D.h"
#include "vtkIdList.h"
#include "vtkImageActor.h"
#include "vtkImageData.h"
#include "vtkLine.h"
#include "vtkMapper.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkProperty.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkTexture.h"
#include "vtkThreshold.h"
#include "vtkTransform.h"
#include "vtkTriangleFilter.h"
#include "vtkTubeFilter.h"
#include "vtkUnsignedCharArray.h"
#include "vtkUnstructuredGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <tuple>

namespace
{
// The picture behind, a photograph that only the page shows, as a JPEG of
// good quality.
constexpr int PictureQuality = 90;
// The path's tube is stored with as few of its samples as keep every
// dropped one within this share of the tube's radius from the tube's axis:
// no one sees the difference, and the tube takes a fraction of the room.
constexpr double TubeSagShare = 0.25;

//------------------------------------------------------------------------------
void Say(const std::string& text)
{
  std::fprintf(stderr, "pelagrin-record: %s\n", PrintableText(text).c_str());
}

//------------------------------------------------------------------------------
void AppendPoint(std::vector<float>& to, const double p[3])
{
  to.insert(
    to.end(), { static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]) });
}

//------------------------------------------------------------------------------
// Calls corner(cell, point) for the three corners of each triangle of a data
// set's surface cells, in order; a polygon or a strip is cut into
// triangles.
template <typename Corner>
void ForEachCorner(vtkDataSet* data, Corner corner)
{
  vtkNew<vtkIdList> ids;
  vtkNew<vtkPoints> corners;
  for (vtkIdType c = 0; c < data->GetNumberOfCells(); ++c)
  {
    vtkCell* cell = data->GetCell(c);
    if (cell->GetCellDimension() != 2 || !cell->Triangulate(0, ids, corners))
    {
      continue;
    }
    for (vtkIdType k = 0; k + 2 < ids->GetNumberOfIds(); k += 3)
    {
      for (int i = 0; i < 3; ++i)
      {
        corner(c, ids->GetId(k + i));
      }
    }
  }
}

//------------------------------------------------------------------------------
// The triangles of a data set's surface cells, as the ids of their points.
std::vector<std::uint32_t> TrianglesOf(vtkDataSet* data)
{
  std::vector<std::uint32_t> triangles;
  ForEachCorner(data,
    [&triangles](vtkIdType, vtkIdType point)
    { triangles.push_back(static_cast<std::uint32_t>(point)); });
  return triangles;
}

//------------------------------------------------------------------------------
// One part of the fish as the program's threshold gives it, taken at rest
// and bent at amplitude 1: the same cells, so the same points in the same
// order.
struct FishPart
{
  vtkSmartPointer<vtkUnstructuredGrid> Rest;
  vtkSmartPointer<vtkPoints> Bent;
};

FishPart TakePart(vtkThreshold* part)
{
  FishPart taken;
  taken.Rest = vtkSmartPointer<vtkUnstructuredGrid>::New();
  taken.Rest->DeepCopy(part->GetOutput());
  return taken;
}

void TakeBent(vtkThreshold* part, FishPart& taken)
{
  taken.Bent = vtkSmartPointer<vtkPoints>::New();
  taken.Bent->DeepCopy(part->GetOutput()->GetPoints());
}

//------------------------------------------------------------------------------
// Points at rest and the bend at amplitude 1 (bent minus rest), by point.
void TakeShape(const FishPart& part, GltfSurface& surface)
{
  vtkPoints* rest = part.Rest->GetPoints();
  const vtkIdType count = rest ? rest->GetNumberOfPoints() : 0;
  for (vtkIdType i = 0; i < count; ++i)
  {
    double p[3];
    double q[3];
    rest->GetPoint(i, p);
    part.Bent->GetPoint(i, q);
    const double bend[3] = { q[0] - p[0], q[1] - p[1], q[2] - p[2] };
    AppendPoint(surface.Points, p);
    AppendPoint(surface.Bend, bend);
  }
}

//------------------------------------------------------------------------------
// The body: its points with the skin's texture coordinates (when it has its
// skin), and its triangles.
GltfSurface BodySurface(const FishPart& part, bool skin)
{
  GltfSurface surface;
  if (part.Rest->GetNumberOfCells() == 0)
  {
    return surface;
  }
  TakeShape(part, surface);
  vtkDataArray* st = part.Rest->GetPointData()->GetTCoords();
  if (skin && st)
  {
    for (vtkIdType i = 0; i < st->GetNumberOfTuples(); ++i)
    {
      surface.TexCoords.push_back(static_cast<float>(st->GetComponent(i, 0)));
      surface.TexCoords.push_back(static_cast<float>(st->GetComponent(i, 1)));
    }
  }
  surface.Triangles = TrianglesOf(part.Rest);
  return surface;
}

//------------------------------------------------------------------------------
// The coloured parts in the colours the program's mapper gives them, one a
// cell (or a point) as it draws them. glTF colours vertices, so a point
// shared by cells of different colours becomes a vertex for each colour.
GltfSurface ColouredSurface(const FishPart& part, vtkMapper* mapper, const double plain[3])
{
  GltfSurface whole;
  if (part.Rest->GetNumberOfCells() == 0)
  {
    return whole;
  }
  TakeShape(part, whole);
  int byCell = 0;
  vtkUnsignedCharArray* colours = mapper->MapScalars(part.Rest, 1.0, byCell);
  const auto colourOf = [&](vtkIdType cell, vtkIdType point)
  {
    std::array<unsigned char, 3> rgb;
    for (int k = 0; k < 3; ++k)
    {
      rgb[k] = colours
        ? colours->GetValue(colours->GetNumberOfComponents() * (byCell ? cell : point) + k)
        : static_cast<unsigned char>(std::lround(255 * plain[k]));
    }
    return rgb;
  };

  GltfSurface surface;
  std::map<std::tuple<vtkIdType, std::array<unsigned char, 3>>, std::uint32_t> vertices;
  ForEachCorner(part.Rest,
    [&](vtkIdType cell, vtkIdType point)
    {
      const std::array<unsigned char, 3> rgb = colourOf(cell, point);
      const auto found = vertices.emplace(
        std::make_tuple(point, rgb), static_cast<std::uint32_t>(surface.VertexCount()));
      if (found.second)
      {
        for (int axis = 0; axis < 3; ++axis)
        {
          surface.Points.push_back(whole.Points[3 * point + axis]);
          surface.Bend.push_back(whole.Bend[3 * point + axis]);
          surface.Colours.push_back(rgb[axis] / 255.0f);
        }
      }
      surface.Triangles.push_back(found.first->second);
    });
  return surface;
}

//------------------------------------------------------------------------------
// A still mesh: triangles, with its normals where it has them.
GltfSurface StillSurface(vtkDataSet* data)
{
  GltfSurface surface;
  vtkNew<vtkTriangleFilter> triangles;
  triangles->SetInputData(data);
  triangles->PassLinesOff();
  triangles->PassVertsOff();
  triangles->Update();
  vtkPolyData* mesh = triangles->GetOutput();
  if (mesh->GetNumberOfPolys() == 0)
  {
    return surface;
  }
  vtkDataArray* normals = mesh->GetPointData()->GetNormals();
  for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
  {
    AppendPoint(surface.Points, mesh->GetPoint(i));
    if (normals)
    {
      double n[3];
      normals->GetTuple(i, n);
      if (vtkMath::Normalize(n) == 0)
      {
        n[2] = 1;
      }
      AppendPoint(surface.Normals, n);
    }
  }
  surface.Triangles = TrianglesOf(mesh);
  return surface;
}

//------------------------------------------------------------------------------
// The indices of the points of a polyline to keep so that every point left
// out lies within tolerance of the segment between the kept ones around it;
// the ends are kept.
std::vector<vtkIdType> PointsToKeep(vtkPoints* points, vtkIdList* line, double tolerance)
{
  const vtkIdType count = line->GetNumberOfIds();
  std::vector<vtkIdType> kept;
  if (count == 0)
  {
    return kept;
  }
  const auto within = [&](vtkIdType from, vtkIdType to)
  {
    double a[3];
    double b[3];
    points->GetPoint(line->GetId(from), a);
    points->GetPoint(line->GetId(to), b);
    for (vtkIdType k = from + 1; k < to; ++k)
    {
      double p[3];
      double t;
      double closest[3];
      points->GetPoint(line->GetId(k), p);
      if (vtkLine::DistanceToLine(p, a, b, t, closest) > tolerance * tolerance)
      {
        return false;
      }
    }
    return true;
  };
  vtkIdType from = 0;
  kept.push_back(line->GetId(0));
  while (from + 1 < count)
  {
    vtkIdType to = from + 1;
    while (to + 1 < count && within(from, to + 1))
    {
      ++to;
    }
    kept.push_back(line->GetId(to));
    from = to;
  }
  return kept;
}

//------------------------------------------------------------------------------
// The program's tube made again, with its own settings, round its path with
// no more samples than the tube's look needs (TubeSagShare).
vtkSmartPointer<vtkPolyData> LeanTube(vtkTubeFilter* tube)
{
  tube->Update();
  vtkPolyData* path = vtkPolyData::SafeDownCast(tube->GetInput());
  vtkNew<vtkCellArray> lines;
  vtkNew<vtkIdList> line;
  vtkCellArray* pathLines = path->GetLines();
  for (pathLines->InitTraversal(); pathLines->GetNextCell(line);)
  {
    const std::vector<vtkIdType> kept =
      PointsToKeep(path->GetPoints(), line, TubeSagShare * tube->GetRadius());
    lines->InsertNextCell(static_cast<vtkIdType>(kept.size()), kept.data());
  }
  vtkNew<vtkPolyData> lean;
  lean->SetPoints(path->GetPoints());
  lean->SetLines(lines);
  vtkNew<vtkTubeFilter> leanTube;
  leanTube->SetInputData(lean);
  leanTube->SetRadius(tube->GetRadius());
  leanTube->SetNumberOfSides(tube->GetNumberOfSides());
  leanTube->SetCapping(tube->GetCapping());
  leanTube->SetSidesShareVertices(tube->GetSidesShareVertices());
  leanTube->Update();
  vtkSmartPointer<vtkPolyData> made = leanTube->GetOutput();
  return made;
}

//------------------------------------------------------------------------------
// VTK's Phong highlight of a specular power as glTF's roughness: the
// roughness whose highlight is about as wide; matte without a highlight.
double RoughnessOf(vtkProperty* property)
{
  if (property->GetSpecular() <= 0)
  {
    return 1.0;
  }
  return std::pow(2.0 / (property->GetSpecularPower() + 2.0), 0.25);
}

//------------------------------------------------------------------------------
// Where the window's pixel (x, y) looks onto the picture's plane z = 0.
bool OnPicturePlane(vtkRenderer* renderer, double x, double y, double onPlane[2])
{
  double ends[2][4];
  for (int depth = 0; depth < 2; ++depth)
  {
    renderer->SetDisplayPoint(x, y, depth);
    renderer->DisplayToWorld();
    renderer->GetWorldPoint(ends[depth]);
    if (ends[depth][3] == 0)
    {
      return false;
    }
    for (int k = 0; k < 3; ++k)
    {
      ends[depth][k] /= ends[depth][3];
    }
  }
  const double along = ends[1][2] - ends[0][2];
  if (std::abs(along) < 1e-12)
  {
    return false;
  }
  const double s = -ends[0][2] / along;
  onPlane[0] = ends[0][0] + s * (ends[1][0] - ends[0][0]);
  onPlane[1] = ends[0][1] + s * (ends[1][1] - ends[0][1]);
  return true;
}

//------------------------------------------------------------------------------
// The rotation of the fixed model turns, as a 3 x 3 matrix.
void ModelTurns(double turns[3][3])
{
  vtkNew<vtkTransform> transform;
  fishscene::AppendModelTurns(transform);
  vtkMatrix4x4* matrix = transform->GetMatrix();
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      turns[i][j] = matrix->GetElement(i, j);
    }
  }
}
} // namespace

//------------------------------------------------------------------------------
SceneCapture::SceneCapture(const RecordingRequest& request, GltfAnimation& animation,
  const std::string& skinFileStem, const volatile std::sig_atomic_t& interruption)
  : Request(request)
  , Animation(animation)
  , Interruption(interruption)
  , SkinFileStem(skinFileStem)
{
  double turns[3][3];
  ModelTurns(turns);
  vtkMath::Transpose3x3(turns, this->ModelTurnsInverse);
}

//------------------------------------------------------------------------------
int SceneCapture::Run()
{
  FishProgramRun run;
  run.Cycles = this->Request.Cycles;
  run.Interact = false;
  run.OffScreen = true;
  run.RenderFrames = false;
  run.SeamlessLoop = !this->Request.ExactFrames;
  run.BeforeAnimation = [this](const FishSceneParts& parts) { this->TakeScene(parts); };
  run.AfterFrame = [this](vtkRenderWindow*, int frame, int frames)
  { return this->TakeFrame(frame, frames); };
  return RunFishProgram(*this->Request.Constants, run);
}

//------------------------------------------------------------------------------
void SceneCapture::TakeScene(const FishSceneParts& parts)
{
  this->Pose = parts.Fish->GetPoseTransform();
  this->Bend = parts.Fish->GetShapeTransform();
  this->FishScale = parts.FishScale;
  this->TakeSkin(parts);
  this->TakeFish(parts);
  if (parts.PathShown)
  {
    this->TakePath(parts);
  }
  this->TakeCamera(parts);
  if (this->Request.Format == RecordingFormat::Html)
  {
    this->TakePicture(parts);
  }
}

//------------------------------------------------------------------------------
// The picture the program's texture holds, unless the program draws the
// fish without it.
void SceneCapture::TakeSkin(const FishSceneParts& parts)
{
  vtkTexture* texture = parts.Fish->GetTexturedActor()->GetTexture();
  vtkImageData* picture = nullptr;
  if (texture)
  {
    texture->GetInputAlgorithm()->Update();
    picture = texture->GetInput();
  }
  this->SkinEncoding = EncodeSkin(picture, this->Request.LosslessSkin);
  if (!this->SkinEncoding.Bytes.empty())
  {
    this->Skin.Bytes = this->SkinEncoding.Bytes;
    this->Skin.MimeType = this->SkinEncoding.MimeType;
    this->Skin.Interpolate = texture->GetInterpolate() != 0;
    this->Skin.Repeat = texture->GetRepeat() != 0;
    if (!this->SkinFileStem.empty())
    {
      this->Skin.FileName =
        this->SkinFileStem + (this->Skin.MimeType == "image/jpeg" ? ".jpg" : ".png");
    }
  }
  if (this->Skin.Bytes.empty())
  {
    Say("the fish has no skin to export (\"fish.bmp\" cannot be used): the body is exported "
        "without its texture");
  }
}

//------------------------------------------------------------------------------
// The program's thresholds, run with the pose set aside (identity) at
// amplitudes 0 and 1; the program's pose and amplitude are put back after.
void SceneCapture::TakeFish(const FishSceneParts& parts)
{
  FishModel& fish = *parts.Fish;
  vtkNew<vtkMatrix4x4> pose;
  pose->DeepCopy(this->Pose->GetMatrix());
  const float amplitude = this->Bend->GetAmplitude();

  this->Pose->Identity();
  this->Bend->SetAmplitude(0.0f);
  fish.GetTexturedPart()->Update();
  fish.GetColouredPart()->Update();
  FishPart body = TakePart(fish.GetTexturedPart());
  FishPart coloured = TakePart(fish.GetColouredPart());
  this->Bend->SetAmplitude(1.0f);
  fish.GetTexturedPart()->Update();
  fish.GetColouredPart()->Update();
  TakeBent(fish.GetTexturedPart(), body);
  TakeBent(fish.GetColouredPart(), coloured);

  this->Pose->SetMatrix(pose);
  this->Bend->SetAmplitude(amplitude);

  double bodyColour[3];
  fish.GetTexturedActor()->GetProperty()->GetDiffuseColor(bodyColour);
  double plain[3];
  fish.GetColouredActor()->GetProperty()->GetDiffuseColor(plain);
  double turns[3][3];
  vtkMath::Transpose3x3(this->ModelTurnsInverse, turns);
  double turnsQuaternion[4];
  vtkMath::Matrix3x3ToQuaternion(turns, turnsQuaternion);
  this->Animation.SetFish(BodySurface(body, this->HasSkin()),
    ColouredSurface(coloured, fish.GetColouredActor()->GetMapper(), plain),
    this->HasSkin() ? &this->Skin : nullptr, bodyColour, turnsQuaternion, this->FishScale);
}

//------------------------------------------------------------------------------
// The tube, made again round fewer of the path's samples; the keyframe
// markers as one sphere, the glyphs' source, shown at each keyframe (the
// program's glyphs neither scale nor turn it: their points carry no scalars
// and no vectors).
void SceneCapture::TakePath(const FishSceneParts& parts)
{
  vtkProperty* tube = parts.Tube->GetProperty();
  this->Animation.AddStill("path",
    StillSurface(
      LeanTube(vtkTubeFilter::SafeDownCast(parts.Tube->GetMapper()->GetInputAlgorithm()))),
    tube->GetDiffuseColor(), RoughnessOf(tube));

  auto* glyphs = vtkGlyph3D::SafeDownCast(parts.Markers->GetMapper()->GetInputAlgorithm());
  glyphs->Update();
  vtkDataSet* keyFrames = vtkDataSet::SafeDownCast(glyphs->GetInput());
  std::vector<std::array<double, 3>> places(keyFrames->GetNumberOfPoints());
  for (vtkIdType i = 0; i < keyFrames->GetNumberOfPoints(); ++i)
  {
    keyFrames->GetPoint(i, places[i].data());
  }
  vtkProperty* markers = parts.Markers->GetProperty();
  this->Animation.AddStill("keyframes", StillSurface(glyphs->GetSource(0)),
    markers->GetDiffuseColor(), RoughnessOf(markers), places);
}

//------------------------------------------------------------------------------
void SceneCapture::TakeCamera(const FishSceneParts& parts)
{
  vtkCamera* source = parts.SceneRenderer->GetActiveCamera();
  GltfCamera camera;
  source->GetPosition(camera.Position);
  source->GetFocalPoint(camera.FocalPoint);
  source->GetViewUp(camera.ViewUp);
  camera.ViewAngle = source->GetViewAngle();
  const int* size = parts.Window->GetSize();
  camera.AspectRatio = static_cast<double>(size[0]) / size[1];
  source->GetClippingRange(camera.ClippingRange);
  this->Animation.SetCamera(camera);
}

//------------------------------------------------------------------------------
// The picture behind the scene, and the part of it between the window's
// corners, in the picture's pixels from its top left (pixel i's middle,
// where VTK shows it at x = i, is i + 0.5 from the left edge).
void SceneCapture::TakePicture(const FishSceneParts& parts)
{
  vtkImageData* picture = parts.Background->GetInput();
  if (!HasPixels(picture))
  {
    return;
  }
  const int* size = parts.Window->GetSize();
  double lowerLeft[2];
  double upperRight[2];
  if (!OnPicturePlane(parts.BackgroundRenderer, 0, 0, lowerLeft) ||
    !OnPicturePlane(parts.BackgroundRenderer, size[0], size[1], upperRight))
  {
    return;
  }
  const double* origin = picture->GetOrigin();
  const double* spacing = picture->GetSpacing();
  const int height = picture->GetDimensions()[1];
  const auto column = [&](double x) { return (x - origin[0]) / spacing[0] + 0.5; };
  const auto row = [&](double y) { return height - ((y - origin[1]) / spacing[1] + 0.5); };
  this->Picture.Visible[0] = column(lowerLeft[0]);
  this->Picture.Visible[1] = row(upperRight[1]);
  this->Picture.Visible[2] = column(upperRight[0]);
  this->Picture.Visible[3] = row(lowerLeft[1]);

  this->Picture.Jpeg = EncodeJpeg(picture, PictureQuality).Bytes;
}

//------------------------------------------------------------------------------
// The pose as the program set it: its matrix is the translation, the pose's
// rotation, the fixed model turns and the fish's scale; the turns and the
// scale are taken off the rotation (the fish's node keeps the scale).
bool SceneCapture::TakeFrame(int frame, int frames)
{
  if (this->Interruption || !this->Pose)
  {
    return false;
  }
  vtkMatrix4x4* matrix = this->Pose->GetMatrix();
  double turned[3][3];
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      turned[i][j] = matrix->GetElement(i, j) / this->FishScale;
    }
  }
  double rotation[3][3];
  vtkMath::Multiply3x3(turned, this->ModelTurnsInverse, rotation);
  double quaternion[4];
  vtkMath::Matrix3x3ToQuaternion(rotation, quaternion);
  const double position[3] = { matrix->GetElement(0, 3), matrix->GetElement(1, 3),
    matrix->GetElement(2, 3) };
  const float amplitude = this->Bend->GetAmplitude();
  this->Animation.AddKey(position, quaternion, amplitude);
  if (frame == 0)
  {
    std::copy(position, position + 3, this->First.Position);
    std::copy(quaternion, quaternion + 4, this->First.Rotation);
    this->First.Amplitude = amplitude;
  }
  this->Frames = frames;
  ++this->Taken;
  // An open path's animation ends at its last frame and plays again from
  // the start.
  if (this->Taken == frames && !this->Request.Path.Path.Open)
  {
    // The next cycle starts where the first frame stood.
    this->Animation.AddKey(this->First.Position, this->First.Rotation, this->First.Amplitude);
  }
  return true;
}
