/*
 * Tests lookups through VFS::ROOT, which tries the opened package's entry table first and then the
 * folder that holds the package. The fixture builds a package and writes disk files beside it:
 * some share a name with an entry, some differ from it only in case, and one lies outside the
 * folder. Open reads a name through OpenStream and checks the stream's name and reference count.
 * Any name, spelling or symbolic link that reaches outside the folder must log exactly one refusal
 * line per lookup, while a name that is merely missing logs nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

using testing::ElementsAre;

namespace {

// Tests count whole lines of the form name + REFUSED_LINE, so the text and its trailing newline
// must match the logged refusal exactly.
const char* const REFUSED_LINE = ": refused: the name leaves the package folder\n";

// A presentation folder "show" holding demo.qsx, with files beside the package.
class VfsRoot : public testing::Test {
protected:
    VfsRoot()
    {
        TESTS::PACKAGE_WRITER writer;
        // Entries are added with backslashes but later queried with forward slashes; empty.txt has
        // no bytes, so it must not hide the disk file of that name.
        writer.Add("scripts\\init.lua", "from package")
            .Add("textures\\a.png", "png")
            .Add("fonts\\sans.ttf", "ttf1")
            .Add("empty.txt", "")
            .Add("fonts\\serif.ttf", "ttf2");
        // The package is saved at the path WriteFile returns, so show becomes the folder that disk
        // lookups are based on.
        writer.Save(folder.WriteFile("show/demo.qsx", ""));
        // The text differs from the package entry's, so each result shows which source answered.
        folder.WriteFile("show/scripts/init.lua", "from disk");
        folder.WriteFile("show/scripts/extra.lua", "extra");
        // Mixed-case folders on disk let the tests check that the fallback matches each path
        // component without regard to case.
        folder.WriteFile("show/Textures/Wood/Oak.PNG", "oak");
        folder.WriteFile("show/empty.txt", "disk empty.txt");
        // Lies one level above show; every escape attempt aims at it.
        folder.WriteFile("secret.txt", "outside");
        root.OpenPackage(folder / "show/demo.qsx");
    }

    // The text of the stream that OpenStream gives; also checks its name and reference.
    std::string Open(const std::string& name)
    {
        // A missing name is expected to yield an empty stream, not null, so "" is what comes back
        // for missing, refused and non-regular names alike.
        VFS::DATA_ISTREAM* stream = root.OpenStream(name);
        EXPECT_NE(stream, nullptr);
        if (!stream)
            return "<null>";
        EXPECT_EQ(stream->GetName(), name);
        // One reference means the caller holds the only one, and the Release below frees the
        // stream.
        EXPECT_EQ(stream->GetRefs(), 1u);
        std::string text(stream->GetBegin(), stream->GetEnd());
        stream->Release();
        return text;
    }

    TESTS::TEMP_FOLDER folder;
    VFS::ROOT root;
};

} // namespace

TEST_F(VfsRoot, ThePackageComesFirstThenTheFileBesideIt)
{
    EXPECT_EQ(Open("scripts/init.lua"), "from package");
    // Stream lookup in the package accepts backslashes and any case, unlike DoesInternalFileExist.
    EXPECT_EQ(Open("Scripts\\INIT.lua"), "from package");
    EXPECT_EQ(Open("scripts/extra.lua"), "extra");
    EXPECT_EQ(Open("empty.txt"), "disk empty.txt"); // an entry of size 0 is not in the table
    EXPECT_EQ(Open("nowhere.lua"), "");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(root.ReadFileBytes("scripts/init.lua", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "from package");
    EXPECT_TRUE(root.ReadFileBytes("scripts\\extra.lua", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "extra");
}

TEST_F(VfsRoot, TheDiskFallbackMatchesComponentsWithoutCaseAndTakesBackslashes)
{
    // Case, either separator, "." components, doubled slashes and a ".." that stays inside all
    // resolve to the same file.
    for (const char* name : {"textures\\WOOD\\oak.png", "TEXTURES/wood/OAK.png", "Textures/Wood/Oak.PNG",
                             "./textures//wood/./oak.png", "textures/stone/../wood/oak.png"})
        EXPECT_EQ(Open(name), "oak") << name;
    // A shorter name is not matched as a prefix of a longer one.
    EXPECT_EQ(Open("textures/wood/oak.pn"), "");
    EXPECT_EQ(Open("textures/wood"), ""); // a folder is not a file
    // A trailing slash makes the name a folder, so it does not match the file.
    EXPECT_EQ(Open("textures/wood/oak.png/"), "");
}

TEST_F(VfsRoot, NamesThatLeaveThePackageFolderAreRefusedWithOneLine)
{
    // The file exists, yet an absolute path to it is refused.
    const std::string absolute = folder / "secret.txt";
    for (const std::string& name : {std::string("../secret.txt"), std::string("..\\secret.txt"),
                                    std::string("scripts/../../secret.txt"), absolute, std::string("C:\\secret.txt"),
                                    std::string("c:secret.txt"), std::string("\\secret.txt")}) {
        TESTS::LOG_CAPTURE log;
        EXPECT_EQ(Open(name), "") << name;
        // A refused ReadFileBytes must leave the caller's vector as it was.
        std::vector<uint8_t> untouched = {1, 2};
        EXPECT_FALSE(root.ReadFileBytes(name, untouched)) << name;
        EXPECT_THAT(untouched, ElementsAre(1, 2));
        // OpenStream and ReadFileBytes each make one lookup, so two lines are logged in all.
        EXPECT_EQ(log.Count(name + REFUSED_LINE), 2u) << name; // once per lookup
        // Counting every newline proves no other line was logged.
        EXPECT_EQ(log.Count("\n"), 2u) << log.Text();
    }
    TESTS::LOG_CAPTURE quiet;
    EXPECT_EQ(Open("missing.txt"), ""); // a missing name is no error
    EXPECT_EQ(quiet.Text(), "");
}

// A presentation unpacked from an archive can carry symbolic links: what a name reaches must
// lie in the package folder, however it is spelled; links that stay inside keep working.
TEST_F(VfsRoot, SymbolicLinksMayNotLeaveThePackageFolder)
{
    folder.WriteFile("outside/inner/deep.txt", "deep");
    folder.WriteFile("show/sub/real.txt", "real");
    // A relative target resolves from the link's own folder: show/sub/chain.txt -> ../leak.txt
    // reaches show/leak.txt, which leads on to secret.txt, so a chain must be judged by its final
    // target.
    const struct {
        const char* link;
        std::string target;
    } links[] = {
        {"show/leak.txt", "../secret.txt"},          {"show/passwd", "/etc/passwd"},      {"show/linked", "../outside"},
        {"show/sub/chain.txt", "../leak.txt"},       {"show/inside.txt", "sub/real.txt"}, {"show/alias", "sub"},
        {"show/sub/up.txt", "../scripts/extra.lua"},
    };
    for (const auto& l : links)
        ASSERT_EQ(symlink(l.target.c_str(), (folder / l.link).c_str()), 0) << l.link;

    for (const char* name :
         {"leak.txt", "passwd", "linked/inner/deep.txt", "LINKED\\Inner\\DEEP.txt", "sub/chain.txt"}) {
        TESTS::LOG_CAPTURE log;
        EXPECT_EQ(Open(name), "") << name;
        // DoesDiskFileExist refuses and logs as well, which together with Open gives the two lines
        // counted below.
        EXPECT_FALSE(root.DoesDiskFileExist(name)) << name;
        EXPECT_EQ(log.Count(name + std::string(REFUSED_LINE)), 2u) << log.Text();
    }
    // sub/up.txt climbs out of sub but lands on show/scripts/extra.lua, inside the folder, so it
    // is allowed; Alias/REAL.txt matches the link name without case.
    const std::pair<const char*, const char*> inside[] = {
        {"inside.txt", "real"}, {"Alias/REAL.txt", "real"}, {"sub/up.txt", "extra"}};
    for (const auto& [name, text] : inside) {
        TESTS::LOG_CAPTURE quiet;
        EXPECT_EQ(Open(name), text) << name;
        EXPECT_TRUE(root.DoesDiskFileExist(name)) << name;
        EXPECT_EQ(quiet.Text(), "") << name;
    }
}

TEST_F(VfsRoot, OnlyRegularFilesAreRead)
{
    const std::string pipe = folder / "show/pipe";
    // A FIFO is not a regular file; opening it for reading could block until a writer appears.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(Open("pipe"), ""); // and the open does not wait for a writer
    EXPECT_EQ(Open("scripts"), "");
    EXPECT_FALSE(root.DoesDiskFileExist("pipe"));
    EXPECT_FALSE(root.DoesDiskFileExist("scripts"));
}

TEST_F(VfsRoot, DiskExistenceFollowsTheRulesOfReading)
{
    EXPECT_TRUE(root.DoesDiskFileExist("TEXTURES\\wood\\oak.png"));
    // True because scripts/init.lua also exists on disk, even though the package entry of that
    // name wins when reading.
    EXPECT_TRUE(root.DoesDiskFileExist("scripts/init.lua"));
    EXPECT_FALSE(root.DoesDiskFileExist("textures/a.png")); // a package entry only
    EXPECT_FALSE(root.DoesDiskFileExist("textures/wood"));
    TESTS::LOG_CAPTURE log;
    EXPECT_FALSE(root.DoesDiskFileExist("../secret.txt"));
    // A single lookup logs a single refusal line.
    EXPECT_EQ(log.Count(std::string("../secret.txt") + REFUSED_LINE), 1u);
}

TEST_F(VfsRoot, EntryQueriesUseSlashesAndTheStoredCase)
{
    // Entry queries compare the stored name exactly: forward slashes only, and case-sensitive.
    EXPECT_TRUE(root.DoesInternalFileExist("textures/a.png"));
    EXPECT_FALSE(root.DoesInternalFileExist("textures\\a.png"));
    EXPECT_FALSE(root.DoesInternalFileExist("Textures/a.png"));
    EXPECT_FALSE(root.DoesInternalFileExist("scripts/extra.lua")); // on disk only
    EXPECT_FALSE(root.DoesInternalFileExist("empty.txt"));

    // FindEntries appends to the vector rather than clearing it, and the expected order is not the
    // order of Add.
    std::vector<std::string> names = {"kept"};
    root.FindEntries("fonts/", names);
    EXPECT_THAT(names, ElementsAre("kept", "fonts/serif.ttf", "fonts/sans.ttf"));
    names.clear();
    // "s/" begins none of these names, so the pattern matches anywhere in a name; empty.txt never
    // appears because it is absent from the table.
    root.FindEntries("s/", names);
    EXPECT_THAT(names, ElementsAre("fonts/serif.ttf", "fonts/sans.ttf", "textures/a.png", "scripts/init.lua"));
}

TEST(VfsRootFolder, GetFolderAndTheLookupBase)
{
    // The folder is everything before the last separator of either kind: "/demo.qsx" gives "" and
    // a bare name gives ".".
    struct CASE {
        const char* packagePath;
        const char* folder;
    } cases[] = {
        {"/shows/demo.qsx", "/shows"},
        {"C:\\shows\\demo.qsx", "C:\\shows"},
        {"shows\\sub/demo.qsx", "shows\\sub"},
        {"shows/sub\\demo.qsx", "shows/sub"},
        {"/demo.qsx", ""},
        {"demo.qsx", "."}, // a package named without a folder lies in the current one
    };
    for (const CASE& c : cases) {
        VFS::ROOT root;
        EXPECT_FALSE(root.HasPackage());
        EXPECT_EQ(root.GetFolder(), "");
        // None of these packages exists, yet HasPackage still becomes true and the folder is still
        // set.
        root.OpenPackage(c.packagePath);
        EXPECT_TRUE(root.HasPackage());
        EXPECT_EQ(root.GetFolder(), c.folder) << c.packagePath;
    }
}

TEST(VfsRootFolder, AMissingPackageLeavesTheDiskBesideIt)
{
    TESTS::TEMP_FOLDER folder;
    folder.WriteFile("show/Scripts/Init.lua", "disk");
    VFS::ROOT root;
    // The package is absent, but disk lookups are still based on show.
    root.OpenPackage(folder / "show/absent.qsx");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(root.ReadFileBytes("scripts\\init.lua", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "disk");
    EXPECT_FALSE(root.DoesInternalFileExist("scripts/init.lua"));
}

TEST(VfsRootFolder, OpeningAnotherPackageReplacesTheFirst)
{
    TESTS::TEMP_FOLDER folder;
    TESTS::PACKAGE_WRITER first, second;
    first.Add("a.txt", "first");
    second.Add("b.txt", "second");
    first.Save(folder / "one.qsx");
    second.Save(folder / "two.qsx");
    VFS::ROOT root;
    root.OpenPackage(folder / "one.qsx");
    // TakeRef adds a reference of its own, so the first package survives the root releasing it.
    VFS::ZIP_ISTREAM* kept = TakeRef(root.GetPackage());
    root.OpenPackage(folder / "two.qsx");
    EXPECT_EQ(kept->GetRefs(), 1u); // the root let go of the first package
    kept->Release();
    EXPECT_FALSE(root.DoesInternalFileExist("a.txt"));
    EXPECT_TRUE(root.DoesInternalFileExist("b.txt"));
}

TEST(VfsRootFolder, WithoutAPackageNamesAreReadBelowTheCurrentFolder)
{
    TESTS::TEMP_FOLDER folder;
    folder.WriteFile("work/Sub/File.txt", "here");
    folder.WriteFile("outside.txt", "there");
    // Keeps a descriptor to the current directory so it can be restored afterwards.
    const int previous = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(chdir((folder / "work").c_str()), 0);
    VFS::ROOT root;
    std::vector<uint8_t> bytes;
    // Without a package, lookups start from the current directory and still ignore case.
    const bool found = root.ReadFileBytes("sub\\file.txt", bytes);
    // The capture starts after the successful read, so it counts only the refusal.
    TESTS::LOG_CAPTURE log;
    const bool climbed = root.ReadFileBytes("../outside.txt", bytes);
    // Restores the directory before the checks, so a failing expectation cannot leave the process
    // in the temporary folder.
    EXPECT_EQ(fchdir(previous), 0);
    close(previous);
    EXPECT_TRUE(found);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "here");
    EXPECT_FALSE(climbed);
    EXPECT_EQ(log.Count(REFUSED_LINE), 1u);
}
