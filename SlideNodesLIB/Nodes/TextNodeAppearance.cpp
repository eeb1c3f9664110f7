// GAME::TEXT_NODE: the appearance animation. Each glyph quad fades from transparent to opaque in
// a time slot of its own, in reading order or with the slots dealt at random. A float task per
// quad (ids 10000 + i in the item's task list) drives the alpha of the quad's record; the item's
// frame step writes the changed alphas into the vertex colours and the next Update makes the
// glyph buffer again, so a value reaches the screen two frames after its task wrote it.
//
// The records belong to the last preparation, not to the layout: a relayout writes the vertex
// colours afresh (opaque) and the records go on writing only to quads that still exist.
#include <algorithm>
#include <numeric>

#include "Core/Geometry/Color.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/TextNode.h"

namespace GAME {
namespace {

bool IsAppearanceTask(const CORE::ATASK& task)
{
    return task.Id >= APPEARANCE_TASK_ID;
}

uint32_t GlyphColor(const float color[3], float alpha)
{
    return PackColorARGB(FRGBA(color[0], color[1], color[2], alpha));
}

} // namespace

void TEXT_NODE::TextAppearanceInit(int32_t mode, float totalTime)
{
    // The running tasks write into the records about to be replaced.
    RemoveAppearanceTasks();
    AppearanceMode = mode;
    bAppearanceRunning = false;
    TEXT_LAYOUT& layout = TextLayout;
    const size_t quads = layout.QuadCount();
    TimePerGlyph = quads > 0 ? totalTime / float(quads) : 0.0f;
    for (size_t quad = 0; quad < quads; ++quad)
        layout.SetQuadColor(quad, GlyphColor(layout.Color, 0.0f));
    if (mode == APPEARANCE_RANDOM)
        AppearanceRandom = CORE::ORIGINAL_RAND(uint32_t(quads * TEXT_LAYOUT::kVerticesPerGlyph));
    AppearanceGlyphs.resize(quads);
    for (size_t i = 0; i < quads; ++i) {
        APPEARANCE_GLYPH& record = AppearanceGlyphs[i];
        record.Alpha = 0.0f;
        std::copy(layout.Color, layout.Color + 3, record.Color);
        record.GlyphIndex = int32_t(i);
    }
    RefillGlyphBuffer();
}

void TEXT_NODE::TextAppearanceStart(float delay)
{
    const size_t count = AppearanceGlyphs.size();
    std::vector<size_t> slots(count);
    std::iota(slots.begin(), slots.end(), size_t(0));
    if (AppearanceMode == APPEARANCE_RANDOM) {
        // The forward shuffle: element i changes places with one drawn from 0 to i.
        for (size_t i = 1; i < count; ++i)
            std::swap(slots[i], slots[AppearanceRandom.Next() % (i + 1)]);
    }
    if (AppearanceMode == APPEARANCE_IN_ORDER || AppearanceMode == APPEARANCE_RANDOM) {
        const float now = float(pOwner->GetAnimationTime());
        for (size_t i = 0; i < count; ++i) {
            APPEARANCE_GLYPH& record = AppearanceGlyphs[i];
            auto* task =
                new CORE::TTASK<float>(&record.Alpha, 1.0f, TimePerGlyph, float(slots[i]) * TimePerGlyph + delay,
                                       &record.bChanged, 0, 1.0f, APPEARANCE_TASK_ID + int(i), &Tasks);
            Tasks.emplace_back(task);
            task->JoinIndex(record.Tasks);
            task->Start(now);
        }
    }
    bAppearanceRunning = true;
}

void TEXT_NODE::TextAppearanceStop()
{
    RemoveAppearanceTasks();
    bAppearanceRunning = false;
    TEXT_LAYOUT& layout = TextLayout;
    for (size_t quad = 0; quad < layout.QuadCount(); ++quad)
        layout.SetQuadColor(quad, GlyphColor(layout.Color, 1.0f));
    RefillGlyphBuffer();
}

void TEXT_NODE::StepAppearance()
{
    if (!bAppearanceRunning)
        return;
    for (APPEARANCE_GLYPH& record : AppearanceGlyphs) {
        if (!record.bChanged)
            continue;
        TextLayout.SetQuadColor(size_t(record.GlyphIndex), GlyphColor(record.Color, record.Alpha));
        bBuffersDirty = true;
        record.bChanged = false;
    }
    if (std::none_of(Tasks.begin(), Tasks.end(),
                     [](const REF_PTR<CORE::ATASK>& task) { return IsAppearanceTask(*task); }))
        bAppearanceRunning = false;
}

// The item's other tasks keep their order.
void TEXT_NODE::RemoveAppearanceTasks()
{
    RemoveTasksWhere(Tasks, IsAppearanceTask);
    // The removed tasks have left the records already, unless something else still holds one:
    // that one must not name a record about to change or go.
    for (APPEARANCE_GLYPH& record : AppearanceGlyphs)
        DetachTaskIndex(record.Tasks);
}

} // namespace GAME
