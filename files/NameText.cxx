/*=========================================================================

  Program:   Fish animation programs
  Module:    NameText.cxx

=========================================================================*/
#include "NameText.h"

#include <cstdio>

namespace
{
// The length of the valid UTF-8 character that starts at text[at], or 0
// when none does (a stray continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF, or cut short).
std::size_t Utf8Length(const std::string& text, std::size_t at)
{
  // Each byte is read as unsigned, so comparisons against 0x80 and above hold even where char is
  // signed.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80)
  {
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // The leads 0xC0 and 0xC1 are left out because every two-byte form they start encodes a value
  // below 0x80, which is overlong.
  if (lead >= 0xC2 && lead <= 0xDF)
  {
    length = 2;
  }
  else if (lead >= 0xE0 && lead <= 0xEF)
  {
    length = 3;
    // After 0xE0 the second byte must be at least 0xA0, which rules out overlong three-byte forms.
    // After 0xED it must be at most 0x9F, which rules out the surrogates U+D800 to U+DFFF.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  }
  else if (lead >= 0xF0 && lead <= 0xF4)
  {
    length = 4;
    // After 0xF0 the second byte must be at least 0x90, which rules out overlong four-byte forms.
    // After 0xF4 it must be at most 0x8F, which caps the value at U+10FFFF.
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  }
  // A character cut short by the end of text is rejected before any of its later bytes are read,
  // so the reads below stay within the string. Callers always pass at < text.size().
  if (length == 0 || at + length > text.size())
  {
    return 0;
  }
  // Only the second byte has a narrower range.
  if (byte(at + 1) < low || byte(at + 1) > high)
  {
    return 0;
  }
  // The third and fourth bytes may be any continuation byte, from 0x80 to 0xBF.
  for (std::size_t i = at + 2; i < at + length; ++i)
  {
    if (byte(i) < 0x80 || byte(i) > 0xBF)
    {
      return 0;
    }
  }
  return length;
}

std::string Escape(unsigned char byte)
{
  switch (byte)
  {
    // Newline, tab and carriage return get their short escapes. Every other byte becomes \x with
    // two upper-case hex digits, so 0x1B shows as "\x1B". The 8-byte buffer holds those four
    // characters and the terminator.
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    default:
      char text[8];
      std::snprintf(text, sizeof(text), "\\x%02X", byte);
      return text;
  }
}

// C1 control characters (U+0080 to U+009F) are two bytes in UTF-8.
bool IsControl(const std::string& text, std::size_t at, std::size_t length)
{
  // A single-byte character is a control when it is below 0x20 or is DEL. A two-byte character is
  // a C1 control when it is 0xC2 followed by 0x80 to 0x9F.
  const auto lead = static_cast<unsigned char>(text[at]);
  return (length == 1 && (lead < 0x20 || lead == 0x7F)) ||
    (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0);
}
} // namespace

//------------------------------------------------------------------------------
std::string PrintableText(const std::string& text)
{
  std::string shown;
  for (std::size_t at = 0; at < text.size();)
  {
    const std::size_t length = Utf8Length(text, at);
    // An invalid byte is escaped alone, and decoding starts afresh at the next byte, so one bad
    // byte never swallows a valid character after it. Every byte of a control character is
    // escaped: U+0085 shows as "\xC2\x85".
    if (length == 0 || IsControl(text, at, length))
    {
      for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i)
      {
        shown += Escape(static_cast<unsigned char>(text[at + i]));
      }
      at += length == 0 ? 1 : length;
      continue;
    }
    shown.append(text, at, length);
    at += length;
  }
  return shown;
}

//------------------------------------------------------------------------------
std::string ValidUtf8(const std::string& text)
{
  std::string valid;
  for (std::size_t at = 0; at < text.size();)
  {
    const std::size_t length = Utf8Length(text, at);
    if (length == 0)
    {
      // The three bytes are U+FFFD, the replacement character, in UTF-8. Each invalid byte gets
      // its own replacement, so E2 82 cut off at the end of text gives two.
      valid += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    valid.append(text, at, length);
    at += length;
  }
  return valid;
}

//------------------------------------------------------------------------------
std::string PercentEncoded(const std::string& text)
{
  std::string encoded;
  for (const char c : text)
  {
    const auto byte = static_cast<unsigned char>(c);
    // These are the unreserved characters of RFC 3986. Every other byte is encoded on its own, so
    // é (C3 A9 in UTF-8) becomes "%C3%A9". The 4-byte buffer holds '%', two hex digits and the
    // terminator.
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved)
    {
      encoded += c;
      continue;
    }
    char escape[4];
    std::snprintf(escape, sizeof(escape), "%%%02X", byte);
    encoded += escape;
  }
  return encoded;
}

//------------------------------------------------------------------------------
std::string FileLineMessage(const std::string& fileName, long long line, const std::string& what)
{
  std::string message = fileName;
  // A line of 0 or less leaves the number out. For example, ("a.txt", 0, "empty") gives "a.txt:
  // empty", and a line of 12 gives "a.txt:12: empty".
  if (line > 0)
  {
    message += ':' + std::to_string(line);
  }
  return message + ": " + what;
}
