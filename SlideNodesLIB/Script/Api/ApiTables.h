// The registration tables of the script function families, one per file of Api/. Each family's
// table is registered by RegisterScriptApi.
#pragma once

#include "SlideNodesLIB/Script/ScriptRegistration.h"

namespace SCRIPT::API {

const TABLE& ActionFunctions();
const TABLE& CameraFunctions();
const TABLE& ChartFunctions();
const TABLE& ClipFunctions();
const TABLE& ColorFunctions();
const TABLE& CreateFunctions();
const TABLE& CropMaskFunctions();
const TABLE& DataFunctions();
const TABLE& DisplayFunctions();
const TABLE& ImageSourceFunctions();
const TABLE& InputFunctions();
const TABLE& Object3DFunctions();
const TABLE& PanelFunctions();
const TABLE& RenderTargetFunctions();
const TABLE& SlideFunctions();
const TABLE& SoundHtmlFunctions();
const TABLE& TexcoordFunctions();
const TABLE& TextCreateFunctions();
const TABLE& TextFunctions();
const TABLE& TimerFunctions();
const TABLE& TransformFunctions();
const TABLE& TreeFunctions();
const TABLE& VideoFunctions();

// Every family's table, in the order above: what RegisterScriptApi registers.
const std::vector<const TABLE*>& AllTables();

} // namespace SCRIPT::API
