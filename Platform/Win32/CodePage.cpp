/*
 * Converts narrow text to Unicode: a string that is strict UTF-8 throughout is decoded as UTF-8,
 * and any other string is mapped byte by byte, with bytes below 0x80 kept as they are and higher
 * bytes looked up in a 128-entry table. IsValidUtf8 decides for the whole string, so one bad byte
 * sends every byte, including well-formed multibyte runs, through the table. AppendUtf8 and
 * AppendUtf16 are the shared encoders. Both turn surrogates and values above U+10FFFF into U+FFFD,
 * so their output is always well formed.
 */
#include "Platform/Win32/CodePage.h"

namespace {

// Indexed by byte - 0x80; only bytes 0x80 to 0xFF reach it.
const char16_t CP1251_HIGH_HALF[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr char32_t REPLACEMENT = 0xFFFD;

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that cannot start one.
size_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms;
    // continuation bytes 0x80 to 0xBF and leads from 0xF5 up return 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Decodes one sequence of a text already known to be valid.
char32_t DecodeUtf8(const uint8_t* bytes, size_t length)
{
    if (length == 1)
        return bytes[0];
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t value = bytes[0] & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        value = (value << 6) | (bytes[i] & 0x3F);
    return value;
}

bool IsContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// The second byte of three- and four-byte forms is narrowed to keep out overlong forms,
// surrogates and values above U+10FFFF.
bool SecondByteAllowed(uint8_t lead, uint8_t second)
{
    // E0 below A0 would be overlong (under U+0800). ED above 9F would encode U+D800 to U+DFFF. F0
    // below 90 would be under U+10000. F4 above 8F would exceed U+10FFFF.
    switch (lead) {
    case 0xE0:
        return second >= 0xA0;
    case 0xED:
        return second <= 0x9F;
    case 0xF0:
        return second >= 0x90;
    case 0xF4:
        return second <= 0x8F;
    default:
        return true;
    }
}

} // namespace

bool IsValidUtf8(const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t i = 0;
    while (i < length) {
        const size_t sequence = SequenceLength(bytes[i]);
        // Since i < length, length - i cannot wrap, and a sequence cut off at the end of the text
        // is rejected before its bytes are read.
        if (sequence == 0 || sequence > length - i)
            return false;
        for (size_t k = 1; k < sequence; ++k) {
            if (!IsContinuation(bytes[i + k]))
                return false;
        }
        // Only three- and four-byte forms need the narrowed second byte; two-byte leads were
        // already restricted to C2 to DF.
        if (sequence > 2 && !SecondByteAllowed(bytes[i], bytes[i + 1]))
            return false;
        i += sequence;
    }
    return true;
}

char32_t Cp1251ToUnicode(uint8_t byte)
{
    return byte < 0x80 ? char32_t(byte) : char32_t(CP1251_HIGH_HALF[byte - 0x80]);
}

std::u32string AnsiToCodePoints(const std::string& text)
{
    std::u32string points;
    points.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // An invalid string is mapped whole through the table, and its code point count equals its
    // byte count.
    if (!IsValidUtf8(text.data(), text.size())) {
        for (size_t i = 0; i < text.size(); ++i)
            points += Cp1251ToUnicode(bytes[i]);
        return points;
    }
    // The string was validated above, so SequenceLength never returns 0 here and the loop always
    // advances.
    for (size_t i = 0; i < text.size();) {
        const size_t sequence = SequenceLength(bytes[i]);
        points += DecodeUtf8(bytes + i, sequence);
        i += sequence;
    }
    return points;
}

std::u16string AnsiToUtf16(const std::string& text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (char32_t point : AnsiToCodePoints(text))
        AppendUtf16(point, wide);
    return wide;
}

std::string AnsiToUtf8(const std::string& text)
{
    // Valid UTF-8 is returned unchanged without re-encoding.
    if (IsValidUtf8(text.data(), text.size()))
        return text;
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (unsigned char byte : text)
        AppendUtf8(Cp1251ToUnicode(byte), utf8);
    return utf8;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // For example, D83D DE00 gives 0x10000 + ((0x3D << 10) | 0x200) = 0x1F600, and the low
            // unit is consumed with it.
            AppendUtf8(0x10000 + ((char32_t(unit - 0xD800) << 10) | char32_t(text[i + 1] - 0xDC00)), utf8);
            ++i;
        } else if (high || low) {
            AppendUtf8(REPLACEMENT, utf8);
        } else {
            AppendUtf8(unit, utf8);
        }
    }
    return utf8;
}

void AppendUtf8(char32_t point, std::string& target)
{
    if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        point = REPLACEMENT;
    // For example, 0xE9 falls in the two-byte range and becomes 0xC0 | 0x03 = C3 and 0x80 | 0x29 =
    // A9.
    if (point < 0x80) {
        target += char(point);
    } else if (point < 0x800) {
        target += char(0xC0 | (point >> 6));
        target += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        target += char(0xE0 | (point >> 12));
        target += char(0x80 | ((point >> 6) & 0x3F));
        target += char(0x80 | (point & 0x3F));
    } else {
        target += char(0xF0 | (point >> 18));
        target += char(0x80 | ((point >> 12) & 0x3F));
        target += char(0x80 | ((point >> 6) & 0x3F));
        target += char(0x80 | (point & 0x3F));
    }
}

void AppendUtf16(char32_t point, std::u16string& target)
{
    if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        point = REPLACEMENT;
    if (point < 0x10000) {
        target += char16_t(point);
        return;
    }
    // For example, 0x1F600 - 0x10000 = 0xF600 gives D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
    point -= 0x10000;
    target += char16_t(0xD800 + (point >> 10));
    target += char16_t(0xDC00 + (point & 0x3FF));
}
