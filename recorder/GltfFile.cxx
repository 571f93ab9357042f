/*=========================================================================

  Program:   Fish animation programs
  Module:    GltfFile.cxx

=========================================================================*/
#include "GltfFile.h"

#include "FileNames.h"
#include "GltfAnimation.h"
#include "NameText.h"
#include "OutputFiles.h"

#include <tiny_gltf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
//------------------------------------------------------------------------------
std::string NameWithoutExtension(const std::string& path)
{
  // The base name loses its last dot and what follows: "out/fish.gltf" gives "fish", "a.b.gltf"
  // gives "a.b"; a name with no dot makes rfind give npos, and substr then keeps the whole name.
  const std::string name = BaseNameOf(path);
  return name.substr(0, name.rfind('.'));
}

//------------------------------------------------------------------------------
// tinygltf's writer of a picture that a .gltf names: the skin, as encoded,
// into the .gltf's folder.
bool WriteSkin(const std::string* folder, const std::string* fileName, const tinygltf::Image*, bool,
  std::string* uri, void* skin)
{
  std::string error;
  const auto* picture = static_cast<const GltfSkin*>(skin);
  // WriteNewFile takes a string, so the encoded bytes are copied into one as they are; its reason
  // for failing is dropped here and only false reaches the writer.
  const std::string bytes(picture->Bytes.begin(), picture->Bytes.end());
  if (!WriteNewFile(*folder + "/" + *fileName, bytes, error))
  {
    return false;
  }
  *uri = PercentEncoded(*fileName);
  return true;
}

//------------------------------------------------------------------------------
// tinygltf's reader of pictures, when a written .gltf is read back: the
// picture is not decoded, only found.
bool FindPicture(tinygltf::Image*, const int, std::string*, std::string*, int, int,
  const unsigned char*, int size, void*)
{
  // A picture counts as found when the reader hands it any bytes; a picture of no bytes is
  // reported as not found.
  return size > 0;
}
} // namespace

//------------------------------------------------------------------------------
std::string GltfFile::Glb(const tinygltf::Model& model)
{
  tinygltf::TinyGLTF gltf;
  std::ostringstream bytes;
  // prettyPrint false and writeBinary true give a .glb, with the buffer inside, written to memory
  // instead of to a file.
  gltf.WriteGltfSceneToStream(&model, bytes, false, true);
  return bytes.str();
}

//------------------------------------------------------------------------------
std::string GltfFile::BufferFileName(const std::string& path)
{
  return NameWithoutExtension(path) + ".bin";
}

//------------------------------------------------------------------------------
std::string GltfFile::SkinFileStem(const std::string& path)
{
  return NameWithoutExtension(path) + "-skin";
}

//------------------------------------------------------------------------------
bool GltfFile::WriteGltf(
  const tinygltf::Model& model, const GltfSkin* skin, const std::string& path, std::string& error)
{
  tinygltf::TinyGLTF gltf;
  // tinygltf calls WriteSkin for the model's pictures, handing it the skin as its user data.
  gltf.SetImageWriter(WriteSkin, const_cast<GltfSkin*>(skin));
  // The buffer goes beside, named after the .gltf. The writer takes its
  // URI for the file's name: it writes the file under the encoded name,
  // which then takes its own.
  tinygltf::Model named = model;
  const std::string folder = FolderOf(path);
  const std::string buffer = BufferFileName(path);
  // The model is copied so the caller's keeps its own buffer URI. For "my fish.gltf" the buffer is
  // "my fish.bin" and its URI "my%20fish.bin"; the writer makes "my%20fish.bin", which the rename
  // below turns into "my fish.bin".
  named.buffers[0].uri = PercentEncoded(buffer);
  // The flags are: pictures not embedded (WriteSkin writes them beside), buffer not embedded,
  // pretty-printed JSON, not binary. When the URI equals the plain name there is nothing to
  // rename.
  if (!gltf.WriteGltfSceneToFile(&named, path, false, false, true, false) ||
    (named.buffers[0].uri != buffer &&
      std::rename((folder + "/" + named.buffers[0].uri).c_str(), (folder + "/" + buffer).c_str()) !=
        0))
  {
    error = "cannot write '" + path + "' and the files beside it";
    return false;
  }
  tinygltf::Model written;
  std::string problem;
  std::string warning;
  // The read-back does not decode the skin; only the count of buffers and the first buffer's bytes
  // are compared.
  gltf.SetImageLoader(FindPicture, nullptr);
  // The buffer must come back byte for byte as the model holds it, which shows that the .bin was
  // found under its name and holds what was meant.
  if (!gltf.LoadASCIIFromFile(&written, &problem, &warning, path) ||
    written.buffers.size() != model.buffers.size() ||
    written.buffers[0].data != model.buffers[0].data)
  {
    error = "the written '" + path + "' does not read back" +
      (problem.empty() ? std::string() : ": " + problem);
    return false;
  }
  if (!skin)
  {
    return true;
  }
  const std::string skinPath = FolderOf(path) + "/" + skin->FileName;
  // The skin is checked apart, by size alone: the stream opens at its end, so tellg is the file's
  // length, which must equal the encoded bytes.
  std::ifstream picture(skinPath, std::ios::binary | std::ios::ate);
  if (!picture || static_cast<std::size_t>(picture.tellg()) != skin->Bytes.size())
  {
    error = "cannot write '" + skinPath + "'";
    return false;
  }
  return true;
}
