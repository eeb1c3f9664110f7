// How the renderer reports Direct3D calls: the symbolic names of results and sample types,
// guarded calls whose failure it cannot survive, and the check that a newly taken object has
// no other holder.
#pragma once

#include <string>

#include "Platform/D3D9/d3d9.h"

namespace RENDER {

// The DirectX error-name lookup: "D3DERR_DEVICELOST".
std::string ErrorName(HRESULT result);
// "D3DMULTISAMPLE_NONE" or "D3DMULTISAMPLE_<n>_SAMPLES" for the even counts 2 to 16; any other
// type is the fatal assertion "0".
std::string MultisampleName(D3DMULTISAMPLE_TYPE type);
// " LOCKABLE_BACKBUFFER" when bit 0 is set, else empty.
std::string PresentFlagsText(DWORD flags);

// Logs the error line "d9: failed to [%s]: %s\n" with the call as written and its result.
void LogFailedCall(const char* call, HRESULT result);
// A guarded call: on failure the error line above, a break into an attached debugger, then
// the fatal error of the same text. Returns the result otherwise.
HRESULT GuardCall(HRESULT result, const char* call);
// The references an object has, read without changing them.
ULONG ReferenceCount(IUnknown* object);
// Logs the error format (one %d, the count) when the object has other holders than the caller.
void CheckSoleReference(IUnknown* object, const char* format);

} // namespace RENDER
