// Text and number item creation, run as Lua text on a headless application, and the conversions
// the text functions share.
#include <gtest/gtest.h>

#include "SlideNodesLIB/Script/Api/TextConversions.h"
#include "support/FatalCapture.h"

namespace {

using SCRIPT::API::ConvertHAlign;
using SCRIPT::API::ConvertVAlign;

TEST(TextConversions, AlignmentKeywordsAreExactAndAnythingElseIsFatalNamingIt)
{
    const std::pair<const char*, int> hAlign[] = {
        {"center", 0}, {"left", 1}, {"right", 2}, {"width", 3}, {"justify", 3}};
    for (const auto& [word, code] : hAlign)
        EXPECT_EQ(ConvertHAlign(word), code) << word;
    const std::pair<const char*, int> vAlign[] = {{"center", 0}, {"top", 1}, {"bottom", 2}};
    for (const auto& [word, code] : vAlign)
        EXPECT_EQ(ConvertVAlign(word), code) << word;

    for (const char* word : {"Center", "left ", "", "%s%n"})
        EXPECT_EQ(TESTS::ExpectFatal([&] { ConvertHAlign(word); }),
                  std::string("error: 'ConvertHAlign' : unknown halign type: ") + word + "\n");
    EXPECT_EQ(TESTS::ExpectFatal([] { ConvertVAlign("left"); }),
              "error: 'ConvertVAlign' : unknown valign type: left\n");
}

TEST(TextConversions, OnlyLowerCaseBoldIsBold)
{
    EXPECT_EQ(SCRIPT::API::FontStyleName("bold"), "Bold");
    for (const char* style : {"Bold", "", "italic", "bold "})
        EXPECT_EQ(SCRIPT::API::FontStyleName(style), "Regular") << style;
}

TEST(TextConversions, ReplaceAllSearchesAgainFromTheStart)
{
    const struct {
        const char* text;
        const char* sequence;
        char replacement;
        const char* expected;
    } cases[] = {
        {"no sequence here", "#xA;", '\n', "no sequence here"},
        {"a#xA;b#xA;", "#xA;", '\n', "a\nb\n"},
        {"&#xA;", "#xA;", '\n', "&\n"},
        // Each replacement completes an occurrence that began before it.
        {"aaabb", "ab", 'a', "aaa"},
        {"xyz", "", '!', "xyz"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        SCRIPT::API::ReplaceAll(text, c.sequence, c.replacement);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(TextConversions, EntitiesInOrderAndDashesKeepTheTextsEncoding)
{
    const std::pair<std::string, std::string> cases[] = {
        // "&#xA;" is the line feed's sequence after an ampersand, which stays.
        {"say &quot;hi&quot;#xA;&#xA;", "say \"hi\"\n&\n"},
        {"1&#150;2&#151;3", "1\xE2\x80\x93"
                            "2\xE2\x80\x94"
                            "3"},
        {"\xD0\x9C\xD0\xB8\xD1\x80 &#151;", "\xD0\x9C\xD0\xB8\xD1\x80 \xE2\x80\x94"},
        // Windows-1251 text: the dash is its one byte there.
        {"\xCC\xE8\xF0 &#150;", "\xCC\xE8\xF0 \x96"},
    };
    for (const auto& [text, expected] : cases) {
        std::string replaced = text;
        SCRIPT::API::ReplaceTextEntities(replaced);
        EXPECT_EQ(replaced, expected) << text;
    }
}

} // namespace
