#include "SlideNodesLIB/Script/ScriptHost.h"

#include <cstdio>
#include <cstdlib>
#include <lua.hpp>
#include <memory>
#include <unordered_map>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Script/ScriptEdge.h"
#include "SlideNodesLIB/Script/ScriptLibraries.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"
#include "SlideNodesLIB/Script/ScriptRegistration.h"
#include "vfs/Streams.h"

namespace {

using STREAM = SCRIPT::HELD<VFS::CHAR_ISTREAM>;

// A script file compiled once: the function in the registry, and the bytes it was compiled from,
// held so that their identity stays a valid test of whether the cache still hands out the same.
struct CHUNK {
    VFS::CHAR_ISTREAM* stream;
    int function;
};

// What the host keeps for one state. It is the allocator's user data of the state, which every
// thread of the state reaches at once: script functions find their owner through it on each call.
struct HOST_DATA {
    GAME::SCRIPT_OWNER* owner = nullptr;
    std::string lastRun;
    std::unordered_map<std::string, CHUNK> chunks;

    ~HOST_DATA()
    {
        for (auto& entry : chunks)
            ReleaseRef(entry.second.stream);
    }
};

// The interpreter's standard allocator.
void* Allocate(void*, void* block, size_t, size_t size)
{
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

HOST_DATA& Host(lua_State* L)
{
    void* host = nullptr;
    lua_getallocf(L, &host);
    return *static_cast<HOST_DATA*>(host);
}

GAME::SCRIPT_OWNER& Owner(lua_State* L)
{
    GAME::SCRIPT_OWNER* owner = GetScriptOwner(L);
    CORE_ASSERT(owner != nullptr);
    return *owner;
}

// Messages name a text chunk by the start of its first line. The interpreter reads the chunk
// name as a zero-terminated text, so it gets a terminated copy of the first line, cut at a zero
// byte; the line end stays in it, so the message marks the cut ("...") as for the whole text.
std::string ChunkNameOf(const uint8_t* begin, const uint8_t* end)
{
    const uint8_t* stop = begin;
    while (stop != end && *stop != 0 && *stop != '\n' && *stop != '\r')
        ++stop;
    if (stop != end && *stop != 0)
        ++stop;
    return std::string(begin, stop);
}

// Pushes the compiled chunk of the script, compiling it unless the cache holds it for the same
// bytes; or pushes the error message and returns its status. A failed compile is not kept, so
// the next run reports it again.
int PushChunk(lua_State* L, HOST_DATA& host, const std::string& name, VFS::CHAR_ISTREAM* stream)
{
    auto cached = host.chunks.find(name);
    if (cached != host.chunks.end() && cached->second.stream == stream) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cached->second.function);
        return 0;
    }
    const uint8_t* begin = stream->GetBegin();
    const uint8_t* end = stream->GetEnd();
    const std::string chunkName = ChunkNameOf(begin, end);
    const int status = SCRIPT::LoadScriptText(L, reinterpret_cast<const char*>(begin), size_t(end - begin),
                                              chunkName.c_str(), name.c_str());
    if (status != 0)
        return status;
    lua_pushvalue(L, -1);
    const CHUNK chunk{TakeRef(stream), luaL_ref(L, LUA_REGISTRYINDEX)};
    // Compiling runs no script, so the entry found above is still valid.
    if (cached != host.chunks.end()) {
        luaL_unref(L, LUA_REGISTRYINDEX, cached->second.function);
        ReleaseRef(cached->second.stream);
        cached->second = chunk;
    } else {
        host.chunks.emplace(name, chunk);
    }
    return 0;
}

// Pops the message on top of the stack onto standard error.
void WriteToStandardError(lua_State* L)
{
    static const char notText[] = "(error object is not a string)";
    size_t size = sizeof notText - 1;
    const char* text = lua_tolstring(L, -1, &size);
    if (text == nullptr) {
        text = notText;
        size = sizeof notText - 1;
    }
    std::fwrite(text, 1, size, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    lua_pop(L, 1);
}

// The error of a script run, on top of the stack, to "_ALERT" or standard error. The handler runs
// protected: an error in it goes to standard error instead of ending the process.
void ReportScriptError(lua_State* L)
{
    lua_pushliteral(L, "_ALERT");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        WriteToStandardError(L);
        return;
    }
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 0, 0) != 0)
        WriteToStandardError(L);
}

// Pushes the global function that the engine calls. A global that cannot be called is an error
// raised here, as the call would raise it, but naming the script and the global: the
// interpreter's own message for a call from outside any script names neither.
void PushCalledGlobal(lua_State* L, const std::string& script, const std::string& name)
{
    lua_pushlstring(L, name.data(), name.size());
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1))
        return;
    if (luaL_getmetafield(L, -1, "__call")) {
        lua_pop(L, 1);
        return;
    }
    lua_pushfstring(L, "%s: attempt to call global '%s' (a %s value)", script.c_str(), name.c_str(),
                    luaL_typename(L, -1));
    lua_error(L);
}

struct STATE_CLOSER {
    void operator()(lua_State* L) const { DestroyScriptState(L); }
};

} // namespace

lua_State* CreateScriptState()
{
    auto host = std::make_unique<HOST_DATA>();
    std::unique_ptr<lua_State, STATE_CLOSER> state(lua_newstate(Allocate, host.get()));
    if (!state) {
        FATAL("script: no memory for the interpreter state");
    }
    host.release();
    lua_State* L = state.get();
    lua_atpanic(L, SCRIPT::ScriptPanic);
    SCRIPT::OpenScriptLibraries(L);
    SCRIPT::RegisterScriptApi(L);
    return state.release();
}

void DestroyScriptState(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    HOST_DATA* host = &Host(L);
    lua_close(L);
    delete host;
}

void SetScriptOwner(lua_State* L, GAME::SCRIPT_OWNER* owner)
{
    Host(L).owner = owner;
}

GAME::SCRIPT_OWNER* GetScriptOwner(lua_State* L)
{
    return Host(L).owner;
}

void RunScript(lua_State* L, const std::string& name)
{
    HOST_DATA& host = Host(L);
    // Every call from the engine into the scripts starts here. A reach check releases what it found
    // unreached trusting that no script cuts a hold meanwhile: no release may call a script.
    if (host.owner)
        CORE_ASSERT(!host.owner->GetSlideManager().IsCheckingReach());
    if (name == host.lastRun)
        return;
    // Held through the run: scripts that run inside it add entries to the owner's cache.
    const STREAM stream = STREAM::Adopt(Owner(L).GetScriptData(name));
    const int top = lua_gettop(L);
    int status = stream ? PushChunk(L, host, name, stream.get()) : 0;
    if (stream && status == 0)
        status = lua_pcall(L, 0, 0, 0);
    if (status != 0)
        ReportScriptError(L);
    lua_settop(L, top);
    host.lastRun = name;
}

void RunScriptFile(lua_State* L, const std::string& name)
{
    RunScript(L, name);
}

std::string SlideScriptName(const std::string& slide)
{
    return "scripts\\slides\\" + slide + ".lua";
}

void FireSlideEvent(lua_State* L, const std::string& slide, const std::string& function, int kind, int argument)
{
    if (kind > -1)
        Owner(L).RecordScenarioAction(kind, slide, function, argument);
    const std::string script = SlideScriptName(slide);
    RunScript(L, script);
    PushCalledGlobal(L, script, function);
    if (argument <= -1) {
        lua_call(L, 0, 0);
    } else {
        lua_pushnumber(L, argument);
        lua_call(L, 1, 0);
    }
}

void CallSlideActivate(lua_State* L, const std::string& slide)
{
    const std::string script = SlideScriptName(slide);
    RunScript(L, script);
    PushCalledGlobal(L, script, "Activate");
    lua_call(L, 0, 0);
}

void CallSlideCreate(lua_State* L, const std::string& slide)
{
    const std::string script = SlideScriptName(slide);
    RunScript(L, script);
    PushCalledGlobal(L, script, "CreateSlide");
    lua_pushlstring(L, slide.data(), slide.size());
    lua_call(L, 1, 0);
}

void CallScriptInitialize(lua_State* L, const std::string& name, int step)
{
    RunScript(L, name);
    PushCalledGlobal(L, name, "Initialize");
    lua_pushnumber(L, step);
    lua_call(L, 1, 0);
}

void CallSlideMouseFunction(lua_State* L, const std::string& slide, const std::string& function, int, float x, float y)
{
    const std::string script = SlideScriptName(slide);
    RunScript(L, script);
    PushCalledGlobal(L, script, function);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    lua_call(L, 2, 0);
}

namespace GAME {

SCRIPT_HOST::SCRIPT_HOST(lua_State* state_) : state(state_) {}

lua_State* SCRIPT_HOST::Thread() const
{
    lua_State* running = SCRIPT::GetRunningThread();
    return running ? running : state;
}

void SCRIPT_HOST::FireSlideEvent(const std::string& slide, const std::string& function, int kind, int argument)
{
    if (lua_State* L = Thread())
        ::FireSlideEvent(L, slide, function, kind, argument);
}

void SCRIPT_HOST::CallSlideActivate(const std::string& slide)
{
    if (lua_State* L = Thread())
        ::CallSlideActivate(L, slide);
}

void SCRIPT_HOST::CallSlideMouseFunction(const std::string& slide, const std::string& function, int kind, float x,
                                         float y)
{
    if (lua_State* L = Thread())
        ::CallSlideMouseFunction(L, slide, function, kind, x, y);
}

} // namespace GAME
