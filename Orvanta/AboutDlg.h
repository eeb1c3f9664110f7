// GAME::ABOUT_DLG: the About box (resource 316): the program's title and version and an OK
// button, a popup with a caption but neither window menu nor close box. It is a modeless dialog
// section of the window framework; OK closes it.
#pragma once

#include "GameLIB/Window/WinSection.h"

namespace GAME {

class ABOUT_DLG : public MT_CORE::WIN_SECTION {
public:
    // Shows the About box over parent; one that is already open is brought to the front (a
    // second window would share this section, and the first could then never be closed).
    void Open(HWND parent);
    // OK (IDOK, notification 0) closes the box; every message returns 0.
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace GAME
