#include "SlideNodesLIB/Script/ScriptLibraries.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <lua.hpp>
#include <new>
#include <string>
#include <vector>

#include "Core/NewBug/ShownName.h"
#include "Core/OriginalRand.h"
#include "SlideNodesLIB/Script/PatternGuard.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"
#include "SlideNodesLIB/Script/ScriptRegistration.h"
#include "vfs/Root.h"

namespace SCRIPT {

namespace {

void OpenLibrary(lua_State* L, lua_CFunction open)
{
    lua_pushcfunction(L, open);
    lua_call(L, 0, 0);
}

// A load result as the base library gives it: the function, or nil and the message.
int LoadResult(lua_State* L, int status)
{
    if (status == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// The file's bytes through the owner's file access; false when it has none or the file is nowhere.
bool ReadPresentationFile(lua_State* L, const char* name, std::vector<uint8_t>& bytes)
{
    GAME::SCRIPT_OWNER* owner = GetScriptOwner(L);
    VFS::ROOT* root = owner ? owner->GetRoot() : nullptr;
    return root && root->ReadFileBytes(name, bytes);
}

int LoadFileBytes(lua_State* L, const char* name, const std::vector<uint8_t>& bytes)
{
    const std::string chunkName = std::string("@") + name;
    return LoadScriptText(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunkName.c_str(),
                          name);
}

// loadstring(text [, chunk name])
int LoadString(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* chunkName = luaL_optstring(L, 2, text);
    return LoadResult(L, LoadScriptText(L, text, size, chunkName, "loadstring"));
}

// load(reader [, chunk name]): the reader's pieces are gathered first, so that the start of the
// text decides whether it is a precompiled chunk before anything is compiled.
int Load(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    std::string text;
    for (;;) {
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 0, 1, 0) != 0)
            return LoadResult(L, LUA_ERRRUN);
        if (lua_isnil(L, -1))
            break;
        if (!lua_isstring(L, -1)) {
            lua_pop(L, 1);
            lua_pushstring(L, "reader function must return a string");
            return LoadResult(L, LUA_ERRRUN);
        }
        size_t size = 0;
        const char* piece = lua_tolstring(L, -1, &size);
        if (size == 0)
            break;
        text.append(piece, size);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return LoadResult(L, LoadScriptText(L, text.data(), text.size(), chunkName, "load"));
}

// loadfile(name)
int LoadFile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    std::vector<uint8_t> bytes;
    if (!ReadPresentationFile(L, name, bytes)) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot open %s", ShownName(name));
        return 2;
    }
    return LoadResult(L, LoadFileBytes(L, name, bytes));
}

// dofile(name): runs the file and returns what it returns; errors go on to the caller.
int DoFile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const int base = lua_gettop(L);
    {
        std::vector<uint8_t> bytes;
        if (!ReadPresentationFile(L, name, bytes))
            luaL_error(L, "cannot open %s", ShownName(name));
        if (LoadFileBytes(L, name, bytes) != 0)
            lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

// unpack(t [, i [, j]]): t[i] to t[j], i 1 and j #t by default, read as the library reads them.
// The count is taken in 64 bits: the library's own one overflows for a range as long as an int
// and then writes the values past the end of the interpreter's stack.
int Unpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int first = luaL_optint(L, 2, 1);
    const int last = lua_isnoneornil(L, 3) ? luaL_getn(L, 1) : luaL_checkint(L, 3);
    if (first > last)
        return 0;
    const int64_t count = int64_t(last) - first + 1;
    if (count >= INT_MAX || !lua_checkstack(L, int(count)))
        return luaL_error(L, "too many results to unpack");
    for (int64_t index = first; index <= last; ++index)
        lua_rawgeti(L, 1, int(index));
    return int(count);
}

// math.random and math.randomseed draw on a generator of the state's own. The library's pair uses
// the C library's rand, whose one state serves the whole process: any other caller of rand, on any
// thread, would move a show's sequence, and two exports of the show would differ. The numbers are
// the original platform's: its generator, from seed 1.
CORE::ORIGINAL_RAND& Generator(lua_State* L)
{
    return *static_cast<CORE::ORIGINAL_RAND*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// random(): a number from 0 up to 1; random(u): an integer from 1 to u; random(l, u): from l to u.
int Random(lua_State* L)
{
    constexpr uint32_t largest = 0x7FFF; // the generator's numbers run from 0 to this
    // The remainder keeps 1 itself out of reach.
    const lua_Number r = lua_Number(Generator(L).Next() % largest) / lua_Number(largest);
    switch (lua_gettop(L)) {
    case 0:
        lua_pushnumber(L, r);
        return 1;
    case 1: {
        const int upper = luaL_checkint(L, 1);
        luaL_argcheck(L, 1 <= upper, 1, "interval is empty");
        lua_pushnumber(L, std::floor(r * upper) + 1);
        return 1;
    }
    case 2: {
        const int lower = luaL_checkint(L, 1), upper = luaL_checkint(L, 2);
        luaL_argcheck(L, lower <= upper, 2, "interval is empty");
        // In floating point: upper - lower + 1 overflows an int for the widest intervals.
        lua_pushnumber(L, std::floor(r * (lua_Number(upper) - lower + 1)) + lower);
        return 1;
    }
    default:
        return luaL_error(L, "wrong number of arguments");
    }
}

int RandomSeed(lua_State* L)
{
    Generator(L) = CORE::ORIGINAL_RAND(uint32_t(luaL_checkint(L, 1)));
    return 0;
}

void ReplaceRandomFunctions(lua_State* L)
{
    lua_getglobal(L, "math");
    new (lua_newuserdata(L, sizeof(CORE::ORIGINAL_RAND))) CORE::ORIGINAL_RAND();
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, &Guarded<Random>, 1);
    lua_setfield(L, -3, "random");
    lua_pushcclosure(L, &Guarded<RandomSeed>, 1);
    lua_setfield(L, -2, "randomseed");
    lua_pop(L, 1);
}

const luaL_Reg replacedGlobals[] = {
    {"loadstring", &Guarded<LoadString>},
    {"load", &Guarded<Load>},
    {"loadfile", &Guarded<LoadFile>},
    {"dofile", &Guarded<DoFile>},
    {"unpack", &Guarded<Unpack>},
};

} // namespace

int LoadScriptText(lua_State* L, const char* text, size_t size, const char* chunkName, const char* source)
{
    // The interpreter takes any text that starts with the signature's first byte as precompiled.
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushfstring(L, "%s: precompiled chunks are not accepted", ShownName(source));
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, text, size, chunkName);
}

void OpenScriptLibraries(lua_State* L)
{
    OpenLibrary(L, luaopen_base);
    OpenLibrary(L, luaopen_string);
    OpenLibrary(L, luaopen_math);
    ReplaceRandomFunctions(L);
    for (const luaL_Reg& global : replacedGlobals) {
        lua_pushcfunction(L, global.func);
        lua_setglobal(L, global.name);
    }
    GuardPatternMatching(L);
    lua_pushnil(L);
    lua_setglobal(L, "newproxy");
}

} // namespace SCRIPT
