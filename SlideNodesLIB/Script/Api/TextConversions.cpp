#include "SlideNodesLIB/Script/Api/TextConversions.h"

#include <algorithm>

#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/CodePage.h"
#include "SlideNodesLIB/Fonts/TextLayout.h"

namespace SCRIPT::API {

namespace {

struct KEYWORD {
    const char* word;
    int32_t code;
};

const KEYWORD hAlignKeywords[] = {
    {"center", GAME::HALIGN_CENTER}, {"left", GAME::HALIGN_LEFT},       {"right", GAME::HALIGN_RIGHT},
    {"width", GAME::HALIGN_JUSTIFY}, {"justify", GAME::HALIGN_JUSTIFY},
};

const KEYWORD vAlignKeywords[] = {
    {"center", GAME::VALIGN_CENTER},
    {"top", GAME::VALIGN_TOP},
    {"bottom", GAME::VALIGN_BOTTOM},
};

// The code of the keyword, or -1 when the table lacks it.
template <size_t N> int32_t FindKeyword(const KEYWORD (&table)[N], const std::string& keyword)
{
    for (const KEYWORD& entry : table)
        if (keyword == entry.word)
            return entry.code;
    return -1;
}

// The same replacement with a text in place of the one character.
void ReplaceAllWith(std::string& text, const std::string& sequence, const std::string& replacement)
{
    if (sequence.empty())
        return;
    size_t found = text.find(sequence);
    while (found != std::string::npos) {
        text.replace(found, sequence.size(), replacement);
        // Nothing before the replaced occurrence matched, so a new occurrence can only start where
        // it overlaps the replacement.
        const size_t overlap = std::min(found, sequence.size() - 1);
        found = text.find(sequence, found - overlap);
    }
}

} // namespace

int32_t ConvertHAlign(const std::string& keyword)
{
    const int32_t code = FindKeyword(hAlignKeywords, keyword);
    if (code < 0)
        FATAL("error: 'ConvertHAlign' : unknown halign type: %s\n", keyword.c_str());
    return code;
}

int32_t ConvertVAlign(const std::string& keyword)
{
    const int32_t code = FindKeyword(vAlignKeywords, keyword);
    if (code < 0)
        FATAL("error: 'ConvertVAlign' : unknown valign type: %s\n", keyword.c_str());
    return code;
}

std::string FontStyleName(const std::string& style)
{
    return style == "bold" ? "Bold" : "Regular";
}

void ReplaceAll(std::string& text, const std::string& sequence, char replacement)
{
    ReplaceAllWith(text, sequence, std::string(1, replacement));
}

void ReplaceTextEntities(std::string& text)
{
    ReplaceAll(text, "#xA;", '\n');
    ReplaceAll(text, "&quot;", '"');
    if (IsValidUtf8(text.data(), text.size())) {
        ReplaceAllWith(text, "&#150;", "\xE2\x80\x93");
        ReplaceAllWith(text, "&#151;", "\xE2\x80\x94");
    } else {
        ReplaceAll(text, "&#150;", '\x96');
        ReplaceAll(text, "&#151;", '\x97');
    }
}

} // namespace SCRIPT::API
