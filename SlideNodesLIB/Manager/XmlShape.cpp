#include "SlideNodesLIB/Manager/XmlShape.h"

#include <xercesc/framework/XMLRecognizer.hpp>

#include <cstring>

#include "Core/Strings.h"

namespace XML {

std::string SHAPE_COUNTER::Enter(size_t attributes)
{
    if (attributes > kMaxAttributesPerElement)
        return STRING::Format("an element with more than %u attributes", kMaxAttributesPerElement);
    if (depth >= kMaxElementDepth)
        return STRING::Format("elements nested deeper than %u", kMaxElementDepth);
    ++depth;
    return std::string();
}

void SHAPE_COUNTER::Leave()
{
    if (depth > 0)
        --depth;
}

std::string Place(uint64_t line, uint64_t column)
{
    return STRING::Format(" (line %llu, column %llu)", static_cast<unsigned long long>(line),
                          static_cast<unsigned long long>(column));
}

namespace {

// The document's characters as far as markup goes, in the width and byte order that the parser's
// own probe of the first bytes gives. Markup characters are ASCII, so a character of another
// encoding that keeps ASCII as it is (UTF-8, the Windows code pages) never reads as one.
class CHARACTERS {
public:
    CHARACTERS(const uint8_t* bytes, size_t size) : bytes(bytes)
    {
        using xercesc::XMLRecognizer;
        switch (XMLRecognizer::basicEncodingProbe(bytes, size)) {
        case XMLRecognizer::UTF_16B: width = 2, bigEndian = true; break;
        case XMLRecognizer::UTF_16L: width = 2; break;
        case XMLRecognizer::UCS_4B: width = 4, bigEndian = true; break;
        case XMLRecognizer::UCS_4L: width = 4; break;
        default: break;
        }
        count = size / width;
    }

    bool AtEnd() const { return position >= count; }
    // The character `ahead` of the current one; 0 past the end.
    uint32_t Peek(size_t ahead = 0) const
    {
        if (position + ahead >= count)
            return 0;
        if (width == 1)
            return bytes[position + ahead];
        const uint8_t* unit = bytes + (position + ahead) * width;
        uint32_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint32_t(unit[bigEndian ? width - 1 - i : i]) << (8 * i);
        return value;
    }
    void Next()
    {
        if (Peek() == '\n') {
            ++line;
            lineStart = position + 1;
        }
        ++position;
    }
    // Moves to the next `c`, or to the end. Most of a document is text between markup, and
    // most of its characters pass here.
    void SkipTo(uint32_t c)
    {
        if (width == 1) {
            const uint8_t* from = bytes + position;
            const void* found = std::memchr(from, int(c), count - position);
            const uint8_t* to = found ? static_cast<const uint8_t*>(found) : bytes + count;
            CountLines(from, to);
            position = size_t(to - bytes);
            return;
        }
        while (!AtEnd() && Peek() != c)
            Next();
    }
    bool StartsWith(const char* ascii) const
    {
        for (size_t i = 0; ascii[i]; ++i)
            if (Peek(i) != uint8_t(ascii[i]))
                return false;
        return true;
    }
    // Moves behind the next `ascii`, or to the end.
    void SkipPast(const char* ascii)
    {
        for (SkipTo(uint8_t(ascii[0])); !AtEnd() && !StartsWith(ascii); SkipTo(uint8_t(ascii[0])))
            Next();
        for (size_t i = 0; ascii[i] && !AtEnd(); ++i)
            Next();
    }
    void SkipPastQuote(uint32_t quote)
    {
        SkipTo(quote);
        Next();
    }
    struct PLACE {
        uint64_t Line, Column;
    };
    PLACE Here() const { return {line, position - lineStart + 1}; }

private:
    void CountLines(const uint8_t* from, const uint8_t* to)
    {
        for (const uint8_t* end = from; (end = static_cast<const uint8_t*>(std::memchr(from, '\n', size_t(to - from))));
             from = end + 1) {
            ++line;
            lineStart = size_t(end - bytes) + 1;
        }
    }

    const uint8_t* bytes;
    size_t width = 1;
    bool bigEndian = false;
    size_t count = 0;
    size_t position = 0;
    uint64_t line = 1;
    size_t lineStart = 0;
};

bool IsBlank(uint32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsQuote(uint32_t c)
{
    return c == '"' || c == '\'';
}

// From "<!" of a DOCTYPE to its '>': declarations in the internal subset end with '>' too, and
// literals, comments and processing instructions may hold any of the characters that end it.
void SkipDoctype(CHARACTERS& text)
{
    bool inSubset = false;
    text.Next();
    text.Next();
    while (!text.AtEnd()) {
        if (text.StartsWith("<!--")) {
            text.SkipPast("-->");
            continue;
        }
        if (text.StartsWith("<?")) {
            text.SkipPast("?>");
            continue;
        }
        const uint32_t c = text.Peek();
        text.Next();
        if (IsQuote(c))
            text.SkipPastQuote(c);
        else if (c == '[')
            inSubset = true;
        else if (c == ']')
            inSubset = false;
        else if (c == '>' && !inSubset)
            return;
    }
}

// From '<' of a start tag to its '>': every attribute has one quoted value, which may hold '>'
// and '/'. Empty when the element keeps within the bounds; a tag with too many attributes is
// refused before its end, which a file need not bring.
std::string ScanStartTag(CHARACTERS& text, SHAPE_COUNTER& counter)
{
    const CHARACTERS::PLACE start = text.Here();
    size_t attributes = 0;
    uint32_t lastMark = 0; // the last character outside values that is no blank
    text.Next();
    while (!text.AtEnd()) {
        const uint32_t c = text.Peek();
        text.Next();
        if (IsQuote(c)) {
            ++attributes;
            text.SkipPastQuote(c);
        }
        if (c == '>' || attributes > kMaxAttributesPerElement) {
            std::string refused = counter.Enter(attributes);
            if (!refused.empty())
                return refused + Place(start.Line, start.Column);
            if (lastMark == '/')
                counter.Leave();
            return std::string();
        }
        if (!IsBlank(c))
            lastMark = c;
    }
    return std::string();
}

} // namespace

std::string CheckShape(const uint8_t* bytes, size_t size)
{
    CHARACTERS text(bytes, size);
    SHAPE_COUNTER counter;
    while (!text.AtEnd()) {
        if (text.Peek() != '<') {
            text.SkipTo('<');
        } else if (text.StartsWith("<!--")) {
            text.SkipPast("-->");
        } else if (text.StartsWith("<![CDATA[")) {
            text.SkipPast("]]>");
        } else if (text.StartsWith("<?")) {
            text.SkipPast("?>");
        } else if (text.StartsWith("<!")) {
            SkipDoctype(text);
        } else if (text.StartsWith("</")) {
            text.SkipPast(">");
            counter.Leave();
        } else {
            std::string refused = ScanStartTag(text, counter);
            if (!refused.empty())
                return refused;
        }
    }
    return std::string();
}

} // namespace XML
