// Conversions shared by the functions that make and change text items: the alignment keywords of
// scripts to the layout's codes, the style argument to a face style name, and the replacement of
// the few entities that script texts may carry.
#pragma once

#include <cstdint>
#include <string>

namespace SCRIPT::API {

// "center" 0, "left" 1, "right" 2, "width" and "justify" 3, compared exactly (case-sensitive,
// whole string). Any other keyword stops the program with the fatal report
// "error: 'ConvertHAlign' : unknown halign type: <keyword>\n".
int32_t ConvertHAlign(const std::string& keyword);
// "center" 0, "top" 1, "bottom" 2, compared exactly; any other keyword is fatal with
// "error: 'ConvertVAlign' : unknown valign type: <keyword>\n".
int32_t ConvertVAlign(const std::string& keyword);

// "Bold" for exactly "bold", "Regular" for anything else (the empty string included).
std::string FontStyleName(const std::string& style);

// Replaces every occurrence of `sequence` in `text` by the one character. The result is that of
// searching again from the start after each replacement (a replacement that completes a new
// occurrence is replaced too), in one walk over the text.
void ReplaceAll(std::string& text, const std::string& sequence, char replacement);

// The entities of a script text, in this order: "#xA;" (an ampersand before it stays) to a line
// feed, "&quot;" to a double quote, "&#150;" and "&#151;" to the en and em dash. The dashes are the
// Windows-1251 bytes 0x96 and 0x97, except in a text that otherwise reads as UTF-8: there they are
// written in UTF-8, so the text keeps reading as UTF-8 and every character stays what it was.
void ReplaceTextEntities(std::string& text);

} // namespace SCRIPT::API
