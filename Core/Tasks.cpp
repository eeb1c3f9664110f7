#include "Core/Tasks.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Core/Ease.h"

namespace CORE {

namespace {

constexpr float ZeroTime = 0.00001f;

bool IsZeroTime(float seconds) { return std::fabs(seconds) < ZeroTime; }

// Stop on every other task of the owner list with the task's id that matches `condition`; the
// task's index, when it has one, names those tasks.
template <class CONDITION>
void StopOthersWithId(const ATASK& task, CONDITION condition)
{
    const auto stopIfMatching = [&](ATASK* other) {
        if (other != &task && other->Id == task.Id && condition(*other))
            other->Stop();
    };
    if (task.pIndex) {
        for (ATASK* other : *task.pIndex)
            stopIfMatching(other);
    } else if (task.pOwnerList) {
        for (const REF_PTR<ATASK>& other : *task.pOwnerList)
            stopIfMatching(other.get());
    }
}

} // namespace

ATASK::ATASK(float duration, float delay, bool* pChanged_, int id, TASK_LIST* pOwnerList_)
    : Duration(duration), Delay(delay), Id(id), pOwnerList(pOwnerList_), pChanged(pChanged_)
{
}

ATASK::~ATASK()
{
    if (!pIndex)
        return;
    const auto at = std::find(pIndex->begin(), pIndex->end(), this);
    if (at != pIndex->end())
        pIndex->erase(at);
}

void ATASK::JoinIndex(TASK_INDEX& index)
{
    index.push_back(this);
    pIndex = &index;
}

void ATASK::Start(float time)
{
    const float due = time + Delay;
    StopOthersWithId(*this, [due](const ATASK& other) {
        return other.Waiting && other.RequestTime + other.Delay > due;
    });
    if (IsZeroTime(Delay)) {
        Begin(time);
        return;
    }
    RequestTime = time;
    Waiting = true;
}

void ATASK::Begin(float time)
{
    StopOthersWithId(*this, [](const ATASK& other) { return other.Running; });
    Running = true;
    // A negative duration would never reach its end (its progress runs backwards), so it ends
    // at once like a zero one.
    if (Duration < ZeroTime) {
        Finish();
        return;
    }
    StartTime = time;
}

void ATASK::Stop()
{
    Running = false;
    Finished = true;
}

bool ATASK::EndWait(float time)
{
    if (!Waiting || time - RequestTime < Delay)
        return false;
    Waiting = false;
    return true;
}

bool ATASK::ReachedEnd(float u) { return std::fabs(u - 1.0f) < ZeroTime || u > 1.0f; }

template <class T>
TTASK<T>::TTASK(T* pTarget_, const T& end, float duration, float delay, bool* pChanged_,
                int easeMode, float k, int id, TASK_LIST* pOwnerList_)
    : ATASK(duration, delay, pChanged_, id, pOwnerList_), pTarget(pTarget_), StartValue(*pTarget_),
      StartMinusEnd(*pTarget_ - end), EndValue(end), EaseMode(easeMode), K(k)
{
}

template <class T>
void TTASK<T>::Update(float, float time)
{
    if (EndWait(time)) {
        // The value may have moved while the task waited: start from where it is now.
        StartValue = *pTarget;
        StartMinusEnd = StartValue - EndValue;
        Begin(time);
    }
    if (!Running)
        return;

    const float u = Progress(time);
    const T end = StartValue - StartMinusEnd;
    if (EaseMode == 0)
        *pTarget = EaseSmooth(StartValue, end, u);
    else if (EaseMode == 1)
        *pTarget = EaseQuadratic(StartValue, end, u, K);
    MarkChanged();
    if (ReachedEnd(u))
        Finish();
}

template <class T>
void TTASK<T>::Finish()
{
    FinishWith(pTarget, EndValue);
}

template class TTASK<float>;
template class TTASK<GEOMETRY::V3>;
template class TTASK<FRGBA>;
template class TTASK<TEXCOORD2D>;

template <class T>
DISCRETE_TASK<T>::DISCRETE_TASK(T* pTarget_, T start, T end, float duration, float delay,
                                bool* pChanged_, int, float, int id, TASK_LIST* pOwnerList_)
    : ATASK(duration, delay, pChanged_, id, pOwnerList_), pTarget(pTarget_), StartValue(start),
      EndValue(end)
{
}

template <class T>
void DISCRETE_TASK<T>::Update(float, float time)
{
    if (EndWait(time)) {
        if constexpr (std::is_same_v<T, int>)
            StartValue = *pTarget;
        Begin(time);
    }
    if (Running && ReachedEnd(Progress(time)))
        Finish();
}

template <class T>
void DISCRETE_TASK<T>::Finish()
{
    FinishWith(pTarget, EndValue);
}

template <class T>
void DISCRETE_TASK<T>::Stop()
{
    if (Running)
        ATASK::Stop();
}

template class DISCRETE_TASK<int>;
template class DISCRETE_TASK<bool>;

} // namespace CORE

using CORE::ATASK;
using CORE::TASK_LIST;

void StopTasksWithId(TASK_LIST& list, const ATASK* pSpare, int id)
{
    for (const REF_PTR<ATASK>& task : list)
        if (task.get() != pSpare && task->Id == id)
            task->Stop();
}

void DetachTaskIndex(CORE::TASK_INDEX& index)
{
    for (ATASK* task : index)
        task->pIndex = nullptr;
    index.clear();
}

// Finished tasks go as well: the next update would drop them anyway, and a script that starts
// and cancels in a loop between two frames (each start stops the task it replaces) would
// otherwise pile them up, and every cancel would walk the pile.
void CancelDelayedTasks(TASK_LIST& list)
{
    RemoveTasksWhere(list, [](const ATASK& task) { return task.Waiting || task.Finished; });
}

void UpdateTasks(TASK_LIST& list, float step, float time)
{
    // By index: the list must stay valid even if an update ever appends to it.
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->Update(step, time);
    RemoveTasksWhere(list, [](const ATASK& task) { return task.Finished; });
}

void ReleaseTasks(TASK_LIST& list)
{
    // Emptied before any task goes, like every removal.
    TASK_LIST removed;
    removed.swap(list);
}
