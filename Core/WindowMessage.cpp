#include "Core/WindowMessage.h"

namespace {

// Constant-initialised, so the allocation below may run before or after anything else.
UINT privateMessageCounter = 0;

const UINT privateWindowMessage = AllocatePrivateWindowMessage();

} // namespace

UINT AllocatePrivateWindowMessage()
{
    ++privateMessageCounter;
    return privateMessageCounter + 2135;
}

UINT GetPrivateWindowMessage()
{
    return privateWindowMessage;
}
