// The window framework's private window message, numbered during static initialisation.
#pragma once

#include "Platform/Win32/Win32Types.h"

// Allocates a new private message number: 2136 for the first.
UINT AllocatePrivateWindowMessage();
// The number allocated for the window framework at start-up (2136).
UINT GetPrivateWindowMessage();
