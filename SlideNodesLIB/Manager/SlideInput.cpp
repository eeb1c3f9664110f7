// The slide manager's input queues: the operations the application's window events and the key
// script functions call, the pointer path that tells a swipe with its queries, the keyboard and
// mouse blocks and the script bindings. Nothing here handles input: the frame's key and pointer
// passes (SlideDispatch.cpp) drain the queues.

#include "SlideNodesLIB/Manager/SlideInput.h"

#include <cmath>
#include <limits>

#include "SlideNodesLIB/Manager/HeldTask.h"
#include "SlideNodesLIB/Manager/Timers.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

// Bucket count the key binding maps start with, both at construction and on Reset.
constexpr size_t BINDING_BUCKETS = 16;
// Starting capacity of each event queue; a queue still grows past it when a frame brings more
// events.
constexpr size_t INPUT_QUEUE_RESERVE = 50;

} // namespace

// Both are references, so the manager's loading flag and the idle timer must outlive this object.
SLIDE_INPUT::SLIDE_INPUT(const bool& loading, IDLE_TIMER& idleTimer) : bLoading(loading), IdleTimer(idleTimer)
{
    Bindings.KeyUp.rehash(BINDING_BUCKETS);
    Bindings.KeyDown.rehash(BINDING_BUCKETS);
    PointerEvents.reserve(INPUT_QUEUE_RESERVE);
    KeyEvents.reserve(INPUT_QUEUE_RESERVE);
}

void SLIDE_INPUT::Reset()
{
    // Swapping in a freshly built map drops every binding and also brings the bucket count back to
    // the constructor's.
    decltype(Bindings.KeyUp)(BINDING_BUCKETS).swap(Bindings.KeyUp);
    decltype(Bindings.KeyDown)(BINDING_BUCKETS).swap(Bindings.KeyDown);
    Bindings.LeftClick = Bindings.MiddleClick = Bindings.RightClick = SLIDE_FUNCTION();
    // The block tasks are released without finishing, so the flags they would have cleared are
    // cleared by hand below.
    KeyboardBlockTask.reset();
    MouseBlockTask.reset();
    bKeyboardBlocked = bMouseBlocked = false;
    bLeftButtonDown = bRightButtonDown = false;
    bKeyboardBlockChanged = bMouseBlockChanged = false;
}

void SLIDE_INPUT::QueuePointerEvent(int32_t kind, float x, float y)
{
    PointerEvents.push_back({kind, x, y});
}

// Nothing while loading.
void SLIDE_INPUT::QueueKeyEvent(int32_t kind, int32_t code)
{
    if (!bLoading)
        KeyEvents.push_back({kind, code});
}

// The synthetic move of the frame repeats it.
void SLIDE_INPUT::SetLastPointerPosition(float x, float y)
{
    LastMoveEvent.X = x;
    LastMoveEvent.Y = y;
}

// Both sums add the distance and the time from the path's first record at every move: they grow
// faster than the path's own length and duration, and the minimum swipe distance is met against
// that.
void SLIDE_INPUT::TrackPointerPath(float x, float y)
{
    const float now = static_cast<float>(pApplication->GetAnimationTime());
    if (!PointerPath.empty()) {
        const POINTER_RECORD& first = PointerPath.front();
        // x and y run -1 to 1, so half the design size turns a difference into design units: with
        // a width of 1920, a move from x 0 to 0.5 gives 0.5 * 1920 * 0.5 = 480.
        const float dx = (x - first.X) * static_cast<float>(pApplication->GetDesignScreenWidth()) * 0.5f;
        const float dy = (y - first.Y) * static_cast<float>(pApplication->GetDesignScreenHeight()) * 0.5f;
        // The first move after a clear only records; the sums start at the second. With a first
        // record at distance 0 and time 0, moves 1 unit away at 0.1 s and 2 units away at 0.2 s
        // give a distance sum of 3 and a time sum of 0.3.
        SwipeDistanceSum += std::sqrt(dy * dy + dx * dx);
        SwipeTimeSum += now - first.Time;
    }
    // A pointer held down for long keeps its first records and its newest one.
    if (PointerPath.size() < MAX_POINTER_PATH)
        PointerPath.push_back({x, y, now});
    else
        PointerPath.back() = {x, y, now};
    SetLastPointerPosition(x, y);
    // The distance sum only grows, so once the flag is raised it stays up until the sums go back
    // to zero.
    bPointerMoving = SwipeDistanceSum >= MinSwipeDistance;
    // Moves with the left button up still extend the path and the sums. Only the press count and
    // the swipe flag wait for a press.
    if (!bLeftButtonDown)
        return;
    // Saturates instead of overflowing on a very long press.
    if (LeftPressMoveCount < std::numeric_limits<int32_t>::max())
        ++LeftPressMoveCount;
    if (bPointerMoving)
        bLeftSwipeDone = true;
}

void SLIDE_INPUT::ClearPointerPath()
{
    PointerPath.clear();
    SwipeDistanceSum = SwipeTimeSum = 0.0f;
    LeftPressMoveCount = 0;
    bPointerMoving = bLeftSwipeDone = false;
}

// False while loading, so callers skip recording the position. The idle timeout restarts only for
// an event that is queued.
bool SLIDE_INPUT::QueueButtonEvent(int32_t kind, float x, float y)
{
    if (bLoading)
        return false;
    IdleTimer.Reset();
    QueuePointerEvent(kind, x, y);
    return true;
}

// Called first in the manager's frame update, before the passes drain the queue. Any real event
// this frame leaves the queue non-empty, so the repeat never joins real events.
void SLIDE_INPUT::QueueMoveEveryFrame()
{
    if (bMoveEveryFrame && PointerEvents.empty())
        PointerEvents.push_back(LastMoveEvent);
}

void SLIDE_INPUT::OnMouseMove(float x, float y)
{
    // While loading, a move neither queues nor extends the path.
    if (bLoading)
        return;
    QueuePointerEvent(INPUT_EVENT::MOVE, x, y);
    TrackPointerPath(x, y);
}

void SLIDE_INPUT::OnLeftButtonDown(float x, float y)
{
    bLeftButtonDown = true;
    bLeftSwipeDone = false;
    if (!QueueButtonEvent(INPUT_EVENT::LEFT_DOWN, x, y))
        return;
    SetLastPointerPosition(x, y);
    // A press that is queued starts a new path with zeroed count and sums. bPointerMoving keeps
    // its old value until the next move recomputes it from those zero sums.
    LeftPressMoveCount = 0;
    PointerPath.clear();
    SwipeDistanceSum = SwipeTimeSum = 0.0f;
}

void SLIDE_INPUT::OnLeftButtonUp(float x, float y)
{
    // The path is kept on release, so the swipe queries still see the gesture that just ended.
    bLeftButtonDown = false;
    if (!QueueButtonEvent(INPUT_EVENT::LEFT_UP, x, y))
        return;
    SetLastPointerPosition(x, y);
}

void SLIDE_INPUT::OnRightButtonDown(float x, float y)
{
    // No button flag is set here: the pointer pass records the right button through
    // SetRightButtonDown as it dispatches.
    if (!QueueButtonEvent(INPUT_EVENT::RIGHT_DOWN, x, y))
        return;
}

void SLIDE_INPUT::OnRightButtonUp(float x, float y)
{
    if (!QueueButtonEvent(INPUT_EVENT::RIGHT_UP, x, y))
        return;
}

void SLIDE_INPUT::OnMiddleButtonDown(float x, float y)
{
    if (!QueueButtonEvent(INPUT_EVENT::MIDDLE_DOWN, x, y))
        return;
}

void SLIDE_INPUT::OnMiddleButtonUp(float x, float y)
{
    if (!QueueButtonEvent(INPUT_EVENT::MIDDLE_UP, x, y))
        return;
}

void SLIDE_INPUT::OnMouseLeave()
{
    // The zero coordinates carry no position, and LastMoveEvent is left as it was. A repeated move
    // still uses the last spot inside the window.
    if (!bLoading)
        QueuePointerEvent(INPUT_EVENT::LEFT_WINDOW, 0.0f, 0.0f);
}

void SLIDE_INPUT::SendKeyDownEvent(int32_t code)
{
    QueueKeyEvent(KEY_EVENT::KEY_DOWN, code);
}

void SLIDE_INPUT::SendKeyUpEvent(int32_t code)
{
    QueueKeyEvent(KEY_EVENT::KEY_UP, code);
}

void SLIDE_INPUT::SendCharEvent(int32_t code)
{
    QueueKeyEvent(KEY_EVENT::CHARACTER, code);
}

// --- Blocks -----------------------------------------------------------------------------------------

void SLIDE_INPUT::StartBlock(bool& blocked, bool& changed, REF_PTR<CORE::ATASK>& task, float duration, float delay)
{
    // The flag is raised before the task starts, so the block holds during the delay too.
    blocked = true;
    CORE::ATASK* block = new CORE::TTASK<bool>(&blocked, true, false, duration, delay, &changed, 0, 1.0f, 0, nullptr);
    // The block it replaces is released unfinished: only the new one clears the flag.
    task.reset(block);
    // Started at the application's animation time.
    block->Start(static_cast<float>(pApplication->GetAnimationTime()));
}

void SLIDE_INPUT::BlockKeyboard(float duration, float delay)
{
    StartBlock(bKeyboardBlocked, bKeyboardBlockChanged, KeyboardBlockTask, duration, delay);
}

void SLIDE_INPUT::BlockMouse(float duration, float delay)
{
    StartBlock(bMouseBlocked, bMouseBlockChanged, MouseBlockTask, duration, delay);
}

void SLIDE_INPUT::UpdateBlocks(float step, float time)
{
    StepHeldTask(KeyboardBlockTask, step, time);
    StepHeldTask(MouseBlockTask, step, time);
}

// --- Bindings -------------------------------------------------------------------------------------

void SLIDE_INPUT::BindKey(int32_t code, const std::string& slide, const std::string& function, bool onKeyDown)
{
    (onKeyDown ? Bindings.KeyDown : Bindings.KeyUp)[code] = {slide, function};
}

// Erasing a code with no binding of that direction does nothing.
void SLIDE_INPUT::UnbindKey(int32_t code, bool onKeyDown)
{
    (onKeyDown ? Bindings.KeyDown : Bindings.KeyUp).erase(code);
}

// A copy. The empty pair for an unbound code fails IsSet, so nothing is fired.
SLIDE_FUNCTION SLIDE_INPUT::KeyBinding(int32_t code, bool onKeyDown) const
{
    const auto& bindings = onKeyDown ? Bindings.KeyDown : Bindings.KeyUp;
    const auto found = bindings.find(code);
    return found == bindings.end() ? SLIDE_FUNCTION() : found->second;
}

void SLIDE_INPUT::BindMouseLeftClick(const std::string& slide, const std::string& function)
{
    Bindings.LeftClick = {slide, function};
}

void SLIDE_INPUT::BindMouseRightClick(const std::string& slide, const std::string& function)
{
    Bindings.RightClick = {slide, function};
}

void SLIDE_INPUT::BindMouseMidClick(const std::string& slide, const std::string& function)
{
    Bindings.MiddleClick = {slide, function};
}

void SLIDE_INPUT::BindLeftHandSwipe(const std::string& slide, const std::string& function)
{
    Bindings.LeftHandSwipe = {slide, function};
}

void SLIDE_INPUT::BindRightHandSwipe(const std::string& slide, const std::string& function)
{
    Bindings.RightHandSwipe = {slide, function};
}

// --- Queries --------------------------------------------------------------------------------------

void SLIDE_INPUT::GetSavedMouseCoords(int32_t index, float& x, float& y) const
{
    x = y = 0.0f;
    if (PointerPath.empty())
        return;
    // The cast turns a negative index into a huge one that lands on the last record: -1 becomes
    // 4294967295, past any path size, giving size - 1.
    const size_t at =
        static_cast<uint32_t>(index) < PointerPath.size() ? static_cast<uint32_t>(index) : PointerPath.size() - 1;
    x = PointerPath[at].X;
    y = PointerPath[at].Y;
}

void SLIDE_INPUT::GetSwipeVelocity(float& vx, float& vy) const
{
    vx = vy = 0.0f;
    // Guards the division below. A path with a single record still has a time sum of 0.
    if (PointerPath.empty() || std::fabs(SwipeTimeSum) < 1e-5f)
        return;
    const POINTER_RECORD &first = PointerPath.front(), &last = PointerPath.back();
    // First minus last, so the velocity points from the end of the path back to its start. It is
    // divided by the time sum, not the path's duration. Example: width 1920, first x 0.5, last x 0
    // and a sum of 0.3 give 1920 * 0.5 * 0.5 / 0.3 = 1600.
    vx = static_cast<float>(pApplication->GetDesignScreenWidth()) * (first.X - last.X) * 0.5f / SwipeTimeSum;
    vy = static_cast<float>(pApplication->GetDesignScreenHeight()) * (first.Y - last.Y) * 0.5f / SwipeTimeSum;
}

} // namespace GAME
