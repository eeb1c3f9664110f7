/*
 * Checks path canonicalisation. Slashes and $ become backslashes, letters are lower-cased (code
 * page 1251 capitals included), . parts are dropped, and .. removes the part before it. When ..
 * climbs above the start or too many parts are kept, TryCanonifyPath returns false and leaves its
 * output untouched. CanonifyPath instead raises a fatal error naming the path.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/FatalCapture.h"
#include "vfs/CanonifyPath.h"

TEST(CanonifyPath, Table)
{
    struct CASE {
        const char* path;
        const char* canonical;
    } cases[] = {
        {"Textures/Wood//A.PNG", "textures\\wood\\\\a.png"},
        {"a/./b", "a\\b"},
        {"a/b/../c", "a\\c"},
        {"a/b/..", "a"},
        {"a/.", "a"},
        {"./a", "a"},
        {"a/.svn/b", "a\\.svn\\b"},
        {"x$y", "x\\y"},
        {"", ""},
        {"/Root/", "\\root\\"},
        {"a\\B\\..\\..\\C", "c"},
        {"a//../b", "b"},
        {"\xC0\xDF\xA8.TXT", "\xE0\xFF\xB8.txt"}, // Windows-1251 capitals
    };
    // A doubled separator keeps an empty part, which a following .. removes, so a//../b gives b.
    for (const CASE& c : cases) {
        std::string result = "unchanged";
        EXPECT_TRUE(TryCanonifyPath(c.path, result)) << c.path;
        EXPECT_EQ(result, c.canonical) << c.path;
        EXPECT_EQ(CanonifyPath(c.path), c.canonical) << c.path;
    }
}

TEST(CanonifyPath, ClimbingAboveTheStartFails)
{
    for (const char* path : {"../a", "..", "a/../..", "/../a", "a/b/../../../c"}) {
        std::string result = "unchanged";
        EXPECT_FALSE(TryCanonifyPath(path, result)) << path;
        EXPECT_EQ(result, "unchanged") << path;
    }
    EXPECT_EQ(TESTS::ExpectFatal([] { CanonifyPath("../a"); }), "[../a]: failed to canonify path\n");
}

TEST(CanonifyPath, KeepsAtMost256Components)
{
    std::string path;
    for (int i = 0; i < 256; ++i)
        path += "d/";
    std::string result;
    EXPECT_TRUE(TryCanonifyPath(path + "../f", result)); // 256 kept, then one removed, one added
    EXPECT_FALSE(TryCanonifyPath(path + "f", result));
}
