// The parts of a file's name, a name as text (a message, a document, a
// URI) and the escaping of a web page's text.
#include "FileNames.h"
#include "HtmlText.h"
#include "NameText.h"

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

TEST(NameText, AnyBytesShownOnOneLine)
{
  const std::pair<std::string, std::string> cases[] = {
    { "plain/caf\xc3\xa9.csv", "plain/caf\xc3\xa9.csv" },
    // Latin-1, a newline, an escape, a tab, a C1 control.
    { "caf\xe9\n\x1b[31m\t\xc2\x85", "caf\\xE9\\n\\x1B[31m\\t\\xC2\\x85" },
    // Overlong, a surrogate, beyond U+10FFFF, cut short.
    { "\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82",
      "\\xC0\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80\\xE2\\x82" },
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(PrintableText(c.first), c.second);
  }
}

TEST(NameText, ValidUtf8AndUris)
{
  EXPECT_EQ(
    ValidUtf8("caf\xe9 \xc3\xa9\xe2\x82"), "caf\xef\xbf\xbd \xc3\xa9\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(ValidUtf8("\xf0\x9f\x90\x9f fish"), "\xf0\x9f\x90\x9f fish");
  EXPECT_EQ(PercentEncoded("my fish-1_a~.bin"), "my%20fish-1_a~.bin");
  EXPECT_EQ(PercentEncoded("caf\xe9%.bin"), "caf%E9%25.bin");
}
