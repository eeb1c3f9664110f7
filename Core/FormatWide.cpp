// STRING::FormatWide: printf over char16_t text. The C library has no printf for char16_t, so
// the format is read here; numbers are formatted by the narrow printf one conversion at a time
// and texts are padded and cut here, in wide characters.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Core/Strings.h"
#include "Platform/Win32/CodePage.h"

namespace {

constexpr size_t FORMAT_BUFFER = 4096;

struct CONVERSION {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length; // "hh", "h", "l", "ll", "L", "z", "j", "t"
    char kind = 0;
};

bool IsFlag(char16_t c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool IsDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

int ReadNumber(const char16_t*& p)
{
    int value = 0;
    while (IsDigit(*p)) {
        if (value < 100000)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

// Reads one conversion after its '%'; `p` ends on the conversion character.
CONVERSION ReadConversion(const char16_t*& p, va_list& arguments)
{
    CONVERSION conversion;
    while (IsFlag(*p))
        conversion.flags += char(*p++);
    if (*p == '*') {
        ++p;
        conversion.width = va_arg(arguments, int);
        if (conversion.width < 0) {
            conversion.flags += '-';
            conversion.width = -conversion.width;
        }
    } else if (IsDigit(*p)) {
        conversion.width = ReadNumber(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            conversion.precision = va_arg(arguments, int);
        } else {
            conversion.precision = ReadNumber(p);
        }
    }
    while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'z' || *p == 'j' || *p == 't')
        conversion.length += char(*p++);
    conversion.kind = *p < 0x80 ? char(*p) : 0;
    return conversion;
}

std::string NarrowFormat(const CONVERSION& conversion, const char* length)
{
    std::string narrowFormat = "%" + conversion.flags;
    if (conversion.width >= 0)
        narrowFormat += std::to_string(conversion.width);
    if (conversion.precision >= 0)
        narrowFormat += "." + std::to_string(conversion.precision);
    return narrowFormat + length + conversion.kind;
}

template <class T>
std::string FormatOne(const std::string& narrowFormat, T value)
{
    char text[512];
    const int length = std::snprintf(text, sizeof text, narrowFormat.c_str(), value);
    return length < 0 ? std::string() : std::string(text, std::min(size_t(length), sizeof text - 1));
}

std::string FormatInteger(const CONVERSION& conversion, va_list& arguments)
{
    const bool isSigned = conversion.kind == 'd' || conversion.kind == 'i';
    const std::string& length = conversion.length;
    if (length == "ll" || length == "j")
        return isSigned ? FormatOne(NarrowFormat(conversion, "ll"), (long long)va_arg(arguments, long long))
                        : FormatOne(NarrowFormat(conversion, "ll"), (unsigned long long)va_arg(arguments, unsigned long long));
    if (length == "l" || length == "z" || length == "t")
        return isSigned ? FormatOne(NarrowFormat(conversion, "l"), va_arg(arguments, long))
                        : FormatOne(NarrowFormat(conversion, "l"), va_arg(arguments, unsigned long));
    const char* shortLength = length == "hh" ? "hh" : length == "h" ? "h" : "";
    return isSigned ? FormatOne(NarrowFormat(conversion, shortLength), va_arg(arguments, int))
                    : FormatOne(NarrowFormat(conversion, shortLength), va_arg(arguments, unsigned int));
}

std::string FormatFloating(const CONVERSION& conversion, va_list& arguments)
{
    if (conversion.length == "L")
        return FormatOne(NarrowFormat(conversion, "L"), va_arg(arguments, long double));
    return FormatOne(NarrowFormat(conversion, ""), va_arg(arguments, double));
}

// Texts and characters: cut to the precision, padded to the width, in wide characters.
std::u16string Pad(std::u16string text, const CONVERSION& conversion, bool cut)
{
    if (cut && conversion.precision >= 0 && text.size() > size_t(conversion.precision))
        text.resize(size_t(conversion.precision));
    if (conversion.width > 0 && text.size() < size_t(conversion.width)) {
        const std::u16string padding(size_t(conversion.width) - text.size(), u' ');
        const bool left = conversion.flags.find('-') != std::string::npos;
        text = left ? text + padding : padding + text;
    }
    return text;
}

std::u16string WideText(const CONVERSION& conversion, va_list& arguments)
{
    const bool narrow = conversion.kind == 'S' || conversion.length == "h";
    if (narrow) {
        const char* text = va_arg(arguments, const char*);
        return AnsiToUtf16(text ? text : "(null)");
    }
    const char16_t* text = va_arg(arguments, const char16_t*);
    return text ? std::u16string(text) : std::u16string(u"(null)");
}

std::u16string WideCharacter(const CONVERSION& conversion, va_list& arguments)
{
    const int value = va_arg(arguments, int);
    if (conversion.kind == 'C' || conversion.length == "h")
        return AnsiToUtf16(std::string(1, char(value)));
    return std::u16string(1, char16_t(value));
}

std::u16string Widen(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// One conversion's output; false for a conversion that is not understood (copied as it stands).
bool Convert(const CONVERSION& conversion, va_list& arguments, std::u16string& out)
{
    switch (conversion.kind) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        out += Widen(FormatInteger(conversion, arguments));
        return true;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        out += Widen(FormatFloating(conversion, arguments));
        return true;
    case 'p':
        out += Widen(FormatOne(NarrowFormat(conversion, ""), va_arg(arguments, void*)));
        return true;
    case 's': case 'S':
        out += Pad(WideText(conversion, arguments), conversion, true);
        return true;
    case 'c': case 'C':
        out += Pad(WideCharacter(conversion, arguments), conversion, false);
        return true;
    case 'n':
        (void)va_arg(arguments, void*);
        return true;
    default:
        return false;
    }
}

} // namespace

namespace STRING {

std::u16string FormatWide(const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::u16string out;
    for (const char16_t* p = format; *p != 0 && out.size() <= FORMAT_BUFFER; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char16_t* start = p++;
        if (*p == '%') {
            out += u'%';
            continue;
        }
        const CONVERSION conversion = ReadConversion(p, arguments);
        if (!Convert(conversion, arguments, out)) {
            out.append(start, size_t(p - start) + (*p != 0 ? 1 : 0));
            if (*p == 0)
                break;
        }
    }
    va_end(arguments);
    if (out.size() > FORMAT_BUFFER) {
        LogError("STRING::Format() Not enough buffer size (%d)", int(FORMAT_BUFFER));
        out.resize(FORMAT_BUFFER);
    }
    return out;
}

} // namespace STRING
