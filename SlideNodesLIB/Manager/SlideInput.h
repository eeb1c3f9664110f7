// GAME::SLIDE_INPUT: the slide manager's input queues. The application's window events and the
// key script functions queue events here; the frame's key and pointer passes (SlideDispatch.cpp)
// drain them. It also keeps the pointer path a swipe is told from, the keyboard and mouse blocks
// and the scripts' key, click and swipe bindings. Nothing here handles input.
//
//   manager.Input.OnLeftButtonDown(x, y);     // a window event, x and y -1 to 1, y up
//   manager.Input.BlockMouse(2.0f, 0.0f);     // the pointer passes skip for two seconds
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Tasks.h"
#include "ReferenceHelper.h"
#include "SlideNodesLIB/Manager/SlideFunction.h"

namespace GAME {

class NODE_OWNER;
struct IDLE_TIMER;

// A queued pointer event; x and y -1 to 1, y up.
struct INPUT_EVENT {
    enum KIND : int32_t {
        MOVE = 0,
        LEFT_UP = 1,
        LEFT_DOWN = 2,
        RIGHT_UP = 3,
        RIGHT_DOWN = 4,
        LEFT_WINDOW = 5, // the pointer left the window
        MIDDLE_UP = 6,
        MIDDLE_DOWN = 7,
    };

    int32_t Kind = MOVE;
    float X = 0.0f;
    float Y = 0.0f;
};

// A queued key event: a Windows virtual-key code going up or down, or a character code.
struct KEY_EVENT {
    enum KIND : int32_t {
        KEY_UP = 0,
        KEY_DOWN = 1,
        CHARACTER = 2,
    };

    int32_t Kind = KEY_UP;
    int32_t Code = 0;
};

// One pointer move of the path a swipe is told from, at the application time it came.
struct POINTER_RECORD {
    float X = 0.0f;
    float Y = 0.0f;
    float Time = 0.0f;
};

// What the scripts bound to keys, clicks and swipes.
struct INPUT_BINDINGS {
    std::unordered_map<int32_t, SLIDE_FUNCTION> KeyUp;
    std::unordered_map<int32_t, SLIDE_FUNCTION> KeyDown;
    SLIDE_FUNCTION LeftClick;
    SLIDE_FUNCTION MiddleClick;
    SLIDE_FUNCTION RightClick;
    SLIDE_FUNCTION LeftHandSwipe;
    SLIDE_FUNCTION RightHandSwipe;
};

class SLIDE_INPUT {
public:
    // Moves since the last left press kept in the pointer path: a later move takes the last
    // record's place.
    static constexpr size_t MAX_POINTER_PATH = 4096;

    // `loading` is the manager's loading flag: nothing is queued while it is set. Button and key
    // input restarts the idle timer's timeout.
    SLIDE_INPUT(const bool& loading, IDLE_TIMER& idleTimer);
    SLIDE_INPUT(const SLIDE_INPUT&) = delete;
    SLIDE_INPUT& operator=(const SLIDE_INPUT&) = delete;

    // The application's clock and design size.
    void SetApplication(NODE_OWNER* application) { pApplication = application; }
    // The presentation goes: key and click bindings, blocks and button flags. The swipe
    // bindings, the queues and the pointer path stay.
    void Reset();

    // --- Window events and the key script functions. Nothing is queued while loading; the left
    // button's flag follows the button even then. ---
    void OnMouseMove(float x, float y);
    void OnLeftButtonDown(float x, float y);
    void OnLeftButtonUp(float x, float y);
    void OnRightButtonDown(float x, float y);
    void OnRightButtonUp(float x, float y);
    void OnMiddleButtonDown(float x, float y);
    void OnMiddleButtonUp(float x, float y);
    void OnMouseLeave();
    void SendKeyDownEvent(int32_t code);
    void SendKeyUpEvent(int32_t code);
    void SendCharEvent(int32_t code);

    // --- Blocks ---
    // Blocked at once; a task clears the flag after the duration that follows the delay. A new
    // block replaces the running one.
    void BlockKeyboard(float duration, float delay);
    void BlockMouse(float duration, float delay);
    // The frame step of the block tasks; a finished one goes.
    void UpdateBlocks(float step, float time);
    const CORE::ATASK* GetKeyboardBlockTask() const { return KeyboardBlockTask.get(); }
    const CORE::ATASK* GetMouseBlockTask() const { return MouseBlockTask.get(); }

    // --- Bindings ---
    // A key's binding replaces the code's earlier one of the same direction.
    void BindKey(int32_t code, const std::string& slide, const std::string& function, bool onKeyDown);
    void UnbindKey(int32_t code, bool onKeyDown);
    // The code's binding of the direction, or an empty pair.
    SLIDE_FUNCTION KeyBinding(int32_t code, bool onKeyDown) const;
    bool HasKeyUpBinding(int32_t code) const { return Bindings.KeyUp.count(code) != 0; }
    void BindMouseLeftClick(const std::string& slide, const std::string& function);
    void BindMouseRightClick(const std::string& slide, const std::string& function);
    void BindMouseMidClick(const std::string& slide, const std::string& function);
    void UnbindMouseLeftClick() { Bindings.LeftClick = SLIDE_FUNCTION(); }
    void UnbindMouseRightClick() { Bindings.RightClick = SLIDE_FUNCTION(); }
    void UnbindMouseMidClick() { Bindings.MiddleClick = SLIDE_FUNCTION(); }
    // Stored for the scripts; no pass fires them (a swipe is told through the queries).
    void BindLeftHandSwipe(const std::string& slide, const std::string& function);
    void BindRightHandSwipe(const std::string& slide, const std::string& function);
    void UnbindLeftHandSwipe() { Bindings.LeftHandSwipe = SLIDE_FUNCTION(); }
    void UnbindRightHandSwipe() { Bindings.RightHandSwipe = SLIDE_FUNCTION(); }
    const INPUT_BINDINGS& GetBindings() const { return Bindings; }

    // --- Pointer state and swipe queries ---
    void SetMinSwipeDistance(float distance) { MinSwipeDistance = distance; }
    float GetMinSwipeDistance() const { return MinSwipeDistance; }
    void ProcessMouseMoveEveryFrame(bool enable) { bMoveEveryFrame = enable; }
    bool IsMouseMoveEveryFrame() const { return bMoveEveryFrame; }
    bool IsLeftMouseButtonDown() const { return bLeftButtonDown; }
    bool IsRightMouseButtonDown() const { return bRightButtonDown; }
    bool IsMouseMoving() const { return bPointerMoving; }
    bool IsLeftMouseDoingSwipe() const { return bLeftButtonDown && bPointerMoving && LeftPressMoveCount >= 4; }
    bool DidLeftMouseSwipe() const { return bLeftSwipeDone; }
    int32_t GetLeftMousePressedFrameCount() const { return LeftPressMoveCount; }
    // Record i of the pointer path; the last one for an index past the end (a negative index
    // too); (0, 0) while the path is empty.
    void GetSavedMouseCoords(int32_t index, float& x, float& y) const;
    // Design units per second from the end of the path back to its start; (0, 0) for an empty
    // path or a time sum of about 0.
    void GetSwipeVelocity(float& vx, float& vy) const;
    const std::vector<POINTER_RECORD>& GetPointerPath() const { return PointerPath; }
    float GetSwipeDistanceSum() const { return SwipeDistanceSum; }
    float GetSwipeTimeSum() const { return SwipeTimeSum; }
    // The path goes with all that was told from it, as before the first move: for a host that
    // starts a presentation afresh in the same process.
    void ClearPointerPath();

    // --- What the pointer pass records as it dispatches ---
    void SetRightButtonDown(bool down) { bRightButtonDown = down; }
    // The pointer left the window.
    void ReleaseButtons() { bLeftButtonDown = bRightButtonDown = false; }
    // The left release ends the swipe.
    void EndLeftSwipe() { bLeftSwipeDone = false; }
    // The synthetic move of the frame: a repeat of the last pointer position, when asked for and
    // nothing else is queued.
    void QueueMoveEveryFrame();

    // The queues: the operations above fill them, the frame's passes drain them.
    std::vector<INPUT_EVENT> PointerEvents;
    std::vector<KEY_EVENT> KeyEvents;
    INPUT_EVENT LastMoveEvent; // kind 0 at the last pointer position
    // Raised by the blocks (and the tests); the passes skip the keys or the pointer meanwhile.
    bool bKeyboardBlocked = false;
    bool bMouseBlocked = false;

private:
    void QueuePointerEvent(int32_t kind, float x, float y);
    void QueueKeyEvent(int32_t kind, int32_t code);
    // A button event: not queued while loading; it restarts the idle timeout.
    bool QueueButtonEvent(int32_t kind, float x, float y);
    void TrackPointerPath(float x, float y);
    void SetLastPointerPosition(float x, float y);
    void StartBlock(bool& blocked, bool& changed, REF_PTR<CORE::ATASK>& task, float duration, float delay);

    const bool& bLoading;
    IDLE_TIMER& IdleTimer;
    NODE_OWNER* pApplication = nullptr;
    INPUT_BINDINGS Bindings;
    REF_PTR<CORE::ATASK> KeyboardBlockTask;
    REF_PTR<CORE::ATASK> MouseBlockTask;
    bool bKeyboardBlockChanged = false;
    bool bMouseBlockChanged = false;
    bool bLeftButtonDown = false;
    bool bRightButtonDown = false;
    bool bPointerMoving = false; // the swipe distance sum reached the minimum
    bool bLeftSwipeDone = false;
    bool bMoveEveryFrame = false;
    int32_t LeftPressMoveCount = 0; // moves since the left button went down
    float MinSwipeDistance = 4.0f;  // design units
    // Moves since the last left press, at most MAX_POINTER_PATH of them.
    std::vector<POINTER_RECORD> PointerPath;
    // Summed at every move from the path's first record: distance in design units, time in
    // seconds.
    float SwipeDistanceSum = 0.0f;
    float SwipeTimeSum = 0.0f;
};

} // namespace GAME
