/*=========================================================================

  Program:   Fish animation programs
  Module:    GltfAnimation.cxx

=========================================================================*/
#include "GltfAnimation.h"

#include "vtkMath.h"

#include <cmath>

namespace
{
// glTF's +y is up; the scene's up axis is +z: a quarter turn about x, the
// negative way (x, y, z, w).
const std::vector<double> ZUpToYUp = { -std::sqrt(0.5), 0.0, 0.0, std::sqrt(0.5) };

//------------------------------------------------------------------------------
// A colour as VTK draws it (an sRGB display value) as glTF's linear one.
double Linear(double display)
{
  // The sRGB transfer curve: 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214, and values at
  // or below 0.04045 are simply divided by 12.92.
  return display <= 0.04045 ? display / 12.92 : std::pow((display + 0.055) / 1.055, 2.4);
}

//------------------------------------------------------------------------------
// RGB display colours as linear RGBA, opaque: four parts a vertex keep its
// colour on four-byte bounds in shorts, as glTF asks of vertex data.
std::vector<float> LinearColours(const std::vector<float>& display)
{
  std::vector<float> linear;
  linear.reserve(display.size() / 3 * 4);
  // The loop condition drops a trailing one or two values that do not make a whole RGB triple.
  for (std::size_t i = 0; i + 2 < display.size(); i += 3)
  {
    for (int k = 0; k < 3; ++k)
    {
      linear.push_back(static_cast<float>(Linear(display[i + k])));
    }
    linear.push_back(1.0f);
  }
  return linear;
}

//------------------------------------------------------------------------------
// VTK's t counts up from the picture's bottom row; glTF's v counts down from
// its top row.
std::vector<float> TopDown(const std::vector<float>& st)
{
  std::vector<float> uv(st);
  // Odd indices hold t, so a t of 0.25 becomes a v of 0.75; s is left as it is.
  for (std::size_t i = 1; i < uv.size(); i += 2)
  {
    uv[i] = 1.0f - uv[i];
  }
  return uv;
}

//------------------------------------------------------------------------------
// glTF's order of a quaternion's parts is x, y, z, w; VTK's w, x, y, z.
std::vector<double> XYZW(const double wxyz[4])
{
  // Each part is divided by the length, so the result is a unit quaternion even when the input is
  // not.
  const double length =
    std::sqrt(wxyz[0] * wxyz[0] + wxyz[1] * wxyz[1] + wxyz[2] * wxyz[2] + wxyz[3] * wxyz[3]);
  return { wxyz[1] / length, wxyz[2] / length, wxyz[3] / length, wxyz[0] / length };
}

//------------------------------------------------------------------------------
// The rotation that turns a glTF camera (looking down its -z, its +y up) to
// look from position at the focal point with the view up.
void CameraRotation(const GltfCamera& camera, double wxyz[4])
{
  double forward[3];
  for (int i = 0; i < 3; ++i)
  {
    forward[i] = camera.FocalPoint[i] - camera.Position[i];
  }
  vtkMath::Normalize(forward);
  double right[3];
  double up[3];
  // right is forward crossed with the view up, then up is right crossed with forward, so a view up
  // not square to forward is straightened.
  vtkMath::Cross(forward, camera.ViewUp, right);
  vtkMath::Normalize(right);
  vtkMath::Cross(right, forward, up);
  double axes[3][3];
  for (int i = 0; i < 3; ++i)
  {
    // The columns are right, up and -forward, so the camera's own -z is turned onto forward.
    axes[i][0] = right[i];
    axes[i][1] = up[i];
    axes[i][2] = -forward[i];
  }
  vtkMath::Matrix3x3ToQuaternion(axes, wxyz);
}
} // namespace

//------------------------------------------------------------------------------
GltfAnimation::GltfAnimation(const std::string& name)
  : Arrays(this->Model)
{
  this->Model.asset.version = "2.0";
  this->Model.asset.generator = "pelagrin-record";
  tinygltf::Scene scene;
  scene.name = name;
  this->Model.scenes.push_back(scene);
  this->Model.defaultScene = 0;
  // The root alone carries the axis turn; the pose, camera and still nodes are all added under it,
  // so their values stay in the scene's z-up axes.
  this->Root = this->AddNode(name, -1);
  this->Model.nodes[this->Root].rotation = ZUpToYUp;
  this->Model.scenes[0].nodes.push_back(this->Root);
}

//------------------------------------------------------------------------------
int GltfAnimation::AddNode(const std::string& name, int parent)
{
  tinygltf::Node node;
  node.name = name;
  this->Model.nodes.push_back(node);
  const int index = static_cast<int>(this->Model.nodes.size()) - 1;
  if (parent >= 0)
  {
    this->Model.nodes[parent].children.push_back(index);
  }
  return index;
}

//------------------------------------------------------------------------------
// Not metallic; drawn from both sides.
int GltfAnimation::AddMaterial(const std::string& name, const double colour[3], double roughness)
{
  tinygltf::Material material;
  material.name = name;
  // VTK's display colour is made linear, with an opaque alpha of 1.
  material.pbrMetallicRoughness.baseColorFactor = { Linear(colour[0]), Linear(colour[1]),
    Linear(colour[2]), 1.0 };
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = roughness;
  material.doubleSided = true;
  this->Model.materials.push_back(material);
  return static_cast<int>(this->Model.materials.size()) - 1;
}

//------------------------------------------------------------------------------
// The skin's picture, its sampler (VTK's filtering and wrapping) and the
// texture; returns the texture's index.
int GltfAnimation::AddSkin(const GltfSkin& skin)
{
  tinygltf::Image image;
  image.name = "skin";
  // With no file name, the encoded picture goes into the buffer with its MIME type; otherwise the
  // image only names the file by its URI.
  if (skin.FileName.empty())
  {
    image.bufferView = this->Arrays.AddBytes(skin.Bytes, "skin");
    image.mimeType = skin.MimeType;
  }
  else
  {
    image.uri = skin.FileName;
  }
  this->Model.images.push_back(image);

  tinygltf::Sampler sampler;
  const int filter =
    skin.Interpolate ? TINYGLTF_TEXTURE_FILTER_LINEAR : TINYGLTF_TEXTURE_FILTER_NEAREST;
  sampler.magFilter = filter;
  sampler.minFilter = filter;
  sampler.wrapS = sampler.wrapT =
    skin.Repeat ? TINYGLTF_TEXTURE_WRAP_REPEAT : TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
  this->Model.samplers.push_back(sampler);

  tinygltf::Texture texture;
  // The texture points at the image and sampler pushed just above, as each is the last of its
  // list.
  texture.source = static_cast<int>(this->Model.images.size()) - 1;
  texture.sampler = static_cast<int>(this->Model.samplers.size()) - 1;
  this->Model.textures.push_back(texture);
  return static_cast<int>(this->Model.textures.size()) - 1;
}

//------------------------------------------------------------------------------
tinygltf::Primitive GltfAnimation::MakePrimitive(
  const GltfSurface& surface, int material, const std::string& part, const std::string& bendPart)
{
  using Use = GltfAccessors::Use;
  tinygltf::Primitive primitive;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  primitive.material = material;
  // Positions are written with bounds, as glTF requires min and max for POSITION.
  primitive.attributes["POSITION"] =
    this->Arrays.AddFloats(surface.Points, 3, Use::Vertices, true, part);
  if (!surface.Normals.empty())
  {
    primitive.attributes["NORMAL"] =
      this->Arrays.AddFloats(surface.Normals, 3, Use::Vertices, false, part);
  }
  if (!surface.TexCoords.empty())
  {
    primitive.attributes["TEXCOORD_0"] =
      this->Arrays.AddUnitValues(TopDown(surface.TexCoords), 2, Use::Vertices, part);
  }
  if (!surface.Colours.empty())
  {
    primitive.attributes["COLOR_0"] =
      this->Arrays.AddUnitValues(LinearColours(surface.Colours), 4, Use::Vertices, part);
  }
  if (!surface.Bend.empty())
  {
    // One morph target that moves positions only; its bytes are counted under bendPart, apart from
    // the mesh.
    primitive.targets.push_back(
      { { "POSITION", this->Arrays.AddFloats(surface.Bend, 3, Use::Vertices, true, bendPart) } });
  }
  // Indices come last; their type follows the surface's vertex count.
  primitive.indices = this->Arrays.AddIndices(surface.Triangles, surface.VertexCount(), part);
  return primitive;
}

//------------------------------------------------------------------------------
void GltfAnimation::SetFish(const GltfSurface& body, const GltfSurface& coloured,
  const GltfSkin* skin, const double bodyColour[3], const double modelTurns[4], double scale)
{
  // Keys animate only the pose node; the fish node under it keeps the fixed model turn and scale,
  // so no key needs to carry them.
  this->Pose = this->AddNode("fish pose", this->Root);
  this->Fish = this->AddNode("fish", this->Pose);
  this->Model.nodes[this->Fish].rotation = XYZW(modelTurns);
  // A scale of 1 is left unset, which glTF reads as no scaling.
  if (scale != 1)
  {
    this->Model.nodes[this->Fish].scale = { scale, scale, scale };
  }

  tinygltf::Mesh mesh;
  mesh.name = "fish";
  if (!body.Empty())
  {
    const int material = this->AddMaterial("skin", bodyColour, 1.0);
    if (skin)
    {
      // The skin's texture is multiplied by the body colour in glTF, so both shape the skin.
      this->Model.materials[material].pbrMetallicRoughness.baseColorTexture.index =
        this->AddSkin(*skin);
    }
    mesh.primitives.push_back(this->MakePrimitive(body, material, "mesh", "morph target"));
  }
  if (!coloured.Empty())
  {
    const double white[3] = { 1, 1, 1 };
    // A white base colour leaves the vertex colours as they are, since glTF multiplies the two.
    const int material = this->AddMaterial("fins and eyes", white, 1.0);
    mesh.primitives.push_back(this->MakePrimitive(coloured, material, "mesh", "morph target"));
  }
  if (mesh.primitives.empty())
  {
    // Nothing of the fish is drawn; its nodes still move as the fish would.
    this->Fish = -1;
    return;
  }
  // One weight is held, for the one morph target; Finish replaces it with the first key's
  // amplitude.
  mesh.weights = { 0.0 };
  this->Model.meshes.push_back(mesh);
  this->Model.nodes[this->Fish].mesh = static_cast<int>(this->Model.meshes.size()) - 1;
}

//------------------------------------------------------------------------------
void GltfAnimation::AddStill(const std::string& name, const GltfSurface& surface,
  const double colour[3], double roughness, const std::vector<std::array<double, 3>>& places)
{
  // An empty surface adds nothing at all, not even a material.
  if (surface.Empty())
  {
    return;
  }
  tinygltf::Mesh mesh;
  mesh.name = name;
  mesh.primitives.push_back(
    this->MakePrimitive(surface, this->AddMaterial(name, colour, roughness), "path", "path"));
  this->Model.meshes.push_back(mesh);
  const int meshIndex = static_cast<int>(this->Model.meshes.size()) - 1;
  // With no places, one node sits at the root's origin; otherwise each place gets a node named
  // "name 1", "name 2" and so on, all sharing one mesh.
  if (places.empty())
  {
    this->Model.nodes[this->AddNode(name, this->Root)].mesh = meshIndex;
    return;
  }
  for (std::size_t i = 0; i < places.size(); ++i)
  {
    tinygltf::Node& node =
      this->Model.nodes[this->AddNode(name + " " + std::to_string(i + 1), this->Root)];
    node.mesh = meshIndex;
    node.translation.assign(places[i].begin(), places[i].end());
  }
}

//------------------------------------------------------------------------------
// The camera's node stands under the root, in the scene's own axes. The
// distance to the focal point, which glTF's camera does not hold, goes into
// the node's extras, for viewers that orbit it.
void GltfAnimation::SetCamera(const GltfCamera& camera)
{
  tinygltf::Camera gltfCamera;
  gltfCamera.name = "scene camera";
  gltfCamera.type = "perspective";
  // The view angle is in degrees and glTF's yfov is in radians.
  gltfCamera.perspective.yfov = vtkMath::RadiansFromDegrees(camera.ViewAngle);
  gltfCamera.perspective.aspectRatio = camera.AspectRatio;
  gltfCamera.perspective.znear = camera.ClippingRange[0];
  gltfCamera.perspective.zfar = camera.ClippingRange[1];
  this->Model.cameras.push_back(gltfCamera);

  const int node = this->AddNode("scene camera", this->Root);
  tinygltf::Node& cameraNode = this->Model.nodes[node];
  cameraNode.camera = static_cast<int>(this->Model.cameras.size()) - 1;
  cameraNode.translation.assign(camera.Position, camera.Position + 3);
  double rotation[4];
  CameraRotation(camera, rotation);
  cameraNode.rotation = XYZW(rotation);
  const double distance =
    std::sqrt(vtkMath::Distance2BetweenPoints(camera.Position, camera.FocalPoint));
  cameraNode.extras =
    tinygltf::Value(tinygltf::Value::Object{ { "focalDistance", tinygltf::Value(distance) } });
}

//------------------------------------------------------------------------------
void GltfAnimation::AddKey(const double position[3], const double rotation[4], float amplitude)
{
  std::vector<double> q = XYZW(rotation);
  // q and -q give the same turn; when the previous key is more than a half turn away in quaternion
  // space, flipping q makes LINEAR take the short way. A previous key of (0, 0, 0, 1) and a new
  // one of (0, 0, 0, -1) have a dot of -1, so the new one is stored as (0, 0, 0, 1).
  if (!this->Rotations.empty())
  {
    const float* previous = &this->Rotations[this->Rotations.size() - 4];
    double dot = 0;
    for (int i = 0; i < 4; ++i)
    {
      dot += previous[i] * q[i];
    }
    if (dot < 0)
    {
      for (double& part : q)
      {
        part = -part;
      }
    }
  }
  // Each key appends 3, 4 and 1 values, so the three arrays stay in step with each other.
  this->Translations.insert(this->Translations.end(), position, position + 3);
  this->Rotations.insert(this->Rotations.end(), q.begin(), q.end());
  this->Amplitudes.push_back(amplitude);
}

//------------------------------------------------------------------------------
// One sampler per animated property, all on the same times; LINEAR, which
// for rotations is the short way between neighbouring keys.
void GltfAnimation::Finish(int fps)
{
  // Without a pose node, or with no keys, the model gets no animation.
  if (this->Pose < 0 || this->Amplitudes.empty())
  {
    return;
  }
  tinygltf::Node& pose = this->Model.nodes[this->Pose];
  // The nodes take the first key as their still pose, so a viewer that does not play the animation
  // shows the first frame.
  pose.translation.assign(this->Translations.begin(), this->Translations.begin() + 3);
  pose.rotation.assign(this->Rotations.begin(), this->Rotations.begin() + 4);
  if (this->Fish >= 0)
  {
    this->Model.meshes[this->Model.nodes[this->Fish].mesh].weights = { this->Amplitudes[0] };
  }
  // A single key gives no animation, only the still pose.
  if (this->Amplitudes.size() < 2)
  {
    return;
  }

  using Use = GltfAccessors::Use;
  std::vector<float> times(this->Amplitudes.size());
  for (std::size_t i = 0; i < times.size(); ++i)
  {
    // Key i falls at i / fps seconds: at 30 fps, key 3 falls at 0.1 s.
    times[i] = static_cast<float>(static_cast<double>(i) / fps);
  }
  // The times get bounds, which glTF requires of an animation's input; all samplers share this one
  // accessor.
  const int input = this->Arrays.AddFloats(times, 1, Use::Other, true, "animation");
  tinygltf::Animation animation;
  animation.name = "swim";
  const auto animate =
    [&](int node, const char* path, const std::vector<float>& values, int components)
  {
    tinygltf::AnimationSampler sampler;
    sampler.input = input;
    // Outputs are stored as floats without bounds, each in a view of its own.
    sampler.output = this->Arrays.AddFloats(values, components, Use::Other, false, "animation");
    sampler.interpolation = "LINEAR";
    animation.samplers.push_back(sampler);
    tinygltf::AnimationChannel channel;
    channel.sampler = static_cast<int>(animation.samplers.size()) - 1;
    channel.target_node = node;
    channel.target_path = path;
    animation.channels.push_back(channel);
  };
  animate(this->Pose, "translation", this->Translations, 3);
  animate(this->Pose, "rotation", this->Rotations, 4);
  if (this->Fish >= 0)
  {
    animate(this->Fish, "weights", this->Amplitudes, 1);
  }
  this->Model.animations.push_back(animation);
}
