/*=========================================================================

  Program:   Fish animation programs
  Module:    HtmlText.h

=========================================================================*/
/**
 * Text that goes into a web page the tools write.
 */

#ifndef HtmlText_h
#define HtmlText_h

#include <string>

/**
 * The text with the five characters that could end or open markup (& < >
 * " ') as entities, for an element's content or a quoted attribute.
 */
std::string EscapeHtml(const std::string& text);

#endif
