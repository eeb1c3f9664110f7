// The frame's key and pointer passes: each drains its queue, offering every event to the script
// bindings, the slides' own pointer functions and the item trees of the camera-linked slides and
// then of the ordinary slides; and the key events sent straight to one item.
//
// Every script function called from here may queue input, block it, or create and delete slides
// and items. A pass therefore takes its queue out first and walks that copy (the scripts' events
// go into a fresh queue, dropped when the pass ends), walks counted copies of the slide lists,
// and offers nothing more to a slide a script has taken out of its list meanwhile; within a slide
// the item base's walks hold each item across its calls.

#include <algorithm>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {
namespace {

constexpr int32_t VK_F5 = 116;

constexpr int EVENT_RIGHT_CLICK = 2;
constexpr int EVENT_LEFT_CLICK = 3;
constexpr int EVENT_KEY_DOWN = 4;
constexpr int EVENT_KEY_UP = 5;
constexpr int EVENT_MIDDLE_CLICK = 18;

using POINTER_OPERATION = void (NODE::*)(int32_t layer, float x, float y, bool& handled);

// Whether the slide still stands in the list: looked for at its place in the copy first.
bool IsListed(const SLIDE_LIST& list, size_t at, const SLIDE_NODE* slide)
{
    if (at < list.size() && list[at].get() == slide)
        return true;
    return std::any_of(list.begin(), list.end(),
                       [&](const REF_PTR<SLIDE_NODE>& entry) { return entry.get() == slide; });
}

// action(slide) on every slide of the list as it stands now, each held for its call; a slide that
// an earlier call deleted is skipped.
template <class ACTION> void ForEachListedSlide(const SLIDE_LIST& list, ACTION&& action)
{
    const SLIDE_LIST::ENTRIES slides = list.Items();
    for (size_t i = 0; i < slides.size(); ++i)
        if (IsListed(list, i, slides[i].get()))
            action(*slides[i]);
}

// The operation on the slides of the list, for each layer of the set from the highest down and
// within a layer in list order; it ends once the event is handled when `untilHandled` says so.
// With `onlySlide`, only the slides of that name are offered the event.
void DispatchLayered(const SLIDE_LIST& list, const LAYER_MAP& layers, POINTER_OPERATION operation,
                     const INPUT_EVENT& event, bool& handled, bool untilHandled, const std::string* onlySlide = nullptr)
{
    const SLIDE_LIST::ENTRIES slides = list.Items();
    for (size_t layerIndex = layers.Size(); layerIndex-- > 0;) {
        const int32_t layer = *(layers.begin() + static_cast<std::ptrdiff_t>(layerIndex));
        for (size_t i = 0; i < slides.size(); ++i) {
            SLIDE_NODE& slide = *slides[i];
            if ((onlySlide && slide.GetName() != *onlySlide) || !IsListed(list, i, &slide))
                continue;
            (slide.*operation)(layer, event.X, event.Y, handled);
            if (untilHandled && handled)
                return;
        }
    }
}

} // namespace

bool SLIDEMANAGER::IsReplayingWithStopButton()
{
    return IsScenarioPlaying() && !GetStopButtonName().empty();
}

void SLIDEMANAGER::FireBinding(const SLIDE_FUNCTION& binding, int kind)
{
    if (!binding.IsSet())
        return;
    const SLIDE_FUNCTION fired = binding; // the script may bind or unbind the pair
    pApplication->GetScriptCalls().FireSlideEvent(fired.Slide, fired.Function, kind, -1);
}

// --- Keys -------------------------------------------------------------------------------------------

void SLIDEMANAGER::ProcessKeyEvents()
{
    std::vector<KEY_EVENT> events;
    events.swap(Input.KeyEvents);
    for (const KEY_EVENT& event : events)
        DispatchKeyEvent(event);
    // The queue gets its storage back; what the scripts queued meanwhile is dropped.
    events.clear();
    Input.KeyEvents.swap(events);
}

// Every slide receives every key event: nothing handles keys.
void SLIDEMANAGER::DispatchKeyEvent(const KEY_EVENT& event)
{
    const int32_t code = event.Code;
    switch (event.Kind) {
    case KEY_EVENT::KEY_UP:
        Timers.ResetIdleTimer();
        if (code == VK_F5)
            bStatisticsShown = !bStatisticsShown;
        if (Input.bKeyboardBlocked)
            return;
        FireBinding(Input.KeyBinding(code, false), EVENT_KEY_UP);
        ForEachListedSlide(CameraLinkedSlides, [code](SLIDE_NODE& slide) { slide.OnKeyUp(code); });
        ForEachListedSlide(Slides, [code](SLIDE_NODE& slide) { slide.OnKeyUp(code); });
        return;
    case KEY_EVENT::KEY_DOWN:
        Timers.ResetIdleTimer();
        if (IsScenarioPlaying())
            StopScenario(false);
        if (Input.bKeyboardBlocked)
            return;
        FireBinding(Input.KeyBinding(code, true), EVENT_KEY_DOWN);
        ForEachListedSlide(CameraLinkedSlides, [code](SLIDE_NODE& slide) { slide.OnKeyDown(code); });
        ForEachListedSlide(Slides, [code](SLIDE_NODE& slide) { slide.OnKeyDown(code); });
        return;
    case KEY_EVENT::CHARACTER:
        Timers.ResetIdleTimer();
        if (Input.bKeyboardBlocked)
            return;
        ForEachListedSlide(CameraLinkedSlides, [code](SLIDE_NODE& slide) { slide.OnChar(code); });
        ForEachListedSlide(Slides, [code](SLIDE_NODE& slide) { slide.OnChar(code); });
        return;
    default:
        return;
    }
}

// --- Pointer ----------------------------------------------------------------------------------------

void SLIDEMANAGER::ProcessMouseEvents()
{
    CameraLinkedLayers.Clear();
    SlideLayers.Clear();
    if (!Input.PointerEvents.empty() && !Input.bMouseBlocked) {
        ForEachListedSlide(CameraLinkedSlides,
                           [&](SLIDE_NODE& slide) { slide.CollectLayers(1.0f, CameraLinkedLayers); });
        ForEachListedSlide(Slides, [&](SLIDE_NODE& slide) { slide.CollectLayers(1.0f, SlideLayers); });
    }
    std::vector<INPUT_EVENT> events;
    events.swap(Input.PointerEvents);
    for (const INPUT_EVENT& event : events)
        DispatchPointerEvent(event);
    events.clear();
    Input.PointerEvents.swap(events);
}

void SLIDEMANAGER::DispatchPointerEvent(const INPUT_EVENT& event)
{
    switch (event.Kind) {
    case INPUT_EVENT::MOVE:
        DispatchMove(event);
        return;
    case INPUT_EVENT::LEFT_UP:
        DispatchLeftButtonUp(event);
        return;
    case INPUT_EVENT::LEFT_DOWN:
        DispatchLeftButtonDown(event);
        return;
    case INPUT_EVENT::RIGHT_UP:
        Input.SetRightButtonDown(false);
        if (!Input.bMouseBlocked)
            FireBinding(Input.GetBindings().RightClick, EVENT_RIGHT_CLICK);
        return;
    case INPUT_EVENT::RIGHT_DOWN:
        Input.SetRightButtonDown(true);
        if (!Input.bMouseBlocked && IsScenarioPlaying())
            StopScenario(false);
        return;
    case INPUT_EVENT::LEFT_WINDOW:
        Input.ReleaseButtons();
        ForEachListedSlide(CameraLinkedSlides, [](SLIDE_NODE& slide) { slide.ResetMouseState(); });
        ForEachListedSlide(Slides, [](SLIDE_NODE& slide) { slide.ResetMouseState(); });
        return;
    case INPUT_EVENT::MIDDLE_UP:
        if (!Input.bMouseBlocked)
            FireBinding(Input.GetBindings().MiddleClick, EVENT_MIDDLE_CLICK);
        return;
    case INPUT_EVENT::MIDDLE_DOWN:
        if (!Input.bMouseBlocked && IsScenarioPlaying())
            StopScenario(false);
        return;
    default:
        return;
    }
}

// Moves reach every layer whether handled or not, so that covered items still lose the pointer;
// a camera-linked item that takes the move makes the ordinary items below it lose it.
void SLIDEMANAGER::DispatchMove(const INPUT_EVENT& event)
{
    if (Input.bMouseBlocked)
        return;
    bool handled = false;
    ForEachListedSlide(CameraLinkedSlides, [&](SLIDE_NODE& slide) { slide.CallMouseMoveFunc(event.X, event.Y); });
    DispatchLayered(CameraLinkedSlides, CameraLinkedLayers, &NODE::OnMouseMove, event, handled, false);
    ForEachListedSlide(Slides, [&](SLIDE_NODE& slide) { slide.CallMouseMoveFunc(event.X, event.Y); });
    DispatchLayered(Slides, SlideLayers, &NODE::OnMouseMove, event, handled, false);
}

// During a replay with a stop button the press belongs to the button: it does not stop the
// replay.
void SLIDEMANAGER::DispatchLeftButtonDown(const INPUT_EVENT& event)
{
    if (Input.bMouseBlocked)
        return;
    if (IsScenarioPlaying() && GetStopButtonName().empty())
        StopScenario(false);
    bool handled = false;
    ForEachListedSlide(CameraLinkedSlides, [&](SLIDE_NODE& slide) { slide.CallMouseDownFunc(event.X, event.Y); });
    DispatchLayered(CameraLinkedSlides, CameraLinkedLayers, &NODE::OnMouseDown, event, handled, true);
    ForEachListedSlide(Slides, [&](SLIDE_NODE& slide) { slide.CallMouseDownFunc(event.X, event.Y); });
    if (!handled)
        DispatchLayered(Slides, SlideLayers, &NODE::OnMouseDown, event, handled, true);
}

// A blocked mouse still lets the release through to the stop button of a replay (whose items
// see nothing without collected layers, but whose slides run their mouse-up functions). Every
// slide's drags end at the release, also when a camera-linked item took it.
void SLIDEMANAGER::DispatchLeftButtonUp(const INPUT_EVENT& event)
{
    const bool stopButtonOnly = IsReplayingWithStopButton();
    if (!Input.bMouseBlocked || stopButtonOnly) {
        if (!IsScenarioPlaying())
            FireBinding(Input.GetBindings().LeftClick, EVENT_LEFT_CLICK);
        bool handled = false;
        ForEachListedSlide(CameraLinkedSlides, [&](SLIDE_NODE& slide) { slide.CallMouseUpFunc(event.X, event.Y); });
        DispatchLayered(CameraLinkedSlides, CameraLinkedLayers, &NODE::OnMouseUp, event, handled, true);
        ForEachListedSlide(CameraLinkedSlides, [](SLIDE_NODE& slide) { slide.ResetMouseState(); });
        ForEachListedSlide(Slides, [&](SLIDE_NODE& slide) { slide.CallMouseUpFunc(event.X, event.Y); });
        if (!handled) {
            const std::string stopSlide = Scenario.StopButton.Slide;
            DispatchLayered(Slides, SlideLayers, &NODE::OnMouseUp, event, handled, true,
                            IsReplayingWithStopButton() ? &stopSlide : nullptr);
        }
        ForEachListedSlide(Slides, [](SLIDE_NODE& slide) { slide.ResetMouseState(); });
    }
    Input.EndLeftSwipe();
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
    SendToItem(Registries.FindItem(slide, item), [&](NODE& node) { node.OnKeyDown(code); });
}

void SLIDEMANAGER::SendKeyUpEventToItem(const std::string& slide, const std::string& item, int32_t code)
{
    SendToItem(Registries.FindItem(slide, item), [&](NODE& node) { node.OnKeyUp(code); });
}

void SLIDEMANAGER::SendCharEventToItem(const std::string& slide, const std::string& item, int32_t code)
{
    SendToItem(Registries.FindItem(slide, item), [&](NODE& node) { node.OnChar(code); });
}

// --- Scenario ----------------------------------------------------------------------------------

void SLIDEMANAGER::StopScenario(bool fireStopEvent)
{
    if (Scenario.Stop() && fireStopEvent)
        Scenario.FireScenarioStopEvent();
}

bool SLIDEMANAGER::IsScenarioPlaying()
{
    return Scenario.IsPlaying();
}

} // namespace GAME
