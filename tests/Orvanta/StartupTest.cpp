/*
 * Tests three startup helpers: choosing the first presentation package in a folder, writing the
 * version banner to the log, and finding the program's own folder. Each test makes its own
 * temporary folders or log capture, so the tests share no state. The banner test sets the module
 * name back to "Unknown" afterwards so later tests do not see the name left there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Orvanta/Startup.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

TEST(FindFirstPresentation, TakesTheFirstPackageFileInByteOrder)
{
    TESTS::TEMP_FOLDER folder;
    ASSERT_EQ(mkdir((folder / "a.qsx").c_str(), 0777), 0); // a folder is no package
    folder.WriteFile("notes.txt", "x");
    folder.WriteFile("b.qsx", "x");
    folder.WriteFile("SHOW.QSX", "x");
    folder.WriteFile("c.qsx.bak", "x");
    // Only regular files ending in .qsx count, whatever their case. Uppercase letters sort before
    // lowercase in byte order, so SHOW.QSX comes before b.qsx.
    EXPECT_EQ(FindFirstPresentation(folder.Path() + "/"), "SHOW.QSX");

    TESTS::TEMP_FOLDER none;
    none.WriteFile("show.qsx.bak", "x");
    EXPECT_EQ(FindFirstPresentation(none.Path() + "/"), "");
    // A folder that does not exist gives the empty result, just as a folder without packages does.
    EXPECT_EQ(FindFirstPresentation(none / "missing/"), "");
}

TEST(Startup, TheVersionBannerNamesTheProgram)
{
    TESTS::LOG_CAPTURE log;
    LogVersionBanner();
    // The date part has the shape of a month abbreviation, a space-padded day and a four-digit
    // year.
    EXPECT_THAT(log.Text(), testing::MatchesRegex("DexoPlayerPro v\\.0\\.0, release build, compile date: "
                                                  "[A-Z][a-z][a-z] [ 1-3][0-9] [0-9][0-9][0-9][0-9]\n"));
    EXPECT_STREQ(CORE::GetModuleName(), "DexoPlayerPro");
    CORE::SetModuleName("Unknown");
}

TEST(Startup, TheProgramFolderEndsWithItsSeparator)
{
    const std::string folder = MT_CORE::GetExeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The test binary itself must lie in that folder, which ties the path to the running
    // executable.
    EXPECT_TRUE(FileExists(folder + "orvanta_tests"));
}

} // namespace
