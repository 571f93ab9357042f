/*=========================================================================

  Program:   Fish animation programs
  Module:    GltfFile.h

=========================================================================*/
/**
 * A glTF model written by tinygltf: as a binary .glb, one file with the
 * buffer (and with it the skin) inside, or as a .gltf, JSON with the buffer
 * ("NAME.bin") and the skin ("NAME-skin.jpg", or .png) as files beside it. Every file
 * written is read back before it counts as written: tinygltf itself does not
 * check its writes.
 */

#ifndef GltfFile_h
#define GltfFile_h

#include <string>

namespace tinygltf
{
class Model;
}
struct GltfSkin;

class GltfFile
{
public:
  /**
   * The bytes of a .glb file of the model.
   */
  static std::string Glb(const tinygltf::Model& model);

  /**
   * Writes the model as a .gltf at path, with its buffer and (skin, when
   * given) the skin's picture beside it; false with the reason. The .gltf
   * names them by URI: any byte of their names that a URI does not hold as
   * it is, percent-encoded.
   */
  static bool WriteGltf(const tinygltf::Model& model, const GltfSkin* skin, const std::string& path,
    std::string& error);

  /**
   * The names beside a .gltf at path: its buffer's, and its skin's
   * picture's without its extension, which the picture's encoding gives.
   */
  static std::string BufferFileName(const std::string& path);
  static std::string SkinFileStem(const std::string& path);
};

#endif
