/*
 * Checks the string helpers: bounded printf-style formatting into narrow and wide strings,
 * wildcard matching, case-folding comparison, conversions between narrow text, UTF-16 and
 * percent-encoded UTF-8, and the path and file helpers. Tests that expect a truncation warning run
 * the call through ConsoleOf. It opens a fresh fatal capture and a log capture for the length of
 * the action and returns the captured text. Each case therefore sees only its own log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/Strings.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

// Runs `action` with the console as the only sink and returns what it logged.
template <class ACTION>
std::string ConsoleOf(ACTION action)
{
    // Declared before the log capture so that it is destroyed after it, since locals are destroyed
    // in reverse order.
    TESTS::FATAL_CAPTURE freshLog;
    TESTS::LOG_CAPTURE log;
    action();
    return log.Text();
}

} // namespace

TEST(Format, FitsExactly4096AndCutsLongerTexts)
{
    struct CASE {
        size_t length;
        size_t expected;
        bool reported;
    };
    // The three lengths bracket the 4096-character buffer. 4095 and 4096 come back whole with no
    // log line, while 4097 is cut to its first 4096 characters and logs the buffer-size message.
    for (const CASE& c : {CASE{4095, 4095, false}, CASE{4096, 4096, false}, CASE{4097, 4096, true}}) {
        const std::string text(c.length, 'x');
        std::string result;
        // The lambda writes into result by reference, so the formatted text outlives the capture
        // scope that ConsoleOf opens and closes.
        const std::string log = ConsoleOf([&] { result = STRING::Format("%s", text.c_str()); });
        EXPECT_EQ(result, text.substr(0, c.expected)) << c.length;
        // Only a substring search is made, so other lines in the same capture do not change the
        // outcome.
        EXPECT_EQ(log.find("STRING::Format() Not enough buffer size (4096)") != std::string::npos, c.reported)
            << c.length;
    }
    // %05.1f rounds 3.14159 to one decimal and pads it with zeros to a width of five, giving
    // 003.1.
    EXPECT_EQ(STRING::Format("%s=%d %05.1f", "a", 12, 3.14159), "a=12 003.1");
}

TEST(FormatWide, FormatsWideAndNarrowArguments)
{
    struct CASE {
        std::u16string result;
        std::u16string expected;
    };
    // The cases cover integer widths and flags, %s and %ls taking UTF-16 strings, and %hs and %S
    // taking narrow bytes that are converted. They also cover string precision, %c and %%. In the
    // * forms, widths and precisions are read from the argument list: 4 gives the 9 a width of
    // four, and 1 trims xyz to x.
    const CASE cases[] = {
        {STRING::FormatWide(u"%d|%5d|%-4d|%x|%lld", 42, -7, 3, 255u, 1234567890123LL), u"42|   -7|3   |ff|1234567890123"},
        {STRING::FormatWide(u"%s %ls", u"Привет", u"мир"), u"Привет мир"},
        {STRING::FormatWide(u"%hs|%S", "narrow", "\xcf\xf0\xe8"), u"narrow|При"},
        {STRING::FormatWide(u"[%6s][%-6s][%.2s]", u"ab", u"ab", u"abcdef"), u"[    ab][ab    ][ab]"},
        {STRING::FormatWide(u"%c%c %.2f %%", u'Ж', u'!', 2.5), u"Ж! 2.50 %"},
        {STRING::FormatWide(u"%*d|%.*s", 4, 9, 1, u"xyz"), u"   9|x"},
    };
    // The expected text is narrowed only to label a failing case.
    for (const CASE& c : cases)
        EXPECT_EQ(c.result, c.expected) << STRING::ToNarrow(c.expected);
}

TEST(FormatWide, CutsAt4096WideCharacters)
{
    // 5000 wide characters exceed the 4096 limit, so the result is cut to 4096.
    const std::u16string text(5000, u'ж');
    std::u16string result;
    const std::string log = ConsoleOf([&] { result = STRING::FormatWide(u"%s", text.c_str()); });
    EXPECT_EQ(result, text.substr(0, 4096));
    // The wide formatter logs the same STRING::Format() message as the narrow one.
    EXPECT_NE(log.find("STRING::Format() Not enough buffer size (4096)"), std::string::npos);
}

TEST(Wildcard, MatchesStarsAndQuestionMarks)
{
    struct CASE {
        const char* pattern;
        const char* text;
        bool exact;
        bool noCase;
    };
    // Each row gives the result with case kept and with case folded; only the *.JPG row differs
    // between the two. A star matches any run, including an empty one, so * and ** match empty
    // text. A ? needs exactly one character, so a?c does not match ac.
    const CASE cases[] = {
        {"*", "anything", true, true},
        {"*", "", true, true},
        {"", "", true, true},
        {"", "a", false, false},
        {"a?c", "abc", true, true},
        {"a?c", "ac", false, false},
        {"*.qsx", "show.qsx", true, true},
        {"*.qsx", "show.qsxx", false, false},
        {"*.JPG", "photo.jpg", false, true},
        {"s*w*.q?x", "slideshow.qsx", true, true},
        {"*a*b", "aXbXab", true, true},
        {"*a*b", "aXbXa", false, false},
        {"**x", "x", true, true},
        {"abc", "ab", false, false},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.exact) << c.pattern << " / " << c.text;
        EXPECT_EQ(WildcardMatchNoCase(c.pattern, c.text), c.noCase) << c.pattern << " / " << c.text;
    }
}

TEST(NoCase, EqualAndCompareFoldLetters)
{
    EXPECT_TRUE(EqualNoCase("Slide", "SLIDE"));
    EXPECT_FALSE(EqualNoCase("Slide", "Slides"));
    EXPECT_FALSE(EqualNoCase("Slide", "Slida"));
    EXPECT_TRUE(EqualNoCase("", ""));

    struct CASE {
        const char* a;
        const char* b;
        int sign;
    };
    // Only the sign of CompareNoCase is checked. The escaped rows check that the upper and lower
    // forms named in their comments fold together in both directions.
    const CASE cases[] = {
        {"-NOCPUID", "-nocpuid", 0},
        {"abc", "abd", -1},
        {"abd", "ABC", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"\xC0\xC1\xDF", "\xE0\xE1\xFF", 0},                 // А Б Я and а б я
        {"\x80\x81\x8A\xA8\xAF\xB2\xBD", "\x90\x83\x9A\xB8\xBF\xB3\xBE", 0}, // Ђ Ѓ Љ Ё Ї І Ѕ
        {"\xA3", "\xBC", 0},                                 // Ј and ј
        {"\xE0", "\xC0", 0},
        {"\xB8", "\xA8", 0},
    };
    for (const CASE& c : cases) {
        const int result = CompareNoCase(c.a, c.b);
        // (result > 0) - (result < 0) maps any integer to -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    }
    // A mismatch returns the difference of the mapped bytes.
    EXPECT_EQ(CompareNoCase("A", "c"), 'a' - 'c');
}

TEST(Conversions, ReadValidUtf8AsUtf8AndOtherTextAsCp1251)
{
    struct CASE {
        std::string narrow;
        std::u16string wide;
    };
    // Narrow text that is valid UTF-8 is decoded as UTF-8, including a four-byte sequence that
    // becomes a surrogate pair. Anything else, such as an overlong form, is read byte by byte as
    // code page 1251.
    const CASE cases[] = {
        {"plain", u"plain"},
        {"Gr\xc3\xbc\xc3\x9f" "e \xd0\x9f", u"Grüße П"},
        {"\xcf\xf0\xe8\xe2\xe5\xf2 \xb9", u"Привет №"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"\xc0\x80", u"\u0410\u0402"}, // overlong UTF-8 is not UTF-8
    };
    for (const CASE& c : cases) {
        // The target starts with longer stale text to show that the conversion replaces the whole
        // string rather than writing over its front.
        std::u16string wide = u"stale text that is longer";
        STRING::ToWide(c.narrow, wide);
        EXPECT_EQ(wide, c.wide) << c.narrow;
    }
    // Wide to narrow is UTF-8, sized by the conversion itself.
    std::string narrow = "stale text that is longer";
    STRING::ToNarrow(u"Привет", narrow);
    EXPECT_EQ(narrow, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
    EXPECT_EQ(STRING::ToWide(narrow), u"Привет");
    // ToUtf8 turns code page 1251 bytes into UTF-8. Its expected output is the first six bytes of
    // the UTF-8 text checked just above.
    EXPECT_EQ(STRING::ToUtf8("\xcf\xf0\xe8"), "\xd0\x9f\xd1\x80\xd0\xb8");
}

TEST(Conversions, EmptySourceGivesEmptyTarget)
{
    // Both targets hold old text first, so the checks show that an empty source clears them rather
    // than leaving them as they were.
    std::u16string wide = u"old";
    STRING::ToWide("", wide);
    EXPECT_TRUE(wide.empty());
    std::string narrow = "old";
    STRING::ToNarrow(u"", narrow);
    EXPECT_TRUE(narrow.empty());
}

TEST(Conversions, Utf8HexAppendsPercentEncodedBytes)
{
    std::string target = "q=";
    // Each UTF-8 byte is appended after the existing text as % and two upper-case hex digits: a is
    // the single byte 61, and é is the two bytes C3 A9.
    STRING::ToUTF8Hex(u"a\u00e9", target);
    EXPECT_EQ(target, "q=%61%C3%A9");
    std::string lone;
    // A lone high surrogate cannot be encoded, so it comes out as the three UTF-8 bytes of the
    // replacement character U+FFFD.
    STRING::ToUTF8Hex(std::u16string(1, char16_t(0xD800)), lone);
    EXPECT_EQ(lone, "%EF%BF%BD");
}

TEST(Paths, ForwardSlashesAndFileExists)
{
    // WithForwardSlashes returns a changed copy and leaves its argument alone, while
    // ToForwardSlashes rewrites the string in place.
    std::string path = "a\\b\\c.txt";
    EXPECT_EQ(WithForwardSlashes(path), "a/b/c.txt");
    EXPECT_EQ(path, "a\\b\\c.txt");
    ToForwardSlashes(path);
    EXPECT_EQ(path, "a/b/c.txt");

    namespace fs = std::filesystem;
    // An environment variable may name the scratch root; without it, gtest's temporary folder is
    // used.
    const char* root = std::getenv("ORVANTA_TEST_TMP");
    const fs::path folder = fs::path(root ? root : ::testing::TempDir()) / "strings";
    fs::create_directories(folder);
    // The file is created under a UTF-8 name, and the second lookup below spells the same name in
    // code page 1251. FileExists is expected to find it both ways.
    const fs::path file = folder / "\xd0\x9f.txt";
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file.string()));
    EXPECT_TRUE(FileExists((folder / "\xcf.txt").string())); // the same name in code page 1251
    EXPECT_FALSE(FileExists((folder / "missing.txt").string()));
    // A folder that exists is not reported as a file.
    EXPECT_FALSE(FileExists(folder.string()));
}
