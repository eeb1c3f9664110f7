// Slide functions: creating slides around their scripts, activating and deactivating slides
// through their scripts, calling slide functions, freezing, saving and restoring the active items
// of a slide, slide numbers and positions, and moving slides.
//
// Several of these run slide scripts inside the calling script's call. A slide script may delete
// slides while a loop walks the slide list, so loops hold the slide they call for and check the
// list's size on every pass.
#include <algorithm>
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;
using GAME::SLIDE_LIST;

// Runs the slide's script and calls its global function without arguments.
void CallSlideScript(lua_State* L, const std::string& slide, const char* function)
{
    FireSlideEvent(L, slide, function, -1, -1);
}

// Calls `function` of every slide of the list in list order. The size is read on every pass: a
// called script that deletes slides shortens the list under the loop.
void CallEverySlide(lua_State* L, const SLIDE_LIST& slides, const char* function)
{
    for (size_t i = 0; i < slides.size(); ++i) {
        const REF_PTR<GAME::SLIDE_NODE> slide = slides[i];
        const std::string name = slide->GetName();
        CallSlideScript(L, name, function);
    }
}

GEOMETRY::V3 ReadVector(lua_State* L, int first)
{
    return GEOMETRY::V3(ReadFloat(L, first), ReadFloat(L, first + 1), ReadFloat(L, first + 2));
}

// --- Creation ---

// The slide is made, listed and registered, then its script runs and its "CreateSlide" builds
// its items. Reports no result.
// The caller has type-tested the arguments.
int CreateSlideOf(lua_State* L, bool linkToCamera)
{
    const std::string name = ReadString(L, 1);
    Manager(L).CreateSlide(name, ReadVector(L, 2), linkToCamera, [L, &name] { CallSlideCreate(L, name); });
    return 0;
}

// Its report names CreateSlide, as the player always has.
int CreateSlideR(lua_State* L)
{
    TestArgumentTypes(L, "CreateSlide", {TYPE::STRING, TYPE::FLOAT, TYPE::FLOAT, TYPE::FLOAT});
    return CreateSlideOf(L, false);
}

int CreateSlideLinkToCam(lua_State* L)
{
    TestArgumentTypes(L, {TYPE::STRING, TYPE::FLOAT, TYPE::FLOAT, TYPE::FLOAT});
    return CreateSlideOf(L, true);
}

int DeleteSlide(lua_State* L)
{
    const std::string name = ReadString(L, 1);
    Manager(L).DeleteSlideItem(name, name);
    return 0;
}

// --- Activation through the slide scripts ---

int ActivateSlide(lua_State* L)
{
    Manager(L).ActivateSlide(ReadString(L, 1), ReadOptionalFloat(L, 2, 0.0f));
    return 0;
}

int DeactivateSlide(lua_State* L)
{
    const std::string name = ReadString(L, 1);
    LOG_INFO("====== DeactivateSlide %s\n", name.c_str());
    CallSlideScript(L, name, "Deactivate");
    return 0;
}

int DeactivateAllSlides(lua_State* L)
{
    LOG_INFO("====== DeactivateAllSlides\n");
    CallEverySlide(L, Manager(L).Slides, "Deactivate");
    return 0;
}

int SetDefaultAllSlides(lua_State* L)
{
    LOG_INFO("====== SetDefaultAllSlides\n");
    CallEverySlide(L, Manager(L).Slides, "SetDefaultState");
    CallEverySlide(L, Manager(L).CameraLinkedSlides, "SetDefaultState");
    return 0;
}

int CallSlideFunction(lua_State* L)
{
    CallSlideScript(L, ReadString(L, 1), ReadString(L, 2).c_str());
    return 0;
}

// --- Freezing and delayed actions ---

// A frozen item and its subtree stand still: their tasks are dropped, not finished.
void FreezeNode(GAME::NODE* node)
{
    if (!node)
        return;
    node->bFrozen = true;
    node->ClearTasks();
}

void UnfreezeNode(GAME::NODE* node)
{
    if (node)
        node->bFrozen = false;
}

int Freeze(lua_State* L)
{
    FreezeNode(FindItem(L).get());
    return 0;
}

int FreezeSlide(lua_State* L)
{
    FreezeNode(FindSlide(L).get());
    return 0;
}

int Unfreeze(lua_State* L)
{
    UnfreezeNode(FindItem(L).get());
    return 0;
}

int UnfreezeSlide(lua_State* L)
{
    UnfreezeNode(FindSlide(L).get());
    return 0;
}

int CancelDelayedActions(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->CancelDelayedActions();
    return 0;
}

// --- Saved active items ---

int SaveSlide(lua_State* L)
{
    const std::string name = ReadString(L, 1);
    LOG_INFO("====== SaveSlide begin %s\n", name.c_str());
    if (const auto slide = FindSlideOnly(L))
        slide->SaveSlide();
    LOG_INFO("====== SaveSlide end %s\n", name.c_str());
    return 0;
}

int LoadSlide(lua_State* L)
{
    const std::string name = ReadString(L, 1);
    LOG_INFO("====== LoadSlide begin %s\n", name.c_str());
    if (const auto slide = FindSlideOnly(L))
        slide->LoadSlide();
    LOG_INFO("====== LoadSlide end %s\n", name.c_str());
    return 0;
}

int ClearSave(lua_State* L)
{
    LOG_INFO("====== ClearSave %s\n", ReadString(L, 1).c_str());
    if (const auto slide = FindSlideOnly(L))
        slide->ClearSave();
    return 0;
}

// A number, not a boolean: scripts compare it with 1.
int WasSaved(lua_State* L)
{
    LOG_INFO("====== WasSaved %s\n", ReadString(L, 1).c_str());
    const auto slide = FindSlideOnly(L);
    return PushNumber(L, slide && slide->WasSaved() ? 1 : 0);
}

// --- Slide numbers and the scripts' navigation values ---

int GetSlideNumber(lua_State* L)
{
    const auto slide = FindSlideOnly(L);
    return PushNumber(L, slide ? slide->GetSlideNumber() : 0);
}

int SetSlideNumber(lua_State* L)
{
    if (const auto slide = FindSlideOnly(L))
        slide->SetSlideNumber(ReadInt(L, 2));
    return 0;
}

// Ordinary slides only, in list order.
int GetSlideNameByNumber(lua_State* L)
{
    const int number = ReadInt(L, 1);
    for (const REF_PTR<GAME::SLIDE_NODE>& slide : Manager(L).Slides)
        if (slide->GetSlideNumber() == number)
            return PushString(L, slide->GetName());
    return PushString(L, "");
}

template <int32_t GAME::SLIDEMANAGER::*VALUE> int GetManagerValue(lua_State* L)
{
    return PushNumber(L, Manager(L).*VALUE);
}

template <int32_t GAME::SLIDEMANAGER::*VALUE> int SetManagerValue(lua_State* L)
{
    Manager(L).*VALUE = ReadInt(L, 1);
    return 0;
}

// --- Positions and shifts ---

template <int COMPONENT> int GetSlidePosition(lua_State* L)
{
    const REF_PTR<GAME::NODE> node = FindSlide(L);
    if (!node)
        return PushNumber(L, 0.0);
    const GEOMETRY::V3& position = node->GetPosition();
    const float values[3] = {position.x, position.y, position.z};
    return PushNumber(L, values[COMPONENT]);
}

int IsSlideActive(lua_State* L)
{
    const REF_PTR<GAME::NODE> node = FindSlide(L);
    return PushBool(L, node && node->bActive);
}

int ShiftAllSlides(lua_State* L)
{
    Manager(L).ShiftAllSlides(ReadVector(L, 1), ReadFloat(L, 4));
    return 0;
}

// Ordinary slides only: a camera-linked slide faces the camera wherever it is placed, and the
// scripts shift the ordinary slides past it.
int ShiftSlide(lua_State* L)
{
    GAME::SLIDEMANAGER& manager = Manager(L);
    const std::string name = ReadString(L, 1);
    const auto& slides = manager.Slides;
    const bool ordinary = std::any_of(slides.begin(), slides.end(),
                                      [&](const REF_PTR<GAME::SLIDE_NODE>& slide) { return slide->GetName() == name; });
    if (ordinary)
        manager.ShiftSlide(name, ReadVector(L, 2), ReadFloat(L, 5));
    return 0;
}

} // namespace

const TABLE& SlideFunctions()
{
    using MANAGER = GAME::SLIDEMANAGER;
    static const TABLE table = {
        Bind<ActivateSlide>("ActivateSlide"),
        Bind<CallSlideFunction>("CallSlideFunction"),
        Bind<CancelDelayedActions>("CancelDelayedActions"),
        Bind<ClearSave>("ClearSave"),
        Bind<CreateSlideLinkToCam>("CreateSlideLinkToCam"),
        Bind<CreateSlideR>("CreateSlideR"),
        Bind<DeactivateAllSlides>("DeactivateAllSlides"),
        Bind<DeactivateSlide>("DeactivateSlide"),
        Bind<DeleteSlide>("DeleteSlide"),
        Bind<Freeze>("Freeze"),
        Bind<FreezeSlide>("FreezeSlide"),
        Bind<GetManagerValue<&MANAGER::CurrentSlideNumber>>("GetCurrentSlideNumber"),
        Bind<GetManagerValue<&MANAGER::InfoSlidesCount>>("GetInfoSlidesCount"),
        Bind<GetManagerValue<&MANAGER::NavigationMethod>>("GetNavigationMethod"),
        Bind<GetSlideNameByNumber>("GetSlideNameByNumber"),
        Bind<GetSlideNumber>("GetSlideNumber"),
        Bind<GetSlidePosition<0>>("GetSlidePositionX"),
        Bind<GetSlidePosition<1>>("GetSlidePositionY"),
        Bind<GetSlidePosition<2>>("GetSlidePositionZ"),
        Bind<IsSlideActive>("IsSlideActive"),
        Bind<LoadSlide>("LoadSlide"),
        Bind<SaveSlide>("SaveSlide"),
        Bind<SetManagerValue<&MANAGER::CurrentSlideNumber>>("SetCurrentSlideNumber"),
        Bind<SetDefaultAllSlides>("SetDefaultAllSlides"),
        Bind<SetManagerValue<&MANAGER::InfoSlidesCount>>("SetInfoSlidesCount"),
        Bind<SetManagerValue<&MANAGER::NavigationMethod>>("SetNavigationMethod"),
        Bind<SetSlideNumber>("SetSlideNumber"),
        Bind<ShiftAllSlides>("ShiftAllSlides"),
        Bind<ShiftSlide>("ShiftSlide"),
        Bind<Unfreeze>("Unfreeze"),
        Bind<UnfreezeSlide>("UnfreezeSlide"),
        Bind<WasSaved>("WasSaved"),
    };
    return table;
}

} // namespace SCRIPT::API
