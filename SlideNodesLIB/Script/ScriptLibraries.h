// The libraries a script state offers: base (with coroutine), string and math, nothing else.
//
// Scripts are outside input, so what reaches beyond the presentation is closed: precompiled
// chunks (unverified interpreter code) are never loaded, by the host or by "loadstring", "load",
// "loadfile" and "dofile"; "dofile" and "loadfile" read through the presentation's file access
// (package entry, then the confined file beside the package) instead of opening any path on the
// disk; and "newproxy", which would let scripts run code from inside the collector at any
// allocation, is removed. What a script could use to break the player's memory or stack is
// checked: "unpack" refuses a range longer than the stack takes ("too many results to unpack")
// however long it is, and the string functions that match patterns refuse a pattern that would
// nest the matcher too deep (PatternGuard.h).
#pragma once

#include <cstddef>

struct lua_State;

namespace SCRIPT {

void OpenScriptLibraries(lua_State* L);

// Compiles script text as one chunk and pushes the function, or pushes the error message and
// returns the interpreter's syntax-error status. Text that starts as a precompiled chunk is
// refused with "<source>: precompiled chunks are not accepted", source naming the file or the
// function that loads it.
int LoadScriptText(lua_State* L, const char* text, size_t size, const char* chunkName, const char* source);

} // namespace SCRIPT
