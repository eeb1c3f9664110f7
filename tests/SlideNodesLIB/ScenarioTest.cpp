// Scenarios on the item harness's stepped clock: a press recorded through real input into the
// exact file, its replay frame by frame, what ends a replay, damaged files, bad names and a
// scenario folder that cannot be made.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SlideNodesLIB/Manager/Scenario.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/FatalCapture.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"

namespace {

using GAME::SCENARIO;
using Log = std::vector<std::string>;
using testing::HasSubstr;

// The file of a press at 2.5 s (kind 1, "menu" / "OnNext", item ID 7) and the stop at 4 s.
std::vector<uint8_t> PressAndStopFile()
{
    // The length is given explicitly because the text holds zero bytes; built from the bare
    // literal, the string would end at the first "\0" after the leading byte, and the sum of the
    // field sizes is the whole file.
    const std::string text("\x02\0\0\0"
                           "\x01\0\0\0\x05\0\0\0menu\0\x07\0\0\0OnNext\0\x00\x00\x20\x40\x07\0\0\0"
                           "\x0C\0\0\0\x05\0\0\0stop\0\x05\0\0\0stop\0\x00\x00\x80\x40\xFF\xFF\xFF\xFF",
                           4 + 4 + 4 + 5 + 4 + 7 + 4 + 4 + 4 + 4 + 5 + 4 + 5 + 4 + 4);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Each test gets a 64 x 64 show with a slide "menu" holding one image button whose press calls
// menu.OnNext with item ID 7, and with the scenario start and stop events bound to s.Started and
// s.Stopped so they show up in the script log.
class ScenarioTest : public testing::Test {
protected:
    // An ASSERT failing here ends SetUp, and the test body is then skipped.
    void SetUp() override
    {
        ASSERT_TRUE(app.StartShow(64, 64));
        TESTS::PACKAGE_WRITER package;
        package.Add("images\\b.png", TESTS::WritePngOfPixels(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu), false));
        app.OpenPackage(package);
        GAME::SLIDE_NODE* slide = Manager().CreateSlide("menu", GEOMETRY::V3(), false, nullptr);
        button = app.Make<GAME::IMAGE_NODE>("b", "images\\b.png", "", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        button->SetPressAction("menu", "OnNext");
        // This ID is the last number of the logged call "menu.OnNext 1 7" and the item ID stored
        // in the recorded file.
        button->ItemId = 7;
        slide->Link(button.get());
        // Both binds come before any test starts a scenario, so every "s.Started" and "s.Stopped"
        // entry in the log comes from these names.
        Manager().Scenario.BindScenarioStartEvent("s", "Started");
        Manager().Scenario.BindScenarioStopEvent("s", "Stopped");
    }
    GAME::SLIDEMANAGER& Manager() { return app.Manager; }
    // Scenario files live in the "scenarios" folder under the file system root, the folder that
    // the damaged-file message calls "scenarios\\damaged".
    std::string ScenarioPath(const std::string& name)
    {
        return app.GetFileSystemRoot().GetFolder() + "/scenarios/" + name;
    }
    // A missing file reads as an empty vector, because the failed stream yields no characters.
    std::vector<uint8_t> ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The bytes are written only after StopRecordScenario, because stopping is what saves the
    // file; written earlier, they would be overwritten by that save.
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        Manager().Scenario.StartRecordScenario(name); // makes the folder through the scenario's own save
        Manager().Scenario.StopRecordScenario();
        std::ofstream(ScenarioPath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Down and up at the same point make one press; the tests count on it reaching the button's
    // press action.
    void Click()
    {
        Manager().Input.OnLeftButtonDown(0.0f, 0.0f);
        Manager().Input.OnLeftButtonUp(0.0f, 0.0f);
    }

    TESTS::NODE_TEST_APP app;
    REF_PTR<GAME::IMAGE_NODE> button;
};

TEST_F(ScenarioTest, APressThroughRealInputIsRecordedIntoTheExactFile)
{
    Manager().Scenario.StartRecordScenario("demo");
    // The click falls between the 2.0 s and 0.5 s frames and is stamped 2.5 s, the time in the
    // expected file; the 1.5 s frame below brings the stop to 4 s.
    app.RunFrame(2.0);
    Click();
    app.RunFrame(0.5);
    // Activation and deactivation, and kinds outside 1 to 18, are never recorded.
    for (const int kind : {6, 7, 0, 19, -1})
        Manager().Scenario.RecordScenarioAction(kind, "menu", "Other", 1);
    app.RunFrame(1.5);
    Manager().Scenario.StopRecordScenario();
    EXPECT_EQ(Manager().Scenario.GetCurrent(), nullptr);
    // A live press passes 1 as the first number, and a replayed one passes -1.
    EXPECT_EQ(app.Scripts.Log(), (Log{"menu.OnNext 1 7"}));
    EXPECT_EQ(ReadFile(ScenarioPath("demo")), PressAndStopFile());
}

TEST_F(ScenarioTest, AReplayCallsEachActionOnItsFrameThenTheStopEvent)
{
    WriteFile("demo", PressAndStopFile());
    // Replay times count from the start of play, so with the clock at 10 s the 2.5 s action is due
    // at 12.5 s.
    app.SetTime(10.0);
    Manager().Scenario.PlayScenario("demo");
    EXPECT_TRUE(Manager().IsScenarioPlaying());
    app.RunFrame(2.4);
    EXPECT_EQ(app.Scripts.Log(), (Log{"s.Started -1 -1"}));
    TESTS::LOG_CAPTURE log;
    app.RunFrame(0.1); // 2.5 s in
    EXPECT_THAT(log.Text(), HasSubstr("Action time 2.500, slide name: menu, func name: OnNext, param: 7\n"));
    app.RunFrame(1.5); // the stop record: logged, not called
    EXPECT_FALSE(Manager().IsScenarioPlaying());
    EXPECT_EQ(app.Scripts.Log(), (Log{"s.Started -1 -1", "menu.OnNext -1 7"}));
    // The stop event comes one frame after the replay has stopped playing.
    app.RunFrame(0.0);
    EXPECT_EQ(app.Scripts.Log(), (Log{"s.Started -1 -1", "menu.OnNext -1 7", "s.Stopped -1 -1"}));
    EXPECT_EQ(Manager().Scenario.GetCurrent(), nullptr);

    // Both actions due at once land on consecutive frames.
    app.Scripts.ClearLog();
    Manager().Scenario.PlayScenario("demo");
    // One 5 s frame passes both the 2.5 s and the 4 s records, but only one record is taken per
    // frame: OnNext now, the stop record on the next frame (the replay is then finished), and
    // s.Stopped on the frame after that.
    app.RunFrame(5.0);
    EXPECT_EQ(app.Scripts.Log(), (Log{"s.Started -1 -1", "menu.OnNext -1 7"}));
    app.RunFrame(0.0);
    EXPECT_TRUE(Manager().Scenario.GetCurrent()->IsFinished());
    app.RunFrame(0.0);
    EXPECT_EQ(app.Scripts.Log().back(), "s.Stopped -1 -1");
}

TEST_F(ScenarioTest, AKeyOrAPressEndsAReplaySilently)
{
    WriteFile("demo", PressAndStopFile());
    const std::function<void()> interruptions[] = {
        [&] { Manager().Input.SendKeyDownEvent(65); },
        [&] { Manager().Input.OnLeftButtonDown(0.9f, 0.9f); },
    };
    for (const auto& interrupt : interruptions) {
        app.Scripts.ClearLog();
        Manager().Scenario.PlayScenario("demo");
        // The interruption comes before any frame, so no action runs, and the log shows that no
        // stop event is sent.
        interrupt();
        app.RunFrame(0.1);
        EXPECT_FALSE(Manager().IsScenarioPlaying());
        EXPECT_EQ(app.Scripts.Log(), (Log{"s.Started -1 -1"}));
    }
}

TEST_F(ScenarioTest, DamagedFilesAreRefusedWhole)
{
    const std::vector<uint8_t> good = PressAndStopFile();
    std::vector<GAME::SCENARIO_ACTION> actions;
    // The parse and serialize round trip must give back the same bytes before the damaged variants
    // below mean anything.
    ASSERT_TRUE(SCENARIO::Parse(good, actions));
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(SCENARIO::Serialize(actions), good);

    std::vector<std::vector<uint8_t>> damaged;
    // Every proper prefix, from the empty one up to one byte short, is a damaged file.
    for (size_t size = 0; size < good.size(); ++size)
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    auto patched = [&](size_t offset, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(offset));
        return copy;
    };
    damaged.push_back(patched(0, {0xFF, 0xFF, 0xFF, 0x7F})); // a count beyond the bytes
    damaged.push_back(patched(0, {0xFF, 0xFF, 0xFF, 0xFF})); // a negative count
    damaged.push_back(patched(8, {0x00, 0x00, 0x00, 0x00})); // a string without even its 0 byte
    damaged.push_back(patched(8, {0xF0, 0xFF, 0xFF, 0xFF})); // a negative length
    damaged.push_back(patched(8, {0x00, 0x00, 0x00, 0x10})); // a length beyond the bytes
    damaged.push_back(patched(16, {'x'}));                   // no 0 byte at the string's end
    damaged.push_back(patched(14, {0}));                     // a 0 byte inside the string
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    damaged.push_back(trailing);
    // Each variant must fail and leave the action list empty, so no partial list survives a failed
    // parse.
    for (size_t i = 0; i < damaged.size(); ++i) {
        actions.clear();
        EXPECT_FALSE(SCENARIO::Parse(damaged[i], actions)) << i;
        EXPECT_TRUE(actions.empty()) << i;
    }

    // The last variant is the good file with one trailing zero byte.
    WriteFile("damaged", damaged.back());
    TESTS::LOG_CAPTURE log;
    Manager().Scenario.PlayScenario("damaged");
    EXPECT_FALSE(Manager().IsScenarioPlaying());
    EXPECT_THAT(log.Text(), HasSubstr("scenario: scenarios\\damaged is damaged; nothing is played\n"));
    Manager().Scenario.PlayScenario("absent");
    EXPECT_FALSE(Manager().IsScenarioPlaying());
    // The start event fires once for each play call, even when the file is damaged or absent and
    // nothing is played.
    EXPECT_EQ(app.Scripts.Log(), (Log{"s.Started -1 -1", "s.Started -1 -1"}));
}

TEST_F(ScenarioTest, NamesThatAreNotOneFileNameRecordAndPlayNothing)
{
    WriteFile("demo", PressAndStopFile());
    // The explicit length keeps the zero byte and the "x" after it; without it the name would be
    // just "demo".
    const std::string names[] = {"", "a/b", "a\\b", ".", "..", "c:demo", std::string("demo\0x", 6), "../demo"};
    for (const std::string& name : names) {
        app.Scripts.ClearLog();
        TESTS::LOG_CAPTURE log;
        Manager().Scenario.StartRecordScenario(name);
        // A current scenario exists after a refused name; it just does not record.
        EXPECT_FALSE(Manager().Scenario.GetCurrent()->IsRecording()) << name;
        Manager().Scenario.StopRecordScenario();
        Manager().Scenario.PlayScenario(name);
        EXPECT_FALSE(Manager().IsScenarioPlaying()) << name;
        EXPECT_EQ(app.Scripts.Log(), (Log{"s.Started -1 -1"})) << name;
        EXPECT_THAT(log.Text(), HasSubstr("is not a file name; nothing is played")) << name;
    }
}

TEST_F(ScenarioTest, AScenarioFolderThatIsAFileIsFatalNamingThePath)
{
    // A plain file takes the place of the scenarios folder; starting to record still works, and
    // the failure comes when stopping saves the file.
    std::ofstream(app.GetFileSystemRoot().GetFolder() + "/scenarios") << "in the way";
    Manager().Scenario.StartRecordScenario("demo");
    const std::string message = TESTS::ExpectFatal([&] { Manager().Scenario.StopRecordScenario(); });
    EXPECT_THAT(message, HasSubstr(ScenarioPath("demo") + ": "));
}

} // namespace
