/*
 * Runs the player's loop: dispatch every waiting message, then draw a frame unless the start
 * dialog exists.
 */
#include "Orvanta/MessageLoop.h"

#include "GameLIB/Window/BaseSection.h"
#include "GameLIB/Window/MessagePump.h"

GAME::MAIN_DLG* pStartDlg = nullptr;

void RunMessageLoop(MT_CORE::BASE_SECTION& application)
{
    while (!MT_CORE::DispatchWaitingMessages()) {
        if (!pStartDlg)
            application.Frame();
    }
}
