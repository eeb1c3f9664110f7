/*
 * Shows the text of MessageBoxA and ReportError through a test hook, an SDL message box or
 * standard error, in that order of preference. ShowOnScreen decides. A set hook takes every box,
 * even when boxes are suppressed or there is no display. Otherwise suppression, or an empty or
 * missing DISPLAY and WAYLAND_DISPLAY, gives 0. MessageBoxA turns a 0 into a line on standard
 * error and IDOK. ReportError writes that line first in any case and ignores the box's answer.
 * Suppression and hook are plain globals.
 */
#include "Platform/Win32/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool suppressedBySetter = false;
MESSAGEBOX_HOOK messageBoxHook = nullptr;

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != 0) || (wayland != nullptr && wayland[0] != 0);
}

bool SuppressedByEnvironment()
{
    const char* value = std::getenv("ORVANTA_NO_MESSAGEBOX");
    // Any non-empty value other than "0" suppresses: "1" and "yes" do, while "0" and "" do not.
    return value != nullptr && value[0] != 0 && std::strcmp(value, "0") != 0;
}

Uint32 SdlFlags(UINT type)
{
    // The icon kind sits in bits 0xF0. MB_YESNO | MB_ICONWARNING (0x34) masks to 0x30 and gives a
    // warning box; MB_ICONQUESTION and MB_ICONINFORMATION fall to information.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

// Buttons of the box kinds the system uses; the answer is the Win32 id of the button pressed.
int ShowSdlBox(const char* text, const char* caption, UINT type)
{
    SDL_MessageBoxButtonData buttons[2] = {};
    int count = 1;
    // The button kind sits in the low four bits. Kinds other than Yes/No and OK/Cancel, MB_OK
    // among them, get a single OK.
    if ((type & 0xF) == MB_YESNO) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        count = 2;
    } else if ((type & 0xF) == MB_OKCANCEL) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
        count = 2;
    } else {
        // A lone OK answers both Enter and Escape.
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
    }
    SDL_MessageBoxData data{};
    data.flags = SdlFlags(type);
    data.title = caption;
    data.message = text;
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = 0;
    // An SDL failure gives 0, so MessageBoxA falls back to standard error.
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return 0;
    return pressed;
}

int WriteToStandardError(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    // Flushed so the line appears before a box blocks or the process ends.
    std::fflush(stderr);
    return IDOK;
}

// The box on the screen (or the test hook); 0 when none could be shown.
int ShowOnScreen(HWND owner, const char* text, const char* caption, UINT type)
{
    // The hook's answer is returned as it is; a hook that returns 0 also sends MessageBoxA's text
    // to standard error.
    if (messageBoxHook != nullptr)
        return messageBoxHook(owner, text, caption, type);
    if (IsMessageBoxSuppressed() || !HasDisplay())
        return 0;
    return ShowSdlBox(text, caption, type);
}

} // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    if (text == nullptr)
        text = "";
    if (caption == nullptr)
        caption = "Error";
    const int pressed = ShowOnScreen(owner, text, caption, type);
    // The standard-error path answers IDOK, so a Yes/No caller without a box gets IDOK, not IDYES
    // or IDNO.
    return pressed != 0 ? pressed : WriteToStandardError(text, caption);
}

void ReportError(const char* caption, const char* text, const char* boxText, UINT type)
{
    WriteToStandardError(text, caption);
    // The answer is discarded. Writing to standard error first puts the text on record even while
    // the box waits for a click.
    ShowOnScreen(nullptr, boxText, caption, type);
}

void SetMessageBoxSuppressed(bool suppressed)
{
    suppressedBySetter = suppressed;
}

bool IsMessageBoxSuppressed()
{
    return suppressedBySetter || SuppressedByEnvironment();
}

MESSAGEBOX_HOOK SetMessageBoxHook(MESSAGEBOX_HOOK hook)
{
    MESSAGEBOX_HOOK previous = messageBoxHook;
    messageBoxHook = hook;
    return previous;
}
