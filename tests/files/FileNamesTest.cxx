// The parts of a file's name and the escaping of a web page's text.
#include "FileNames.h"
#include "HtmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct NameCase
{
  std::string Path;
  std::string Folder;
  std::string BaseName;
};

TEST(FileNames, FolderAndBaseName)
{
  const NameCase cases[] = {
    { "movie.mp4", ".", "movie.mp4" },
    { "out/movie.mp4", "out", "movie.mp4" },
    { "/movie.mp4", "/", "movie.mp4" },
    { "/a/b/c.gltf", "/a/b", "c.gltf" },
    { "out/", "out", "" },
  };
  for (const NameCase& c : cases)
  {
    EXPECT_EQ(FolderOf(c.Path), c.Folder) << c.Path;
    EXPECT_EQ(BaseNameOf(c.Path), c.BaseName) << c.Path;
  }
  EXPECT_EQ(WithoutTrailingSlashes("out///"), "out");
  EXPECT_EQ(WithoutTrailingSlashes("/"), "/");
}

TEST(HtmlText, EscapesWhatCouldOpenOrEndMarkup)
{
  EXPECT_EQ(EscapeHtml("a <b> & \"c\" 'd'"), "a &lt;b&gt; &amp; &quot;c&quot; &#39;d&#39;");
  EXPECT_EQ(EscapeHtml("caf\xc3\xa9 / path.csv"), "caf\xc3\xa9 / path.csv");
}
} // namespace
