// The slide manager's input queues: the operations the application's window events and the key
// script functions call, the pointer path that tells a swipe with its queries, the keyboard and
// mouse blocks, the script bindings, and key events sent straight to one item. Nothing here
// handles input: the frame's key and pointer passes (SlideDispatch.cpp) drain the queues.

#include <cmath>
#include <cstdint>
#include <limits>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

void SLIDEMANAGER::QueuePointerEvent(int32_t kind, float x, float y)
{
    PointerEvents.push_back({kind, x, y});
}

// Nothing while loading.
void SLIDEMANAGER::QueueKeyEvent(int32_t kind, int32_t code)
{
    if (!bLoading)
        KeyEvents.push_back({kind, code});
}

// The synthetic move of the frame repeats it.
void SLIDEMANAGER::SetLastPointerPosition(float x, float y)
{
    LastMoveEvent.X = x;
    LastMoveEvent.Y = y;
}

// Both sums add the distance and the time from the path's first record at every move: they grow
// faster than the path's own length and duration, and the minimum swipe distance is met against
// that.
void SLIDEMANAGER::TrackPointerPath(float x, float y)
{
    const float now = static_cast<float>(pApplication->GetAnimationTime());
    if (!PointerPath.empty()) {
        const POINTER_RECORD& first = PointerPath.front();
        const float dx = (x - first.X) * static_cast<float>(pApplication->GetDesignScreenWidth()) * 0.5f;
        const float dy = (y - first.Y) * static_cast<float>(pApplication->GetDesignScreenHeight()) * 0.5f;
        SwipeDistanceSum += std::sqrt(dy * dy + dx * dx);
        SwipeTimeSum += now - first.Time;
    }
    // A pointer held down for long keeps its first records and its newest one.
    if (PointerPath.size() < MAX_POINTER_PATH)
        PointerPath.push_back({x, y, now});
    else
        PointerPath.back() = {x, y, now};
    SetLastPointerPosition(x, y);
    bPointerMoving = SwipeDistanceSum >= MinSwipeDistance;
    if (!bLeftButtonDown)
        return;
    if (LeftPressMoveCount < std::numeric_limits<int32_t>::max())
        ++LeftPressMoveCount;
    if (bPointerMoving)
        bLeftSwipeDone = true;
}

void SLIDEMANAGER::OnMouseMove(float x, float y)
{
    if (bLoading)
        return;
    QueuePointerEvent(INPUT_EVENT::MOVE, x, y);
    TrackPointerPath(x, y);
}

void SLIDEMANAGER::OnLeftButtonDown(float x, float y)
{
    bLeftButtonDown = true;
    bLeftSwipeDone = false;
    if (bLoading)
        return;
    ResetIdleTimer();
    QueuePointerEvent(INPUT_EVENT::LEFT_DOWN, x, y);
    SetLastPointerPosition(x, y);
    LeftPressMoveCount = 0;
    PointerPath.clear();
    SwipeDistanceSum = SwipeTimeSum = 0.0f;
}

void SLIDEMANAGER::OnLeftButtonUp(float x, float y)
{
    bLeftButtonDown = false;
    if (bLoading)
        return;
    ResetIdleTimer();
    QueuePointerEvent(INPUT_EVENT::LEFT_UP, x, y);
    SetLastPointerPosition(x, y);
}

void SLIDEMANAGER::OnRightButtonDown(float x, float y)
{
    if (bLoading)
        return;
    ResetIdleTimer();
    QueuePointerEvent(INPUT_EVENT::RIGHT_DOWN, x, y);
}

void SLIDEMANAGER::OnRightButtonUp(float x, float y)
{
    if (bLoading)
        return;
    ResetIdleTimer();
    QueuePointerEvent(INPUT_EVENT::RIGHT_UP, x, y);
}

void SLIDEMANAGER::OnMiddleButtonDown(float x, float y)
{
    if (bLoading)
        return;
    ResetIdleTimer();
    QueuePointerEvent(INPUT_EVENT::MIDDLE_DOWN, x, y);
}

void SLIDEMANAGER::OnMiddleButtonUp(float x, float y)
{
    if (bLoading)
        return;
    ResetIdleTimer();
    QueuePointerEvent(INPUT_EVENT::MIDDLE_UP, x, y);
}

void SLIDEMANAGER::OnMouseLeave()
{
    if (!bLoading)
        QueuePointerEvent(INPUT_EVENT::LEFT_WINDOW, 0.0f, 0.0f);
}

void SLIDEMANAGER::SendKeyDownEvent(int32_t code)
{
    QueueKeyEvent(KEY_EVENT::KEY_DOWN, code);
}

void SLIDEMANAGER::SendKeyUpEvent(int32_t code)
{
    QueueKeyEvent(KEY_EVENT::KEY_UP, code);
}

void SLIDEMANAGER::SendCharEvent(int32_t code)
{
    QueueKeyEvent(KEY_EVENT::CHARACTER, code);
}

// --- Blocks -----------------------------------------------------------------------------------------

void SLIDEMANAGER::StartBlock(bool& blocked, bool& changed, CORE::ATASK*& task, float duration, float delay)
{
    blocked = true;
    CORE::ATASK* block = new CORE::TTASK<bool>(&blocked, true, false, duration, delay, &changed, 0, 1.0f, 0, nullptr);
    // The block it replaces is released unfinished: only the new one clears the flag.
    AssignRef(task, block);
    block->Start(static_cast<float>(pApplication->GetAnimationTime()));
}

void SLIDEMANAGER::BlockKeyboard(float duration, float delay)
{
    StartBlock(bKeyboardBlocked, bKeyboardBlockChanged, pKeyboardBlockTask, duration, delay);
}

void SLIDEMANAGER::BlockMouse(float duration, float delay)
{
    StartBlock(bMouseBlocked, bMouseBlockChanged, pMouseBlockTask, duration, delay);
}

// --- Bindings -------------------------------------------------------------------------------------

void SLIDEMANAGER::BindKey(int32_t code, const std::string& slide, const std::string& function, bool onKeyDown)
{
    (onKeyDown ? KeyDownBindings : KeyUpBindings)[code] = {slide, function};
}

void SLIDEMANAGER::UnbindKey(int32_t code, bool onKeyDown)
{
    (onKeyDown ? KeyDownBindings : KeyUpBindings).erase(code);
}

void SLIDEMANAGER::BindMouseLeftClick(const std::string& slide, const std::string& function)
{
    LeftClickBinding = {slide, function};
}

void SLIDEMANAGER::BindMouseRightClick(const std::string& slide, const std::string& function)
{
    RightClickBinding = {slide, function};
}

void SLIDEMANAGER::BindMouseMidClick(const std::string& slide, const std::string& function)
{
    MiddleClickBinding = {slide, function};
}

void SLIDEMANAGER::BindLeftHandSwipe(const std::string& slide, const std::string& function)
{
    LeftHandSwipeBinding = {slide, function};
}

void SLIDEMANAGER::BindRightHandSwipe(const std::string& slide, const std::string& function)
{
    RightHandSwipeBinding = {slide, function};
}

// --- Queries --------------------------------------------------------------------------------------

void SLIDEMANAGER::GetSavedMouseCoords(int32_t index, float& x, float& y) const
{
    x = y = 0.0f;
    if (PointerPath.empty())
        return;
    const size_t at =
        static_cast<uint32_t>(index) < PointerPath.size() ? static_cast<uint32_t>(index) : PointerPath.size() - 1;
    x = PointerPath[at].X;
    y = PointerPath[at].Y;
}

void SLIDEMANAGER::GetSwipeVelocity(float& vx, float& vy) const
{
    vx = vy = 0.0f;
    if (PointerPath.empty() || std::fabs(SwipeTimeSum) < 1e-5f)
        return;
    const POINTER_RECORD &first = PointerPath.front(), &last = PointerPath.back();
    vx = static_cast<float>(pApplication->GetDesignScreenWidth()) * (first.X - last.X) * 0.5f / SwipeTimeSum;
    vy = static_cast<float>(pApplication->GetDesignScreenHeight()) * (first.Y - last.Y) * 0.5f / SwipeTimeSum;
}

// --- Events sent to one item ----------------------------------------------------------------------

namespace {

template <class EVENT> void SendToItem(NODE* item, EVENT&& event)
{
    if (item == nullptr)
        return;
    const REF_PTR<NODE> held(item); // its key script may delete it
    event(*item);
}

} // namespace

void SLIDEMANAGER::SendKeyDownEventToItem(const std::string& slide, const std::string& item, int32_t code)
{
    SendToItem(FindItem(slide, item), [&](NODE& node) { node.OnKeyDown(code); });
}

void SLIDEMANAGER::SendKeyUpEventToItem(const std::string& slide, const std::string& item, int32_t code)
{
    SendToItem(FindItem(slide, item), [&](NODE& node) { node.OnKeyUp(code); });
}

void SLIDEMANAGER::SendCharEventToItem(const std::string& slide, const std::string& item, int32_t code)
{
    SendToItem(FindItem(slide, item), [&](NODE& node) { node.OnChar(code); });
}

} // namespace GAME
