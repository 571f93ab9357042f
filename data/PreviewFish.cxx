/*=========================================================================

  Program:   Pelagrin data generator
  Module:    PreviewFish.cxx

=========================================================================*/
// preview_fish <data-dir> <png-prefix>
//
// Renders the generated fish the way the programs show it, for looking at
// the data: the cylindrical skin mapping, the bend of the deformation data
// at a given amplitude, the pose of a trajectory frame, the split into
// textured body and coloured parts, the scene camera and the underwater
// picture behind. Writes one PNG per view, named <png-prefix>-<view>.png:
// the figure-eight program's view at two poses and amplitudes 0 and 10/11,
// close-ups from the side, above, below and in front, and the background
// alone.
//
// The fish is the programs' own FishModel (their reader of the deformation
// data, their bend, pose, split and skin); the camera and the model turns
// are the programs' settings, so what the preview shows is what the
// programs draw.

#include "FishModel.h"
#include "FishProgramTable.h"
#include "FishSceneSettings.h"
#include "ReplaceFile.h"
#include "XDisplay.h"
#include "vtkShapeTransform.h"

#include <vtkBMPReader.h>
#include <vtkCamera.h>
#include <vtkImageActor.h>
#include <vtkImageMapper3D.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include <cstdio>
#include <string>

namespace
{

struct View
{
  const char* Name;
  double Position[3];
  double AngleDegrees;
  float Amplitude;
  enum
  {
    Program,
    Side,
    Above,
    Below,
    Front
  } Camera;
};

void SetCloseCamera(vtkCamera* camera, const View& view)
{
  const double* p = view.Position;
  camera->SetFocalPoint(p[0] + 0.2, p[1], p[2]);
  camera->SetViewAngle(30.0);
  switch (view.Camera)
  {
    case View::Side:
      camera->SetPosition(p[0] + 0.2, p[1] - 3.2, p[2] + 0.4);
      camera->SetViewUp(0, 0, 1);
      break;
    case View::Above:
      camera->SetPosition(p[0] + 0.2, p[1], p[2] + 3.2);
      camera->SetViewUp(0, 1, 0);
      break;
    case View::Below:
      camera->SetPosition(p[0] + 0.2, p[1], p[2] - 3.2);
      camera->SetViewUp(0, 1, 0);
      break;
    default:
      camera->SetFocalPoint(p[0], p[1], p[2]);
      camera->SetPosition(p[0] + 2.5, p[1] - 1.2, p[2] + 0.6);
      camera->SetViewUp(0, 0, 1);
      break;
  }
  camera->SetClippingRange(0.5, 20.0);
}

void SetPose(vtkTransform* pose, const View& view)
{
  pose->Identity();
  pose->Translate(view.Position);
  pose->RotateWXYZ(view.AngleDegrees, 0, 0, 1);
  fishscene::AppendModelTurns(pose);
}

// The window's picture as a PNG file, written through the room for files.
void Screenshot(vtkRenderWindow* window, const std::string& path)
{
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->ReadFrontBufferOff();
  vtkNew<vtkPNGWriter> png;
  png->SetInputConnection(grab->GetOutputPort());
  png->WriteToMemoryOn();
  png->Write();
  vtkUnsignedCharArray* bytes = png->GetResult();
  std::string error;
  const bool written = bytes &&
    ReplaceFile(path,
      std::string(reinterpret_cast<const char*>(bytes->GetPointer(0)),
        static_cast<std::size_t>(bytes->GetNumberOfValues())),
      false, error);
  std::printf("%s\n", written ? path.c_str() : error.c_str());
}

// A wrong command line: the usage, and status 2.
int Usage()
{
  std::fprintf(stderr, "usage: preview_fish <data-dir> <png-prefix>\n");
  return 2;
}
} // namespace

int main(int argc, char* argv[])
{
  XDisplayScope display;
  if (argc != 3)
  {
    return Usage();
  }
  const std::string directory = std::string(argv[1]) + "/";
  const std::string prefix = argv[2];

  // The programs' own fish: their reader of the deformation data, their
  // bend, pose, split and skin.
  FishModel fish(directory);
  if (fish.ReadDeformationData() != DeformationDataOutcome::Configured)
  {
    std::fprintf(stderr, "preview_fish: the fish stays straight\n");
  }
  if (!fish.BuildParts())
  {
    return 1;
  }
  vtkShapeTransform* shape = fish.GetShapeTransform();
  vtkTransform* pose = fish.GetPoseTransform();

  vtkNew<vtkBMPReader> backgroundReader;
  backgroundReader->SetFileName((directory + fishbody::BackgroundFileName).c_str());
  vtkNew<vtkImageActor> backgroundActor;
  backgroundActor->SetInterpolate(1);
  backgroundActor->GetMapper()->SetInputConnection(backgroundReader->GetOutputPort());

  vtkNew<vtkRenderer> background;
  background->AddViewProp(backgroundActor);
  background->SetLayer(0);
  vtkNew<vtkRenderer> scene;
  scene->SetLayer(1);
  vtkNew<vtkRenderWindow> window;
  UseXDisplay(window);
  window->SetOffScreenRendering(1);
  window->SetNumberOfLayers(2);
  window->AddRenderer(background);
  window->AddRenderer(scene);
  window->SetSize(PelagrinEight.WindowWidth, PelagrinEight.WindowHeight);
  window->Render();
  fishscene::DollyBackgroundCamera(background->GetActiveCamera());
  Screenshot(window, prefix + "-background.png");

  fish.AddActorsTo(scene);
  window->Render();

  const float widest = 10.0f / 11.0f;
  const View views[] = {
    { "eight-start", { -2, -2, 0 }, 0.0, 0.0, View::Program },
    { "eight-start-bent", { -2, -2, 0 }, 0.0, widest, View::Program },
    { "centre-turned", { 0, 0, 0 }, 90.0, 0.0, View::Program },
    { "centre-turned-bent", { 0, 0, 0 }, 90.0, widest, View::Program },
    { "side", { 0, 0, 0 }, 0.0, 0.0, View::Side },
    { "side-bent", { 0, 0, 0 }, 0.0, widest, View::Side },
    { "above", { 0, 0, 0 }, 0.0, 0.0, View::Above },
    { "above-bent", { 0, 0, 0 }, 0.0, widest, View::Above },
    { "below", { 0, 0, 0 }, 0.0, 0.0, View::Below },
    { "front", { 0, 0, 0 }, 0.0, widest, View::Front },
  };
  vtkNew<vtkCamera> programCamera;
  fishscene::PlaceSceneCamera(programCamera, PelagrinEight.CameraZoom);
  for (const View& view : views)
  {
    vtkCamera* camera = scene->GetActiveCamera();
    if (view.Camera == View::Program)
    {
      camera->DeepCopy(programCamera);
    }
    else
    {
      SetCloseCamera(camera, view);
    }
    shape->SetAmplitude(view.Amplitude);
    SetPose(pose, view);
    window->Render();
    Screenshot(window, prefix + "-" + view.Name + ".png");
  }
  return 0;
}
