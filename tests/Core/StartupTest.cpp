/*
 * Checks the startup helpers. SplitCommandLine splits the command line on spaces outside quotes,
 * with a limit on the number of arguments and the total bytes, and the command line rebuilt from
 * arguments splits back into them. The startup info is read and logged once, and switches can turn
 * the CPU probe off. The OS description is built from user, computer, distribution and kernel.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Core/CpuInfo.h"
#include "Core/StartupInfo.h"
#include "Core/SystemInfo.h"
#include "Platform/Win32/System.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

using ARGS = std::vector<std::string>;

TEST(CommandLine, SplitsOnSpacesOutsideQuotes)
{
    struct CASE {
        const char* line;
        ARGS args;
    };
    // Quotes group text and are dropped, even in the middle of a word, and "" makes an empty
    // argument. Tabs are not separators. A backslash stays and does not escape a quote. An
    // unclosed quote runs to the end of the line.
    const CASE cases[] = {
        {"prog  \"a b\"  c", {"prog", "a b", "c"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog \"\"", {"prog", ""}},
        {"a\"b c\"d", {"ab cd"}},
        {"C:\\show\\play.exe -x\\\"y z\"", {"C:\\show\\play.exe", "-x\\y z"}},
        {"a\tb c", {"a\tb", "c"}},
        {"   a   ", {"a"}},
        {"a \"b c", {"a", "b c"}},
        {"", {}},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, KeepsAtMost128ArgumentsAnd16384Bytes)
{
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "a" + std::to_string(i) + " ";
    // Only the first 128 of the 200 arguments are kept, so the last one is "a127".
    const ARGS args = SplitCommandLine(many);
    ASSERT_EQ(args.size(), 128u);
    EXPECT_EQ(args.back(), "a127");

    // Two arguments of 10000 bytes: the second is cut where the text reaches 16384 bytes,
    // terminators counted.
    const ARGS longArgs = SplitCommandLine(std::string(10000, 'x') + " " + std::string(10000, 'y'));
    ASSERT_EQ(longArgs.size(), 2u);
    EXPECT_EQ(longArgs[0].size() + 1 + longArgs[1].size() + 1, 16384u);
    // Traced: 10000 bytes plus a zero leave 16384 - 10001 = 6383 bytes, one of them for the second
    // zero, so 6382 'y's are kept.
    EXPECT_EQ(longArgs[1], std::string(16384 - 10001 - 1, 'y'));
}

TEST(CommandLine, RebuiltFromArgumentsSplitsBackIntoThem)
{
    // The command line is process-wide, so it is saved here and put back at the end.
    const std::string saved = GetCommandLineA();
    const char* argv[] = {"/usr/bin/orvanta", "my show.qsx", "", "-video"};
    SetCommandLineFromArgs(4, argv);
    // Arguments with a space, and empty ones, are quoted so they split back the same.
    EXPECT_STREQ(GetCommandLineA(), "/usr/bin/orvanta \"my show.qsx\" \"\" -video");
    EXPECT_EQ(SplitCommandLine(GetCommandLineA()), ARGS(argv, argv + 4));
    SetCommandLineText(saved);
}

TEST(StartupInfo, ReadsAndLogsTheCommandLineOnce)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The command line is outside text: a conversion in it must come out as written.
    EXPECT_EXIT(
        {
            TESTS::SendLogToStandardError();
            SetCommandLineText("prog  \"%s %n\"  c");
            InitStartupInfo();
            SetCommandLineText("changed");
            const GAME_STARTUP_INFO& info = GetStartupInfo();
            std::exit(info.CmdLineArgs == ARGS{"prog", "%s %n", "c"} && info.CommandLine == "prog  \"%s %n\"  c" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "core: win32, cmdline=\"prog  \"%s %n\"  c\"\n"
        ".*core: CmdLineArgs\\[0\\]=\\[prog\\]\n"
        ".*core: CmdLineArgs\\[1\\]=\\[%s %n\\]\n"
        ".*core: CmdLineArgs\\[2\\]=\\[c\\]\n");
}

TEST(Cpu, SwitchesAfterTheProgramPathTurnTheProbeOff)
{
    struct CASE {
        ARGS args;
        bool switchedOff;
    };
    // "-nocpuid" and "-XCpuId" match in any case but only as whole arguments after the program
    // path, so "-nocpuid" in the first place and "-nocpuids" do not count.
    const CASE cases[] = {
        {{"prog", "-nocpuid"}, true},
        {{"prog", "-NOCPUID"}, true},
        {{"prog", "show.qsx", "-XCpuId"}, true},
        {{"-nocpuid"}, false},
        {{"prog", "-nocpuids"}, false},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(IsCpuProbeSwitchedOff(c.args), c.switchedOff) << c.args.back();
        CPU_INFO info;
        if (c.switchedOff) {
            // Switched off, the probe reports failure and leaves the info unprobed with no
            // features.
            EXPECT_FALSE(DetectCpu(c.args, info));
            EXPECT_FALSE(info.Probed);
            EXPECT_EQ(info.Features, 0u);
            EXPECT_FALSE(HasTimeStampCounter(info));
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
TEST(Cpu, ProbeReadsVendorAndFeaturesAndLogsThem)
{
    TESTS::FATAL_CAPTURE freshLog;
    TESTS::LOG_CAPTURE log;
    CPU_INFO info;
    const bool probed = DetectCpu({"prog"}, info);
    const std::string console = log.Text();
    ASSERT_TRUE(probed);
    EXPECT_TRUE(info.Probed);
    // The processor's vendor text is 12 characters long.
    EXPECT_EQ(std::string(info.Vendor).size(), 12u);
    EXPECT_TRUE(HasTimeStampCounter(info)); // every x86-64 processor counts cycles
    EXPECT_EQ(console.rfind(std::string("cpuid: Vendor[") + info.Vendor + "] CPU[", 0), 0u) << console;
    // The features are logged in a list ending with these four names, and a locale line follows.
    EXPECT_NE(console.find(" RDTSC MMX SSE SSE2\nlocale: ["), std::string::npos) << console;
}
#endif

TEST(SystemInfo, DescriptionNamesUserComputerAndSystem)
{
    struct CASE {
        const char *user, *computer, *distribution, *kernel, *expected;
    };
    // Non-empty user and computer names are joined by "/" in brackets, and distribution and kernel
    // by ", ". With neither of those two, the text "<unknown OS>" is used.
    const CASE cases[] = {
        {"ann", "studio", "Debian GNU/Linux 12 (bookworm)", "Linux 6.1.0 x86_64",
         "[ann/studio] Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64"},
        {"", "studio", "", "Linux 6.1.0 x86_64", "[studio] Linux 6.1.0 x86_64"},
        {"ann", "", "Debian", "", "[ann] Debian"},
        {"", "", "", "", "[] <unknown OS>"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(ComposeOsDescription(c.user, c.computer, c.distribution, c.kernel), c.expected);
    // The description of the running machine must take the same form and not fall back to
    // "<unknown OS>".
    EXPECT_EQ(GetOsDescription().front(), '[');
    EXPECT_EQ(GetOsDescription().find("<unknown OS>"), std::string::npos) << GetOsDescription();
}
