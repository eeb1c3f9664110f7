// How the renderer's create operations hand out a counted resource.
#pragma once

#include "ReferenceHelper.h"

namespace RENDER {

// Gives the caller's holder one reference to a new object and returns it; an object that is
// not complete (its device object was not made) is destroyed instead, which takes it out of
// its registry list, and the holder gets null.
template <class HANDED, class MADE>
HANDED* HandOut(HANDED*& holder, MADE* made, bool complete)
{
    made->AddRef();
    if (!complete)
        ReleaseRef(made);
    holder = made;
    return holder;
}

} // namespace RENDER
