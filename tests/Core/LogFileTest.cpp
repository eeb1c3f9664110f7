/*
 * Checks CORE::LOG_FILE, a reference-counted log writer whose file name comes from a pattern. In
 * the pattern %s becomes an 8-digit stamp and %c a letter from A. When a byte or line limit is
 * reached, writing moves to the next letter up to maxIndex and then starts A over. Lines can take
 * an optional timestamp. Set as the global log, the file gets info lines as they come, plus a dump
 * of recent texts between warning markers when a fatal report follows warnings. Each test works in
 * a fresh folder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Core/NewBug/LogFile.h"
#include "support/FatalCapture.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path)
{
    // A file that was never created reads as empty text, which the rotation cases expect for
    // letters not reached.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder of its own for every test, below the folder CTest names (or the system's).
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* root = std::getenv("ORVANTA_TEST_TMP");
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(root ? root : ::testing::TempDir()) / "logfile" / test->name();
        // Removed first, so files left by an earlier run are not counted.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    std::string Pattern() const { return (folder / "log_%s_%c.txt").string(); }

    fs::path folder;
};

} // namespace

TEST_F(LogFileTest, RotatesThroughTheLettersAndRewritesTheFirst)
{
    struct CASE {
        const char* name;
        int maxIndex, byteLimit, lineLimit;
        std::vector<std::string> expected; // contents of A, B, C
    };
    const CASE cases[] = {
        {"line limit", 2, 0, 1, {"4\n", "2\n", "3\n"}},
        {"byte limit", 2, 4, 0, {"4\n", "2\n", "3\n"}},
        {"two lines a file", 2, 0, 2, {"1\n2\n", "3\n4\n", ""}},
        {"no limits", 2, 0, 0, {"1\n2\n3\n4\n", "", ""}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto* log = TakeRef(new CORE::LOG_FILE(Pattern(), c.maxIndex, c.byteLimit, c.lineLimit));
        for (const char* line : {"1\n", "2\n", "3\n", "4\n"})
            log->Write("%s", line);
        // Flushed so the files hold every line while the log is still open.
        log->Flush();
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(ReadFile(log->GetFileName(index)), c.expected[size_t(index)]) << char('A' + index);
        ReleaseRef(log);
    }
}

TEST_F(LogFileTest, NameHoldsTheStampAndTheLetterOnly)
{
    auto* log = TakeRef(new CORE::LOG_FILE((folder / "x%n_%s_%c_%%.txt").string()));
    log->Write("text\n");
    const std::string name = fs::path(log->GetFileName(0)).filename().string();
    // %n is kept as written, %% becomes one %, %s becomes 8 digits and %c the letter A.
    EXPECT_TRUE(std::regex_match(name, std::regex("x%n_[0-9]{8}_A_%\\.txt"))) << name;
    ReleaseRef(log);
    // Read only after the last reference is released.
    EXPECT_EQ(ReadFile((folder / name).string()), "text\n");
}

TEST_F(LogFileTest, TimestampsPrefixEachLineStart)
{
    // The fifth argument turns timestamps on. "part " and "rest\n" make one line, so they share
    // one stamp.
    auto* log = TakeRef(new CORE::LOG_FILE(Pattern(), 0, 0, 0, true));
    log->Write("part ");
    log->Write("rest\n");
    log->Write("next\n");
    const std::string name = log->GetFileName(0);
    ReleaseRef(log);
    const std::string stamp = "[0-9]{2}-[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} ";
    const std::string text = ReadFile(name);
    EXPECT_TRUE(std::regex_match(text, std::regex(stamp + "part rest\n" + stamp + "next\n"))) << text;
}

TEST_F(LogFileTest, EmptyPatternWritesNothing)
{
    auto* log = TakeRef(new CORE::LOG_FILE(""));
    log->Write("lost\n");
    ReleaseRef(log);
    // With an empty pattern no file is created at all.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(LogFileTest, LogWritesInfoErrorsAndTheWarningsOfAFatalReport)
{
    TESTS::FATAL_CAPTURE capture;
    auto* log = new CORE::LOG_FILE(Pattern());
    // new leaves the count at zero, so the global log holds the only reference.
    CORE::SetLogFile(log);
    EXPECT_EQ(log->GetRefs(), 1u);
    LogInfo("info %d\n", 1);
    LogWarning("warning %s\n", "one");
    LogWarning("warning %s\n", "two");
    SetAssertPosition("f.cpp", 3, "STAMP");
    EXPECT_THROW(FatalError("stop"), CORE::FatalError);
    const std::string name = log->GetFileName(0);
    CORE::SetLogFile(nullptr); // the log drops the last reference: the file is closed
    const std::string text = std::regex_replace(ReadFile(name), std::regex("ERROR \\([0-9]+\\)"), "ERROR (T)");
    // Warnings do not reach the file directly. When the fatal report comes, the recent info and
    // warning texts are dumped between the markers, and then the report's title, message and
    // source.
    EXPECT_EQ(text, "info 1\n"
                    "********** WARNINGS BEGIN **********\n"
                    "info 1\nwarning one\nwarning two\n"
                    "********** WARNINGS END **********\n"
                    "FATAL_ERROR Exception in Unknown\nstop\nf.cpp(3): STAMP\n");
}

TEST_F(LogFileTest, InfoTextsAloneAreNotDumped)
{
    TESTS::FATAL_CAPTURE capture;
    auto* log = new CORE::LOG_FILE(Pattern());
    CORE::SetLogFile(log);
    LogInfo("info\n");
    EXPECT_THROW(FatalError("stop"), CORE::FatalError);
    const std::string name = log->GetFileName(0);
    CORE::SetLogFile(nullptr);
    // With no warnings there is no dump, and with no position set the report ends in an empty
    // source line.
    EXPECT_EQ(ReadFile(name), "info\nFATAL_ERROR Exception in Unknown\nstop\n\n");
}
