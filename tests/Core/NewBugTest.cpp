/*
 * Checks the core log and fatal-error path. Each report kind goes to the console (standard
 * output), the debugger sink and standard error as the sink, channel and standard-error masks
 * allow. Source positions prefix lines. A fatal report is written once, after which only the
 * handler runs. ShowFatalError shows a box and throws, and CORE::Exception and TEXT_RING are
 * checked as well. LogTest captures standard output and routes debugger output into a string for
 * each test.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/TextRing.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/System.h"
#include "support/FatalCapture.h"

namespace {

// Global because the sink is a plain function, which cannot capture a local.
std::string debuggerText;

// Error lines carry the millisecond clock; tests compare them with it replaced by "T".
std::string MaskClock(const std::string& text)
{
    return std::regex_replace(text, std::regex("ERROR \\([0-9]+\\)"), "ERROR (T)");
}

void CollectDebuggerText(const char* text)
{
    debuggerText += text;
}

// A fresh log whose console and debugger output the test can read.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        debuggerText.clear();
        // The previous sink is kept so TearDown can put it back.
        previousSink = SetDebugOutputSink(CollectDebuggerText);
        ::testing::internal::CaptureStdout();
        capturing = true;
    }
    void TearDown() override
    {
        // Ends a capture the test did not read, so standard output is not left redirected.
        if (capturing)
            ::testing::internal::GetCapturedStdout();
        SetDebugOutputSink(previousSink);
    }
    std::string Console()
    {
        // Cleared so TearDown does not end the same capture a second time.
        capturing = false;
        return ::testing::internal::GetCapturedStdout();
    }

    TESTS::FATAL_CAPTURE capture;
    DEBUG_OUTPUT_SINK previousSink = nullptr;
    bool capturing = false;
};

} // namespace

TEST_F(LogTest, BuiltInMasksWriteNothingAnywhere)
{
    LogInfo("info\n");
    LogError("error\n");
    LogWarning("warning\n");
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(debuggerText, "");
}

// Standard error takes the kinds asked for, as the channel mask lets them through: error lines
// marked "error: ", info lines as they are; nothing by default, and nothing once a fatal report
// has begun.
TEST_F(LogTest, StandardErrorTakesTheKindsAskedFor)
{
    struct CASE {
        uint32_t kinds;
        uint32_t channels;
        const char* expected;
    };
    // Kind bit 4 is info and 2 is error; channel 0x4 lets info through and 0x2 lets errors
    // through.
    const CASE cases[] = {
        {0, 0xF, ""},
        {2, 0xF, "error: vfs: broken\n"},
        {6, 0xF, "loading\nerror: vfs: broken\n"},
        {6, 0x4, "loading\n"},
        {8 | 1, 0xF, ""}, // warnings and fatal lines never go there
    };
    for (const CASE& c : cases) {
        CORE::SetLogStandardErrorKinds(c.kinds);
        CORE::SetLogChannelMask(c.channels);
        ::testing::internal::CaptureStderr();
        LogInfo("loading\n");
        LogError("vfs: broken\n");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected) << c.kinds << " " << c.channels;
    }
    // The last case set 8 | 1 and the stored kinds read back as 0, so those bits are not kept.
    EXPECT_EQ(CORE::GetLogStandardErrorKinds(), 0u);

    CORE::SetLogStandardErrorKinds(6);
    CORE::SetLogChannelMask(0xF);
    EXPECT_THROW(FatalError("stop"), CORE::FatalError); // the capture's handler throws
    ::testing::internal::CaptureStderr();
    // Once a fatal report has begun, standard error stays silent even with the kinds still set.
    LogError("after the fatal report\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Clears the fatal state and the kinds for later tests.
    CORE::ResetLogState();
    EXPECT_EQ(CORE::GetLogStandardErrorKinds(), 0u);
}

TEST_F(LogTest, ChannelMaskSelectsTheKindsOfReport)
{
    struct CASE {
        uint32_t channels;
        bool infoShown;
        bool errorShown;
    };
    const CASE cases[] = {{0xF, true, true}, {0x4, true, false}, {0x2, false, true}, {0x0, false, false}};
    CORE::SetLogSinkMask(4);
    for (const CASE& c : cases) {
        CORE::SetLogChannelMask(c.channels);
        debuggerText.clear();
        LogInfo("info\n");
        EXPECT_EQ(debuggerText.find("info") != std::string::npos, c.infoShown) << c.channels;
        debuggerText.clear();
        LogError("error\n");
        EXPECT_EQ(debuggerText.find("error") != std::string::npos, c.errorShown) << c.channels;
    }
}

TEST_F(LogTest, ErrorLineCarriesTheMillisecondClock)
{
    CORE::SetLogSinkMask(2);
    LOG_ERROR("bad value %d\n", 5);
    const std::string console = Console();
    EXPECT_EQ(MaskClock(console), "ERROR (T): bad value 5\n");
    // Proves a clock number was really there to mask.
    EXPECT_NE(console, MaskClock(console));
}

TEST_F(LogTest, DebuggerLinesArePrefixedOnlyAtALineStart)
{
    CORE::SetLogSinkMask(2 | 4);
    SetSourcePosition("a.cpp", 1);
    LogInfo("one\n");
    // A position is used up by the line it prefixes. With none left, the line still starts with ":
    // ".
    LogInfo("no position\n");
    SetSourcePosition("b.cpp", 2);
    LogInfo("part ");
    SetSourcePosition("c.cpp", 3);
    LogInfo("rest\n");
    LogError("failed\n");
    // The continued line did not use the position of c.cpp, so the error line takes it.
    EXPECT_EQ(MaskClock(debuggerText),
              "a.cpp(1): one\n: no position\nb.cpp(2): part rest\nc.cpp(3): ERROR (T): failed\n");
    // The console gets info lines as the debugger does, error lines without the position.
    EXPECT_EQ(MaskClock(Console()), "a.cpp(1): one\n: no position\nb.cpp(2): part rest\nERROR (T): failed\n");
}

// The title is "Exception in " plus the module name, or "Unknown". The source is "file(line):
// stamp" from the newest SetAssertPosition on the calling thread. The expected values show that
// neither the module name nor a position carries over from one case to the next.
TEST(FatalReport, TitleMessageAndSourceReachTheHandler)
{
    struct CASE {
        const char* name;
        void (*setPosition)();
        const char* module;
        std::string source;
    };
    const CASE cases[] = {
        {"no position", [] {}, nullptr, ""},
        {"assert position", [] { SetAssertPosition("slide.cpp", 42, "Mon Jan  1 10:00:00 2024"); }, "DexoPlayerPro",
         "slide.cpp(42): Mon Jan  1 10:00:00 2024"},
        {"newer of two positions",
         [] {
             SetAssertPosition("old.cpp", 1, "T1");
             SetAssertPosition("new.cpp", 2, "T2");
         },
         nullptr, "new.cpp(2): T2"},
        {"position of another thread",
         [] { std::thread([] { SetAssertPosition("other.cpp", 9, "T9"); }).join(); }, nullptr, ""},
    };
    for (const CASE& c : cases) {
        const TESTS::FATAL_REPORT report = TESTS::ExpectFatalReport([&] {
            if (c.module)
                CORE::SetModuleName(c.module);
            c.setPosition();
            FatalError("stopped at %d", 7);
        });
        // Where a case sets no module, the title falls back to "Unknown".
        EXPECT_EQ(report.title, std::string("Exception in ") + (c.module ? c.module : "Unknown")) << c.name;
        EXPECT_EQ(report.message, "stopped at 7") << c.name;
        EXPECT_EQ(report.source, c.source) << c.name;
    }
}

TEST_F(LogTest, FatalReportIsWrittenOnceThenOnlyTheHandlerRuns)
{
    CORE::SetLogSinkMask(2);
    CORE::SetModuleName("Player");
    SetAssertPosition("x.cpp", 5, "STAMP");
    EXPECT_THROW(FatalError("first"), CORE::FatalError);
    EXPECT_THROW(FatalError("second"), CORE::FatalError);
    LogInfo("after\n");
    LogError("after\n");
    // The second report and the later info and error lines are not written. Only the first report
    // is on the console.
    EXPECT_EQ(Console(), "FATAL_ERROR Exception in Player\nfirst\nx.cpp(5): STAMP\n");
    // Each FatalError still reaches the handler, so two reports are recorded.
    ASSERT_EQ(capture.Reports().size(), 2u);
    EXPECT_EQ(capture.Reports()[1].message, "second");
}

TEST_F(LogTest, AssertionReportsTheExpressionText)
{
    const TESTS::FATAL_REPORT report = TESTS::ExpectFatalReport([] { CORE_ASSERT(1 + 1 == 3); });
    EXPECT_EQ(report.message, "Assertion failed (1 + 1 == 3)");
    // The source starts with this file's own name followed by "(".
    EXPECT_EQ(report.source.rfind(__FILE__ "(", 0), 0u) << report.source;
}

namespace {

// The last message box asked for, with a count of how often one was shown.
struct BOX {
    std::string text, caption;
    UINT type = 0;
    int shown = 0;
} box;

// Records the box instead of showing it and answers as if OK had been pressed.
int RecordBox(HWND, const char* text, const char* caption, UINT type)
{
    box.text = text;
    box.caption = caption;
    box.type = type;
    ++box.shown;
    return IDOK;
}

} // namespace

// The box shows the report, with a message too long for it (2048 characters or more with title,
// source and separators) cut and marked; standard error and the exception keep it whole.
TEST(ShowFatalError, ShowsTheBoxThenThrowsFromItsOwnLine)
{
    struct CASE {
        std::string message;
        std::string shown; // in the box
    };
    const std::string longest(2042, 'm'); // "T" + message + "S" + three separators: 2047
    // Traced: 2042 characters fit whole. At 2043 the message is cut to 2039 characters plus "...",
    // which is again 2042, and a 5000-character message is cut the same way.
    const CASE cases[] = {{"M", "M"},
                          {longest, longest},
                          {longest + "m", std::string(2039, 'm') + "..."},
                          {std::string(5000, 'L'), std::string(2039, 'L') + "..."}};
    // The hook is global, so it is put back after the loop.
    MESSAGEBOX_HOOK previous = SetMessageBoxHook(RecordBox);
    for (const CASE& c : cases) {
        box = BOX();
        ::testing::internal::CaptureStderr();
        try {
            ShowFatalError("T", c.message.c_str(), "S");
            // ShowFatalError must not return, so reaching this line is a failure.
            ADD_FAILURE() << "ShowFatalError returned";
        } catch (const CORE::FatalError& error) {
            const std::string text = "T\n" + c.message + "\nS";
            // The exception keeps the whole text even when the box cut it. what() adds
            // "file(line):" and a tab.
            EXPECT_EQ(error.Message, text);
            EXPECT_EQ(error.Line, 300);
            EXPECT_NE(error.File.find("NewBug.cpp"), std::string::npos);
            EXPECT_EQ(std::string(error.what()), error.File + "(300):\t" + text);
            EXPECT_EQ(box.shown, 1) << c.message.size();
            EXPECT_EQ(box.text, "T\n" + c.shown + "\nS");
            EXPECT_LT(box.text.size(), 2048u);
            EXPECT_EQ(box.caption, "Fatal error");
            EXPECT_EQ(box.type, UINT(MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND | MB_TOPMOST));
        }
        // Standard error also gets the whole text, whatever the box showed.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Fatal error: T\n" + c.message + "\nS\n");
    }
    SetMessageBoxHook(previous);
    // The fatal report leaves the log silent, so the state is cleared for later tests.
    CORE::ResetLogState();
}

TEST(Exception, WhatAndThrowKeepTheirKind)
{
    CORE::Exception plain("plain");
    EXPECT_STREQ(plain.what(), "plain");
    plain.File = "file.cpp";
    plain.Line = 12;
    // Without File, what() is the bare message; once File is set, it gains the "file(line):" and
    // tab prefix.
    EXPECT_STREQ(plain.what(), "file.cpp(12):\tplain");

    // Binding the temporary to a reference keeps it alive. Throw, called through the base class,
    // still throws a FatalError.
    const CORE::Exception& asBase = CORE::FatalError("fatal");
    EXPECT_THROW(asBase.Throw(), CORE::FatalError);
    bool caughtAsFatal = false;
    try {
        plain.Throw();
    } catch (const CORE::FatalError&) {
        caughtAsFatal = true;
    } catch (const CORE::Exception& copy) {
        EXPECT_EQ(copy.Message, "plain");
        EXPECT_EQ(copy.Line, 12);
    }
    // A plain Exception is thrown as itself, not as a FatalError.
    EXPECT_FALSE(caughtAsFatal);
}

TEST(TextRing, KeepsTheNewestTextsAndJoinsTheWrappedOne)
{
    CORE::TEXT_RING ring(4); // 16 bytes
    ring.Append("abcdef");
    ring.Append("ghijkl");
    // Traced: "abcdef" and "ghijkl" take 7 bytes each with their zeros, 14 in all. "mnop" needs 5
    // more, so it runs past 16 and overwrites the first 3 bytes, leaving "def" as the oldest text.
    ring.Append("mnop"); // overwrites "abc", wraps around the end
    std::vector<std::string> texts;
    ring.Walk([&](const char* text) { texts.push_back(text); });
    EXPECT_EQ(texts, (std::vector<std::string>{"def", "ghijkl", "mnop"}));
}

TEST(TextRing, DropsTextsThatCannotFit)
{
    CORE::TEXT_RING ring(4);
    // 15 characters plus the zero make 16 bytes, which is dropped. 14 characters (15 bytes) fit,
    // as the next append shows.
    ring.Append(std::string(15, 'x').c_str());
    std::vector<std::string> texts;
    ring.Walk([&](const char* text) { texts.push_back(text); });
    EXPECT_TRUE(texts.empty());
    ring.Append(std::string(14, 'y').c_str());
    // The vector was still empty, so it now holds only what this walk found.
    ring.Walk([&](const char* text) { texts.push_back(text); });
    EXPECT_EQ(texts, std::vector<std::string>{std::string(14, 'y')});
}

TEST(ShowFatalError, WithoutABoxTheReportGoesToStandardError)
{
    const bool wasSuppressed = IsMessageBoxSuppressed();
    // With the box suppressed, the report goes only to standard error and is still thrown. The
    // earlier setting is put back afterwards.
    SetMessageBoxSuppressed(true);
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(ShowFatalError("Exception in Player", "broken", "x.cpp(1): STAMP"), CORE::FatalError);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Fatal error: Exception in Player\nbroken\nx.cpp(1): STAMP\n");
    SetMessageBoxSuppressed(wasSuppressed);
}
