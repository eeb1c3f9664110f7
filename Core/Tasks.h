// Animation tasks: each drives one value from a start value to an end value over a duration,
// optionally after a delay, along an ease curve.
//
// Tasks live in task lists owned by an item, a transparency group or the camera; the list holds
// its tasks. The owner appends a new task to its list, calls Start, and then every frame calls
// Update on each task of the list and drops the finished ones (UpdateTasks does both). Starting a
// task stops the other tasks of its list with the same id, so a new move of an item replaces the
// running one from wherever that one stands.
//
// A duration or delay counts as zero when it is below 1e-5 in magnitude; any duration below
// 1e-5, negative ones included, ends the task as soon as it begins.
#pragma once

#include <utility>
#include <vector>

#include "Core/Geometry/Color.h"
#include "Core/Geometry/TexCoord.h"
#include "Core/Geometry/V3.h"
#include "ReferenceHelper.h"

namespace CORE {

class ATASK;
using TASK_LIST = std::vector<REF_PTR<ATASK>>;
// Tasks named without a reference: a side index of the tasks of one id in an owner list, so that
// a task looks there for the others of its id rather than through the owner's whole list. A task
// leaves its index when it is destroyed: the index never keeps a task alive and never names one
// that has gone, whichever way the task left its owner list.
using TASK_INDEX = std::vector<ATASK*>;

class ATASK : public REFERENCEABLE {
public:
    // Leaves its index.
    ~ATASK() override;

    // Begins at once without a delay, else waits for it; first stops the same-id tasks of the
    // owner list that wait and would begin later than this one.
    void Start(float time);
    // Stops the running same-id tasks of the owner list and starts running.
    void Begin(float time);

    // Advances one frame; tasks use only the current time.
    virtual void Update(float step, float time) = 0;
    // Only when running: writes the end value and finishes.
    virtual void Finish() = 0;
    // Ends without writing: running cleared and finished set, whatever the state.
    virtual void Stop();

    // Enters `index` (the tasks of its id in its owner list); from then on Start and Begin look
    // for the other tasks of the id there. The index must outlive the task or be let go with
    // DetachTaskIndex first.
    void JoinIndex(TASK_INDEX& index);

    float Duration;
    float StartTime = 0.0f;    // when the task began running
    float Delay;
    float RequestTime = 0.0f;  // when a delayed task was started
    bool Running = false;
    bool Finished = false;
    bool Waiting = false;      // waiting for its delay
    int Id;
    TASK_LIST* pOwnerList;     // the list that holds the task, or null
    bool* pChanged;            // set whenever the task writes its target; may be null
    // The tasks of its id in the owner list, when the owner keeps them apart (JoinIndex), or null.
    TASK_INDEX* pIndex = nullptr;

protected:
    ATASK(float duration, float delay, bool* pChanged, int id, TASK_LIST* pOwnerList);

    // True once a waiting task's delay has passed at `time`; clears the waiting flag.
    bool EndWait(float time);
    // The fraction of the duration that has passed at `time`, not clamped.
    float Progress(float time) const { return (time - StartTime) / Duration; }
    static bool ReachedEnd(float u);
    void MarkChanged()
    {
        if (pChanged)
            *pChanged = true;
    }
    // The Finish of every kind: only when running, write the end value and finish.
    template <class T>
    void FinishWith(T* pTarget, const T& end)
    {
        if (!Running)
            return;
        *pTarget = end;
        MarkChanged();
        Running = false;
        Finished = true;
    }
};

// Value tasks over float, GEOMETRY::V3, FRGBA and TEXCOORD2D: they write the eased value every
// frame. The start value is the target's value at construction and again when a delay ends.
// Ease mode 0 is EaseSmooth, 1 is EaseQuadratic with coefficient k; other modes write nothing.
template <class T>
class TTASK : public ATASK {
public:
    TTASK(T* pTarget, const T& end, float duration, float delay, bool* pChanged, int easeMode,
          float k, int id, TASK_LIST* pOwnerList);

    void Update(float step, float time) override;
    void Finish() override;

    T* pTarget;
    T StartValue;
    T StartMinusEnd;
    T EndValue;
    int EaseMode;
    float K;
};

// Tasks over int and bool: nothing is written until the duration has passed; then the end value
// is written once. Stop affects only a running task.
template <class T>
class DISCRETE_TASK : public ATASK {
public:
    // The ease mode and coefficient are accepted for the common shape and have no effect.
    DISCRETE_TASK(T* pTarget, T start, T end, float duration, float delay, bool* pChanged,
                  int easeMode, float k, int id, TASK_LIST* pOwnerList);

    void Update(float step, float time) override;
    void Finish() override;
    void Stop() override;

    T* pTarget;
    T StartValue;
    T EndValue;
};

// The int task takes the target's value as its start value when its delay ends.
template <>
class TTASK<int> : public DISCRETE_TASK<int> {
public:
    using DISCRETE_TASK<int>::DISCRETE_TASK;
};

template <>
class TTASK<bool> : public DISCRETE_TASK<bool> {
public:
    using DISCRETE_TASK<bool>::DISCRETE_TASK;
};

} // namespace CORE

// Stop on every task of the list with the id except `pSpare` (may be null), in any state.
void StopTasksWithId(CORE::TASK_LIST& list, const CORE::ATASK* pSpare, int id);
// Takes the tasks for which `condition` (const ATASK&) holds out of the list, keeping the order of
// the rest. They are let go only once the list no longer names them, so a task that goes never
// sees a list that still holds it.
template <class CONDITION>
void RemoveTasksWhere(CORE::TASK_LIST& list, CONDITION condition)
{
    CORE::TASK_LIST removed;
    auto kept = list.begin();
    for (REF_PTR<CORE::ATASK>& task : list) {
        if (condition(*task))
            removed.push_back(std::move(task));
        else
            *kept++ = std::move(task);
    }
    list.erase(kept, list.end());
}
// Empties the index and leaves the tasks it named without one (they look through their owner
// lists again): for an owner that lets an index go while its tasks may live on.
void DetachTaskIndex(CORE::TASK_INDEX& index);
// Removes every waiting task (and every finished one) from the list and releases it.
void CancelDelayedTasks(CORE::TASK_LIST& list);
// The owners' frame step: Update on every task, then every finished task is removed and released.
void UpdateTasks(CORE::TASK_LIST& list, float step, float time);
// Removes every task from the list and releases it (an owner's clean-up).
void ReleaseTasks(CORE::TASK_LIST& list);
