// Writing beside the package: a pending file takes its name only when committed, by rename, so a
// link of that name is replaced and never followed; the confined write keeps every folder on the
// way inside the presentation's folder and refuses a name that is a link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>
#include <unistd.h>

#include "Core/Vfs/DiskFallback.h"
#include "Core/Vfs/PendingFile.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using VFS::DISK_WRITE;
using VFS::PENDING_FILE;

bool IsLink(const std::string& path)
{
    return fs::is_symlink(fs::symlink_status(path));
}

// No temporary file left anywhere below the folder.
void ExpectNoPartialFiles(const std::string& folder)
{
    for (const std::string& entry : TESTS::ListEntries(folder))
        EXPECT_EQ(entry.find(".part-"), std::string::npos) << entry;
}

TEST(PendingFile, TheTemporaryFileIsHiddenBesideTheNameAndKeepsItsExtension)
{
    TESTS::TEMP_FOLDER folder;
    const std::pair<std::string, std::string> cases[] = {
        {"show.wmv", R"(\.show\.part-[A-Za-z0-9]{6}\.wmv)"},
        {"demo", R"(\.demo\.part-[A-Za-z0-9]{6})"},
        {".hidden", R"(\.\.hidden\.part-[A-Za-z0-9]{6})"},
        {"a.b.tga", R"(\.a\.b\.part-[A-Za-z0-9]{6}\.tga)"},
    };
    for (const auto& [name, pattern] : cases) {
        PENDING_FILE first, second;
        ASSERT_TRUE(first.Create(folder / name)) << name;
        ASSERT_TRUE(second.Create(folder / name)) << name;
        EXPECT_NE(first.GetPath(), second.GetPath()) << name;
        const fs::path path(first.GetPath());
        EXPECT_EQ(path.parent_path().string(), folder.Path()) << name;
        EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(pattern))) << path;
        EXPECT_TRUE(fs::is_regular_file(path)) << name;
        EXPECT_FALSE(fs::exists(folder / name)) << "nothing at the name before the commit";
    }
    EXPECT_TRUE(TESTS::ListEntries(folder.Path()).empty()) << "removed with their owners";
}

// The commit replaces the directory entry: an earlier file stays whole until then, and a link
// of the name is replaced while its target keeps its bytes.
TEST(PendingFile, CommitReplacesTheNameAndNeverFollowsALink)
{
    TESTS::TEMP_FOLDER folder;
    const std::string target = folder.WriteFile("elsewhere/target.txt", "keep me");
    folder.WriteFile("out/earlier.txt", "earlier");
    ASSERT_EQ(symlink(target.c_str(), (folder / "out/linked.txt").c_str()), 0);
    ASSERT_EQ(symlink("../elsewhere/absent.txt", (folder / "out/dangling.txt").c_str()), 0);
    for (const char* name : {"earlier.txt", "linked.txt", "dangling.txt", "new.txt"}) {
        const std::string final = folder / "out/" + name;
        const std::string before = TESTS::ReadFileText(final);
        PENDING_FILE file;
        ASSERT_TRUE(file.Create(final)) << name;
        ASSERT_TRUE(file.Write("fresh", 5)) << name;
        EXPECT_EQ(TESTS::ReadFileText(final), before) << name;
        ASSERT_TRUE(file.Commit()) << name;
        EXPECT_FALSE(IsLink(final)) << name;
        EXPECT_EQ(TESTS::ReadFileText(final), "fresh") << name;
        EXPECT_EQ(file.GetPath(), "") << name;
    }
    EXPECT_EQ(TESTS::ReadFileText(target), "keep me");
    EXPECT_FALSE(fs::exists(folder / "elsewhere/absent.txt"));
    ExpectNoPartialFiles(folder.Path());
}

// Whatever way a pending file ends without its commit, it leaves nothing and the name's earlier
// file untouched.
TEST(PendingFile, AnUncommittedFileLeavesNothingBehind)
{
    TESTS::TEMP_FOLDER folder;
    const std::string final = folder.WriteFile("video.wmv", "earlier video");
    const std::function<void(PENDING_FILE&)> ends[] = {
        [](PENDING_FILE& file) { file.Discard(); },
        [](PENDING_FILE&) { VFS::RemovePendingFiles(); }, // the ends that run no destructor
        // A name swapped for another file is not renamed into place.
        [&](PENDING_FILE& file) {
            const std::string swapped = file.GetPath();
            ASSERT_EQ(unlink(swapped.c_str()), 0);
            TESTS::WriteFileBytes(swapped, TESTS::BytesOf("planted"));
            EXPECT_FALSE(file.Commit());
            EXPECT_EQ(errno, ESTALE);
        },
        [](PENDING_FILE&) {}, // the destructor
    };
    for (const auto& end : ends) {
        {
            PENDING_FILE file;
            ASSERT_TRUE(file.Create(final));
            ASSERT_TRUE(file.Write("partial", 7));
            end(file);
        }
        EXPECT_EQ(TESTS::ListEntries(folder.Path()), std::vector<std::string>{"video.wmv"});
        EXPECT_EQ(TESTS::ReadFileText(final), "earlier video");
    }

    PENDING_FILE missing;
    EXPECT_FALSE(missing.Create(folder / "absent/video.wmv"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(missing.IsOpen());
}

// The package's folder is folder/show; beside it lie an outside folder and a secret file.
class VfsWrite : public testing::Test {
protected:
    void SetUp() override
    {
        folder.WriteFile("show/sub/keep.txt", "inside");
        folder.WriteFile("outside/keep.txt", "outside");
        folder.WriteFile("secret.txt", "secret");
    }
    void Link(const std::string& link, const std::string& target)
    {
        fs::create_directories(fs::path(folder / link).parent_path());
        ASSERT_EQ(symlink(target.c_str(), (folder / link).c_str()), 0) << link;
    }
    DISK_WRITE Write(const std::string& name, const std::string& text)
    {
        return VFS::WriteFileBelow(folder / "show", name, TESTS::BytesOf(text));
    }

    TESTS::TEMP_FOLDER folder;
};

TEST_F(VfsWrite, WritesBelowTheFolderMakingItsFoldersAndReplacingAnEarlierFile)
{
    TESTS::LOG_CAPTURE log;
    EXPECT_EQ(Write("scenarios/demo", "first"), DISK_WRITE::WRITTEN);
    EXPECT_THAT(log.Text(), HasSubstr("show/scenarios: directory created\n"));
    EXPECT_EQ(TESTS::ReadFileText(folder / "show/scenarios/demo"), "first");
    EXPECT_EQ(Write("scenarios\\demo", "second"), DISK_WRITE::WRITTEN);
    EXPECT_EQ(TESTS::ReadFileText(folder / "show/scenarios/demo"), "second");
    // Folders match without regard to case, as for reading; links that stay inside are followed.
    EXPECT_EQ(Write("SUB/deeper/new.txt", "made"), DISK_WRITE::WRITTEN);
    EXPECT_EQ(TESTS::ReadFileText(folder / "show/sub/deeper/new.txt"), "made");
    Link("show/alias", "sub");
    Link("show/self", ".");
    EXPECT_EQ(Write("alias/through.txt", "via link"), DISK_WRITE::WRITTEN);
    EXPECT_EQ(Write("self/top.txt", "top"), DISK_WRITE::WRITTEN);
    EXPECT_EQ(TESTS::ReadFileText(folder / "show/sub/through.txt"), "via link");
    EXPECT_EQ(TESTS::ReadFileText(folder / "show/top.txt"), "top");
    EXPECT_EQ(log.Count("ERROR"), 0u) << log.Text();
    ExpectNoPartialFiles(folder.Path());
}

// Each refusal is one error line naming the path and its reason; nothing is written anywhere and
// every link and its target stay as they were.
TEST_F(VfsWrite, PathsThatLeaveTheFolderOrEndInALinkAreRefused)
{
    struct CASE {
        std::string link; // below the test's folder; none when empty
        std::string target;
        std::string name;
        const char* reason;
    };
    const char* const OUTSIDE = "a folder on the way lies outside the presentation's folder";
    const char* const LINKED = "the name is a symbolic link";
    const char* const LEAVES = "the name leaves the presentation's folder";
    const CASE cases[] = {
        {"show/scenarios", "../outside", "scenarios/demo", OUTSIDE},
        {"show/scenarios", folder / "outside", "scenarios/demo", OUTSIDE},
        {"show/scenarios", "..", "scenarios/demo", OUTSIDE},
        {"show/sub/up", "../../outside", "SUB/up/demo", OUTSIDE},
        {"show/scenarios", "../absent", "scenarios/demo", "a link on the way leads nowhere"},
        {"show/scenarios/demo", "../../secret.txt", "scenarios/demo", LINKED},
        {"show/scenarios/demo", "../sub/keep.txt", "scenarios/demo", LINKED},
        {"show/scenarios/demo", "../../absent.txt", "scenarios/demo", LINKED},
        {"", "", "../outside/demo", LEAVES},
        {"", "", folder / "outside/demo", LEAVES},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name + " with " + (c.link.empty() ? "no link" : c.link + " -> " + c.target));
        if (!c.link.empty())
            Link(c.link, c.target);
        const std::vector<std::string> before = TESTS::ListEntries(folder.Path());
        TESTS::LOG_CAPTURE log;
        EXPECT_EQ(Write(c.name, "attack"), DISK_WRITE::REFUSED);
        EXPECT_EQ(log.Count("ERROR"), 1u) << log.Text();
        EXPECT_THAT(log.Text(), HasSubstr("/show/" + c.name + ": not written: " + c.reason + "\n"));
        EXPECT_EQ(TESTS::ListEntries(folder.Path()), before);
        EXPECT_EQ(TESTS::ReadFileText(folder / "secret.txt"), "secret");
        EXPECT_EQ(TESTS::ReadFileText(folder / "show/sub/keep.txt"), "inside");
        EXPECT_EQ(TESTS::ListEntries(folder / "outside"), std::vector<std::string>{"keep.txt"});
        std::error_code ignored;
        if (!c.link.empty())
            fs::remove(folder / c.link, ignored); // the link, never its target
        fs::remove_all(folder / "show/scenarios", ignored);
    }
}

TEST_F(VfsWrite, AFolderOnTheWayThatIsAFileFails)
{
    folder.WriteFile("show/scenarios", "in the way");
    TESTS::LOG_CAPTURE log;
    errno = 0;
    EXPECT_EQ(Write("scenarios/demo", "x"), DISK_WRITE::FAILED);
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(log.Count("ERROR"), 0u) << "the caller reports it";
    EXPECT_EQ(TESTS::ReadFileText(folder / "show/scenarios"), "in the way");
}

} // namespace
