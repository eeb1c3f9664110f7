/*
 * Tests how the font folder list is derived from XDG-style values, how a scoped override replaces
 * that list and restores it, and how a folder is walked for font files. Table cases call
 * FontFoldersFromEnvironment directly with explicit values, so the test does not depend on the
 * real environment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Win32/FontFolders.h"
#include "support/TempFolder.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A null field stands for an unset variable.
struct FolderCase {
    const char* dataDirs;
    const char* dataHome;
    const char* home;
    std::vector<std::string> expected;
};

TEST(FontFolders, XdgDataFoldersLeastImportantFirst)
{
    // The first case has both XDG values unset, which gives the two system defaults and then the
    // home's .local folder. In the third, "/a:/b/" yields /b/fonts before /a/fonts, with the
    // trailing slash dropped and the data home last.
    const FolderCase cases[] = {
        {nullptr, nullptr, "/home/u", {"/usr/share/fonts", "/usr/local/share/fonts", "/home/u/.local/share/fonts"}},
        {"", "", "/home/u/", {"/usr/share/fonts", "/usr/local/share/fonts", "/home/u/.local/share/fonts"}},
        {"/a:/b/", "/h", "/home/u", {"/b/fonts", "/a/fonts", "/h/fonts"}},
        // Relative and empty entries are invalid and ignored; a relative home counts as unset.
        {"rel::/a", "relative", "/home/u", {"/a/fonts", "/home/u/.local/share/fonts"}},
        {"/a", nullptr, nullptr, {"/a/fonts"}},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(FontFoldersFromEnvironment(c.dataDirs, c.dataHome, c.home), c.expected)
            << (c.dataDirs ? c.dataDirs : "(unset)");
}

TEST(FontFolders, OverrideHoldsForItsScope)
{
    const std::vector<std::string> before = GetFontFolders();
    {
        // The override holds only until scoped is destroyed.
        ScopedFontFolders scoped({"/x/fonts"});
        EXPECT_THAT(GetFontFolders(), ElementsAre("/x/fonts"));
    }
    EXPECT_EQ(GetFontFolders(), before);
}

TEST(FontFolders, ListsRegularFilesRecursivelySortedBytewise)
{
    namespace fs = std::filesystem;
    TESTS::TEMP_FOLDER folder;
    folder.WriteFile("b.ttf", "b");
    folder.WriteFile("B.ttf", "B");
    folder.WriteFile("sub/a.ttf", "a");
    folder.WriteFile("sub/deeper/c.otf", "c");
    fs::create_directories(folder / "empty");
    // The file link is listed like a regular file.
    fs::create_symlink(folder / "b.ttf", folder / "link.ttf");
    // A link back up would loop a walk that followed it.
    fs::create_directory_symlink(folder.Path(), folder / "sub/loop");

    // Bytewise, "B.ttf" sorts before "b.ttf". The directory link sub/loop is not walked, so the
    // listing ends.
    EXPECT_THAT(ListFontFiles(folder.Path()), ElementsAre(folder / "B.ttf", folder / "b.ttf", folder / "link.ttf",
                                                          folder / "sub/a.ttf", folder / "sub/deeper/c.otf"));
    // A missing folder yields an empty list rather than an error.
    EXPECT_THAT(ListFontFiles(folder / "missing"), IsEmpty());
}

} // namespace
