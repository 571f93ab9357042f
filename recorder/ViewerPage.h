/*=========================================================================

  Program:   Fish animation programs
  Module:    ViewerPage.h

=========================================================================*/
/**
 * The web page that plays an exported animation: one self-contained HTML
 * file. The viewer (three.js and its glTF loader, bundled at build time, in
 * viewer/) comes as a page template beside pelagrin-record; the page is that
 * template with its places filled in: the title, the binary glTF file
 * (base64), the picture behind the scene and the part of it that the
 * program's window shows.
 */

#ifndef ViewerPage_h
#define ViewerPage_h

#include <string>
#include <vector>

/**
 * The picture behind the scene, encoded (JPEG), and the part of it that the
 * program's window shows: left, top, right and bottom in the picture's
 * pixels, counted from its top left corner. Empty when the program shows no
 * picture.
 */
struct PagePicture
{
  std::vector<unsigned char> Jpeg;
  double Visible[4] = { 0, 0, 0, 0 };
};

class ViewerPage
{
public:
  /**
   * The template's name, beside pelagrin-record.
   */
  static constexpr const char* TemplateName = "pelagrin-viewer.html";

  /**
   * The template in the shared data folder (DataLocations.h), installed
   * there and built there in the build tree.
   */
  static std::string SharedTemplate();

  /**
   * Reads the template; false, with the reason, when it is missing or does
   * not hold each of its places once.
   */
  bool Load(const std::string& path, std::string& error);

  /**
   * The page of a model (the bytes of a .glb file) with its picture.
   */
  std::string Fill(
    const std::string& title, const std::string& glb, const PagePicture& picture) const;

private:
  std::string Template;
};

#endif
