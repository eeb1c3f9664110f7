/*
 * Tests VFS::OpenSyncOStream, which opens a file for writing and, when asked, creates the folders
 * it lacks, logging each one. Paths that mix slashes and backslashes are accepted. A file that
 * cannot be opened gives null and an error line naming the path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "vfs/SyncOStream.h"

using testing::HasSubstr;

TEST(VfsSyncOStream, CreatesTheMissingFoldersOutermostFirst)
{
    TESTS::TEMP_FOLDER folder;
    // The log names each created folder in the same mixed spelling as the path.
    const std::string path = folder.Path() + "/shots\\day1\\img.tga";
    TESTS::LOG_CAPTURE log;
    VFS::SYNC_OSTREAM* stream = VFS::OpenSyncOStream(path, true);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetRefs(), 1u);
    EXPECT_EQ(stream->GetName(), path);
    stream->Write("TGA", 3);
    stream->Write("!", 1);
    EXPECT_EQ(stream->Tell(), 4u);
    stream->Release();
    EXPECT_EQ(log.Text(), "vfs: " + folder.Path() + "/shots: directory created\n" + "vfs: " + folder.Path() +
                              "/shots\\day1: directory created\n");
    EXPECT_EQ(TESTS::ReadFileText(folder / "shots/day1/img.tga"), "TGA!");
}

TEST(VfsSyncOStream, ExistingFoldersAreSilentAndAnExistingFileIsTruncated)
{
    TESTS::TEMP_FOLDER folder;
    folder.WriteFile("screenshots/ss000001.tga", "an older and longer file");
    TESTS::LOG_CAPTURE log;
    // The doubled slash still reaches the existing folder, and no folder is created or logged.
    VFS::SYNC_OSTREAM* stream = VFS::OpenSyncOStream(folder / "screenshots//ss000001.tga", true);
    ASSERT_NE(stream, nullptr);
    stream->Write("new", 3);
    stream->Release();
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(TESTS::ReadFileText(folder / "screenshots/ss000001.tga"), "new");
}

TEST(VfsSyncOStream, AFileThatCannotBeCreatedGivesNullAndAnErrorLine)
{
    TESTS::TEMP_FOLDER folder;
    folder.WriteFile("taken", "a file where a folder should be");
    // The three causes are a missing folder with creation off, a file standing where a folder is
    // needed, and the folder itself used as the file name.
    struct CASE {
        std::string path;
        bool createFolders;
    } cases[] = {
        {folder / "missing/img.tga", false},
        {folder / "taken/img.tga", true},
        {folder.Path(), false},
    };
    for (const CASE& c : cases) {
        TESTS::LOG_CAPTURE log;
        EXPECT_EQ(VFS::OpenSyncOStream(c.path, c.createFolders), nullptr) << c.path;
        // Every cause is expected to log the same message prefix after the path.
        EXPECT_THAT(log.Text(), HasSubstr(c.path + ": CreateFile() failed, GLE=")) << c.path;
    }
}
