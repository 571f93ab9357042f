/*=========================================================================

  Program:   Fish animation programs
  Module:    NameText.h

=========================================================================*/
/**
 * A file's name as text. A name may hold any bytes but "/" and NUL: bytes
 * that are no UTF-8, a newline, an escape sequence. Shown in a message it
 * must stay on one line and show what it holds; put into a UTF-8 document
 * (JSON, a web page, a glTF file) it must not break the document, nor the
 * library that writes it.
 */

#ifndef NameText_h
#define NameText_h

#include <string>

/**
 * The text for a message of one line: every byte that is not part of a
 * valid UTF-8 character, and every control character, as an escape
 * ("\n", "\t", "\r", "\xNN"); the rest as it is.
 */
std::string PrintableText(const std::string& text);

/**
 * The text as valid UTF-8: every byte that is not part of a valid UTF-8
 * character replaced by U+FFFD, the replacement character.
 */
std::string ValidUtf8(const std::string& text);

/**
 * The text as a URI's path segment: every byte but the unreserved ones
 * (letters, digits, "-", ".", "_", "~") percent-encoded, so that a reader
 * that decodes it finds the file's own bytes.
 */
std::string PercentEncoded(const std::string& text);

/**
 * A reader's message about a place in a file: "NAME:LINE: WHAT", or
 * "NAME: WHAT" where the line is not known (0 or less). The name is taken as
 * given: a caller that shows it escapes it first.
 */
std::string FileLineMessage(const std::string& fileName, long long line, const std::string& what);

#endif
