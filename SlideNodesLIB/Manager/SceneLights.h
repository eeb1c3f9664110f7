// GAME::SCENE_LIGHTS: the sun and the ambient light of the show, the slide manager's member
// Lights. The scripts set, fade and turn them; the application hands them to the renderer every
// frame.
//
//   manager.Lights.SetSunColor(2.0f, FRGBA(1.0f, 0.8f, 0.6f, 1.0f), 0.0f);   // a two-second fade
//   MakeSunLight(color, manager.Lights.SunDir);
#pragma once

#include "Core/Geometry/Color.h"
#include "Core/Geometry/V3.h"
#include "Core/Tasks.h"
#include "ReferenceHelper.h"

namespace GAME {

class NODE_OWNER;

class SCENE_LIGHTS {
public:
    SCENE_LIGHTS() = default;
    SCENE_LIGHTS(const SCENE_LIGHTS&) = delete;
    SCENE_LIGHTS& operator=(const SCENE_LIGHTS&) = delete;

    // The application's clock.
    void SetApplication(NODE_OWNER* application) { pApplication = application; }
    // The presentation goes: the colour and rotation tasks stop, and the colours, the direction
    // and the rotation angles go back to their first values.
    void Reset();

    // Ignored while a task of its own runs; at once for a duration and delay of about 0.
    void SetSunColor(float duration, const FRGBA& color, float delay);
    void SetAmbient(float duration, const FRGBA& color, float delay);
    void SetSunDir(const GEOMETRY::V3& direction);
    // Angles (radians) from the direction of the last SetSunDir.
    void RotateSun(float duration, float ax, float ay, float az, float delay);
    // The frame step of the colour and rotation tasks.
    void Update(float step, float time);
    const CORE::ATASK* GetSunColorTask() const { return SunColorTask.get(); }

    FRGBA SunColor = FRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    GEOMETRY::V3 SunDir = GEOMETRY::V3(-0.5f, 0.7f, -0.5f);
    FRGBA AmbientColor = FRGBA(0.0f, 0.0f, 0.0f, 1.0f);

private:
    void ApplySunRotation();
    float Now() const;

    NODE_OWNER* pApplication = nullptr;
    REF_PTR<CORE::ATASK> SunRotationTask;
    REF_PTR<CORE::ATASK> SunColorTask;
    REF_PTR<CORE::ATASK> AmbientTask;
    bool bSunRotationPending = false;
    bool bSunColorChanged = false;
    bool bAmbientChanged = false;
    // The rotation task drives the angles; the direction turns by what they moved since the last
    // frame.
    GEOMETRY::V3 SunAngles;
    GEOMETRY::V3 AppliedSunAngles;
};

} // namespace GAME
