/*=========================================================================

  Program:   Fish animation programs
  Module:    GltfAccessors.h

=========================================================================*/
/**
 * The arrays of a glTF model: each array of numbers is appended to the
 * model's one buffer in a buffer view of its own, four-byte aligned, and
 * described by an accessor (with its bounds where glTF asks for them). The
 * bytes are counted by what they hold (the mesh, the morph target, the
 * animation, the skin...), for the recorder's closing line and for
 * benchmarks.
 */

#ifndef GltfAccessors_h
#define GltfAccessors_h

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tinygltf
{
class Model;
}

class GltfAccessors
{
public:
  /**
   * Appends to model's buffer 0, which it makes if the model has none.
   */
  explicit GltfAccessors(tinygltf::Model& model);

  /**
   * Which use of the data the buffer view is for.
   */
  enum class Use
  {
    Vertices,
    Indices,
    Other
  };

  /**
   * Floats, components (1 to 4) to an element, as an accessor of SCALAR or
   * VECn; with bounds (min and max of each component), as glTF asks for
   * positions and animation times. Returns the accessor's index.
   */
  int AddFloats(const std::vector<float>& values, int components, Use use, bool bounds,
    const std::string& part);

  /**
   * Values from 0 to 1 (texture coordinates, colours), components (1 to 4)
   * to an element, as normalised unsigned shorts, half the room of floats
   * and within 1/65535 of them; values outside that range are kept as
   * floats. Returns the accessor's index.
   */
  int AddUnitValues(
    const std::vector<float>& values, int components, Use use, const std::string& part);

  /**
   * Triangle corners as unsigned indices of the smallest type that holds
   * vertexCount - 1. Returns the accessor's index.
   */
  int AddIndices(
    const std::vector<std::uint32_t>& indices, std::size_t vertexCount, const std::string& part);

  /**
   * Bytes as they are (an encoded picture), in a buffer view without an
   * accessor. Returns the buffer view's index.
   */
  int AddBytes(const std::vector<unsigned char>& bytes, const std::string& part);

  /**
   * Bytes of the buffer by part, in the order the parts were first named.
   */
  const std::vector<std::pair<std::string, std::size_t>>& GetSizes() const { return this->Sizes; }

private:
  int AddView(const void* bytes, std::size_t size, Use use, const std::string& part);

  tinygltf::Model& Model;
  std::vector<std::pair<std::string, std::size_t>> Sizes;
};

#endif
