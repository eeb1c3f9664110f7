/*
 * Text helpers for formatting, conversion and comparison. Format writes through a fixed stack
 * buffer, and the conversions hand off to the code-page routines. Both wildcard functions share
 * one backtracking matcher that takes the character comparer as a template argument. CompareNoCase
 * maps bytes through a 256-byte table built on first use, while EqualNoCase and
 * WildcardMatchNoCase fold only ASCII letters, so the two kinds of comparison can disagree on
 * bytes above 0x7F. FileExists probes by opening the path for reading.
 */
#include "Core/Strings.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/Files.h"

namespace STRING {

namespace {

constexpr int FORMAT_BUFFER = 4096;

void ReportOverlongFormat()
{
    LogError("STRING::Format() Not enough buffer size (%d)", FORMAT_BUFFER);
}

struct LOWER_CASE_TABLE {
    unsigned char map[256];

    // Every byte starts as itself and only upper-case entries are overwritten, so a byte that is
    // already lower case, or outside the listed letters, maps to itself; the pair list runs last
    // and overrides the ranges above.
    LOWER_CASE_TABLE()
    {
        for (int i = 0; i < 256; ++i)
            map[i] = (unsigned char)i;
        for (int c = 'A'; c <= 'Z'; ++c)
            map[c] = (unsigned char)(c + 32);
        for (int c = 0xC0; c <= 0xDF; ++c)
            map[c] = (unsigned char)(c + 32);
        // The Cyrillic letters outside the main block, in upper/lower pairs.
        static const unsigned char pairs[][2] = {
            {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
            {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
            {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
        };
        for (const auto& pair : pairs)
            map[pair[0]] = pair[1];
    }
};

} // namespace

std::string Format(const char* format, ...)
{
    // The extra byte holds the terminator. vsnprintf returns the length the full text would have,
    // so a 5000-character result reports 5000 and only the first 4096 characters are kept.
    char text[FORMAT_BUFFER + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // A negative result is an encoding error; it gives an empty string and no report.
    if (length < 0)
        return std::string();
    if (length > FORMAT_BUFFER) {
        ReportOverlongFormat();
        return std::string(text, FORMAT_BUFFER);
    }
    return std::string(text, size_t(length));
}

void ToWide(const std::string& text, std::u16string& wide)
{
    wide = AnsiToUtf16(text);
}

std::u16string ToWide(const std::string& text)
{
    return AnsiToUtf16(text);
}

void ToNarrow(const std::u16string& wide, std::string& text)
{
    text = Utf16ToUtf8(wide);
}

std::string ToNarrow(const std::u16string& wide)
{
    return Utf16ToUtf8(wide);
}

std::string ToUtf8(const std::string& text)
{
    return AnsiToUtf8(text);
}

std::u32string ToCodePoints(const std::string& text)
{
    return AnsiToCodePoints(text);
}

void ToUTF8Hex(const std::u16string& wide, std::string& target)
{
    static const char digits[] = "0123456789ABCDEF";
    // The loop byte is unsigned so the shift sees 0–255; a character that takes two UTF-8 bytes
    // appends six characters. Existing text in target is kept.
    for (unsigned char byte : Utf16ToUtf8(wide)) {
        target += '%';
        target += digits[byte >> 4];
        target += digits[byte & 15];
    }
}

const unsigned char* LowerCaseTable()
{
    // The function-local static is built once, on the first call.
    static const LOWER_CASE_TABLE table;
    return table.map;
}

} // namespace STRING

namespace {

// Letters are folded the way the C library's tolower does in its default locale, so the
// result never depends on the process locale.
int FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

struct EXACT {
    bool operator()(char a, char b) const { return a == b; }
};

struct NO_CASE {
    bool operator()(char a, char b) const { return FoldAscii((unsigned char)a) == FoldAscii((unsigned char)b); }
};

template <class SAME>
bool Matches(const char* pattern, const char* text, SAME same)
{
    // This fast path covers the text before the first star, where a mismatch can fail at once
    // because there is nothing to backtrack to.
    while (*text != 0 && *pattern != '*') {
        if (!same(*pattern, *text) && *pattern != '?')
            return false;
        ++pattern;
        ++text;
    }
    // These record the position just after the latest star. On a mismatch the star absorbs one
    // more text character: with "*b" against "ab", 'b' fails on 'a', so the match retries from "b"
    // and succeeds.
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*text != 0) {
        if (*pattern == '*') {
            // A star that ends the pattern matches whatever text remains.
            if (*++pattern == 0)
                return true;
            starPattern = pattern;
            starText = text + 1;
        } else if (same(*pattern, *text) || *pattern == '?') {
            ++pattern;
            ++text;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            text = starText++;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars may remain; a leftover '?' fails because it needs a
    // character.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

} // namespace

bool WildcardMatch(const char* pattern, const char* text)
{
    return Matches(pattern, text, EXACT());
}

bool WildcardMatchNoCase(const char* pattern, const char* text)
{
    return Matches(pattern, text, NO_CASE());
}

int ReadDecimalInt(const char* text)
{
    // strtol gives LONG_MAX or LONG_MIN on overflow; the clamps matter only where long is wider
    // than int.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!NO_CASE()(a[i], b[i]))
            return false;
    }
    return true;
}

int CompareNoCase(const char* a, const char* b)
{
    const unsigned char* lower = STRING::LowerCaseTable();
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        // Only byte 0 maps to 0, so a zero difference with *x at 0 means both texts ended, and a
        // shorter text compares below a longer one.
        const int difference = int(lower[*x]) - int(lower[*y]);
        if (difference != 0 || *x == 0)
            return difference;
    }
}

void ToForwardSlashes(std::string& path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
}

std::string WithForwardSlashes(const std::string& path)
{
    std::string copy = path;
    ToForwardSlashes(copy);
    return copy;
}

bool FileExists(const std::string& path)
{
    // With FILE_SHARE_READ alone, a file that another handle holds open for writing also fails to
    // open and reads as absent.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}
