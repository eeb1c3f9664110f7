// The string library's pattern matching, kept within the C stack.
//
// The interpreter's matcher goes one call deeper for each item it tries of a pattern that can
// repeat or branch, with no limit of its own: a script that hands string.find a pattern of a
// hundred thousand "a?" items overflows the stack and takes the player down, protected run or
// not. Every string function that matches a pattern (find, match, gmatch, gsub) therefore checks
// the pattern first and refuses one that could nest deeper than MAX_PATTERN_NESTING with the
// script error "pattern too complex". Every other call reaches the library's own function
// unchanged, its argument errors and results included.
#pragma once

#include <cstddef>

struct lua_State;

namespace SCRIPT {

// The bound on the matcher's nesting, as later interpreters set it.
constexpr size_t MAX_PATTERN_NESTING = 200;

// An upper bound on how deep the matcher nests for the pattern at any subject: one level for
// each capture bracket and each single-character item followed by '?', '*', '+' or '-'. The
// matcher only ever goes deeper towards later items, so no item counts twice. A leading '^' is
// an anchor (not an item) when `anchored`, as in find, match and gsub; gmatch matches it as a
// character. Balances ("%bxy"), frontiers ("%f[set]") and back references ("%1") are matched in
// place and do not count.
size_t PatternNesting(const char* pattern, size_t size, bool anchored);

// Replaces string.find, string.match, string.gmatch and string.gsub in the state's string table
// (which is also the strings' method table) with their checked forms. The string library must be
// open.
void GuardPatternMatching(lua_State* L);

} // namespace SCRIPT
