// The edge between the interpreter and the engine.
//
// The interpreter is the C++ build of Lua: its errors are C++ exceptions, so a script error that
// unwinds through a script function runs that function's destructors and releases what it
// holds. The price is that a protected call swallows every exception, ours included; a fatal
// report must therefore never travel into the interpreter. Every script function is entered
// through Guarded, which ends the process the way the program ends after a fatal report as soon
// as one reaches it. It also refuses, with an error line, a script function that asks for the
// renderer while there is none (RefuseWithoutRenderer). It catches nothing else: the
// interpreter's own errors pass through. Guarded is also where the items that the script
// function's cuts left unreached go.
#pragma once

#include <exception>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Nodes/ReachCandidates.h"

struct lua_State;

namespace SCRIPT {

using FUNCTION = int (*)(lua_State*);

// The exit status of the program after a fatal report.
constexpr int FATAL_EXIT_STATUS = 3;

// Writes out what the log has buffered (standard output, the log file).
void FlushLog();
// After a fatal report has been made: flushes the log, removes the temporary files of writes
// still pending (VFS::RemovePendingFiles) and ends the process at once, without running static
// destructors under the interpreter's live frames.
[[noreturn]] void EndAfterFatal();
// Reports an exception that is no fatal report as one, then ends as EndAfterFatal.
[[noreturn]] void EndAfterException(const std::exception& exception);

// The interpreter's panic function, for an error that no protected run catches (an error in a
// call from the engine into a script): the interpreter's message goes to standard error and,
// where there is a display, into a message box "Script error"; then the log is flushed, pending
// temporary files are removed and the process ends with status 1.
int ScriptPanic(lua_State* L);

// The interpreter thread whose script function runs now, null outside script functions. Calls
// from the engine into the scripts made while a script function runs go to this thread, so that
// an error in them unwinds to the protected run that thread is in (a coroutine's resume, for one).
lua_State* GetRunningThread();

// Marks L as the running thread for its scope. Inline: every script call passes through it.
class RUNNING_THREAD {
public:
    explicit RUNNING_THREAD(lua_State* L) : previous(current) { current = L; }
    ~RUNNING_THREAD() { current = previous; }
    RUNNING_THREAD(const RUNNING_THREAD&) = delete;
    RUNNING_THREAD& operator=(const RUNNING_THREAD&) = delete;

private:
    friend lua_State* GetRunningThread();
    // Script functions run on the GUI thread only; this is the innermost one's thread.
    static inline lua_State* current = nullptr;
    lua_State* previous;
};

// A script function can run when the show has no renderer to draw with: the package's
// "scripts\videosettings.lua" runs before the show's window (and with it the renderer and the
// fonts) exists, and a script could in principle run after the window has closed. What such a
// function would make or change through the renderer cannot be made then, so the application
// refuses the whole call the moment the function first asks for the renderer: it throws this,
// and the function's edge (Guarded) ends the call there with an error line naming the function
// and `Reason`, giving the script no results.
//
// The line says the call did nothing, and nothing of it stays behind, for one rule: whatever asks
// for the renderer asks before it registers or changes anything (NODE_OWNER::RequireRenderer, or
// GetRenderInterface first). So do
// - the makers of what draws (the item under construction goes with the unwinding), the font
//   cache, and the texture section before it reads a picture or looks a texture key up (a key
//   can name only what the renderer holds);
// - the setters whose work reaches the renderer: a quad's corners, a line's second point, the
//   environment object's model, a mask switched or given a file or a key, and a crop of either
//   texture layer (their items' hooks rebuild vertex buffers), each once it knows it changes
//   something.
// The same call made once the show runs then acts in full. Every other script function that the
// settings script may call on what it can make acts there in full.
struct REFUSED_WITHOUT_RENDERER {
    const char* Reason; // why there is no renderer, for the error line
};

// Inside a script function: throws REFUSED_WITHOUT_RENDERER with the reason. Outside one (the
// engine's own start-up and shutdown, which know what they may ask for) it does nothing.
void RefuseWithoutRenderer(const char* reason);

// The error line of a refused call: "'<name>' did nothing: <reason>\n".
void LogRefusedWithoutRenderer(lua_State* L, const REFUSED_WITHOUT_RENDERER& refusal);

// F, or its refusal: no results then.
template <FUNCTION F>
int RunUnlessRefused(lua_State* L)
{
    try {
        return F(L);
    } catch (const REFUSED_WITHOUT_RENDERER& refusal) {
        LogRefusedWithoutRenderer(L, refusal);
        return 0;
    }
}

// What nothing in the show reaches any more goes at both edges of every script function, one that
// runs inside another (a slide's CreateSlide inside CreateSlideR, an action inside an emulated
// click) as much as the outermost: as it is entered (what the engine cut since, or a script error
// left after a cut) and before it returns to the script that called it. So no script meets an item
// that nothing reaches, but for one: an item whose callback the engine is running (its action, its
// Activate) is held by the engine, a top of the show, until that callback returns (SlideReach.cpp).
// The engine code around a call back into the scripts holds counted whatever it uses after it, so
// a release inside never frees what an outer frame still works on. Without an owner (a bare
// state) nothing runs.
void ReleaseUnreachedAtEdge(lua_State* L);

// Nearly always nothing waits: then the edge costs one test, without looking for the owner.
inline void ReleaseUnreachedIfAnyWaits(lua_State* L)
{
    if (GAME::REACH_CANDIDATES::AnyWaiting())
        ReleaseUnreachedAtEdge(L);
}

template <FUNCTION F>
int Guarded(lua_State* L)
{
    RUNNING_THREAD running(L);
    try {
        ReleaseUnreachedIfAnyWaits(L);
        const int results = RunUnlessRefused<F>(L);
        ReleaseUnreachedIfAnyWaits(L);
        return results;
    } catch (const CORE::FatalError&) {
        EndAfterFatal();
    } catch (const std::exception& exception) {
        EndAfterException(exception);
    }
}

} // namespace SCRIPT
