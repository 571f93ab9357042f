/*=========================================================================

  Program:   Fish animation programs
  Module:    GltfAnimation.h

=========================================================================*/
/**
 * The fish's animation as a glTF 2.0 model, built from what the program
 * draws:
 *
 * - a root node that turns the scene's +z (its up axis) to glTF's +y;
 * - under it the fish's pose node, whose translation and rotation are
 *   animated, one key per frame; under that a node with the fixed turns that
 *   stand the model up in the path's frame, holding the fish's mesh: the
 *   textured body and the coloured parts, two primitives that share one morph
 *   target, the bend at amplitude 1, whose weight is animated with the
 *   frame's amplitude;
 * - still meshes (the path's tube and keyframe markers), the scene camera,
 *   and one animation whose keys are the frames' times at a frame rate.
 *
 * Colours come as VTK draws them (sRGB display values from 0 to 1) and are
 * stored linear, as glTF's factors and vertex colours are; every material is
 * double sided, as VTK draws both sides of a surface. Surfaces without
 * normals are drawn flat, by VTK and by glTF's readers alike.
 */

#ifndef GltfAnimation_h
#define GltfAnimation_h

#include "GltfAccessors.h"

#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/**
 * A triangle mesh: per vertex a position and, where given, a normal, VTK's
 * texture coordinates (s, t; t counts up from the picture's bottom row), a
 * colour and the displacement at morph weight 1; three vertex indices a
 * triangle.
 */
struct GltfSurface
{
  std::vector<float> Points;
  std::vector<float> Normals;
  std::vector<float> TexCoords;
  std::vector<float> Colours;
  std::vector<float> Bend;
  std::vector<std::uint32_t> Triangles;

  std::size_t VertexCount() const { return this->Points.size() / 3; }
  bool Empty() const { return this->Triangles.empty(); }
};

/**
 * The picture wrapped round the fish's body, encoded as PNG or JPEG
 * (MimeType "image/png" or "image/jpeg"), with VTK's texture settings.
 * FileName, when given, is where a .gltf file finds it beside itself;
 * otherwise the picture goes into the buffer.
 */
struct GltfSkin
{
  std::vector<unsigned char> Bytes;
  std::string MimeType;
  bool Interpolate = false;
  bool Repeat = true;
  std::string FileName;
};

/**
 * A perspective camera as VTK gives it: where it stands, what it looks at,
 * which way is up, its vertical view angle in degrees, the width of its
 * picture over the height, and its clipping range.
 */
struct GltfCamera
{
  double Position[3];
  double FocalPoint[3];
  double ViewUp[3];
  double ViewAngle;
  double AspectRatio;
  double ClippingRange[2];
};

class GltfAnimation
{
public:
  /**
   * name: the scene's name (the program's, or the keyframe file's).
   */
  explicit GltfAnimation(const std::string& name);
  GltfAnimation(const GltfAnimation&) = delete;
  GltfAnimation& operator=(const GltfAnimation&) = delete;

  /**
   * The fish in its own frame: its body (textured with skin, when given,
   * otherwise in bodyColour) and its coloured parts (vertex colours); either
   * may be empty. modelTurns (w, x, y, z) stands the model up in the pose's
   * frame; scale sizes it there (1: its own size).
   */
  void SetFish(const GltfSurface& body, const GltfSurface& coloured, const GltfSkin* skin,
    const double bodyColour[3], const double modelTurns[4], double scale = 1);

  /**
   * A mesh that does not move, in one colour; roughness from 0 (a mirror)
   * to 1 (matte). With places, the mesh is stored once and shown moved to
   * each place, a node a place; otherwise it is shown where it is.
   */
  void AddStill(const std::string& name, const GltfSurface& surface, const double colour[3],
    double roughness, const std::vector<std::array<double, 3>>& places = {});

  void SetCamera(const GltfCamera& camera);

  /**
   * The pose and the amplitude of the next frame: position, rotation
   * (w, x, y, z) and the bend's amplitude. A rotation is kept on the side of
   * the previous key, so that interpolating between keys turns the short
   * way.
   */
  void AddKey(const double position[3], const double rotation[4], float amplitude);

  /**
   * Makes the animation of the keys, key i at i / fps seconds; with fewer
   * than two keys there is nothing to animate and the pose is the first
   * key's.
   */
  void Finish(int fps);

  const tinygltf::Model& GetModel() const { return this->Model; }
  int GetNumberOfKeys() const { return static_cast<int>(this->Amplitudes.size()); }

  /**
   * Bytes of the buffer by part: "skin", "mesh", "morph target", "path",
   * "animation".
   */
  const std::vector<std::pair<std::string, std::size_t>>& GetSizes() const
  {
    return this->Arrays.GetSizes();
  }

private:
  int AddNode(const std::string& name, int parent);
  int AddMaterial(const std::string& name, const double colour[3], double roughness);
  int AddSkin(const GltfSkin& skin);
  tinygltf::Primitive MakePrimitive(
    const GltfSurface& surface, int material, const std::string& part, const std::string& bendPart);

  tinygltf::Model Model;
  GltfAccessors Arrays;
  int Root = -1;
  int Pose = -1;
  int Fish = -1;
  std::vector<float> Translations;
  std::vector<float> Rotations;
  std::vector<float> Amplitudes;
};

#endif
