/*=========================================================================

  Program:   Fish animation programs
  Module:    ViewerPage.cxx

=========================================================================*/
#include "ViewerPage.h"

#include "HtmlText.h"

#include "vtkBase64Utilities.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace
{
// The places of the template, each held once, before the viewer's script.
constexpr const char* TitlePlace = "@PELAGRIN_TITLE@";
constexpr const char* VisiblePlace = "@PELAGRIN_VISIBLE@";
constexpr const char* PicturePlace = "@PELAGRIN_PICTURE@";
constexpr const char* ModelPlace = "@PELAGRIN_MODEL@";
constexpr const char* Places[] = { TitlePlace, VisiblePlace, PicturePlace, ModelPlace };

//------------------------------------------------------------------------------
std::string Base64(const unsigned char* bytes, std::size_t size)
{
  // Base64 turns each 3 bytes, with the last group padded, into 4 characters, so the buffer holds
  // 4 * ceil(size / 3) characters: 5 bytes take 4 * ((5 + 2) / 3) = 8, and an empty input gives an
  // empty string.
  std::string text(4 * ((size + 2) / 3), '\0');
  const unsigned long written = vtkBase64Utilities::Encode(
    bytes, static_cast<unsigned long>(size), reinterpret_cast<unsigned char*>(&text[0]));
  // Trims the buffer to the number of characters the encoder reports having written.
  text.resize(written);
  return text;
}

//------------------------------------------------------------------------------
void Replace(std::string& page, const char* place, const std::string& text)
{
  // Replaces exactly the place's own characters with the text. Load has checked that each place
  // occurs once, so the first match is the only one.
  page.replace(page.find(place), std::char_traits<char>::length(place), text);
}
} // namespace

//------------------------------------------------------------------------------
std::string ViewerPage::TemplateBesideExecutable()
{
  char path[4096];
  // Reads the running program's path from Linux's /proc. One byte is kept back, and the result is
  // not NUL-terminated, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0)
  {
    return TemplateName;
  }
  const std::string executable(path, static_cast<std::size_t>(length));
  const std::size_t slash = executable.rfind('/');
  // The folder part keeps its trailing slash. If there is no slash, npos + 1 wraps to 0 and only
  // the template's name is returned.
  return executable.substr(0, slash + 1) + TemplateName;
}

//------------------------------------------------------------------------------
bool ViewerPage::Load(const std::string& path, std::string& error)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    error = "the web page's viewer '" + path +
      "' is missing; it is built with pelagrin-record (the CMake target pelagrin_viewer)";
    return false;
  }
  // The whole file is read byte for byte, in binary so no line endings change, into Template,
  // which Fill copies for every page.
  this->Template.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  for (const char* place : Places)
  {
    const std::size_t first = this->Template.find(place);
    // A second search, starting one past the first match, tells whether the place appears again.
    // Both zero and two or more occurrences refuse the template.
    if (first == std::string::npos || this->Template.find(place, first + 1) != std::string::npos)
    {
      error = "the web page's viewer '" + path + "' does not hold " + place + " once";
      return false;
    }
  }
  return true;
}

//------------------------------------------------------------------------------
// The places are filled from the last one in the page to the first, so that
// no text put in is searched for a place.
std::string ViewerPage::Fill(
  const std::string& title, const std::string& glb, const PagePicture& picture) const
{
  std::string page = this->Template;
  Replace(page, ModelPlace, Base64(reinterpret_cast<const unsigned char*>(glb.data()), glb.size()));
  const std::string pictureUrl = picture.Jpeg.empty()
    ? std::string()
    : "data:image/jpeg;base64," + Base64(picture.Jpeg.data(), picture.Jpeg.size());
  Replace(page, PicturePlace, pictureUrl);
  std::ostringstream visible;
  // Nine significant digits keep pixel coordinates such as 1279.5 exact in the page.
  visible.precision(9);
  visible << picture.Visible[0] << ' ' << picture.Visible[1] << ' ' << picture.Visible[2] << ' '
          << picture.Visible[3];
  // Without a picture, both the picture's data URL and its visible rectangle are left empty.
  Replace(page, VisiblePlace, picture.Jpeg.empty() ? std::string() : visible.str());
  // The title is escaped for HTML so that its characters are shown as text and do not become
  // markup in the page.
  Replace(page, TitlePlace, EscapeHtml(title));
  return page;
}
