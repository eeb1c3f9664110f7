/*
 * Turns Direct3D results and multisample types into the names that log lines print, makes any
 * failed guarded call log its error and then fail fatally, and reads an object's reference count
 * with a paired AddRef and Release.
 */
#include "RenderLIB/DX9/D9Calls.h"

#include "Core/NewBug/NewBug.h"
#include "Platform/D3DX9/dxerr9.h"
#include "Platform/Win32/System.h"

namespace RENDER {

std::string ErrorName(HRESULT result) { return DXGetErrorString9A(result); }

std::string MultisampleName(D3DMULTISAMPLE_TYPE type)
{
    if (type == D3DMULTISAMPLE_NONE)
        return "D3DMULTISAMPLE_NONE";
    if (type < D3DMULTISAMPLE_2_SAMPLES || type > D3DMULTISAMPLE_16_SAMPLES || type % 2 != 0)
        CORE_ASSERT(0);
    // The enum value is the sample count, so D3DMULTISAMPLE_4_SAMPLES (4) gives
    // "D3DMULTISAMPLE_4_SAMPLES".
    return "D3DMULTISAMPLE_" + std::to_string(static_cast<int>(type)) + "_SAMPLES";
}

std::string PresentFlagsText(DWORD flags) { return flags & 1 ? " LOCKABLE_BACKBUFFER" : ""; }

void LogFailedCall(const char* call, HRESULT result)
{
    LOG_ERROR("d9: failed to [%s]: %s\n", call, ErrorName(result).c_str());
}

HRESULT GuardCall(HRESULT result, const char* call)
{
    if (SUCCEEDED(result))
        return result;
    LogFailedCall(call, result);
    if (IsDebuggerAttached())
        DebugBreak();
    FATAL("d9: failed to [%s]: %s\n", call, ErrorName(result).c_str());
}

ULONG ReferenceCount(IUnknown* object)
{
    // Release returns the count left after it, which is the count from before the AddRef, so the
    // object ends unchanged.
    object->AddRef();
    return object->Release();
}

void CheckSoleReference(IUnknown* object, const char* format)
{
    const ULONG references = ReferenceCount(object);
    if (references != 1)
        LOG_ERROR(format, static_cast<int>(references));
}

} // namespace RENDER
