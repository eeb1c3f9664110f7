// Camera, light and environment functions: the one main camera all slides are seen through, the
// ambient colour and the sun, and the environment 3D object drawn behind the slides. All of it
// belongs to the slide manager, which applies it every frame; these functions convert the
// arguments and forward them. None looks up an item.
#include <cmath>
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;
using GEOMETRY::V3;

// π/180 in double precision. RotateSun multiplies in double and only then rounds to float, so 90
// degrees becomes the float nearest π/2.
constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;

// Pushes x, y and z in that order; the sum of the three push counts is the number of Lua results.
int PushVector(lua_State* L, const V3& vector)
{
    return PushNumber(L, vector.x) + PushNumber(L, vector.y) + PushNumber(L, vector.z);
}

// --- Projection ---

int EnableParallelCameraMode(lua_State* L)
{
    // Argument 1 is read as a boolean and passed straight to the camera.
    Manager(L).Camera.EnableParallelCameraMode(ReadBool(L, 1));
    return 0;
}

// Arguments 1 and 2 are passed in order, unconverted.
int SetParallelCameraArea(lua_State* L)
{
    Manager(L).Camera.SetParallelCameraArea(ReadFloat(L, 1), ReadFloat(L, 2));
    return 0;
}

// Gives one number, the camera's current aspect.
int GetCameraAspect(lua_State* L)
{
    return PushNumber(L, Manager(L).Camera.GetCameraAspect());
}

// Argument 1 is passed as read; nothing here checks it against the 4:3 or 16:9 tests below.
int SetCameraAspect(lua_State* L)
{
    Manager(L).Camera.SetCameraAspect(ReadFloat(L, 1));
    return 0;
}

int IsCameraAspect43(lua_State* L)
{
    return PushBool(L, Manager(L).Camera.IsCameraAspect43());
}

int IsCameraAspect169(lua_State* L)
{
    return PushBool(L, Manager(L).Camera.IsCameraAspect169());
}

// Passed as read, with no degree conversion here, unlike RotateSun.
int SetCameraFOV(lua_State* L)
{
    Manager(L).Camera.SetCameraFOV(ReadFloat(L, 1));
    return 0;
}

// Argument 1 is passed as read; nothing here orders it against the minimum distance.
int SetCameraMaxDist(lua_State* L)
{
    Manager(L).Camera.SetCameraMaxDist(ReadFloat(L, 1));
    return 0;
}

int SetCameraMinDist(lua_State* L)
{
    Manager(L).Camera.SetCameraMinDist(ReadFloat(L, 1));
    return 0;
}

// --- Position and target ---

template <int COMPONENT> int GetCameraPosition(lua_State* L)
{
    // The table binds COMPONENT 0, 1 and 2 as the X, Y and Z getters.
    return PushNumber(L, Manager(L).Camera.GetCameraPosition()[COMPONENT]);
}

// At once: no task, no re-aiming.
int SetCameraPosition(lua_State* L)
{
    // All three arguments must be numbers before ReadPoint takes arguments 1 to 3.
    TestArgumentTypes(L, {TYPE::NUMBER, TYPE::NUMBER, TYPE::NUMBER});
    Manager(L).Camera.SetCameraPosition(ReadPoint(L, 1));
    return 0;
}

// Three results, the stored target's x, y and z, unlike the per-component getters.
int GetCameraTarget(lua_State* L)
{
    return PushVector(L, Manager(L).Camera.Target);
}

// Reads the Target field directly, the same value GetCameraTarget pushes whole.
template <int COMPONENT> int GetCameraTargetComponent(lua_State* L)
{
    return PushNumber(L, Manager(L).Camera.Target[COMPONENT]);
}

// Without turning the camera.
int InitCameraTarget(lua_State* L)
{
    // Writes the field directly, bypassing SetCameraTarget and its time and delay.
    Manager(L).Camera.Target = ReadPoint(L, 1);
    return 0;
}

int SetCameraTarget(lua_State* L)
{
    // Target from arguments 1 to 3, time from 4, delay from 5 (0 when absent).
    Manager(L).Camera.SetCameraTarget(ReadPoint(L, 1), ReadFloat(L, 4), ReadOptionalFloat(L, 5, 0.0f));
    return 0;
}

// Stored as given; the next aim uses it.
int SetCameraUpDir(lua_State* L)
{
    Manager(L).Camera.UpDir = ReadPoint(L, 1);
    return 0;
}

// --- Camera moves ---

int MoveCamera(lua_State* L)
{
    // Start point from arguments 1 to 3, end point from 4 to 6, time 7, optional delay 8.
    Manager(L).Camera.MoveCamera(ReadPoint(L, 1), ReadPoint(L, 4), ReadFloat(L, 7), ReadOptionalFloat(L, 8, 0.0f));
    return 0;
}

int MoveCameraToPoint(lua_State* L)
{
    // Point from arguments 1 to 3 and time from 4; this form takes no delay.
    Manager(L).Camera.MoveCameraToPoint(ReadPoint(L, 1), ReadFloat(L, 4));
    return 0;
}

// Point from arguments 1 to 3, time 4, optional delay 5.
int MoveTargetCamera(lua_State* L)
{
    Manager(L).Camera.MoveTargetCamera(ReadPoint(L, 1), ReadFloat(L, 4), ReadOptionalFloat(L, 5, 0.0f));
    return 0;
}

int MoveCameraToSlide(lua_State* L)
{
    // Slide name, then two floats passed in order; the manager resolves the slide itself.
    Manager(L).MoveCameraToSlide(ReadString(L, 1), ReadFloat(L, 2), ReadFloat(L, 3));
    return 0;
}

int SetMinDYBetweenCamAndSlide(lua_State* L)
{
    // Set as a field, so it takes effect whenever the manager next reads it.
    Manager(L).Camera.SlideViewingDistance = ReadFloat(L, 1);
    return 0;
}

// --- Lights ---

// Channels divided by 255 without truncation or clamping, alpha 1; time and delay optional.
template <void (GAME::SCENE_LIGHTS::*SET)(float, const FRGBA&, float)> int SetLightColor(lua_State* L)
{
    // Divided in double before narrowing: 128 gives about 0.502, and 510 gives 2.0.
    const auto channel = [L](int index) { return NumberToFloat(lua_tonumber(L, index) / 255.0); };
    const FRGBA color(channel(1), channel(2), channel(3), 1.0f);
    (Manager(L).Lights.*SET)(ReadOptionalFloat(L, 4, 0.0f), color, ReadOptionalFloat(L, 5, 0.0f));
    return 0;
}

// Scaled to unit length. A zero or non-finite vector has no direction: the sun keeps its own.
int SetSunDir(lua_State* L)
{
    // A point from arguments 1 to 3. Example: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    const V3 direction = ReadPoint(L, 1);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated test so a NaN length also fails and is rejected.
    if (!(length > 0.0f && std::isfinite(length))) {
        LOG_ERROR("SetSunDir: (%g, %g, %g) has no direction; the sun keeps its own\n", static_cast<double>(direction.x),
                  static_cast<double>(direction.y), static_cast<double>(direction.z));
        return 0;
    }
    // One division for the reciprocal, then three multiplications.
    Manager(L).Lights.SetSunDir(direction * (1.0f / length));
    return 0;
}

int RotateSun(lua_State* L)
{
    // The product is formed in double and rounded once to float.
    const auto radians = [L](int index) {
        return static_cast<float>(static_cast<double>(ReadFloat(L, index)) * DEGREES_TO_RADIANS);
    };
    // The optional time (argument 4) comes first, then the three angles from arguments 1 to 3,
    // then the optional delay from argument 5.
    Manager(L).Lights.RotateSun(ReadOptionalFloat(L, 4, 0.0f), radians(1), radians(2), radians(3),
                                ReadOptionalFloat(L, 5, 0.0f));
    return 0;
}

// --- Environment ---

int SetEnvObject(lua_State* L)
{
    // Argument 1 must be a string before it is read as the object name.
    TestArgumentType(L, 1, TYPE::STRING, 1);
    Manager(L).SetEnvObject(ReadString(L, 1));
    return 0;
}

} // namespace

// Script names map to these functions, with SetLightColor instantiated once for the ambient and
// once for the sun.
const TABLE& CameraFunctions()
{
    // A function-local static, built on the first call and shared by every later call.
    static const TABLE table = {
        Bind<EnableParallelCameraMode>("EnableParallelCameraMode"),
        Bind<GetCameraAspect>("GetCameraAspect"),
        Bind<GetCameraPosition<0>>("GetCameraPositionX"),
        Bind<GetCameraPosition<1>>("GetCameraPositionY"),
        Bind<GetCameraPosition<2>>("GetCameraPositionZ"),
        Bind<GetCameraTarget>("GetCameraTarget"),
        Bind<GetCameraTargetComponent<0>>("GetCameraTargetX"),
        Bind<GetCameraTargetComponent<1>>("GetCameraTargetY"),
        Bind<GetCameraTargetComponent<2>>("GetCameraTargetZ"),
        Bind<InitCameraTarget>("InitCameraTarget"),
        Bind<IsCameraAspect169>("IsCameraAspect169"),
        Bind<IsCameraAspect43>("IsCameraAspect43"),
        Bind<MoveCamera>("MoveCamera"),
        Bind<MoveCameraToPoint>("MoveCameraToPoint"),
        Bind<MoveCameraToSlide>("MoveCameraToSlide"),
        Bind<MoveTargetCamera>("MoveTargetCamera"),
        Bind<RotateSun>("RotateSun"),
        Bind<SetLightColor<&GAME::SCENE_LIGHTS::SetAmbient>>("SetAmbient"),
        Bind<SetCameraAspect>("SetCameraAspect"),
        Bind<SetCameraFOV>("SetCameraFOV"),
        Bind<SetCameraMaxDist>("SetCameraMaxDist"),
        Bind<SetCameraMinDist>("SetCameraMinDist"),
        Bind<SetCameraPosition>("SetCameraPosition"),
        Bind<SetCameraTarget>("SetCameraTarget"),
        Bind<SetCameraUpDir>("SetCameraUpDir"),
        Bind<SetEnvObject>("SetEnvObject"),
        Bind<SetMinDYBetweenCamAndSlide>("SetMinDYBetweenCamAndSlide"),
        Bind<SetParallelCameraArea>("SetParallelCameraArea"),
        Bind<SetLightColor<&GAME::SCENE_LIGHTS::SetSunColor>>("SetSunColor"),
        Bind<SetSunDir>("SetSunDir"),
    };
    // Returns the same table object on every call.
    return table;
}

} // namespace SCRIPT::API
