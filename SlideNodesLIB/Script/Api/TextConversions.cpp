#include "SlideNodesLIB/Script/Api/TextConversions.h"

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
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

// What an unknown keyword's report shows for a script that gave none (a missing argument).
const char NO_KEYWORD[] = "(no keyword given)";

// The code of the keyword, or -1 when the table lacks it.
template <size_t N> int32_t FindKeyword(const KEYWORD (&table)[N], const std::string& keyword)
{
    for (const KEYWORD& entry : table)
        if (keyword == entry.word)
            return entry.code;
    return -1;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.back() == tail.back() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The same replacement with a text in place of the one character, in one walk that writes the
// result: replacing in place and searching again would move the rest of the text for every
// occurrence, and a text full of them would cost the square of its length. What is written never
// holds the sequence, so an occurrence can only end at the character just written, and it is
// then the first one a search from the start would find; its replacement is read next as if it
// stood in the text, so an occurrence it completes is replaced too.
void ReplaceAllWith(std::string& text, const std::string& sequence, const std::string& replacement)
{
    if (sequence.empty() || text.find(sequence) == std::string::npos)
        return;
    std::string result;
    result.reserve(text.size());
    std::string pending; // replacement characters still to read, the next one last
    size_t next = 0;
    while (next < text.size() || !pending.empty()) {
        if (pending.empty()) {
            result += text[next++];
        } else {
            result += pending.back();
            pending.pop_back();
        }
        if (EndsWith(result, sequence)) {
            result.resize(result.size() - sequence.size());
            pending.append(replacement.rbegin(), replacement.rend());
        }
    }
    text.swap(result);
}

} // namespace

int32_t ConvertHAlign(const std::string& keyword)
{
    const int32_t code = FindKeyword(hAlignKeywords, keyword);
    if (code < 0)
        FATAL("error: 'ConvertHAlign' : unknown halign type: %s\n", ShownName(keyword, NO_KEYWORD));
    return code;
}

int32_t ConvertVAlign(const std::string& keyword)
{
    const int32_t code = FindKeyword(vAlignKeywords, keyword);
    if (code < 0)
        FATAL("error: 'ConvertVAlign' : unknown valign type: %s\n", ShownName(keyword, NO_KEYWORD));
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
