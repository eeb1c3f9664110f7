// The start dialog on real GTK widgets (TESTS::DISPLAY_TEST: CTest runs these under xvfb-run),
// driven through the platform's test hooks and the message loop, over the presentation
// application itself, made and wired as the program makes it: the page's Open and SetPresentation
// open generated packages in the application and run their video-settings scripts, and "Show"
// starts the real show in the application's own window. The tests give the application the
// display modes, current mode and monitors an adapter and a desktop would report. The wake-up
// singletons (the framework's window class, the BMP reader) are up for the whole executable
// (MessageLoopTest.cpp registers them).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLIB/Window/MessagePump.h"
#include "Orvanta/CommandLine.h"
#include "Orvanta/MainDlg.h"
#include "Orvanta/MessageLoop.h"
#include "Orvanta/Orvanta.h"
#include "Platform/Win32/CommCtrl.h"
#include "Platform/Win32/DialogTestHooks.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Window.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "support/DialogControls.h"
#include "support/DisplayTest.h"
#include "support/ImageWriters.h"
#include "support/LogCapture.h"
#include "support/ShowPackage.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

namespace {

namespace Hooks = Win32::Test;
using testing::HasSubstr;
using TESTS::ComboItems;
using TESTS::WindowText;

// Presentation page.
constexpr int IDC_OPEN = 1005;
constexpr int IDC_CLOSE = 1007;
constexpr int IDC_SHOW = 1014;
constexpr int IDC_DESCRIPTION = 1019;
// Video page.
constexpr int IDC_DISPLAY_MODES = 1002;
constexpr int IDC_VSYNC = 1004;
constexpr int IDC_SCREEN_MODE = 1025;
constexpr int IDC_WIDTH = 1019;
constexpr int IDC_HEIGHT = 1022;
constexpr int IDC_16_9 = 1020;
constexpr int IDC_4_3 = 1021;
constexpr int IDC_OTHER = 1001;
constexpr int IDC_MONITORS = 1024;
// Main dialog.
constexpr int IDC_TABS = 1003;
constexpr int IDC_ABOUT = 1018;
constexpr int IDC_EXIT = 1002;

MONITORINFOEXA Monitor(LONG left, LONG top, LONG width, LONG height)
{
    MONITORINFOEXA monitor{};
    monitor.cbSize = sizeof(monitor);
    monitor.rcMonitor = RECT{left, top, left + width, top + height};
    monitor.rcWork = monitor.rcMonitor;
    return monitor;
}

RENDER::DISPLAY_MODE Mode(int32_t width, int32_t height, int32_t refreshRate, int32_t index)
{
    return RENDER::DISPLAY_MODE{width, height, 32, refreshRate, index};
}

class StartDialog : public TESTS::DISPLAY_TEST {
protected:
    void SetUp() override
    {
        TESTS::DISPLAY_TEST::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        CmdLineSettings = CMDLINE_SETTINGS();
        MakeApplication();
    }
    // The application as the program starts it, before its start dialog.
    void MakeApplication()
    {
        application = std::make_unique<GAME::ORVANTA>();
        application->SlideManager.SetResponders(application.get(), application.get());
        script = CreateScriptState();
        application->AttachScriptState(script);
    }
    // The program's own order at its end: the dialog, the show's window (closing it
    // de-initialises the show and posts the quit), the application, its script state.
    void TearDown() override
    {
        delete pStartDlg;
        pStartDlg = nullptr;
        if (application && application->hWnd) {
            application->Exit();
            EXPECT_TRUE(TESTS::WaitUntil(MT_CORE::DispatchWaitingMessages)) << "the show's window posts the quit";
        }
        if (application)
            application->AttachScriptState(nullptr);
        application.reset();
        if (script)
            DestroyScriptState(script);
        script = nullptr;
        CmdLineSettings = CMDLINE_SETTINGS();
        // A quit posted by the dialog must not reach the next test.
        MT_CORE::DispatchWaitingMessages();
    }
    // A new application and dialog, for the next case of a table.
    void Restart()
    {
        TearDown();
        MakeApplication();
        Open();
    }

    // The start dialog as the program opens it, answered by the application, over the display
    // modes and monitors the test chose.
    void Open()
    {
        application->DisplayModes = displayModes;
        application->CurrentDisplayMode = currentMode;
        application->Monitors = monitors;
        pStartDlg = new GAME::MAIN_DLG(*application, application->Monitors);
        ASSERT_TRUE(pStartDlg->hWnd) << Win32::LastWindowError();
        pStartDlg->MainPage.pResponder = application.get();
        Hooks::RunToolkitEvents(50);
    }
    GAME::MAIN_DLG& Dialog() { return *pStartDlg; }
    HWND Main(int id) { return GetDlgItem(Dialog().hWnd, id); }
    HWND Page(int id) { return GetDlgItem(Dialog().MainPage.hWnd, id); }
    HWND Video(int id) { return GetDlgItem(Dialog().VideoPage.hWnd, id); }

    static bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // One pass of the message loop as the player runs it: true when it has seen WM_QUIT.
    bool LoopPass()
    {
        if (MT_CORE::DispatchWaitingMessages())
            return true;
        if (!pStartDlg)
            application->Frame();
        return false;
    }
    // Passes of the loop until one has seen WM_QUIT; true when the loop ended within `deadline`
    // (a short one asks whether the loop goes on).
    bool LoopEnds(std::chrono::milliseconds deadline = TESTS::HANG_DEADLINE)
    {
        return TESTS::WaitUntil([this] { return LoopPass(); }, deadline);
    }
    // Passes of the loop until the show has run `frames` loading frames; false when the loop
    // ended first.
    bool LoopRunsLoadingFrames(int frames)
    {
        bool ended = false;
        TESTS::WaitUntil([&] {
            ended = LoopPass();
            return ended || application->nLoadStep >= frames;
        });
        return !ended && application->nLoadStep >= frames;
    }

    // The video page's controls take the user's input only while the page is shown.
    void ShowVideoPage() { ASSERT_TRUE(Hooks::Select(Main(IDC_TABS), 1)); }
    void ShowPresentationPage() { ASSERT_TRUE(Hooks::Select(Main(IDC_TABS), 0)); }

    std::unique_ptr<GAME::ORVANTA> application;
    lua_State* script = nullptr;
    std::vector<RENDER::DISPLAY_MODE> displayModes = {Mode(800, 600, 60, 0), Mode(1920, 1080, 60, 1),
                                                      Mode(1600, 1200, 75, 2)};
    RENDER::DISPLAY_MODE currentMode = Mode(1920, 1080, 60, 1);
    MONITOR_LIST monitors = {Monitor(0, 0, 1280, 1024)};
};

struct CONTROL {
    int id;
    const char* className;
    const char* text;
    bool enabled;
};

// The dialog's own controls (not those of the pages inside its tab control), in order.
std::vector<HWND> OwnControls(HWND dialog)
{
    std::vector<HWND> controls = TESTS::ChildWindows(dialog);
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [dialog](HWND control) { return GetParent(control) != dialog; }),
                   controls.end());
    return controls;
}

// The dialog's own controls are the expected ones: id, class, caption and state.
void ExpectControls(HWND dialog, const std::vector<CONTROL>& expected)
{
    const std::vector<HWND> controls = OwnControls(dialog);
    ASSERT_EQ(controls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        char className[64];
        GetClassNameA(controls[i], className, sizeof(className));
        EXPECT_EQ(GetDlgCtrlID(controls[i]), expected[i].id);
        EXPECT_STREQ(className, expected[i].className);
        if (std::string(className) != "ComboBox" && std::string(className) != "Edit") {
            EXPECT_EQ(WindowText(controls[i]), expected[i].text);
        }
        EXPECT_EQ(IsWindowEnabled(controls[i]) != FALSE, expected[i].enabled);
    }
}

TEST_F(StartDialog, ResourcesHoldTheirControlsInOrderWithCaptionsAndStates)
{
    Open();
    char title[64];
    GetWindowTextA(Dialog().hWnd, title, sizeof(title));
    EXPECT_STREQ(title, "Velmora Player");
    EXPECT_TRUE(Hooks::HasCloseBox(Dialog().hWnd));
    const HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(100));
    ASSERT_TRUE(icon);
    EXPECT_EQ(SendMessageA(Dialog().hWnd, WM_GETICON, ICON_SMALL, 0), LPARAM(icon));
    EXPECT_EQ(GetWindowLongPtrA(Dialog().hWnd, GWL_STYLE) & (WS_SYSMENU | WS_MINIMIZEBOX), WS_SYSMENU | WS_MINIMIZEBOX);
    ExpectControls(Dialog().hWnd, {{IDC_TABS, "SysTabControl32", "", true},
                                   {1019, "Button", "Help", true},
                                   {IDC_ABOUT, "Button", "About", true},
                                   {IDC_EXIT, "Button", "Exit", true}});
    ExpectControls(Dialog().MainPage.hWnd, {{-1, "Button", "", true},
                                            {IDC_OPEN, "Button", "Open", true},
                                            {IDC_CLOSE, "Button", "Close", false},
                                            {1008, "Button", "Description", true},
                                            {IDC_DESCRIPTION, "Edit", "", true},
                                            {IDC_SHOW, "Button", "Show", false}});
    EXPECT_TRUE(Hooks::IsDefaultButton(Page(IDC_OPEN)));
    // The video page as its start leaves it for a window: the size and aspect controls enabled.
    ExpectControls(Dialog().VideoPage.hWnd, {{-1, "Button", "Select screen size", true},
                                             {IDC_DISPLAY_MODES, "ComboBox", "", false},
                                             {-1, "Button", "Select screen mode", true},
                                             {IDC_SCREEN_MODE, "ComboBox", "", true},
                                             {IDC_VSYNC, "Button", "VSync", true},
                                             {-1, "Button", "Window mode", true},
                                             {-1, "Static", "Enter window width:", true},
                                             {IDC_WIDTH, "Edit", "", true},
                                             {-1, "Static", "X", true},
                                             {IDC_HEIGHT, "Edit", "", false},
                                             {-1, "Static", "Aspect:", true},
                                             {IDC_16_9, "Button", "16/9", true},
                                             {IDC_4_3, "Button", "4/3", true},
                                             {IDC_OTHER, "Button", "Other", true},
                                             {-1, "Button", "Monitors configuration", true},
                                             {IDC_MONITORS, "ComboBox", "", false}});
    // The tabs, and the pages below them: the presentation page shown, the video page hidden.
    EXPECT_EQ(SendMessageA(Main(IDC_TABS), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_TRUE(IsWindowVisible(Dialog().MainPage.hWnd));
    EXPECT_FALSE(IsWindowVisible(Dialog().VideoPage.hWnd));
    ASSERT_TRUE(Hooks::Select(Main(IDC_TABS), 1));
    EXPECT_FALSE(IsWindowVisible(Dialog().MainPage.hWnd));
    EXPECT_TRUE(IsWindowVisible(Dialog().VideoPage.hWnd));

    // The About box: its title and version, no close box, closed by OK.
    ASSERT_TRUE(Hooks::Click(Main(IDC_ABOUT)));
    HWND about = Dialog().About.hWnd;
    ASSERT_TRUE(about);
    EXPECT_TRUE(Hooks::Click(Main(IDC_ABOUT)));
    EXPECT_EQ(Dialog().About.hWnd, about); // one box at a time
    GetWindowTextA(about, title, sizeof(title));
    EXPECT_STREQ(title, "About Velmora Player");
    EXPECT_FALSE(Hooks::HasCloseBox(about));
    ExpectControls(
        about, {{IDOK, "Button", "OK", true}, {-1, "Static", "", true}, {-1, "Static", "Velmora Player v.0.0", true}});
    EXPECT_TRUE(Hooks::IsDefaultButton(GetDlgItem(about, IDOK)));
    ASSERT_TRUE(Hooks::PressCloseBox(about)); // Alt+F4 and the like leave it alone
    EXPECT_TRUE(IsWindow(about));
    ASSERT_TRUE(Hooks::Click(GetDlgItem(about, IDOK)));
    EXPECT_FALSE(IsWindow(about));
    EXPECT_FALSE(LoopEnds(std::chrono::milliseconds(100)));
}

// Where GTK laid the window out in its top-level window: the whole widget and its contents' part.
struct LAID_OUT {
    RECT outer{}, inner{};
};

LAID_OUT LaidOut(HWND window)
{
    LAID_OUT place;
    EXPECT_TRUE(Hooks::LaidOutPlace(window, &place.outer, &place.inner)) << WindowText(window);
    return place;
}

void ExpectInside(const RECT& part, const RECT& whole, const std::string& what)
{
    EXPECT_TRUE(part.left >= whole.left && part.top >= whole.top && part.right <= whole.right &&
                part.bottom <= whole.bottom)
        << what << " at (" << part.left << ", " << part.top << ", " << part.right << ", " << part.bottom << ") leaves ("
        << whole.left << ", " << whole.top << ", " << whole.right << ", " << whole.bottom << ")";
}

TEST_F(StartDialog, EveryControlAndFrameShowsWholeInsideItsPageAndTheDialog)
{
    Open();
    const LAID_OUT dialog = LaidOut(Dialog().hWnd);
    for (HWND control : OwnControls(Dialog().hWnd))
        ExpectInside(LaidOut(control).outer, dialog.inner, "main dialog control " + WindowText(control));
    // Each page lies in the tab control's page area, inside the border that GTK draws around it,
    // and each control and group box of a page lies in the page.
    for (int index : {0, 1}) {
        ASSERT_TRUE(Hooks::Select(Main(IDC_TABS), index));
        Hooks::RunToolkitEvents(50);
        const HWND page = index == 0 ? Dialog().MainPage.hWnd : Dialog().VideoPage.hWnd;
        const LAID_OUT shown = LaidOut(page);
        ExpectInside(shown.outer, LaidOut(Main(IDC_TABS)).inner, "page " + std::to_string(index));
        for (HWND control : OwnControls(page))
            ExpectInside(LaidOut(control).outer, shown.inner,
                         "control " + std::to_string(GetDlgCtrlID(control)) + " " + WindowText(control));
    }
}

TEST_F(StartDialog, TypingTheWidthSetsTheHeightByTheTickedAspect)
{
    Open();
    ShowVideoPage();
    struct CASE {
        int box;
        int32_t height;
    };
    // From 16/9 (the 1920 x 1080 desktop's), each click ticks its box and clears the others.
    for (const CASE& test : {CASE{IDC_4_3, 768}, CASE{IDC_16_9, 576}, CASE{IDC_OTHER, 500}}) {
        SCOPED_TRACE(test.box);
        ASSERT_TRUE(Hooks::Click(Video(test.box)));
        if (test.box == IDC_OTHER) {
            EXPECT_TRUE(IsWindowEnabled(Video(IDC_HEIGHT)));
            ASSERT_TRUE(Hooks::Type(Video(IDC_HEIGHT), "500"));
        } else {
            EXPECT_FALSE(IsWindowEnabled(Video(IDC_HEIGHT)));
        }
        ASSERT_TRUE(Hooks::Type(Video(IDC_WIDTH), "1024"));
        EXPECT_EQ(WindowText(Video(IDC_HEIGHT)), std::to_string(test.height));
        EXPECT_EQ(Dialog().VideoPage.nWidth, 1024);
        EXPECT_EQ(Dialog().VideoPage.nHeight, test.height);
        EXPECT_EQ(Dialog().VideoPage.bAspect43, test.box == IDC_4_3);
        EXPECT_EQ(Dialog().VideoPage.bAspectOther, test.box == IDC_OTHER);
        EXPECT_EQ(Checked(Video(IDC_4_3)) + Checked(Video(IDC_16_9)) + Checked(Video(IDC_OTHER)), 1);
    }
    // Text that is no number reads as 0.
    ASSERT_TRUE(Hooks::Type(Video(IDC_WIDTH), "wide"));
    EXPECT_EQ(Dialog().VideoPage.nWidth, 0);
}

TEST_F(StartDialog, TheScreenModeEnablesItsControls)
{
    Open();
    ShowVideoPage();
    struct CASE {
        int mode;
        bool monitors, displayModes, size;
    };
    const CASE cases[] = {
        {2, true, false, false}, // "Window Fullscreen": the monitor
        {1, false, true, false}, // "Fullscreen": the display mode
        {0, false, false, true}, // "Window": the size and its aspect
    };
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.mode);
        ASSERT_TRUE(Hooks::Select(Video(IDC_SCREEN_MODE), test.mode));
        EXPECT_EQ(IsWindowEnabled(Video(IDC_MONITORS)) != FALSE, test.monitors);
        EXPECT_EQ(IsWindowEnabled(Video(IDC_DISPLAY_MODES)) != FALSE, test.displayModes);
        for (int id : {IDC_WIDTH, IDC_16_9, IDC_4_3, IDC_OTHER})
            EXPECT_EQ(IsWindowEnabled(Video(id)) != FALSE, test.size) << id;
        EXPECT_FALSE(IsWindowEnabled(Video(IDC_HEIGHT))); // free only with "Other"
        EXPECT_EQ(Dialog().VideoPage.bWindowed, test.mode == 0);
        EXPECT_EQ(Dialog().VideoPage.bFullScreen, test.mode == 1);
        EXPECT_EQ(Dialog().VideoPage.bFullScreenWindow, test.mode == 2);
    }
}

TEST_F(StartDialog, TheListsFollowTheMonitorsAndTheDisplayModes)
{
    struct CASE {
        MONITOR_LIST monitors;
        RENDER::DISPLAY_MODE current;
        std::vector<std::string> monitorItems;
        int monitor;
        int mode;
        bool ticks43;
    };
    const CASE cases[] = {
        {{Monitor(0, 0, 1920, 1080)}, Mode(1920, 1080, 60, 1), {"Multi-monitor", "Primary monitor"}, 1, 1, false},
        {{Monitor(0, 0, 1600, 1200), Monitor(1600, 0, 1280, 1024), Monitor(2880, 0, 800, 600)},
         Mode(1600, 1200, 75, 2),
         {"Multi-monitor", "Primary monitor", "Monitor 2", "Monitor 3"},
         2,
         2,
         true},
        // A current mode missing from the list selects the first mode.
        {{Monitor(0, 0, 1024, 768)}, Mode(1024, 768, 60, -1), {"Multi-monitor", "Primary monitor"}, 1, 0, true},
    };
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.current.Width);
        monitors = test.monitors;
        currentMode = test.current;
        Restart();
        EXPECT_EQ(ComboItems(Video(IDC_MONITORS)), test.monitorItems);
        EXPECT_EQ(SendMessageA(Video(IDC_MONITORS), CB_GETCURSEL, 0, 0), test.monitor);
        EXPECT_EQ(
            ComboItems(Video(IDC_DISPLAY_MODES)),
            (std::vector<std::string>{"[800 x 600] px, 60 hz", "[1920 x 1080] px, 60 hz", "[1600 x 1200] px, 75 hz"}));
        EXPECT_EQ(SendMessageA(Video(IDC_DISPLAY_MODES), CB_GETCURSEL, 0, 0), test.mode);
        EXPECT_EQ(Checked(Video(IDC_4_3)), test.ticks43);
        EXPECT_EQ(Checked(Video(IDC_16_9)), !test.ticks43);
    }
}

// A show package with a preview picture and a description, as a presentation's maker leaves it,
// in a folder of its own; its video-settings script turns vertical sync on.
struct DEMO_PACKAGE : TESTS::SHOW_PACKAGE {
    explicit DEMO_PACKAGE(const std::vector<uint8_t>& preview)
    {
        VideoSettings = "SetVSync(true)";
        Files["desc\\desc.bmp"] = preview;
        Files["desc\\desc.txt"] = TESTS::BytesOf("A demo show.\r\nSecond line");
        path = Write("demo.qsx");
    }
    // Opens it in the dialog as the file chooser would.
    void OpenIn(GAME::MAIN_DLG& dialog) const { dialog.MainPage.SetPresentation(Folder.Path() + "/", "demo.qsx"); }
    std::string path;
};

TESTS::BMP_IMAGE PreviewImage()
{
    TESTS::BMP_IMAGE image;
    image.width = 5;
    image.height = 4;
    image.bitCount = 24;
    for (uint32_t pixel : TESTS::TestPicture(5, 4))
        image.pixels.push_back(pixel & 0xFFFFFF);
    return image;
}

// The preview as the page draws it: width x height pixels at (3, 58) of the page.
std::vector<uint32_t> ShownPreview(HWND page, int width, int height)
{
    Hooks::RunToolkitEvents(100);
    std::vector<uint32_t> pixels;
    int pageWidth = 0, pageHeight = 0;
    if (!Hooks::CaptureWindow(page, &pixels, &pageWidth, &pageHeight) || pageWidth < 3 + width ||
        pageHeight < 58 + height)
        return {};
    std::vector<uint32_t> shown;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shown.push_back(pixels[size_t(58 + y) * size_t(pageWidth) + size_t(3 + x)] & 0xFFFFFF);
    return shown;
}

TEST_F(StartDialog, OpenShowsThePackagesPreviewAndDescriptionAndCloseForgetsThem)
{
    const TESTS::BMP_IMAGE preview = PreviewImage();
    const DEMO_PACKAGE package(TESTS::WriteBmp(preview));
    Open();
    EXPECT_FALSE(Checked(Video(IDC_VSYNC)));

    TESTS::LOG_CAPTURE log;
    Hooks::AnswerNextFileChooser(package.path);
    ASSERT_TRUE(Hooks::Click(Page(IDC_OPEN)));
    EXPECT_THAT(log.Text(), HasSubstr("Open Path " + package.Folder.Path() + "/  FileName demo.qsx\n"));
    EXPECT_EQ(Hooks::LastFileChooser().folder + "/", MT_CORE::GetExeFolder());
    EXPECT_EQ(Hooks::LastFileChooser().filterNames,
              (std::vector<std::string>{"Presentation Files (*.qsx)", "All Files"}));
    // The application reads from the package now, and its video-settings script has run.
    EXPECT_EQ(application->Root.GetFolder(), package.Folder.Path());
    EXPECT_TRUE(application->Root.DoesInternalFileExist("desc/desc.txt"));
    EXPECT_TRUE(application->VideoSettings.bVSync);
    EXPECT_EQ(WindowText(Dialog().hWnd), "demo.qsx - Velmora Player");
    EXPECT_TRUE(IsWindowEnabled(Page(IDC_SHOW)));
    EXPECT_TRUE(IsWindowEnabled(Page(IDC_CLOSE)));
    EXPECT_EQ(WindowText(Page(IDC_DESCRIPTION)), "A demo show.\r\nSecond line");
    EXPECT_EQ(ShownPreview(Dialog().MainPage.hWnd, 5, 4), preview.pixels);
    // The opening refreshed the video page once, without listing the modes twice.
    EXPECT_TRUE(Checked(Video(IDC_VSYNC)));
    EXPECT_EQ(ComboItems(Video(IDC_DISPLAY_MODES)).size(), 3u);

    ASSERT_TRUE(Hooks::Click(Page(IDC_CLOSE)));
    EXPECT_FALSE(IsWindowEnabled(Page(IDC_SHOW)));
    EXPECT_FALSE(IsWindowEnabled(Page(IDC_CLOSE)));
    EXPECT_FALSE(Hooks::Click(Page(IDC_SHOW)));
    EXPECT_EQ(WindowText(Dialog().hWnd), "Velmora Player");
    EXPECT_EQ(WindowText(Page(IDC_DESCRIPTION)), "");
    EXPECT_EQ(Dialog().MainPage.hPreview, nullptr);
    EXPECT_NE(ShownPreview(Dialog().MainPage.hWnd, 5, 4), preview.pixels);
    EXPECT_EQ(application->hWnd, nullptr) << "no show started";
}

TEST_F(StartDialog, APreviewTheReaderRefusesShowsNothingAndLogsOneLine)
{
    std::vector<uint8_t> valid = TESTS::WriteBmp(PreviewImage());
    auto withWord = [&valid](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = valid;
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    struct CASE {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const CASE cases[] = {
        // A file holding less than half its rows is refused before any pixel is read.
        {"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + 70), "invalid BMP file"},
        {"bits past the end", withWord(10, 0x7FFFFFF0u), "invalid BMP file"},
        {"a width it cannot have", withWord(18, 65535), "invalid BMP file"},
        {"no BMP at all", TESTS::BytesOf("GIF89a and more bytes than a header"), "not a BMP file"},
    };
    Open();
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.what);
        const DEMO_PACKAGE package(test.bytes);
        TESTS::LOG_CAPTURE log;
        package.OpenIn(Dialog());
        EXPECT_EQ(Dialog().MainPage.hPreview, nullptr);
        EXPECT_EQ(log.Count("desc\\desc.bmp: "), 1u);
        EXPECT_THAT(log.Text(), HasSubstr(test.line));
        EXPECT_EQ(WindowText(Page(IDC_DESCRIPTION)), "A demo show.\r\nSecond line");
    }
}

TEST_F(StartDialog, WithoutAPackageThePreviewIsReadBesideThePresentation)
{
    TESTS::SHOW_PACKAGE show; // no desc files inside
    const TESTS::BMP_IMAGE preview = PreviewImage();
    TESTS::WriteFileBytes(show.Folder.WriteFile("desc/desc.bmp", ""), TESTS::WriteBmp(preview));
    show.Folder.WriteFile("desc/desc.txt", "Beside the package");
    show.Write();
    Open();
    Dialog().MainPage.pResponder = nullptr; // nobody opens the package
    Dialog().MainPage.SetPresentation(show.Folder.Path() + "/", "show.qsx");
    EXPECT_EQ(WindowText(Page(IDC_DESCRIPTION)), "Beside the package");
    EXPECT_EQ(ShownPreview(Dialog().MainPage.hWnd, 5, 4), preview.pixels);
}

struct REFUSAL_BOX {
    int shown = 0;
    std::string text, caption;
};
REFUSAL_BOX refusalBox;

int RecordRefusal(HWND, const char* text, const char* caption, UINT)
{
    ++refusalBox.shown;
    refusalBox.text = text;
    refusalBox.caption = caption;
    return IDOK;
}

// A file that is no playable package is refused in a message box that says why, whether the
// Open button or the program chose it; the page keeps the package it had, so Show still starts
// that one instead of a show that could only end at its first script call.
TEST_F(StartDialog, AFileThatIsNoPackageIsRefusedInABoxAndThePageKeepsItsPackage)
{
    const DEMO_PACKAGE package(TESTS::WriteBmp(PreviewImage()));
    TESTS::PACKAGE_WRITER writer;
    writer.Add("scripts\\init.lua", TESTS::BytesOf(std::string(4000, '-') + "\nfunction Initialize(s) end"));
    const std::vector<uint8_t> whole = writer.Bytes();
    struct CASE {
        const char* name;
        std::vector<uint8_t> bytes; // none: the file does not exist
        bool chosenWithOpen;
        const char* reason;
    };
    const CASE cases[] = {
        {"notes.qsx", TESTS::BytesOf("just some text, not a package\n"), true,
         ": is not a package (no ZIP entry at its start)"},
        {"half.qsx", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), true,
         ": is truncated: the file ends after "},
        {"missing.qsx", {}, false, ": does not exist"},
    };
    Open();
    package.OpenIn(Dialog());
    const MESSAGEBOX_HOOK previous = SetMessageBoxHook(RecordRefusal);
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.name);
        refusalBox = REFUSAL_BOX();
        TESTS::TEMP_FOLDER folder;
        const std::string path = folder.Path() + "/" + test.name;
        if (!test.bytes.empty())
            TESTS::WriteFileBytes(path, test.bytes);
        if (test.chosenWithOpen) {
            Hooks::AnswerNextFileChooser(path);
            ASSERT_TRUE(Hooks::Click(Page(IDC_OPEN)));
        } else {
            EXPECT_FALSE(Dialog().MainPage.SetPresentation(folder.Path() + "/", test.name));
        }
        EXPECT_EQ(refusalBox.shown, 1);
        EXPECT_EQ(refusalBox.caption, "Cannot open the presentation");
        EXPECT_THAT(refusalBox.text, testing::StartsWith(path + test.reason));
        EXPECT_EQ(Dialog().MainPage.FileName, "demo.qsx");
        EXPECT_EQ(WindowText(Dialog().hWnd), "demo.qsx - Velmora Player");
        EXPECT_TRUE(IsWindowEnabled(Page(IDC_SHOW)));
        EXPECT_EQ(WindowText(Page(IDC_DESCRIPTION)), "A demo show.\r\nSecond line");
    }
    SetMessageBoxHook(previous);
    EXPECT_TRUE(application->Root.DoesInternalFileExist("desc/desc.txt")) << "the package is still open";
}

// The show's window as the settings chose it: its client area and the device's back buffer at
// the chosen size, at the chosen place unless the window is framed (a framed one is centred).
void ExpectShowWindow(GAME::ORVANTA& application, const RENDER::VIDEO_SETTINGS& chosen, bool framed)
{
    ASSERT_TRUE(IsWindow(application.hWnd));
    RECT client{}, window{};
    ASSERT_TRUE(GetClientRect(application.hWnd, &client));
    ASSERT_TRUE(GetWindowRect(application.hWnd, &window));
    EXPECT_EQ(client.right, chosen.nWidth);
    EXPECT_EQ(client.bottom, chosen.nHeight);
    EXPECT_EQ(application.GetWindowWidth(), chosen.nWidth);
    EXPECT_EQ(application.GetWindowHeight(), chosen.nHeight);
    EXPECT_EQ((GetWindowLongPtrA(application.hWnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION, framed);
    if (!framed) {
        EXPECT_EQ(window.left, chosen.nWindowX);
        EXPECT_EQ(window.top, chosen.nWindowY);
    }
}

// "Show": the application takes the video page's choices into its display settings, opens its
// window for them titled after the package, deletes the dialog without ending the program, and
// the message loop runs the show's frames. The monitors lie inside the virtual X server's
// 1280 x 1024 screen, and the third display mode is its real one, so that each window can open
// where and as it was chosen.
TEST_F(StartDialog, ShowStartsTheShowInAWindowOfTheChoicesAndTheFramesBegin)
{
    Win32::DisplayMode desktop;
    ASSERT_TRUE(Win32::GetDesktopDisplayMode(&desktop));
    displayModes[2] = Mode(desktop.width, desktop.height, desktop.refreshRate, 2);
    monitors = {Monitor(0, 0, 640, 512), Monitor(640, 100, 600, 400), Monitor(0, 512, 800, 512)};
    struct CASE {
        const char* what;
        std::function<void(HWND videoPage)> choose;
        RENDER::VIDEO_SETTINGS expected; // the fields checked below
        float aspect;
        bool framed;
    };
    auto settings = [](bool fullScreen, bool fullScreenWindow, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t refreshRate) {
        RENDER::VIDEO_SETTINGS expected;
        expected.bFullScreen = fullScreen;
        expected.bFullScreenWindow = fullScreenWindow;
        expected.nWindowX = x;
        expected.nWindowY = y;
        expected.nWidth = expected.nWindowWidth = width;
        expected.nHeight = expected.nWindowHeight = height;
        expected.nRefreshRate = refreshRate;
        return expected;
    };
    const CASE cases[] = {
        {"a 4/3 window of 1024 x 768",
         [](HWND page) {
             ASSERT_TRUE(Hooks::Click(GetDlgItem(page, IDC_4_3)));
             ASSERT_TRUE(Hooks::Type(GetDlgItem(page, IDC_WIDTH), "1024"));
         },
         settings(false, false, 0, 0, 1024, 768, 0), 1.3333334f, true},
        {"a full-screen window on monitor 2",
         [](HWND page) {
             ASSERT_TRUE(Hooks::Select(GetDlgItem(page, IDC_SCREEN_MODE), 2));
             ASSERT_TRUE(Hooks::Select(GetDlgItem(page, IDC_MONITORS), 2));
         },
         settings(false, true, 640, 100, 600, 400, 0), 1.5f, false},
        {"exclusive full screen in the third mode",
         [](HWND page) {
             ASSERT_TRUE(Hooks::Select(GetDlgItem(page, IDC_SCREEN_MODE), 1));
             ASSERT_TRUE(Hooks::Select(GetDlgItem(page, IDC_DISPLAY_MODES), 2));
         },
         settings(true, false, 0, 0, desktop.width, desktop.height, desktop.refreshRate),
         float(desktop.width) / float(desktop.height), false},
    };
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.what);
        Restart();
        // Opening a package refreshes the video page: the choices come after it.
        const DEMO_PACKAGE package(TESTS::WriteBmp(PreviewImage()));
        package.OpenIn(Dialog());
        ShowVideoPage();
        test.choose(Dialog().VideoPage.hWnd);
        ShowPresentationPage();
        const HWND dialog = Dialog().hWnd;
        GAME::fCameraAspect = 0.0f;
        ASSERT_TRUE(Hooks::Click(Page(IDC_SHOW)));
        EXPECT_EQ(pStartDlg, nullptr);
        EXPECT_FALSE(IsWindow(dialog));
        ASSERT_TRUE(application->hWnd);
        EXPECT_EQ(WindowText(application->hWnd), "demo.qsx - Velmora Player");
        const RENDER::VIDEO_SETTINGS& chosen = application->VideoSettings;
        EXPECT_EQ(chosen.bFullScreen, test.expected.bFullScreen);
        EXPECT_EQ(chosen.bFullScreenWindow, test.expected.bFullScreenWindow);
        EXPECT_EQ(chosen.nWindowX, test.expected.nWindowX);
        EXPECT_EQ(chosen.nWindowY, test.expected.nWindowY);
        EXPECT_EQ(chosen.nWidth, test.expected.nWidth);
        EXPECT_EQ(chosen.nHeight, test.expected.nHeight);
        EXPECT_EQ(chosen.nWindowWidth, test.expected.nWindowWidth);
        EXPECT_EQ(chosen.nWindowHeight, test.expected.nWindowHeight);
        EXPECT_EQ(chosen.nRefreshRate, test.expected.nRefreshRate);
        EXPECT_EQ(GAME::fCameraAspect, test.aspect);
        EXPECT_EQ(GAME::nTextureQuality, 2) << "the dialog's show is at the highest quality";
        ExpectShowWindow(*application, test.expected, test.framed);
        // The show is loading: the loop draws its frames, and the program goes on.
        EXPECT_TRUE(LoopRunsLoadingFrames(3)) << application->nLoadStep << " loading frames";
    }
}

TEST_F(StartDialog, ShowRefusesAnEmptyWindowAndAGoneMonitorTakesTheVirtualScreen)
{
    monitors = {Monitor(0, 0, 640, 512), Monitor(640, 0, 640, 512), Monitor(0, 512, 800, 512)};
    const DEMO_PACKAGE package(TESTS::WriteBmp(PreviewImage()));
    Open();
    package.OpenIn(Dialog());
    ShowVideoPage();
    ASSERT_TRUE(Hooks::Type(Video(IDC_WIDTH), "0"));
    ShowPresentationPage();
    GAME::MAIN_DLG* const dialog = pStartDlg;
    {
        TESTS::LOG_CAPTURE log;
        ASSERT_TRUE(Hooks::Click(Page(IDC_SHOW)));
        EXPECT_EQ(log.Count("StartShow: no show in a 0 x 0 window"), 1u);
    }
    EXPECT_EQ(application->hWnd, nullptr) << "no show window";
    EXPECT_EQ(pStartDlg, dialog);
    EXPECT_TRUE(IsWindow(Dialog().hWnd));
    EXPECT_FALSE(LoopEnds(std::chrono::milliseconds(100)));
    EXPECT_EQ(application->nLoadStep, 0);

    // Monitor 3 is chosen, then two displays are unplugged.
    ShowVideoPage();
    ASSERT_TRUE(Hooks::Select(Video(IDC_SCREEN_MODE), 2));
    ASSERT_TRUE(Hooks::Select(Video(IDC_MONITORS), 3));
    application->Monitors.resize(1);
    ShowPresentationPage();
    ASSERT_TRUE(Hooks::Click(Page(IDC_SHOW)));
    EXPECT_EQ(pStartDlg, nullptr);
    RENDER::VIDEO_SETTINGS virtualScreen;
    virtualScreen.nWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    virtualScreen.nHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EXPECT_EQ(application->VideoSettings.nWindowX, 0);
    EXPECT_EQ(application->VideoSettings.nWindowY, 0);
    EXPECT_EQ(application->VideoSettings.nWidth, virtualScreen.nWidth);
    EXPECT_EQ(application->VideoSettings.nHeight, virtualScreen.nHeight);
    ExpectShowWindow(*application, virtualScreen, false);
}

// Also a package whose video-settings script calls Exit, opened in the dialog: there is no show's
// window yet for Exit to close.
TEST_F(StartDialog, ExitAndTheCloseBoxEndTheProgram)
{
    enum class WAY { EXIT_BUTTON, CLOSE_BOX, SETTINGS_SCRIPT };
    for (WAY way : {WAY::EXIT_BUTTON, WAY::CLOSE_BOX, WAY::SETTINGS_SCRIPT}) {
        SCOPED_TRACE(int(way));
        Restart();
        EXPECT_FALSE(LoopEnds(std::chrono::milliseconds(50)));
        if (way == WAY::CLOSE_BOX) {
            ASSERT_TRUE(Hooks::PressCloseBox(Dialog().hWnd));
        } else if (way == WAY::EXIT_BUTTON) {
            ASSERT_TRUE(Hooks::Click(Main(IDC_EXIT)));
        } else {
            TESTS::SHOW_PACKAGE show;
            show.VideoSettings = "Exit()";
            show.Write();
            Dialog().MainPage.SetPresentation(show.Folder.Path() + "/", "show.qsx");
        }
        EXPECT_TRUE(LoopEnds());
        EXPECT_EQ(application->hWnd, nullptr) << "no show started";
    }
}

} // namespace
