// The player's message loop: it never waits. Each pass removes and dispatches every waiting
// message (MT_CORE::DispatchWaitingMessages); after a pass that saw WM_QUIT it ends, otherwise it
// draws one frame unless the start dialog is up.
#pragma once

namespace MT_CORE {
class BASE_SECTION;
}

namespace GAME {
class MAIN_DLG;
}

// The start dialog while it is shown; null otherwise. At most one exists.
extern GAME::MAIN_DLG* pStartDlg;

// Runs until a pass has seen WM_QUIT.
void RunMessageLoop(MT_CORE::BASE_SECTION& application);
