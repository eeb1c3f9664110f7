// Text and number item creation, run as Lua text on a headless application, and the conversions
// the text functions share.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>

#include "FontTesting.h"
#include "ScriptTestState.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NumberNode.h"
#include "SlideNodesLIB/Nodes/TextEditNode.h"
#include "SlideNodesLIB/Script/Api/TextConversions.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "TextDbTesting.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

using SCRIPT::API::ConvertHAlign;
using SCRIPT::API::ConvertVAlign;
using testing::ExitedWithCode;

// The test walks both conversion tables keyword by keyword, then checks that any other spelling
// stops the program with a message naming the function and the keyword. Case and spacing must
// match exactly.
TEST(TextConversions, AlignmentKeywordsAreExactAndAnythingElseIsFatalNamingIt)
{
    // "width" and "justify" both give 3, so two keywords share one horizontal alignment code; each
    // pair is a keyword and the code the conversion must return.
    const std::pair<const char*, int> hAlign[] = {
        {"center", 0}, {"left", 1}, {"right", 2}, {"width", 3}, {"justify", 3}};
    for (const auto& [word, code] : hAlign)
        EXPECT_EQ(ConvertHAlign(word), code) << word;
    // The vertical table has three keywords only; the fatal cases below show that a horizontal
    // word such as "left" is not accepted here.
    const std::pair<const char*, int> vAlign[] = {{"center", 0}, {"top", 1}, {"bottom", 2}};
    for (const auto& [word, code] : vAlign)
        EXPECT_EQ(ConvertVAlign(word), code) << word;

    // A keyword the script left out (a missing argument reads as "") is named as missing.
    const std::pair<const char*, const char*> unknown[] = {
        {"Center", "Center"}, {"left ", "left "}, {"", "(no keyword given)"}, {"%s%n", "%s%n"}};
    // Each unknown keyword is paired with how the message must show it. The empty string becomes
    // "(no keyword given)" rather than an empty gap, and "%s%n" must come out unchanged, character
    // for character.
    for (const auto& [keyword, shown] : unknown) {
        const char* word = keyword; // a lambda cannot capture a structured binding before C++20
        // ExpectFatal runs the lambda and returns the fatal message text, which is compared whole,
        // trailing newline included.
        EXPECT_EQ(TESTS::ExpectFatal([word] { ConvertHAlign(word); }),
                  std::string("error: 'ConvertHAlign' : unknown halign type: ") + shown + "\n");
    }
    // The vertical conversion reports under its own function name, with the same message layout as
    // the horizontal one.
    EXPECT_EQ(TESTS::ExpectFatal([] { ConvertVAlign("left"); }),
              "error: 'ConvertVAlign' : unknown valign type: left\n");
    // The empty-keyword placeholder applies to the vertical conversion too.
    EXPECT_EQ(TESTS::ExpectFatal([] { ConvertVAlign(""); }),
              "error: 'ConvertVAlign' : unknown valign type: (no keyword given)\n");
}

// Only the exact lower-case word maps to "Bold"; a capitalised, empty, different or space-padded
// style falls back to "Regular".
TEST(TextConversions, OnlyLowerCaseBoldIsBold)
{
    EXPECT_EQ(SCRIPT::API::FontStyleName("bold"), "Bold");
    for (const char* style : {"Bold", "", "italic", "bold "})
        EXPECT_EQ(SCRIPT::API::FontStyleName(style), "Regular") << style;
}

// Each occurrence is replaced by a single character, and after each replacement the search
// restarts at the beginning of the text.
TEST(TextConversions, ReplaceAllSearchesAgainFromTheStart)
{
    // Each case gives the input text, the sequence searched for, the one character that replaces
    // each occurrence, and the full text expected afterwards.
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
    // Trace of the fourth case: "aaabb" has "ab" at index 2 and becomes "aaab"; the search from
    // the start then finds a new "ab" at index 2, giving "aaa". The empty sequence must leave
    // "xyz" unchanged.
    for (const auto& c : cases) {
        // ReplaceAll edits its argument in place, so each case works on a copy of the literal.
        std::string text = c.text;
        // The sequence is removed whole and the replacement is one char, so each replacement
        // shortens the text by the sequence length minus one.
        SCRIPT::API::ReplaceAll(text, c.sequence, c.replacement);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// Named quote entities, the line-feed sequence and the two numeric dash entities are replaced; the
// bytes written for a dash follow the encoding the rest of the text is in.
TEST(TextConversions, EntitiesInOrderAndDashesKeepTheTextsEncoding)
{
    // The multi-byte cases get multi-byte dashes, while the single-byte-encoded case gets one byte
    // per dash.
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
    // The replacement works in place, so each case starts from a copy; the expected outputs fix
    // the order of replacement, since "&#xA;" keeps its ampersand.
    for (const auto& [text, expected] : cases) {
        std::string replaced = text;
        SCRIPT::API::ReplaceTextEntities(replaced);
        EXPECT_EQ(replaced, expected) << text;
    }
}

// Texts on a headless application with a started device and the installed fonts ("Arial" is
// Liberation Sans).
class TextCreateFunctions : public FONT_TESTS::FontSystemTest {
protected:
    // The font folders are set before the font system starts, and the 64 by 64 video size before
    // the application initialises. The text table then supplies string 7 ("seven") and string 8 ("
    // m") for the by-ID forms; IDs it lacks, such as 99, 100 and 101, serve as missing ones.
    void SetUp() override
    {
        FontSystemTest::SetUp();
        UseFontFolders({"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"});
        FONTSYSTEM::Init();
        script = std::make_unique<TESTS::SCRIPT_TEST_STATE>();
        script->app.VideoSettings.nWidth = 64;
        script->app.VideoSettings.nHeight = 64;
        script->app.Initialize();
        Manager().TextTables.LoadFile("text/default.xml",
                                      Bytes(TEXTDB_TESTS::TableXml("<String ID=\"7\">seven</String>"
                                                                   "<String ID=\"8\"> m</String>")));
    }
    // Teardown runs in the reverse of setup: the slide manager first, then the application, then
    // the script state, and the base fixture last.
    void TearDown() override
    {
        Manager().Deinitialize();
        script->app.Deinitialize();
        script.reset();
        FontSystemTest::TearDown();
    }
    // Copies the characters into a byte vector, the form in which LoadFile takes the table file's
    // contents.
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    // Runs a Lua chunk and fails the current test, showing the chunk, unless the run returns an
    // empty error string.
    void Run(const std::string& text) { ASSERT_EQ(script->Run(text), "") << text; }
    GAME::SLIDEMANAGER& Manager() { return script->app.SlideManager; }
    // Looks the key up in the item registry and casts the result to T. Null comes back both when
    // the key is absent and when the item is not a T.
    template <class T = GAME::TEXT_NODE> T* Item(const std::string& key)
    {
        const auto found = Manager().Registries.Items().find(key);
        return found == Manager().Registries.Items().end() ? nullptr : dynamic_cast<T*>(found->second.get());
    }

    // Held by pointer so the script state can be made after the base fixture's setup and destroyed
    // before its teardown.
    std::unique_ptr<TESTS::SCRIPT_TEST_STATE> script;
};

// The arguments of each form up to its colour, then the colour (white); the optional settings
// follow in the calls that give them.
const char* const textArgs = "'Arial', true, false, false, 20, 'regular', 100, 40, 'left', 'top', 'Hi', 255, 255, 255";
// The by-ID forms take the style as a string before the two flags and a text ID, 7, in place of
// the text.
const char* const byIdArgs = "'Arial', 'Regular', false, false, 20, 100, 40, 'left', 'top', 7, 255, 255, 255";
// The number forms have neither text nor ID; their value settings come only among the optional
// arguments after the colour.
const char* const numberArgs = "'Arial', 'Regular', false, false, 20, 100, 40, 'left', 'top', 255, 255, 255";

// Every create function returns nothing to Lua. It registers its item under the scene name plus
// the item name and leaves it without a parent.
TEST_F(TextCreateFunctions, EveryNamePushesNothingAndRegistersItsItemUnlinked)
{
    const std::pair<std::string, const char*> calls[] = {
        {std::string("CreateText('S', 'a', ") + textArgs + ")", "Text"},
        {std::string("CreateTextAligned('S', 'b', ") + textArgs + ")", "Text"},
        {std::string("CreateTextEdit('S', 'c', ") + textArgs + ")", "TextEdit"},
        {std::string("CreateTextEditAligned('S', 'd', ") + textArgs + ")", "TextEdit"},
        {std::string("CreateText2('S', 'e', ") + byIdArgs + ")", "Text"},
        {std::string("CreateTextAligned2('S', 'f', ") + byIdArgs + ")", "Text"},
        {std::string("CreateTextEdit2('S', 'g', ") + byIdArgs + ")", "TextEdit"},
        {std::string("CreateTextEditAligned2('S', 'h', ") + byIdArgs + ")", "TextEdit"},
        {std::string("CreateNumber('S', 'i', ") + numberArgs + ")", "Number"},
        {std::string("CreateNumber2('S', 'j', ") + numberArgs + ")", "Number"},
    };
    for (const auto& [call, typeName] : calls) {
        // select('#', ...) counts the values the call returned, so n is 0 only when the function
        // pushed nothing.
        Run("n = select('#', " + call + ")");
        EXPECT_EQ(script->Number("n"), 0) << call;
        // The key is "S" plus the item name's one letter: for "CreateText('S', 'a', ...)" the
        // letter is six characters past the start of "'S', '", giving "Sa".
        const std::string key = "S" + call.substr(call.find("'S', '") + 6, 1);
        ASSERT_NE(Item<GAME::NODE>(key), nullptr) << call;
        // The edit names make TextEdit items and both number names make Number items, whichever
        // alignment variant is called.
        EXPECT_EQ(GAME::NodeTypeName(Item<GAME::NODE>(key)->Type), typeName) << call;
        EXPECT_EQ(Item<GAME::NODE>(key)->GetParent(), nullptr) << call;
    }
    EXPECT_EQ(Item("Sa")->GetText(), u"Hi");
    // The by-ID form reads its text from table entry 7 and keeps the ID, while the string form
    // leaves TextId at 0.
    EXPECT_EQ(Item("Se")->GetText(), u"seven");
    EXPECT_EQ(Item("Se")->TextId, 7);
    EXPECT_EQ(Item("Sa")->TextId, 0) << "only the forms by ID record one";

    // A number as the item name, numeric strings as numbers.
    Run("CreateText2('S', 12, 'Arial', 'Regular', false, false, '24', '100', 40, 'left', 'top', '8.9', '255', 0, 0)");
    // The numeric name 12 gives the key "S12". The string '24' is read as size 24, '8.9' as text
    // ID 8 with the fraction dropped, and '255' as a red of 1.0.
    GAME::TEXT_NODE* text = Item("S12");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFont()->GetSize(), 24.0f);
    EXPECT_EQ(text->TextId, 8);
    EXPECT_EQ(text->GetText(), u" m");
    EXPECT_EQ(text->TextLayout.Color[0], 1.0f);
}

// FreeType has no character size for NaN or either infinity (1e39 becomes one in single
// precision): every name refuses such a size with one error line under the name it was called by,
// and makes neither item nor font, so the key keeps the item it held. A finite size still works.
TEST_F(TextCreateFunctions, ASizeWithoutAFiniteValueMakesNothing)
{
    // Each name's arguments after the item name, with SIZE for the size.
    const std::pair<const char*, const char*> forms[] = {
        {"CreateText", "'Arial', true, false, false, SIZE, 'regular', 100, 40, 'left', 'top', 'Hi', 255, 255, 255"},
        {"CreateTextAligned", "'Arial', true, false, false, SIZE, '', 100, 40, 'left', 'top', 'Hi', 255, 255, 255"},
        {"CreateTextEdit", "'Arial', true, false, false, SIZE, 'bold', 100, 40, 'left', 'top', 'Hi', 0, 0, 0"},
        {"CreateTextEditAligned", "'Arial', true, false, false, SIZE, '', 100, 40, 'left', 'top', '', 0, 0, 0"},
        {"CreateText2", "'Arial', 'Regular', false, false, SIZE, 100, 40, 'left', 'top', 7, 255, 255, 255"},
        {"CreateTextAligned2", "'Arial', 'Regular', false, false, SIZE, 100, 40, 'left', 'top', 7, 255, 255, 255"},
        {"CreateTextEdit2", "'Arial', 'Regular', false, false, SIZE, 100, 40, 'left', 'top', 7, 0, 0, 0"},
        {"CreateTextEditAligned2", "'Arial', 'Regular', false, false, SIZE, 100, 40, 'left', 'top', 8, 0, 0, 0"},
        {"CreateNumber", "'Arial', 'Regular', false, false, SIZE, 100, 40, 'left', 'top', 255, 255, 255, "
                         "0, 0, false, 0, 0, 0, 2.5, 0, 1, '<', '>'"},
        {"CreateNumber2", "'Arial', 'Regular', false, false, SIZE, 100, 40, 'left', 'top', 255, 255, 255, "
                          "0, 0, false, 0, 0, 0, 2.5, 0, 1, 7, 8"},
    };
    // The size as the script gives it and as the error line shows it.
    const std::pair<const char*, const char*> refused[] = {
        {"0/0", "nan"}, {"1/0", "inf"}, {"-1/0", "-inf"}, {"1e39", "inf"}};
    // Puts the size text where the one SIZE placeholder stands, so a single argument list serves
    // both the finite and the refused sizes.
    const auto call = [](const char* function, const std::string& key, std::string arguments, const char* size) {
        arguments.replace(arguments.find("SIZE"), 4, size);
        return std::string(function) + "('S', '" + key + "', " + arguments + ")";
    };
    // For each form, the item is made at size 20, each refused size must leave the registry as it
    // was, and then size 21 must replace the item.
    for (const auto& [function, arguments] : forms) {
        SCOPED_TRACE(function);
        const std::string name = std::string("k") + function;
        Run(call(function, name, arguments, "20"));
        // Held here too, so that the item that replaces it cannot take its address.
        const REF_PTR<GAME::TEXT_NODE> held(Item("S" + name));
        ASSERT_NE(held.get(), nullptr);
        for (const auto& [size, shown] : refused) {
            SCOPED_TRACE(size);
            // The registry entries are snapshotted before each refused call, so that any added,
            // removed or replaced item shows up in the comparison after it.
            const auto entries = TESTS::Entries(Manager().Registries.Items());
            TESTS::LOG_CAPTURE log;
            Run(call(function, name, arguments, size));
            // Exactly one error line is allowed, and it must carry the called name and the size as
            // shown, such as "-inf" for -1/0.
            EXPECT_EQ(log.Count("ERROR ("), 1u) << log.Text();
            EXPECT_EQ(log.Count(std::string(function) + ": font size " + shown +
                                " is not a finite number; nothing is made\n"),
                      1u)
                << log.Text();
            EXPECT_EQ(log.Count("FT_"), 0u) << "no font was made: " << log.Text();
            EXPECT_EQ(TESTS::Entries(Manager().Registries.Items()), entries);
        }
        // The control: a finite size replaces the held item.
        TESTS::LOG_CAPTURE log;
        // The control call uses the same key, so success shows as a new item at that key whose
        // font has size 21.
        Run(call(function, name, arguments, "21"));
        EXPECT_EQ(log.Count("ERROR ("), 0u) << log.Text();
        // Comparing addresses means something only because `held` keeps the old item alive.
        ASSERT_NE(Item("S" + name), held.get());
        EXPECT_EQ(Item("S" + name)->GetFont()->GetSize(), 21.0f);
    }
}

// Six optional settings follow the colour: letter spacing, line spacing, window mode, window
// width, window height and text offset. A call that stops at the colour leaves them at zero and
// off.
TEST_F(TextCreateFunctions, OptionalSettingsOnlyWhenTheCallReachesThem)
{
    Run(std::string("CreateText('S', 'plain', ") + textArgs + ")");
    Run(std::string("CreateText('S', 'full', ") + textArgs + ", 2, 3, true, 80, 30, 5)");
    Run(std::string("CreateText2('S', 'full2', ") + byIdArgs + ", 2, 3, true, 80, 30, 5)");
    // In the number form the same six come first, then the value, interval, decimals, prefix and
    // suffix, the order the number tests below use.
    Run(std::string("CreateNumber('S', 'fullN', ") + numberArgs + ", 2, 3, true, 80, 30, 5, 1, 0, 0, '', 'x')");
    const GAME::TEXT_LAYOUT& plain = Item("Splain")->TextLayout;
    EXPECT_EQ(plain.LetterSpacing, 0.0f);
    EXPECT_EQ(plain.LineSpacing, 0.0f);
    EXPECT_FALSE(plain.bWindowMode);
    EXPECT_EQ(plain.TextOffset, 0.0f);
    for (const char* key : {"Sfull", "Sfull2", "SfullN"}) {
        const GAME::TEXT_LAYOUT& full = Item(key)->TextLayout;
        EXPECT_EQ(full.LetterSpacing, 2.0f) << key;
        EXPECT_EQ(full.LineSpacing, 3.0f) << key;
        EXPECT_TRUE(full.bWindowMode) << key;
        EXPECT_EQ(full.WindowWidth, 80.0f) << key;
        EXPECT_EQ(full.WindowHeight, 30.0f) << key;
        EXPECT_EQ(full.TextOffset, 5.0f) << key;
        // The plain text forms keep the alignment keywords they were given even in window mode,
        // unlike the edit fields further down.
        EXPECT_EQ(full.HAlign, GAME::HALIGN_LEFT) << key;
        EXPECT_EQ(full.VAlign, GAME::VALIGN_TOP) << key;
    }
}

// A call of the string forms with the text, the style and the optional arguments in `tail`.
std::string WithText(const std::string& function, const std::string& key, const std::string& text,
                     const std::string& style = "regular", const std::string& tail = "")
{
    // The text sits in a Lua long bracket, so quotes, ampersands and raw bytes reach the function
    // with no Lua escape processing. Alignment is right and bottom, and the colour is red.
    return function + "('S', '" + key + "', 'Arial', true, false, false, 20, '" + style +
           "', 100, 40, 'right', 'bottom', [[" + text + "]], 255, 0, 0" + tail + ")";
}

TEST_F(TextCreateFunctions, EntitiesAndStylesOfTheStringForms)
{
    // The string form applies the entity replacement before the text is stored, so the stored text
    // shows the same ampersand-kept line feed as the conversion test.
    Run(WithText("CreateText", "entities", "a&#xA;b#xA;&quot;c&quot;&#150;&#151;"));
    EXPECT_EQ(Item("Sentities")->GetText(), u"a&\nb\n\"c\"\u2013\u2014");
    // A text in Windows-1251 keeps reading so, with the dash as its byte there.
    Run(WithText("CreateText", "cyrillic", "\xCC\xE8\xF0&#150;"));
    EXPECT_EQ(Item("Scyrillic")->GetText(), u"\u041C\u0438\u0440\u2013");
    Run(WithText("CreateText", "utf8", "\xD0\x9C\xD0\xB8\xD1\x80&#151;"));
    EXPECT_EQ(Item("Sutf8")->GetText(), u"\u041C\u0438\u0440\u2014");

    // Two calls run in one chunk: the capitalised style gives a Regular font, while lower-case
    // "bold" gives a Bold one.
    Run(WithText("CreateText", "Bold", "x", "Bold") + WithText(" CreateText", "bold", "x", "bold"));
    EXPECT_TRUE(Item("SBold")->GetFont()->Matches("Arial", "Regular", false, false, 20.0f));
    EXPECT_TRUE(Item("Sbold")->GetFont()->Matches("Arial", "Bold", false, false, 20.0f));
    // The by-ID form passes its style string to the font as given, with no mapping through
    // FontStyleName.
    Run("CreateText2('S', 'raw', 'Arial', 'bold', false, false, 20, 100, 40, 'left', 'top', 7, 0, 0, 0)");
    EXPECT_TRUE(Item("Sraw")->GetFont()->Matches("Arial", "bold", false, false, 20.0f)) << "the style as given";

    // The right, bottom alignment of the plain text; the colour over 255, not clamped.
    const GAME::TEXT_LAYOUT& layout = Item("Sentities")->TextLayout;
    EXPECT_EQ(layout.HAlign, GAME::HALIGN_RIGHT);
    EXPECT_EQ(layout.VAlign, GAME::VALIGN_BOTTOM);
    EXPECT_EQ(layout.Color[0], 1.0f);
    // A red of 510 gives 2.0: the component is divided by 255 with no clamping. "width" maps to
    // justify, and an empty style is accepted.
    Run("CreateText2('S', 'bright', 'Arial', '', false, false, 20, 100, 40, 'width', 'center', 7, 510, 0, 0)");
    EXPECT_EQ(Item("Sbright")->TextLayout.Color[0], 2.0f);
    EXPECT_EQ(Item("Sbright")->TextLayout.HAlign, GAME::HALIGN_JUSTIFY);
}

// Edit fields are forced to left and centre alignment and to window mode, whatever alignment their
// call gives.
TEST_F(TextCreateFunctions, EditFieldsAreLeftAlignedCentredWindowsWithTheirFocus)
{
    Run(WithText("CreateTextEdit", "field", "typed"));
    // The argument after the six layout settings turns on focus; the empty text checks that the
    // window still takes the box width.
    Run(WithText("CreateTextEdit", "focused", "", "regular", ", 0, 0, false, 0, 0, 0, true"));
    Run("CreateTextEdit2('S', 'byId', 'Arial', 'Regular', false, false, 20, 100, 40, 'right', 'bottom', 99, 0, 0, 0, "
        "0, 0, false, 0, 0, 0, true)");
    for (const char* key : {"Sfield", "Sfocused", "SbyId"}) {
        const GAME::TEXT_LAYOUT& layout = Item(key)->TextLayout;
        EXPECT_EQ(layout.HAlign, GAME::HALIGN_LEFT) << key;
        EXPECT_EQ(layout.VAlign, GAME::VALIGN_CENTER) << key;
        EXPECT_TRUE(layout.bWindowMode) << key;
        EXPECT_EQ(layout.WindowWidth, 100.0f) << "an empty window takes the box: " << key;
    }
    EXPECT_EQ(Item("Sfield")->GetText(), u"typed");
    EXPECT_FALSE(Item("Sfield")->TextLayout.bFocused);
    EXPECT_TRUE(Item("Sfocused")->TextLayout.bFocused);
    EXPECT_TRUE(Item("SbyId")->TextLayout.bFocused);
    EXPECT_EQ(Item("SbyId")->GetText(), u"") << "an ID the tables lack gives an empty text";
    EXPECT_EQ(Item("SbyId")->TextId, 99);
}

// A number shows its value at creation only when its suffix is non-empty; the prefix alone leaves
// the text empty.
TEST_F(TextCreateFunctions, NumbersShowTheirValueAtOnceOnlyWithTheirAffixes)
{
    // The layout settings are all zero or off, so each call adds only the value, interval,
    // decimals, prefix and suffix.
    const std::string head = std::string(numberArgs) + ", 0, 0, false, 0, 0, 0, ";
    const struct {
        const char* call;
        const char* name;
        const char16_t* text;
    } cases[] = {
        {"CreateNumber", "whole", u"<2>"},       // 2.7 with 0 decimals, truncated
        {"CreateNumber", "decimals", u"<2.70>"}, // 2 decimals
        {"CreateNumber", "noSuffix", u""},       // a prefix alone shows nothing
        {"CreateNumber2", "bothKnown", u"seven2 m"}, {"CreateNumber2", "oneKnown", u"2 m"},
        {"CreateNumber2", "noneKnown", u""},
    };
    Run("CreateNumber('S', 'whole', " + head + "2.7, 0, 0, '<', '>')");
    Run("CreateNumber('S', 'decimals', " + head + "2.7, 0, 2, '<', '>')");
    Run("CreateNumber('S', 'noSuffix', " + head + "2.7, 0, 0, '<', '')");
    Run("CreateNumber2('S', 'bothKnown', " + head + "2.7, 0, 0, 7, 8)");
    // For CreateNumber2 the affixes are text IDs. Prefix 100 is absent and reads as empty, so "2
    // m" shows; with both absent nothing shows.
    Run("CreateNumber2('S', 'oneKnown', " + head + "2.7, 0, 0, 100, 8)");
    Run("CreateNumber2('S', 'noneKnown', " + head + "2.7, 0, 0, 100, 101)");
    for (const auto& c : cases)
        EXPECT_EQ(Item(std::string("S") + c.name)->GetText(), c.text) << c.name;

    // Without affixes the first change of the value shows it, without the prefix.
    auto* number = Item<GAME::NUMBER_NODE>("SnoSuffix");
    // After one update past the animation time, the new value appears without the '<' prefix the
    // item was created with.
    number->SetNumberValue(5.0f, 0.0f, 0.0f);
    number->Update(GEOMETRY::MATRIX::Identity, 0.1, script->app.dAnimationTime + 0.1);
    EXPECT_EQ(number->GetText(), u"5");

    // A short call: value, interval and decimals read as 0, no suffix.
    Run(std::string("CreateNumber('S', 'short', ") + numberArgs + ")");
    // The short call reads the value as 0, and with no suffix the text stays empty.
    EXPECT_EQ(Item<GAME::NUMBER_NODE>("Sshort")->Value, 0.0f);
    EXPECT_EQ(Item("Sshort")->GetText(), u"");
}

// Decimals and values beyond what the format takes are held inside it.
TEST_F(TextCreateFunctions, NumbersFormatOutOfRangeDecimalsAndValues)
{
    const std::string head = std::string(numberArgs) + ", 0, 0, false, 0, 0, 0, ";
    // Expected: decimals -1 and NaN act as 0; 1e6 decimals stop at 20 digits; 1e30 and -1e30 clamp
    // to the 32-bit integer limits; a NaN value prints as 0 with 3 decimals.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"1.5, 0, -1", u"1"},
        {"1.5, 0, 1e6", u"1.50000000000000000000"},
        {"1.5, 0, 0/0", u"1"},
        {"1e30, 0, 0", u"2147483647"},
        {"-1e30, 0, 0", u"-2147483648"},
        {"0/0, 0, 3", u"0.000"},
    };
    int n = 0;
    for (const auto& [arguments, text] : cases) {
        const std::string name = "n" + std::to_string(n++);
        // The suffix '!' makes the value show at creation, and the empty prefix leaves the
        // expected text as the number followed by '!'.
        Run("CreateNumber('S', '" + name + "', " + head + arguments + ", '', '!')");
        EXPECT_EQ(Item("S" + name)->GetText(), std::u16string(text) + u"!") << arguments;
    }
}

// Without a device: the type tests and keyword conversions stop the program before anything is
// made.
class TextCreateFunctionsFatal : public testing::Test {
protected:
    // With no device or font setup, so each case must fail in the argument checks before anything
    // is made.
    TESTS::SCRIPT_TEST_STATE script;
};

// Arguments 1 to 16 of a right call; each position's wrong value and the type word it reports.
const struct {
    // The value that makes a correct call at this position.
    const char* right;
    // A value of the wrong type for this position; nil and string forms of numbers are among them.
    const char* wrong;
    // The type word as the message shows it, with its '*' escaped because EXPECT_EXIT reads the
    // message as a regular expression.
    const char* word;
} textPositions[] = {
    {"'S'", "1", "const char \\*"},
    {"'t'", "2", "const char \\*"},
    {"'Arial'", "3", "const char \\*"},
    {"true", "4", "bool"},
    {"false", "0", "bool"},
    {"false", "'x'", "bool"},
    {"20", "'20'", "float"},
    {"'bold'", "8", "const char \\*"},
    {"100", "'100'", "float"},
    {"40", "nil", "float"},
    {"'left'", "11", "const char \\*"},
    {"'top'", "true", "const char \\*"},
    {"'Hi'", "13", "const char \\*"},
    {"255", "'255'", "float"},
    {"0", "false", "float"},
    {"0", "'0'", "float"},
};

// Builds a 16-argument call that is right everywhere except at wrongPosition; any position outside
// 1 to 16 gives a call with no wrong argument.
std::string TextCall(const char* function, int wrongPosition)
{
    std::string call = std::string(function) + "(";
    for (int position = 1; position <= 16; ++position) {
        const auto& argument = textPositions[position - 1];
        call += (position > 1 ? ", " : "") + std::string(position == wrongPosition ? argument.wrong : argument.right);
    }
    return call + ")";
}

TEST_F(TextCreateFunctionsFatal, EachOfTheFirstSixteenArgumentsIsTypeTested)
{
    // The edit form reports its errors under "CreateEditText", not under the name the script
    // calls.
    const std::pair<const char*, const char*> functions[] = {{"CreateText", "CreateText"},
                                                             {"CreateTextEdit", "CreateEditText"}};
    for (const auto& [function, reported] : functions) {
        for (int position = 1; position <= 16; ++position) {
            const std::string message = std::string("error: '") + reported + "' : cannot convert parameter " +
                                        std::to_string(position) + " to '" + textPositions[position - 1].word + "' ";
            // EXPECT_EXIT runs the call in a child process, expecting the fatal exit status and
            // stderr matching the message; the pattern ends with the space after the quoted type
            // word.
            EXPECT_EXIT(script.Run(TextCall(function, position)), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message)
                << TextCall(function, position);
        }
    }
}

// An alignment keyword outside its table stops every form, and the message names the conversion,
// not the create function.
TEST_F(TextCreateFunctionsFatal, AlignmentKeywordsOfEveryFormAreFatalOutsideTheirTables)
{
    const std::pair<std::string, const char*> cases[] = {
        {"CreateText('S', 't', 'Arial', true, false, false, 20, '', 100, 40, 'Center', 'top', '', 0, 0, 0)",
         "error: 'ConvertHAlign' : unknown halign type: Center"},
        {"CreateTextEdit('S', 't', 'Arial', true, false, false, 20, '', 100, 40, 'left', 'middle', '', 0, 0, 0)",
         "error: 'ConvertVAlign' : unknown valign type: middle"},
        {"CreateText2('S', 't', 'Arial', '', false, false, 20, 100, 40, '%s%n', 'top', 1, 0, 0, 0)",
         "error: 'ConvertHAlign' : unknown halign type: %s%n"},
        {"CreateNumber('S', 'n', 'Arial', '', false, false, 20, 100, 40, 'left', 'Top', 0, 0, 0)",
         "error: 'ConvertVAlign' : unknown valign type: Top"},
        {"CreateNumber2('S', 'n', 'Arial', '', false, false, 20, 100, 40, 'right ', 'top', 0, 0, 0)",
         "error: 'ConvertHAlign' : unknown halign type: right "},
    };
    // Each call runs in its own child process, so one fatal exit does not end the loop.
    for (const auto& [call, message] : cases)
        EXPECT_EXIT(script.Run(call), ExitedWithCode(SCRIPT::FATAL_EXIT_STATUS), message) << call;
}

} // namespace
