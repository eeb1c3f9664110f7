// Window sections made from dialog resources (the About box).

#include "GameLIB/Window/WinSection.h"
#include "GameLIB/Window/WindowClass.h"

namespace MT_CORE {

HWND WIN_SECTION::CreateDialogSection(int resourceId, HWND parent)
{
    bDialog = true;
    return CreateDialogParamA(GetModuleInstance(), MAKEINTRESOURCEA(resourceId), parent, SectionWindowProc,
                              reinterpret_cast<LPARAM>(this));
}

void WIN_SECTION::CloseDialog()
{
    DestroyWindow(hWnd);
}

} // namespace MT_CORE
