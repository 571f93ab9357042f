/*=========================================================================

  Program:   Fish animation programs
  Module:    SceneCapture.h

=========================================================================*/
/**
 * The animation taken from the program's own objects, for the glTF file and
 * the web page: the program's code runs (RunFishProgram) for the request's
 * cycles into a window that is never shown, without drawing the animation
 * frames and without the interaction.
 *
 * Once the scene is built, the fish is taken through the program's own
 * pipeline: with the pose set aside and the bend at amplitude 0 and then 1,
 * the program's two thresholds give the textured body and the coloured parts
 * in the fish's own frame, at rest and bent; the coloured parts take the
 * colours the program's mapper gives their cells; the body takes the skin
 * the program's texture holds (PictureEncoding.h). The path's tube (made
 * again round as few of its samples as keep its look) and keyframe markers
 * (one sphere, shown at each keyframe), where the program shows them, the
 * scene camera and the picture behind are taken as the program made them.
 * Then every frame's pose and amplitude is read from the program's pose
 * transform and bend as the program sets them, each cycle sampled to loop
 * without a held frame unless the request asks for the program's exact
 * frames, and a closing key, one frame after the last, repeats the first
 * frame, where the next cycle starts, so that a player looping the
 * animation moves through the seam at an even pace.
 */

#ifndef SceneCapture_h
#define SceneCapture_h

#include "GltfAnimation.h"
#include "PictureEncoding.h"
#include "RecordingRequest.h"
#include "ViewerPage.h"

#include <csignal>
#include <string>

struct FishSceneParts;
class vtkShapeTransform;
class vtkTransform;

class SceneCapture
{
public:
  /**
   * skinFileStem: where a .gltf file keeps the skin beside itself, without
   * the extension its encoding gives; empty to keep it in the buffer. interruption is the signal
   * handlers' flag: once set, the capture stops after the frame it is at.
   */
  SceneCapture(const RecordingRequest& request, GltfAnimation& animation,
    const std::string& skinFileStem, const volatile std::sig_atomic_t& interruption);
  SceneCapture(const SceneCapture&) = delete;
  SceneCapture& operator=(const SceneCapture&) = delete;

  /**
   * Runs the program; returns its status.
   */
  int Run();

  /**
   * Whether every frame was taken.
   */
  bool Complete() const { return this->Frames > 0 && this->Taken == this->Frames; }
  int GetFrames() const { return this->Frames; }
  bool HasSkin() const { return !this->Skin.Bytes.empty(); }
  const GltfSkin& GetSkin() const { return this->Skin; }
  // How the skin was encoded: a JPEG's quality and its distance from the
  // bitmap.
  const EncodedPicture& GetSkinEncoding() const { return this->SkinEncoding; }
  const PagePicture& GetPicture() const { return this->Picture; }

private:
  void TakeScene(const FishSceneParts& parts);
  void TakeFish(const FishSceneParts& parts);
  void TakeSkin(const FishSceneParts& parts);
  void TakePath(const FishSceneParts& parts);
  void TakeCamera(const FishSceneParts& parts);
  void TakePicture(const FishSceneParts& parts);
  bool TakeFrame(int frame, int frames);

  const RecordingRequest& Request;
  GltfAnimation& Animation;
  const volatile std::sig_atomic_t& Interruption;
  const std::string SkinFileStem;
  // The program's pose and bend, read at every frame.
  vtkTransform* Pose = nullptr;
  vtkShapeTransform* Bend = nullptr;
  // The fish's size against its own, a factor of the pose's matrix.
  double FishScale = 1;
  struct Key
  {
    double Position[3];
    double Rotation[4];
    float Amplitude;
  } First = {};
  GltfSkin Skin;
  EncodedPicture SkinEncoding;
  PagePicture Picture;
  double ModelTurnsInverse[3][3];
  int Frames = 0;
  int Taken = 0;
};

#endif
