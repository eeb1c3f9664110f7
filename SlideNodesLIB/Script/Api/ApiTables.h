// The registration tables of the script function families, one per file of Api/, and the names
// whose family has not landed yet. A family that lands adds its table here and to
// RegisterScriptApi, and takes its names out of PendingFunctions.cpp.
#pragma once

#include "SlideNodesLIB/Script/ScriptRegistration.h"

namespace SCRIPT::API {

const TABLE& ActionFunctions();
const TABLE& ChartFunctions();
const TABLE& CreateFunctions();
const TABLE& DisplayFunctions();
const TABLE& PanelFunctions();
const TABLE& SlideFunctions();
const TABLE& SoundHtmlFunctions();
const TABLE& TreeFunctions();

// Binds every name still pending to the one function that stops the program with the fatal
// report "<name>: script function not implemented yet".
void RegisterPendingFunctions(lua_State* L);

} // namespace SCRIPT::API
