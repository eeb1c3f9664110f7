// The script host: the one interpreter state of the run, running the presentation's script files
// and making every call from the engine into the scripts.
//
// All script files share one global table, and the engine calls slide scripts by global names
// ("Activate", "Initialize", the functions named by actions, bindings and timers), so whichever
// script file ran last decides which definition of a name is in force. A script file runs again
// only when another file ran after it: its top-level code then redefines its functions.
//
// Running a script file is protected: an error in its top-level code is reported and the host
// carries on. A call from the engine into a script is not: an error in it (a global that is no
// function among them, named with the script in the message) unwinds to the nearest protected
// run when the call was made from inside one, and otherwise ends the process with status 1 after
// the interpreter's message has gone to standard error and into a message box (ScriptPanic).
#pragma once

#include <cstdint>
#include <string>

#include "SlideNodesLIB/Script/ScriptCalls.h"

struct lua_State;

namespace GAME {
class SCRIPT_OWNER;
}

// A new state with the base (and coroutine), string and math libraries and every script function
// registered; its owner is null until SetScriptOwner.
lua_State* CreateScriptState();
// Collects every script object, closes the state and releases what the host kept for it.
void DestroyScriptState(lua_State* L);

// The application that every script function of the state, also one called from a coroutine,
// reaches; kept in the state's registry.
void SetScriptOwner(lua_State* L, GAME::SCRIPT_OWNER* owner);
GAME::SCRIPT_OWNER* GetScriptOwner(lua_State* L);

// Runs a script file unless it is the one run last (exact comparison). Its bytes come from the
// owner's script cache; the compiled chunk is kept per name and run again while the cache hands
// out the same bytes. A syntax or run-time error in the top-level code goes to the global
// "_ALERT" when that is a function, else to standard error. The name becomes the last one run,
// whether the run succeeded or not.
void RunScript(lua_State* L, const std::string& name);
void RunScriptFile(lua_State* L, const std::string& name);

// "scripts\slides\" + slide + ".lua".
std::string SlideScriptName(const std::string& slide);

// Passes an event of kind 0 or more to the owner's scenario recording, runs the slide's script
// file, then calls the global function: with no argument when argument < 0, else with it as one
// number.
void FireSlideEvent(lua_State* L, const std::string& slide, const std::string& function, int kind, int argument);
// Runs the slide's script file and calls its "Activate" with no argument.
void CallSlideActivate(lua_State* L, const std::string& slide);
// Runs the slide's script file and calls its "CreateSlide" with the slide's name.
void CallSlideCreate(lua_State* L, const std::string& slide);
// Runs the script file and calls its "Initialize" with the step.
void CallScriptInitialize(lua_State* L, const std::string& name, int step);
// Runs the slide's script file and calls the function with x and y; kind is not used.
void CallSlideMouseFunction(lua_State* L, const std::string& slide, const std::string& function, int kind, float x,
                            float y);

// 0xAARRGGBB: only the low 8 bits of a reach the top byte.
constexpr uint32_t PackARGB(uint8_t r, uint8_t g, uint8_t b, uint32_t a)
{
    return a << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

namespace GAME {

// The host as items and the slide manager reach it. A call made while a script function runs goes
// to that function's interpreter thread, else to the state the host was made for. Without a state
// (before start-up has made it, after it is closed) there is no script to call and calls do
// nothing.
class SCRIPT_HOST final : public SCRIPT_CALLS {
public:
    explicit SCRIPT_HOST(lua_State* state);
    void SetState(lua_State* state_) { state = state_; }
    lua_State* GetState() const { return state; }

    void FireSlideEvent(const std::string& slide, const std::string& function, int kind, int argument) override;
    void CallSlideActivate(const std::string& slide) override;
    void CallSlideMouseFunction(const std::string& slide, const std::string& function, int kind, float x,
                                float y) override;

private:
    lua_State* Thread() const;

    lua_State* state;
};

} // namespace GAME
