// The bounds that the script fuzz target holds one input's chunk to, so that every input ends
// soon and no input can take the harness down the way the player itself would not go down.
//
// Instructions are counted by a hook of the state. Under the sanitizers memory is slow to come
// by, so what the state allocates is bounded both in what it holds at once and in all that it
// asks for over the run (a loop that concatenates long strings only makes garbage). A single
// call of string.rep or of pattern matching on a long subject can run as long as an endless loop
// does, which the player leaves to the script's author as it does loops; here such calls are
// refused once the chunk has spent a bounded amount of string work. "print" writes nothing.
//
// In the player a fatal report in a script function ends the process (SlideNodesLIB/Script/
// ScriptEdge.h). Under a budget it ends the chunk instead: the report becomes an error of the
// running script, and from then on every instruction fails so that no more script code runs.
//
//   {
//       TESTS::SCRIPT_BUDGET budget(L);
//       if (SCRIPT::LoadScriptText(L, text, size, "=chunk", "chunk") == 0)
//           lua_pcall(L, 0, 0, 0);
//   }                                           // the state is free again
//   budget.FatalReported() ...
//
// One budget at a time: the hooks of the interpreter have no place for their own data.
#pragma once

struct lua_State;

namespace TESTS {

class SCRIPT_BUDGET {
public:
    // Bounds the state and catches fatal reports until the budget goes.
    explicit SCRIPT_BUDGET(lua_State* L);
    // Lifts the bounds: past the chunk nothing protects the state any more, and an error of its
    // teardown (a refused allocation while the collector resizes its tables) would end the
    // process. The previous fatal handler comes back.
    ~SCRIPT_BUDGET();
    SCRIPT_BUDGET(const SCRIPT_BUDGET&) = delete;
    SCRIPT_BUDGET& operator=(const SCRIPT_BUDGET&) = delete;

    // The chunk ran for all its instructions, or was stopped by a fatal report.
    bool Stopped() const;
    // A script function made a fatal report.
    bool FatalReported() const;
};

} // namespace TESTS
