/*=========================================================================

  Program:   Fish animation programs
  Module:    GltfAccessors.cxx

=========================================================================*/
#include "GltfAccessors.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Indexed by component count: 3 gives VEC3; index 0 is never a valid count.
constexpr int TypeOfComponents[] = { 0, TINYGLTF_TYPE_SCALAR, TINYGLTF_TYPE_VEC2,
  TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4 };

// Copies the indices one by one, each converted to Index.
template <typename Index>
std::vector<Index> Narrowed(const std::vector<std::uint32_t>& indices)
{
  return std::vector<Index>(indices.begin(), indices.end());
}
} // namespace

//------------------------------------------------------------------------------
GltfAccessors::GltfAccessors(tinygltf::Model& model)
  : Model(model)
{
  // With a buffer 0 always present, AddView can index buffers[0] without a check.
  if (this->Model.buffers.empty())
  {
    this->Model.buffers.emplace_back();
  }
}

//------------------------------------------------------------------------------
int GltfAccessors::AddView(const void* bytes, std::size_t size, Use use, const std::string& part)
{
  std::vector<unsigned char>& data = this->Model.buffers[0].data;
  // Every view starts on four bytes, as floats and glTF's vertex
  // attributes need.
  data.resize((data.size() + 3) / 4 * 4, 0);
  tinygltf::BufferView view;
  view.buffer = 0;
  // The offset is taken after padding: with 10 bytes already in the buffer, the view starts at 12.
  view.byteOffset = data.size();
  view.byteLength = size;
  // Only vertex and index views name a bind target; Other views get 0.
  view.target = use == Use::Vertices ? TINYGLTF_TARGET_ARRAY_BUFFER
    : use == Use::Indices            ? TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER
                                     : 0;
  const auto* first = static_cast<const unsigned char*>(bytes);
  data.insert(data.end(), first, first + size);
  this->Model.bufferViews.push_back(view);

  // The parts are searched in order, so Sizes keeps the order in which they were first named; the
  // padding bytes are not counted.
  auto counted = std::find_if(this->Sizes.begin(), this->Sizes.end(),
    [&part](const std::pair<std::string, std::size_t>& size) { return size.first == part; });
  if (counted == this->Sizes.end())
  {
    this->Sizes.emplace_back(part, size);
  }
  else
  {
    counted->second += size;
  }
  return static_cast<int>(this->Model.bufferViews.size()) - 1;
}

//------------------------------------------------------------------------------
int GltfAccessors::AddFloats(
  const std::vector<float>& values, int components, Use use, bool bounds, const std::string& part)
{
  tinygltf::Accessor accessor;
  accessor.bufferView = this->AddView(values.data(), values.size() * sizeof(float), use, part);
  accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  accessor.type = TypeOfComponents[components];
  // Integer division drops any leftover values that do not make a whole element.
  accessor.count = values.size() / components;
  if (bounds)
  {
    // min starts at the largest double and max at the lowest, so the first value of each component
    // replaces both; an empty vector leaves these extremes.
    accessor.minValues.assign(components, std::numeric_limits<double>::max());
    accessor.maxValues.assign(components, std::numeric_limits<double>::lowest());
    for (std::size_t i = 0; i < values.size(); ++i)
    {
      // Values are interleaved, so with 3 components value 4 is the y of element 1.
      const int c = static_cast<int>(i % components);
      accessor.minValues[c] = std::min<double>(accessor.minValues[c], values[i]);
      accessor.maxValues[c] = std::max<double>(accessor.maxValues[c], values[i]);
    }
  }
  this->Model.accessors.push_back(accessor);
  return static_cast<int>(this->Model.accessors.size()) - 1;
}

//------------------------------------------------------------------------------
int GltfAccessors::AddUnitValues(
  const std::vector<float>& values, int components, Use use, const std::string& part)
{
  // An empty vector passes all_of and takes the short path with a zero-length view; a single value
  // outside 0 to 1 sends the whole array to floats, without bounds.
  const bool unit = std::all_of(
    values.begin(), values.end(), [](float value) { return value >= 0.0f && value <= 1.0f; });
  if (!unit)
  {
    return this->AddFloats(values, components, use, false, part);
  }
  std::vector<std::uint16_t> shorts(values.size());
  std::transform(values.begin(), values.end(), shorts.begin(),
    [](float value) { return static_cast<std::uint16_t>(std::lround(value * 65535.0)); });
  tinygltf::Accessor accessor;
  accessor.bufferView =
    this->AddView(shorts.data(), shorts.size() * sizeof(std::uint16_t), use, part);
  accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  accessor.normalized = true;
  accessor.type = TypeOfComponents[components];
  accessor.count = values.size() / components;
  this->Model.accessors.push_back(accessor);
  return static_cast<int>(this->Model.accessors.size()) - 1;
}

//------------------------------------------------------------------------------
int GltfAccessors::AddIndices(
  const std::vector<std::uint32_t>& indices, std::size_t vertexCount, const std::string& part)
{
  tinygltf::Accessor accessor;
  // The choice rests on vertexCount alone: 65535 vertices still use shorts, 70000 use 32-bit
  // indices.
  if (vertexCount <= std::numeric_limits<std::uint16_t>::max())
  {
    const std::vector<std::uint16_t> narrow = Narrowed<std::uint16_t>(indices);
    accessor.bufferView =
      this->AddView(narrow.data(), narrow.size() * sizeof(std::uint16_t), Use::Indices, part);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  }
  else
  {
    accessor.bufferView =
      this->AddView(indices.data(), indices.size() * sizeof(std::uint32_t), Use::Indices, part);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  }
  accessor.type = TINYGLTF_TYPE_SCALAR;
  accessor.count = indices.size();
  this->Model.accessors.push_back(accessor);
  return static_cast<int>(this->Model.accessors.size()) - 1;
}

//------------------------------------------------------------------------------
int GltfAccessors::AddBytes(const std::vector<unsigned char>& bytes, const std::string& part)
{
  // Use::Other gives the view no target, as an image's view has none.
  return this->AddView(bytes.data(), bytes.size(), Use::Other, part);
}
