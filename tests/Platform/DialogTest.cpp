// Dialogs from GtkBuilder resources, their controls, the open-file dialog, icons and painting, on
// real GTK widgets (TESTS::DISPLAY_TEST: CTest runs them under xvfb-run). The test hooks act as a
// user would, so the notifications come through GTK's own signals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Win32/CommCtrl.h"
#include "Platform/Win32/CommDlg.h"
#include "Platform/Win32/DialogTestHooks.h"
#include "Platform/Win32/System.h"
#include "Platform/Win32/WinGdi.h"
#include "Platform/Win32/WinUser.h"
#include "support/DialogControls.h"
#include "support/DisplayTest.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

namespace {

namespace Hooks = Win32::Test;
using TESTS::ChildWindows;
using TESTS::ClassOf;

// Resource ids the tests pass through MAKEINTRESOURCEA: kTestDialog is the dialog each fixture
// opens, kTestPage a child page, kTestIcon an icon, and kNotADialog a resource that
// CreateDialogParamA refuses with a message naming 7104.
constexpr int kTestDialog = 7101;
constexpr int kTestPage = 7102;
constexpr int kTestIcon = 7103;
constexpr int kNotADialog = 7104;

// One message as RecordingProc saw it, kept in arrival order so tests can check which
// notifications came, with their ids, codes and the lParam that names the sending control.
struct RECEIVED {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the dialog procedures of a test received; WM_PAINT draws the test's bitmap at (1, 152),
// between the test dialog's controls.
struct DIALOG_LOG {
    std::vector<RECEIVED> messages;
    std::vector<UINT> notifyCodes; // WM_NOTIFY codes
    int controlsAtInit = 0;        // controls that existed when WM_INITDIALOG came
    // Starts true, so a test reads false only if WM_INITDIALOG really arrived while the dialog was
    // hidden.
    bool visibleAtInit = true;
    // Owned by the fixture: TearDown deletes it once the log is detached.
    HBITMAP picture = nullptr;
    // When true, RecordingProc returns TRUE for WM_CLOSE, which marks the message as handled so no
    // IDCANCEL command follows.
    bool handleClose = false;
};
// The record RecordingProc writes to. It is null outside a test, so a dialog's late messages are
// dropped. Tests that open another dialog point it elsewhere and must point it back at the
// fixture's record.
DIALOG_LOG* log = nullptr;

// EnumChildWindows callback: increments the int whose address arrives in lParam once per child,
// and returns TRUE to keep the enumeration going.
BOOL CALLBACK CountControl(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Records every message and returns FALSE for all but a handled WM_CLOSE, so the default dialog
// handling still runs for everything else.
INT_PTR CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!log)
        return FALSE;
    log->messages.push_back(RECEIVED{window, message, wParam, lParam});
    // Counting the children here shows whether the controls already exist when WM_INITDIALOG
    // arrives; the visibility check shows whether the dialog is still hidden.
    if (message == WM_INITDIALOG) {
        EnumChildWindows(window, CountControl, reinterpret_cast<LPARAM>(&log->controlsAtInit));
        log->visibleAtInit = IsWindowVisible(window);
    }
    if (message == WM_NOTIFY)
        log->notifyCodes.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
    // Copies the bitmap through a memory DC at its own size. The old object is selected back
    // before DeleteDC so the bitmap is not left selected, since a selected bitmap cannot be
    // deleted.
    if (message == WM_PAINT && log->picture) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, log->picture);
        BITMAP size;
        GetObjectA(log->picture, sizeof(size), &size);
        BitBlt(dc, 1, 152, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        EndPaint(window, &paint);
    }
    // TRUE only for WM_CLOSE with handleClose set; every other message reports unhandled.
    return message == WM_CLOSE && log->handleClose;
}

// Each test starts with the test dialog open, created with 42 as its init value, and with its
// creation messages cleared so the log holds only what the test itself causes.
class DialogTest : public TESTS::DISPLAY_TEST {
protected:
    void SetUp() override
    {
        TESTS::DISPLAY_TEST::SetUp();
        // Without a display the base class skips the test; returning here keeps GTK untouched.
        if (IsSkipped() || HasFailure())
            return;
        log = &received;
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestDialog), nullptr, RecordingProc, 42);
        ASSERT_TRUE(dialog) << Win32::LastWindowError();
        // Lets the toolkit handle the events the new dialog raised, so they are not logged later
        // as if the test had caused them.
        Hooks::RunToolkitEvents(50);
        // Clears the logged messages; controlsAtInit and visibleAtInit keep what WM_INITDIALOG
        // recorded.
        received.messages.clear();
    }
    // A test may already have destroyed the dialog, hence the IsWindow check. The log is detached
    // before the bitmap is deleted.
    void TearDown() override
    {
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        log = nullptr;
        if (received.picture)
            DeleteObject(received.picture);
    }

    // Null for an id the dialog has no control for.
    HWND Control(int id) const { return GetDlgItem(dialog, id); }
    // The WM_COMMAND messages the dialog received, as (id, code) pairs.
    std::vector<std::pair<int, int>> Commands() const
    {
        // The LOWORD of wParam is the control id and the HIWORD the notification code, so a click
        // on button 10 becomes (10, BN_CLICKED).
        std::vector<std::pair<int, int>> commands;
        for (const RECEIVED& message : received.messages)
            if (message.message == WM_COMMAND)
                commands.emplace_back(LOWORD(message.wParam), HIWORD(message.wParam));
        return commands;
    }
    // Both helpers read through the support code, looking the control up by id each time.
    std::string Text(int id) const { return TESTS::WindowText(Control(id)); }
    std::vector<std::string> ComboItems(int id) const { return TESTS::ComboItems(Control(id)); }

    DIALOG_LOG received;
    HWND dialog = nullptr;
};

TEST_F(DialogTest, ControlsAreWindowsOfTheResourceInItsOrderBeforeWmInitDialog)
{
    struct EXPECTED {
        int id;
        const char* className;
        const char* text;
        bool enabled;
    };
    // Rows follow the resource order, not the id order (16 comes first, 15 before 14), so the
    // check is on creation order. The static label has id -1, so only its text, class and state
    // are compared.
    const EXPECTED expected[] = {
        {16, "SysTabControl32", "", true},
        {10, "Button", "Press", true},
        {11, "Button", "Tick", true},
        {12, "ComboBox", "", true},
        {13, "Edit", "", true},
        {15, "Button", "Group", true},
        {14, "Edit", "", true},
        {-1, "Static", "Label", true},
        {17, "Button", "Off", false},
    };
    // Children come back in the order the dialog created them.
    const std::vector<HWND> controls = ChildWindows(dialog);
    ASSERT_EQ(controls.size(), std::size(expected));
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetDlgCtrlID(controls[i]), expected[i].id);
        EXPECT_EQ(ClassOf(controls[i]), expected[i].className);
        char text[64];
        GetWindowTextA(controls[i], text, sizeof(text));
        EXPECT_STREQ(text, expected[i].text);
        EXPECT_EQ(IsWindowEnabled(controls[i]) != FALSE, expected[i].enabled);
        // GetDlgItem cannot find a control with id -1, so that row is not looked up.
        if (expected[i].id >= 0) {
            EXPECT_EQ(GetDlgItem(dialog, expected[i].id), controls[i]);
        }
    }
    // "#32770" is the standard Win32 dialog class name.
    EXPECT_EQ(ClassOf(dialog), "#32770");
    EXPECT_STREQ(Text(12).c_str(), "");
    char title[64];
    GetWindowTextA(dialog, title, sizeof(title));
    EXPECT_STREQ(title, "Test Dialog");
    // Button 10 is the dialog's default button; the disabled button 17 is not.
    EXPECT_TRUE(Hooks::IsDefaultButton(Control(10)));
    EXPECT_FALSE(Hooks::IsDefaultButton(Control(17)));
    EXPECT_TRUE(Hooks::HasCloseBox(dialog));
    // WM_INITDIALOG came once the controls existed, with the caller's value, before the dialog
    // was shown.
    EXPECT_EQ(received.controlsAtInit, int(std::size(expected)));
    // Hidden at WM_INITDIALOG, yet visible once CreateDialogParamA returns.
    EXPECT_FALSE(received.visibleAtInit);
    EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST_F(DialogTest, WmInitDialogCarriesTheCallersValue)
{
    // Points the log at a private record so the second dialog's messages stay apart from the
    // fixture's; it is pointed back before the test ends.
    DIALOG_LOG own;
    log = &own;
    HWND second = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestDialog), nullptr, RecordingProc, 1234);
    ASSERT_TRUE(second);
    ASSERT_FALSE(own.messages.empty());
    EXPECT_EQ(own.messages[0].message, UINT(WM_INITDIALOG));
    EXPECT_EQ(own.messages[0].lParam, 1234);
    // WM_INITDIALOG's wParam is the control that gets the focus: here tab control 16, the first in
    // resource order.
    EXPECT_EQ(own.messages[0].wParam, WPARAM(GetDlgItem(second, 16)));
    DestroyWindow(second);
    log = &received;
}

TEST_F(DialogTest, UserActionsNotifyTheDialogAndMessagesDoNot)
{
    // Buttons and check boxes.
    ASSERT_TRUE(Hooks::Click(Control(10)));
    // A click on the check box toggles it, as a user's click does.
    ASSERT_TRUE(Hooks::Click(Control(11)));
    // BM_SETCHECK changes the state without sending a command, as the next assertion shows.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 11, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendDlgItemMessageA(dialog, 11, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 11, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(Hooks::Click(Control(17))); // disabled: the click goes nowhere
    // Only the two clicks are reported; neither the BM_SETCHECK nor the click on the disabled
    // button produces a command.
    EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{10, BN_CLICKED}, {11, BN_CLICKED}}));
    // For a control's command, lParam is the sending control's window.
    ASSERT_EQ(received.messages.back().lParam, LPARAM(Control(11)));

    // A drop-down list.
    received.messages.clear();
    for (const char* item : {"one", "two", "three"})
        SendDlgItemMessageA(dialog, 12, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, CB_SETCURSEL, 1, 0), 1);
    // An out-of-range index 7 returns CB_ERR and, as the next line shows, leaves nothing selected,
    // although index 1 was selected just before.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, CB_GETCURSEL, 0, 0), CB_ERR);
    // Adding items and setting the selection by message notify nothing.
    EXPECT_TRUE(Commands().empty());
    // Picking index 2 as a user would is what brings CBN_SELCHANGE.
    ASSERT_TRUE(Hooks::Select(Control(12), 2));
    EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{12, CBN_SELCHANGE}}));
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(12), "three");
    EXPECT_EQ(ComboItems(12), (std::vector<std::string>{"one", "two", "three"}));
    SendDlgItemMessageA(dialog, 12, CB_RESETCONTENT, 0, 0);
    EXPECT_TRUE(ComboItems(12).empty());
    // CB_RESETCONTENT adds no command, so the user's selection stays the only one.
    EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(DialogTest, EditsNotifyEveryChangeOfTheirText)
{
    // Typing notifies once a key; setting the text once, also when it does not change.
    ASSERT_TRUE(Hooks::Type(Control(13), "1024"));
    EXPECT_EQ(Text(13), "1024");
    // "1024" is four keys, so four EN_CHANGE commands arrive.
    EXPECT_EQ(Commands().size(), 4u);
    received.messages.clear();
    SetDlgItemTextA(dialog, 13, "1024");
    SetDlgItemTextA(dialog, 13, "77");
    EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{13, EN_CHANGE}, {13, EN_CHANGE}}));
    EXPECT_EQ(Text(13), "77");

    // The multi-line edit is read-only for the user; its text comes through the code page.
    received.messages.clear();
    // Type reports failure because the user cannot type into this edit.
    EXPECT_FALSE(Hooks::Type(Control(14), "x"));
    SetDlgItemTextA(dialog, 14, "First line\r\n\xcf\xf0\xe8\xe2\xe5\xf2"); // Windows-1251 "Привет"
    // Reading it back gives the text converted from the code page, with the \r\n line break
    // unchanged.
    EXPECT_EQ(Text(14), "First line\r\n\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
    EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{14, EN_CHANGE}}));

    char small[4];
    // Reading "77" into a four-byte buffer copies both characters and returns 2.
    EXPECT_EQ(GetDlgItemTextA(dialog, 13, small, sizeof(small)), 2u);
    // For an unknown id the call returns 0 and still writes an empty string: the buffer held "77"
    // before this call.
    EXPECT_EQ(GetDlgItemTextA(dialog, 99, small, sizeof(small)), 0u);
    EXPECT_STREQ(small, "");
}

TEST_F(DialogTest, TabControlHoldsChildDialogsAndNotifiesTheUsersChoice)
{
    HWND tab = Control(16);
    for (const char* name : {"First", "Second"}) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(name);
        // Inserting at the current item count appends, so "First" lands at index 0 and "Second" at
        // index 1.
        SendMessageA(tab, TCM_INSERTITEMA, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 2);
    RECT first{}, second{};
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    EXPECT_LT(first.left, first.right);
    // The second tab begins at or after the first one's right edge, so the tabs sit side by side
    // without overlap.
    EXPECT_LE(first.right, second.left);
    EXPECT_GT(first.bottom, 10);
    // Index 2 is past the last tab, so no rectangle is returned.
    EXPECT_FALSE(SendMessageA(tab, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&first)));

    DIALOG_LOG pageLog;
    // The page's resource makes it a child, with the tab control as its parent.
    HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestPage), tab, RecordingProc, 0);
    ASSERT_TRUE(page) << Win32::LastWindowError();
    EXPECT_EQ(GetParent(page), tab);
    EXPECT_EQ(GetWindowLongPtrA(page, GWL_STYLE) & WS_CHILD, WS_CHILD);
    EXPECT_FALSE(IsWindowVisible(page)); // a child dialog is shown by its owner
    // Placed 5 pixels below the tab headers, and then shown explicitly because a child dialog
    // starts hidden.
    MoveWindow(page, second.left, second.bottom + 5, 300, 80, TRUE);
    ShowWindow(page, SW_SHOW);
    Hooks::RunToolkitEvents(50);
    RECT client;
    GetClientRect(page, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, 20)));

    received.messages.clear();
    received.notifyCodes.clear();
    // TCM_SETCURSEL returns the previous selection (0) and notifies nobody.
    EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 1, 0), 0);
    EXPECT_TRUE(received.notifyCodes.empty());
    // A user's choice arrives through WM_NOTIFY, carrying TCN_SELCHANGE.
    ASSERT_TRUE(Hooks::Select(tab, 0));
    EXPECT_EQ(received.notifyCodes, std::vector<UINT>{TCN_SELCHANGE});
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);

    // Destroying the dialog destroys the tab control and the page inside it.
    HWND pageEdit = GetDlgItem(page, 20);
    // The fixture's dialog is gone after this, so TearDown's IsWindow check skips a second
    // DestroyWindow.
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(page));
    EXPECT_FALSE(IsWindow(pageEdit));
    EXPECT_FALSE(IsWindow(tab));
}

TEST_F(DialogTest, CloseBoxSendsWmCloseWhichBecomesCancelUnlessHandled)
{
    // Runs once with WM_CLOSE left unhandled and once with it handled by the procedure.
    for (bool handled : {false, true}) {
        received.messages.clear();
        received.handleClose = handled;
        ASSERT_TRUE(Hooks::PressCloseBox(dialog));
        // Gives the close box's GTK signal time to reach the dialog procedure.
        Hooks::RunToolkitEvents(20);
        std::vector<UINT> seen;
        for (const RECEIVED& message : received.messages)
            if (message.message == WM_CLOSE || message.message == WM_COMMAND)
                seen.push_back(message.message);
        // Unhandled, WM_CLOSE is followed by a WM_COMMAND; handled, it comes alone.
        EXPECT_EQ(seen, handled ? std::vector<UINT>{WM_CLOSE} : (std::vector<UINT>{WM_CLOSE, WM_COMMAND}));
        for (const RECEIVED& message : received.messages) {
            if (message.message == WM_COMMAND) {
                // The follow-up command is IDCANCEL, as if a Cancel button had been clicked.
                EXPECT_EQ(message.wParam, MAKEWPARAM(IDCANCEL, BN_CLICKED));
            }
        }
        EXPECT_TRUE(IsWindow(dialog)); // closing is the procedure's business
    }
}

TEST_F(DialogTest, WmPaintDrawsABitmapUnderTheControls)
{
    // Six 32-bit pixels, row by row, for a 3 by 2 bitmap; the top byte of each is zero.
    const uint32_t pixels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0x000000};
    received.picture = CreateBitmap(3, 2, 1, 32, pixels);
    ASSERT_TRUE(received.picture);
    BITMAP size;
    ASSERT_EQ(GetObjectA(received.picture, sizeof(size), &size), int(sizeof(BITMAP)));
    EXPECT_EQ(size.bmWidth, 3);
    EXPECT_EQ(size.bmHeight, 2);
    // The message loop runs GTK's events: the redraw asked for arrives as WM_PAINT while the loop
    // only peeks.
    received.messages.clear();
    InvalidateRect(dialog, nullptr, TRUE);
    // WaitUntil calls the lambda every millisecond until it returns true or HANG_DEADLINE passes.
    const bool painted = TESTS::WaitUntil(
        [this] {
            MSG message;
            // Peeking pumps GTK, so the pending redraw can turn into a WM_PAINT that is then
            // dispatched.
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            return std::any_of(received.messages.begin(), received.messages.end(),
                               [](const RECEIVED& seen) { return seen.message == WM_PAINT; });
        },
        TESTS::HANG_DEADLINE, std::chrono::milliseconds(1));
    EXPECT_TRUE(painted);
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    // Fills shown with the dialog's pixels, row after row, each row width pixels long.
    ASSERT_TRUE(Hooks::CaptureWindow(dialog, &shown, &width, &height));
    EXPECT_EQ(width, 400);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(shown[size_t(152 + y) * size_t(width) + size_t(1 + x)] & 0xFFFFFF, pixels[y * 3 + x])
                << x << "," << y;
    // Column 4 is just right of the bitmap, which covers columns 1 to 3; a non-black pixel there
    // shows that only the bitmap's area was drawn.
    EXPECT_NE(shown[size_t(152) * size_t(width) + 4] & 0xFFFFFF, 0u); // the background beside it

    // A bitmap selected into a device context is not deleted; sizes out of range make none.
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, received.picture);
    // Deletion fails while the bitmap is selected; it survives, and TearDown deletes it later.
    EXPECT_FALSE(DeleteObject(received.picture));
    DeleteDC(memory);
    // Zero width, a width of 16385 and 24 bits per pixel are each refused.
    EXPECT_FALSE(CreateBitmap(0, 2, 1, 32, nullptr));
    EXPECT_FALSE(CreateBitmap(16385, 1, 1, 32, nullptr));
    EXPECT_FALSE(CreateBitmap(2, 2, 1, 24, nullptr));
}

TEST_F(DialogTest, IconsComeFromResourcesAndWmSetIconKeepsThem)
{
    HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(kTestIcon));
    ASSERT_TRUE(icon);
    // Loading the same resource again returns the same handle.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(kTestIcon)), icon); // shared
    // No icon loads for id 7001.
    EXPECT_FALSE(LoadIconA(nullptr, MAKEINTRESOURCEA(7001)));
    // WM_SETICON returns the icon it replaces: none the first time, then the icon set here when it
    // is cleared with 0.
    EXPECT_EQ(SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0), LPARAM(icon));
    EXPECT_EQ(SendMessageA(dialog, WM_SETICON, ICON_SMALL, 0), LPARAM(icon));
}

TEST_F(DialogTest, ResourcesThatMakeNoDialogAreRefused)
{
    EXPECT_FALSE(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(7999), nullptr, RecordingProc, 0));
    EXPECT_STREQ(Win32::LastWindowError(), "no dialog resource 7999");
    EXPECT_FALSE(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kNotADialog), nullptr, RecordingProc, 0));
    // Only the prefix is checked; the reason after the colon is not.
    EXPECT_NE(std::string(Win32::LastWindowError()).find("dialog resource 7104: "), std::string::npos);
    // A child dialog needs a parent that holds children.
    EXPECT_FALSE(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestPage), nullptr, RecordingProc, 0));
    EXPECT_FALSE(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestPage), Control(10), RecordingProc, 0));
    EXPECT_STREQ(Win32::LastWindowError(), "a child dialog needs a dialog or a tab control as its parent");
}

class FileDialogTest : public DialogTest {
protected:
    // Builds a request that writes into the caller's buffer. The filter is name/pattern pairs,
    // each ended by a NUL, with an extra NUL at the end; nFilterIndex counts from 1, so 1 is the
    // first pair.
    OPENFILENAMEA Request(char* buffer, DWORD size)
    {
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = dialog;
        ofn.lpstrFilter = "Presentation Files (*.qsx)\0*.qsx\0All Files\0*.*\0\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = size;
        // Points into the fixture's string, so the request is valid only while the fixture lives.
        ofn.lpstrInitialDir = initialFolder.c_str();
        ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        return ofn;
    }
    TESTS::TEMP_FOLDER folder;
    // Ends with a slash; the test at 397 shows that the chooser gets the folder without it.
    std::string initialFolder = folder.Path() + "/";
};

TEST_F(FileDialogTest, TheChosenFileComesBackWithItsNameOffset)
{
    const std::string path = folder.WriteFile("shows/Demo.QSX", "x");
    char buffer[4096] = "";
    OPENFILENAMEA ofn = Request(buffer, sizeof(buffer));
    // Sets the chooser's answer in advance, so GetOpenFileNameA returns without waiting for a
    // user.
    Hooks::AnswerNextFileChooser(path);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(buffer), path);
    // nFileOffset indexes the name after the last separator and nFileExtension the first character
    // after the dot; the extension keeps its case, "QSX".
    EXPECT_EQ(std::string(buffer + ofn.nFileOffset), "Demo.QSX");
    EXPECT_EQ(std::string(buffer + ofn.nFileExtension), "QSX");
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    const Hooks::FILE_CHOOSER_SEEN seen = Hooks::LastFileChooser();
    EXPECT_EQ(seen.folder, folder.Path());
    EXPECT_EQ(seen.filterNames, (std::vector<std::string>{"Presentation Files (*.qsx)", "All Files"}));
    EXPECT_EQ(seen.selectedFilter, "Presentation Files (*.qsx)");
}

TEST_F(FileDialogTest, CancelAndAPathTooLongForTheBufferReturnFalse)
{
    const std::string path = folder.WriteFile("a.qsx", "x");
    char buffer[4096] = "";
    OPENFILENAMEA ofn = Request(buffer, sizeof(buffer));
    // An empty answer acts as Cancel: FALSE is returned with extended error 0.
    Hooks::AnswerNextFileChooser("");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    // Only 8 bytes, which is too few for the path. The call fails, and the first WORD of the
    // buffer holds the size needed, counting the terminating NUL: path.size() + 1.
    ofn = Request(buffer, 8);
    Hooks::AnswerNextFileChooser(path);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    EXPECT_EQ(*reinterpret_cast<const WORD*>(buffer), path.size() + 1);

    ofn.lStructSize = 88; // the 32-bit Windows size is not this structure's
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

} // namespace

// GTK starts with the first dialog, not before, and from then on the message loop runs its events.
TEST(DialogToolkit, StartsWithTheFirstDialog)
{
    // Without a display the child process could not start GTK, so the test is skipped.
    if (!Win32::HasPhysicalDisplay())
        GTEST_SKIP() << "no display";
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a process that has not started GTK yet
    // Runs in a fresh process. It exits 0 only if SetForeignEventPump(nullptr) returned null
    // before the first dialog, the dialog was created, and the call returned non-null afterwards.
    EXPECT_EXIT(
        {
            MSG message;
            PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
            const bool before = Win32::SetForeignEventPump(nullptr) != nullptr;
            const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestDialog), nullptr, RecordingProc, 0);
            const bool after = Win32::SetForeignEventPump(nullptr) != nullptr;
            if (dialog)
                DestroyWindow(dialog); // nothing of it is left for the leak check at the exit
            std::exit(!before && dialog && after ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Without a display GTK cannot start: no dialog, and the reason.
TEST(DialogWithoutDisplay, IsRefusedWithTheReason)
{
    // A fresh process: one that has started GTK keeps it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variables are removed only in the child process, so the test runner's own environment
    // keeps its display.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestDialog), nullptr, RecordingProc, 0);
            std::exit(!dialog && std::string(Win32::LastWindowError()) == "GTK cannot open the display" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Where no session bus and no Wayland compositor answer (a virtual X server, as here), GTK keeps
// the file chooser's settings in memory and probes for no Wayland display: a chosen file costs
// no warning about settings that cannot be saved, nor one about XDG_RUNTIME_DIR.
TEST(DialogToolkit, WithoutASessionBusTheFileChooserPrintsNoWarning)
{
    if (!Win32::HasPhysicalDisplay())
        GTEST_SKIP() << "no display";
    // The file is made in the parent; the child inherits its path.
    TESTS::TEMP_FOLDER folder;
    const std::string path = folder.WriteFile("a.qsx", "x");
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a process that has not started GTK yet
    // The child exits 0 only if a file was chosen and GSETTINGS_BACKEND reads "memory" afterwards.
    // Its output must mention neither dconf nor XDG_RUNTIME_DIR, and RunToolkitEvents(500) gives
    // late warnings time to be printed before exit.
    EXPECT_EXIT(
        {
            for (const char* name : {"GSETTINGS_BACKEND", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY"})
                unsetenv(name);
            const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestDialog), nullptr, RecordingProc, 0);
            char buffer[4096] = "";
            OPENFILENAMEA ofn{};
            ofn.lStructSize = sizeof(ofn);
            ofn.hwndOwner = dialog;
            ofn.lpstrFilter = "All Files\0*.*\0\0";
            ofn.lpstrFile = buffer;
            ofn.nMaxFile = sizeof(buffer);
            Hooks::AnswerNextFileChooser(path);
            const bool chosen = GetOpenFileNameA(&ofn);
            DestroyWindow(dialog);
            Hooks::RunToolkitEvents(500);
            const char* backend = std::getenv("GSETTINGS_BACKEND");
            std::exit(chosen && backend && std::string(backend) == "memory" ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        testing::AllOf(testing::Not(testing::HasSubstr("dconf")), testing::Not(testing::HasSubstr("XDG_RUNTIME_DIR"))));
}
