// The system's "ANSI code page" on Linux.
//
// Narrow text is bytes. Text that is valid UTF-8 is read as UTF-8; any other text is read as
// Windows-1251 (the code page the presentations were written in). Wide text is UTF-16 in
// char16_t. Nothing here depends on the process locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* text, size_t length);

// The Unicode character of one Windows-1251 byte.
char32_t Cp1251ToUnicode(uint8_t byte);

// Narrow text by the rule above, as code points, UTF-16 or UTF-8.
std::u32string AnsiToCodePoints(const std::string& text);
std::u16string AnsiToUtf16(const std::string& text);
std::string AnsiToUtf8(const std::string& text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

void AppendUtf8(char32_t codePoint, std::string& target);
void AppendUtf16(char32_t codePoint, std::u16string& target);
