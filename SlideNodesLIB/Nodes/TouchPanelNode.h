// GAME::NODE_TOUCH_PANEL (type 10, "TouchPanel"): an invisible rectangle in screen coordinates
// (x and y from -1 to 1, y up) that recognises flicks: a press inside it followed, soon and far
// enough, by the release (anywhere). Each direction calls its own function of the panel's slide.
// Otherwise the panel takes the pointer as any item does (press, enter and leave actions).
//
//   auto panel = app.Make<GAME::NODE_TOUCH_PANEL>("swipe", -1.0f, -1.0f, 2.0f, 2.0f);
//   panel->SetFlickAction(GAME::NODE_TOUCH_PANEL::FLICK_RIGHT, "intro", "OnNext");
//   GAME::NODE_TOUCH_PANEL::SetTouchPanelSettings(0.5f, 0.1f);   // every panel's thresholds
#pragma once

#include <string>

#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class NODE_TOUCH_PANEL : public NODE {
public:
    // The directions in the order their angle ranges are tried.
    enum FLICK : int32_t {
        FLICK_RIGHT = 0, // the pointer moved towards +x: event kind 8
        FLICK_LEFT = 1,  // 9
        FLICK_UP = 2,    // 10
        FLICK_DOWN = 3,  // 11
        FLICK_COUNT = 4,
    };

    // The rectangle spans x to x + width and y to y + height.
    NODE_TOUCH_PANEL(const std::string& name, float x, float y, float width, float height, NODE_OWNER* owner);
    // A blank panel "temp": enabled, zero rectangle, no actions.
    explicit NODE_TOUCH_PANEL(NODE_OWNER* owner);

    void DrawSelf() override {}
    void DrawPickSelf() override {}
    // Drag stays off whatever is asked.
    void SetDragEnable(bool enable) override;
    // Inside the rectangle, bounds included.
    bool HitTest(float x, float y) override;
    // A press inside, in the offer of the panel's layer and not handled, starts a pending flick
    // (the event stays unhandled); then the item-level handling.
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    // The release ends a pending press when it is offered at the panel's own layer, firing the
    // first flick whose range holds and whose action is set, or when it arrives handled; offers
    // of higher layers leave the press pending. Then the item-level handling.
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;

    // The panel's slide and a function of its script; set when both are non-empty.
    void SetFlickAction(FLICK flick, const std::string& slide, const std::string& function);
    void SetTouchPanelEnable(bool enable) { bEnabled = enable; }
    // The thresholds of every panel: the longest flick in seconds and the shortest in screen
    // units (both inclusive).
    static void SetTouchPanelSettings(float maximumDuration, float minimumDistance);
    // The thresholds the program starts with: for a host that starts a presentation afresh in
    // the same process.
    static void ResetTouchPanelSettings();

    bool bEnabled = true;
    float Left = 0.0f;
    float Bottom = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    NODE_ACTION FlickActions[FLICK_COUNT];
    float PressTime = 0.0f;
    float PressX = 0.0f;
    float PressY = 0.0f;
    bool bPressed = false;

private:
    // The flick of a release at (x, y) after the pending press, if it is one.
    void FireFlick(float x, float y);
};

} // namespace GAME
