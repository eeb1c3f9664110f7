#pragma once
// The program's embedded resources (shader sources, dialog templates and icons), found
// the Win32 way: FindResourceA / LoadResource / LockResource / SizeofResource.
// The build turns a resource script into a source file that registers every entry at start-up
// (orvanta_embed_resources in cmake/EmbedResources.cmake); there is one module, the program,
// so every module handle, null included, finds the same resources.

#include "Platform/Win32/Win32Types.h"

#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

// The program's own module.
HMODULE GetModuleHandleA(LPCSTR moduleName);

// Names and types are numbers (MAKEINTRESOURCEA) or text ("#300" is the number 300);
// text is compared without regard to case, as Windows does.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace Win32 {

// Adds or replaces a resource. The bytes are not copied: they must live as long as the program
// (the generated tables are static arrays). The generated code calls this at start-up.
void RegisterResource(LPCSTR type, LPCSTR name, const void* data, DWORD size);

// For generated tables: registers one resource, by number or by name, during static
// initialisation.
struct ResourceRegistration {
  ResourceRegistration(WORD type, WORD id, const void* data, DWORD size) {
    RegisterResource(MAKEINTRESOURCEA(type), MAKEINTRESOURCEA(id), data, size);
  }
  ResourceRegistration(WORD type, LPCSTR name, const void* data, DWORD size) {
    RegisterResource(MAKEINTRESOURCEA(type), name, data, size);
  }
};

}  // namespace Win32
