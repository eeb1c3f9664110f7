// Text helpers: formatting, conversions between narrow, wide (UTF-16) and UTF-8 text,
// wildcard matching and case-insensitive comparison.
//
// Narrow text is bytes in the system's code page: text that is valid UTF-8 is read as UTF-8,
// any other text as Windows-1251. Wide text is UTF-16 in char16_t.
#pragma once

#include <string>

#include "Core/NewBug/NewBug.h"

namespace STRING {

// printf-style formatting through a 4096-character buffer; a longer text is cut to its first
// 4096 characters and reported as "STRING::Format() Not enough buffer size (%d)".
std::string Format(const char* format, ...) NEWBUG_PRINTF(1, 2);

// The same over wide text, 4096 wide characters. Conversions follow the wide printf of the
// system's original platform: %s and %ls take a wide (char16_t) text, %hs and %S a narrow one;
// %c and %lc a wide character, %hc and %C a narrow one. %n is not supported and writes nothing.
std::u16string FormatWide(const char16_t* format, ...);

// Narrow (system code page) to wide; the result holds exactly the converted text.
void ToWide(const std::string& text, std::u16string& wide);
std::u16string ToWide(const std::string& text);
// Wide to narrow; narrow output is UTF-8, which the code-page rule reads back unchanged.
void ToNarrow(const std::u16string& wide, std::string& text);
std::string ToNarrow(const std::u16string& wide);
// Narrow text in UTF-8, for the libraries that take UTF-8 (file names, fonts, windows).
std::string ToUtf8(const std::string& text);
// Narrow text as Unicode code points (text rendering).
std::u32string ToCodePoints(const std::string& text);

// Appends the UTF-8 form of `wide`, every byte as "%" and two upper-case hexadecimal digits.
void ToUTF8Hex(const std::u16string& wide, std::string& target);

// The lower-case table of code page 1251: 256 bytes, byte to byte.
const unsigned char* LowerCaseTable();

} // namespace STRING

// Wildcard match: '*' matches any run of characters (none too), '?' any one; no escapes.
bool WildcardMatch(const char* pattern, const char* text);
// The same with letters compared without regard to case (ASCII letters).
bool WildcardMatchNoCase(const char* pattern, const char* text);
// Equal length and equal characters without regard to case (ASCII letters).
bool EqualNoCase(const std::string& a, const std::string& b);
// Byte by byte through the lower-case table: the difference of the mapped bytes at the first
// mismatch, 0 when both texts end together.
int CompareNoCase(const char* a, const char* b);

// The C library's decimal reading (leading blanks, a sign, digits up to the first other
// character; 0 when there are none), held inside an int where the digits run past it.
int ReadDecimalInt(const char* text);

void ToForwardSlashes(std::string& path);
std::string WithForwardSlashes(const std::string& path);
// True when the path names a file that opens for reading (a directory does not).
bool FileExists(const std::string& path);
