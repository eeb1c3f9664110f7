#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Tasks.h"

namespace {

using CORE::ATASK;
using CORE::TTASK;
using GEOMETRY::V3;

// An owner's task list, stepped the way items step theirs. The fixture keeps a reference of its
// own on every task so that tasks stay inspectable after the list has dropped them.
class TaskList : public ::testing::Test {
protected:
    template <class TASK>
    TASK* Add(TASK* task, float time)
    {
        held.emplace_back(task);
        list.emplace_back(task);
        task->Start(time);
        return task;
    }

    TTASK<float>* Tween(float* target, float end, float duration, float delay, int id,
                        int easeMode = 0, float k = 1.0f)
    {
        return new TTASK<float>(target, end, duration, delay, &changed, easeMode, k, id, &list);
    }

    void Frame(float time) { UpdateTasks(list, 0.02f, time); }

    bool InList(const ATASK* task) const
    {
        for (const REF_PTR<ATASK>& entry : list)
            if (entry.get() == task)
                return true;
        return false;
    }

    CORE::TASK_LIST list;
    std::vector<REF_PTR<ATASK>> held;
    bool changed = false;
};

TEST_F(TaskList, DurationsBelowTheThresholdEndInsideStart)
{
    // Negative durations end at once too: their progress would run backwards and never end.
    for (float duration : {0.0f, 0.000009f, -0.000009f, -1.0f, -50.0f}) {
        float x = 1.0f;
        changed = false;
        TTASK<float>* task = Add(Tween(&x, 5.0f, duration, 0.0f, 1), 10.0f);
        EXPECT_EQ(x, 5.0f) << duration;
        EXPECT_TRUE(changed) << duration;
        EXPECT_TRUE(task->Finished) << duration;
        EXPECT_FALSE(task->Running) << duration;
        Frame(10.1f);
        EXPECT_FALSE(InList(task)) << duration;
    }
    // Control: a real duration writes nothing yet.
    float y = 1.0f;
    TTASK<float>* running = Add(Tween(&y, 5.0f, 0.5f, 0.0f, 2), 10.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_TRUE(running->Running);
}

TEST_F(TaskList, RunningTaskEasesAndEndsOnTheExactEndValue)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Add(Tween(&x, 10.0f, 2.0f, 0.0f, 1, 0), 0.0f);
    Add(Tween(&y, 10.0f, 2.0f, 0.0f, 2, 1, 2.0f), 0.0f);
    TTASK<float>* silent = Add(Tween(&z, 10.0f, 2.0f, 0.0f, 3, 7), 0.0f);

    Frame(1.0f);
    EXPECT_FLOAT_EQ(x, 5.0f);   // smooth: the midpoint
    EXPECT_FLOAT_EQ(y, 7.5f);   // quadratic, k = 2: three quarters of the way
    EXPECT_EQ(z, 0.0f);         // an unknown ease mode writes nothing ...
    EXPECT_TRUE(changed);       // ... yet reports a change
    Frame(1.5f);
    EXPECT_FLOAT_EQ(x, 8.4375f);

    Frame(2.7f);  // overshooting the end finishes on the end value itself
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 10.0f);
    EXPECT_EQ(z, 10.0f);
    EXPECT_TRUE(silent->Finished);
    EXPECT_TRUE(list.empty());
}

TEST_F(TaskList, SameIdTaskSupersedesTheRunningOneFromItsCurrentValue)
{
    float x = 0.0f, other = 0.0f;
    TTASK<float>* first = Add(Tween(&x, 10.0f, 1.0f, 0.0f, 1), 0.0f);
    TTASK<float>* otherId = Add(Tween(&other, 10.0f, 4.0f, 0.0f, 2), 0.0f);
    Frame(0.5f);
    ASSERT_FLOAT_EQ(x, 5.0f);

    TTASK<float>* second = Add(Tween(&x, 20.0f, 1.0f, 0.0f, 1), 0.5f);
    EXPECT_TRUE(first->Finished);
    EXPECT_FALSE(first->Running);
    EXPECT_FLOAT_EQ(x, 5.0f);  // stopped where it stood
    EXPECT_TRUE(otherId->Running);

    Frame(1.0f);
    EXPECT_FALSE(InList(first));
    EXPECT_TRUE(InList(second));
    EXPECT_FLOAT_EQ(x, 12.5f);  // halfway from 5 to 20
}

TEST_F(TaskList, EarlierDelayedTaskStopsTheOneDueLater)
{
    float x = 0.0f;
    TTASK<float>* later = Add(Tween(&x, 10.0f, 1.0f, 2.0f, 1), 0.0f);
    TTASK<float>* earlier = Add(Tween(&x, 20.0f, 1.0f, 1.0f, 1), 0.0f);
    EXPECT_TRUE(later->Finished);
    EXPECT_TRUE(earlier->Waiting);
    EXPECT_FALSE(earlier->Finished);
}

TEST_F(TaskList, LaterDelayedTaskLeavesTheEarlierOneAlone)
{
    float x = 0.0f;
    TTASK<float>* earlier = Add(Tween(&x, 20.0f, 4.0f, 1.0f, 1), 0.0f);
    TTASK<float>* later = Add(Tween(&x, 10.0f, 1.0f, 2.0f, 1), 0.0f);
    EXPECT_TRUE(earlier->Waiting);
    EXPECT_FALSE(earlier->Finished);
    EXPECT_TRUE(later->Waiting);

    Frame(1.0f);
    EXPECT_TRUE(earlier->Running);
    Frame(2.0f);  // the later one begins and stops the one still running
    EXPECT_TRUE(earlier->Finished);
    EXPECT_TRUE(later->Running);
}

TEST_F(TaskList, StartValueIsTakenWhenTheDelayEnds)
{
    float x = 0.0f;
    Add(Tween(&x, 10.0f, 1.0f, 1.0f, 1), 0.0f);
    x = 4.0f;  // something else moves the value while the task waits
    Frame(0.5f);
    EXPECT_EQ(x, 4.0f);
    EXPECT_FALSE(changed);
    Frame(1.0f);
    EXPECT_FLOAT_EQ(x, 4.0f);
    Frame(1.5f);
    EXPECT_FLOAT_EQ(x, 7.0f);  // halfway from 4, not from 0
}

TEST_F(TaskList, IntAndBoolTasksWriteOnlyAtTheEnd)
{
    int n = 1;
    bool flag = false;
    Add(new TTASK<int>(&n, 0, 7, 2.0f, 0.0f, &changed, 0, 1.0f, 12, &list), 0.0f);
    Add(new TTASK<bool>(&flag, false, true, 2.0f, 0.0f, &changed, 0, 1.0f, 13, &list), 0.0f);
    for (float time : {0.5f, 1.0f, 1.5f, 1.99f}) {
        Frame(time);
        EXPECT_EQ(n, 1) << time;
        EXPECT_FALSE(flag) << time;
        EXPECT_FALSE(changed) << time;
    }
    Frame(2.0f);
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(list.empty());
}

TEST_F(TaskList, IntTaskTakesItsStartFromTheTargetWhenTheDelayEnds)
{
    int n = 3;
    TTASK<int>* task =
        Add(new TTASK<int>(&n, 0, 7, 1.0f, 0.5f, &changed, 0, 1.0f, 12, &list), 0.0f);
    n = 5;
    Frame(0.5f);
    EXPECT_EQ(task->StartValue, 5);
    EXPECT_EQ(n, 5);
    Frame(1.5f);
    EXPECT_EQ(n, 7);
}

TEST_F(TaskList, StopDependsOnTheKindAndTheState)
{
    float x = 0.0f;
    int n = 0;
    bool flag = false;
    const auto makeFloat = [&](float delay) { return Tween(&x, 1.0f, 1.0f, delay, 1); };
    const auto makeInt = [&](float delay) {
        return new TTASK<int>(&n, 0, 1, 1.0f, delay, &changed, 0, 1.0f, 2, &list);
    };
    const auto makeBool = [&](float delay) {
        return new TTASK<bool>(&flag, false, true, 1.0f, delay, &changed, 0, 1.0f, 3, &list);
    };
    const struct {
        const char* name;
        std::function<ATASK*(float)> make;
        float delay;
        bool finishedAfterStop;
    } cases[] = {
        {"float running", makeFloat, 0.0f, true},
        {"float waiting", makeFloat, 1.0f, true},
        {"int running", makeInt, 0.0f, true},
        {"int waiting", makeInt, 1.0f, false},
        {"bool running", makeBool, 0.0f, true},
        {"bool waiting", makeBool, 1.0f, false},
    };
    for (const auto& c : cases) {
        ATASK* task = Add(c.make(c.delay), 0.0f);
        task->Stop();
        EXPECT_EQ(task->Finished, c.finishedAfterStop) << c.name;
        EXPECT_FALSE(task->Running) << c.name;
        ReleaseTasks(list);
    }
    EXPECT_EQ(x, 0.0f);  // Stop never writes
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(flag);
}

TEST_F(TaskList, StopTasksWithIdSparesOneTaskAndOtherIds)
{
    float a = 0, b = 0, c = 0, d = 0;
    TTASK<float>* running = Add(Tween(&a, 1.0f, 1.0f, 0.0f, 4), 0.0f);
    TTASK<float>* waiting = Add(Tween(&b, 1.0f, 1.0f, 3.0f, 5), 0.0f);
    waiting->Id = 4;  // the same id, given after the start so that starting stopped nothing
    TTASK<float>* spared = Add(Tween(&c, 1.0f, 1.0f, 5.0f, 6), 0.0f);
    spared->Id = 4;
    TTASK<float>* otherId = Add(Tween(&d, 1.0f, 1.0f, 0.0f, 9), 0.0f);

    StopTasksWithId(list, spared, 4);
    EXPECT_TRUE(running->Finished);
    EXPECT_TRUE(waiting->Finished);
    EXPECT_FALSE(spared->Finished);
    EXPECT_FALSE(otherId->Finished);
}

TEST_F(TaskList, CancelDelayedTasksRemovesAndReleasesOnlyWaitingOnes)
{
    float a = 0, b = 0, c = 0;
    TTASK<float>* waiting1 = Add(Tween(&a, 1.0f, 1.0f, 2.0f, 1), 0.0f);
    TTASK<float>* running = Add(Tween(&b, 1.0f, 1.0f, 0.0f, 2), 0.0f);
    TTASK<float>* waiting2 = Add(Tween(&c, 1.0f, 1.0f, 3.0f, 3), 0.0f);
    ASSERT_EQ(waiting1->GetRefs(), 2u);

    CancelDelayedTasks(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), running);
    EXPECT_EQ(waiting1->GetRefs(), 1u);  // only the fixture's own reference is left
    EXPECT_EQ(waiting2->GetRefs(), 1u);
    EXPECT_EQ(running->GetRefs(), 2u);
}

// A task that stays as it was made and, as it goes, notes its id and whether its owner list was
// still in the middle of a removal: naming it, or holding an emptied entry.
class PROBE_TASK : public ATASK {
public:
    struct LOG {
        std::vector<int> gone;
        bool sawListMidRemoval = false;
    };

    PROBE_TASK(int id, bool leaves, CORE::TASK_LIST* list, LOG* log_) : ATASK(1.0f, 0.0f, nullptr, id, list), log(log_)
    {
        Finished = Waiting = leaves;
    }
    ~PROBE_TASK() override
    {
        log->gone.push_back(Id);
        for (const REF_PTR<ATASK>& entry : *pOwnerList)
            log->sawListMidRemoval |= !entry || entry.get() == this;
    }
    void Update(float, float) override {}
    void Finish() override {}

private:
    LOG* log;
};

// Every removal keeps the others in order and lets a task go only once the list is whole again.
// Tasks 2 and 4 are finished and waiting at once, so each removal takes the same ones.
TEST_F(TaskList, RemovalsKeepTheOrderAndReleaseOutsideTheList)
{
    const struct {
        const char* name;
        std::function<void(CORE::TASK_LIST&)> remove;
        std::vector<int> kept;
    } cases[] = {
        {"update", [](CORE::TASK_LIST& l) { UpdateTasks(l, 0.02f, 0.0f); }, {1, 3, 5}},
        {"cancel delayed", CancelDelayedTasks, {1, 3, 5}},
        {"release all", ReleaseTasks, {}},
    };
    for (const auto& c : cases) {
        PROBE_TASK::LOG log;
        for (int id = 1; id <= 5; ++id)
            list.emplace_back(new PROBE_TASK(id, id % 2 == 0, &list, &log));
        c.remove(list);
        std::vector<int> kept;
        for (const REF_PTR<ATASK>& task : list)
            kept.push_back(task->Id);
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(log.gone.size() + kept.size(), 5u) << c.name;
        EXPECT_FALSE(log.sawListMidRemoval) << c.name;
        ReleaseTasks(list);
    }
}

TEST_F(TaskList, TaskNeverStartedDoesNothing)
{
    float x = 2.0f;
    TTASK<float>* task = Tween(&x, 9.0f, 1.0f, 0.0f, 1);
    held.emplace_back(task);
    task->Update(0.02f, 5.0f);
    task->Finish();
    EXPECT_EQ(x, 2.0f);
    EXPECT_FALSE(changed);
}

// Value tasks of every kind ease each component; the expected values are worked out by hand for
// smooth easing at three quarters of the duration (s = 0.84375).
std::vector<float> Components(float v) { return {v}; }
std::vector<float> Components(const V3& v) { return {v.x, v.y, v.z}; }
std::vector<float> Components(const FRGBA& c) { return {c.r, c.g, c.b, c.a}; }
std::vector<float> Components(const TEXCOORD2D& t) { return {t.u, t.v}; }

template <class T>
void ExpectEasedPerComponent(T start, const T& end, const T& atThreeQuarters)
{
    CORE::TASK_LIST list;
    bool changed = false;
    T value = start;
    auto* task = new TTASK<T>(&value, end, 2.0f, 0.0f, &changed, 0, 1.0f, 1, &list);
    list.emplace_back(task);
    task->Start(0.0f);
    UpdateTasks(list, 0.02f, 1.5f);
    const std::vector<float> actual = Components(value), expected = Components(atThreeQuarters);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "component " << i;
    UpdateTasks(list, 0.02f, 2.0f);
    EXPECT_TRUE(value == end);
    EXPECT_TRUE(list.empty());
}

TEST(ValueTasks, EveryKindEasesPerComponent)
{
    ExpectEasedPerComponent(0.0f, 8.0f, 6.75f);
    ExpectEasedPerComponent(V3(0, 10, -4), V3(4, 6, 4), V3(3.375f, 6.625f, 2.75f));
    ExpectEasedPerComponent(FRGBA(0, 1, 0.5f, 0), FRGBA(1, 0, 0.5f, 1),
                            FRGBA(0.84375f, 0.15625f, 0.5f, 0.84375f));
    ExpectEasedPerComponent(TEXCOORD2D(0, 2), TEXCOORD2D(2, 0), TEXCOORD2D(1.6875f, 0.3125f));
}

} // namespace
