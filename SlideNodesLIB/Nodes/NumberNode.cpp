/*
 * Builds the number item: a text item whose text is the prefix, the formatted value and the
 * suffix. SetNumberValue places a float task on the item's task list that moves Value and raises
 * bValueChanged. Update runs the text item's update first, which advances the tasks, and then
 * refreshes the text. It does this either in every frame with a change or, with a refresh
 * interval, through the held task and a timer. UpdateText is the single path to the shown text,
 * and it goes through TEXT_NODE::SetText.
 */
#include "SlideNodesLIB/Nodes/NumberNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/TruncateToInt.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {
namespace {

// What a changing number is made of, rendered into the atlas before it is first shown.
const std::u16string kNumberGlyphs = u"0123456789,.+-";

// int() of the value: truncated toward zero, the 32-bit ends for values beyond them.
int32_t WholeNumber(float value)
{
    int32_t whole = 0;
    // A false result means the value lies outside the 32-bit range: 3e9 gives 2147483647, while
    // -7.9 truncates to -7.
    if (TruncateToInt(double(value), whole))
        return whole;
    return value < 0.0f ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

} // namespace

NUMBER_NODE::NUMBER_NODE(const std::string& name, const std::string& family, const std::string& style, bool optionA,
                         bool optionB, float size, float width, float height, int32_t hAlign, int32_t vAlign,
                         const float color[3], float letterSpacing, float lineSpacing, NODE_OWNER* owner,
                         bool windowMode, float windowWidth, float windowHeight, float textOffset, float value,
                         float refreshInterval, int32_t decimals)
    : TEXT_NODE(name, family, style, optionA, optionB, size, width, height, hAlign, vAlign, color, letterSpacing,
                lineSpacing, owner, windowMode, windowWidth, windowHeight, textOffset, NODE_TYPE_NUMBER, true),
      Value(value), RefreshInterval(refreshInterval), Decimals(decimals)
{
    // Number text is kept to one line before the font is set.
    TextLayout.bMultiLine = false;
    SetFont(family, style, size, optionA, optionB);
    // The atlas is built only when SetFont produced a font; otherwise the glyphs are left for
    // later.
    if (Font)
        Font->BuildAtlas(kNumberGlyphs);
}

NUMBER_NODE::NUMBER_NODE(NODE_OWNER* owner) : TEXT_NODE(owner, NODE_TYPE_NUMBER) {}

NUMBER_NODE::~NUMBER_NODE() = default;

// --- Value and text ---------------------------------------------------------------------------------

void NUMBER_NODE::SetNumberValue(float target, float time, float delay)
{
    // The task writes straight into Value and raises bValueChanged, which Update and
    // RefreshOnInterval read and clear.
    REF_PTR<CORE::TTASK<float>> task(
        new CORE::TTASK<float>(&Value, target, time, delay, &bValueChanged, 0, 1.0f, TASK_ID_VALUE, &Tasks));
    // With no refresh interval the held task is cleared, so RefreshOnInterval never runs for this
    // item.
    HeldValueTask.reset(RefreshesEveryChange() ? nullptr : task.get());
    Tasks.emplace_back(task);
    // The task starts at the owner's animation time, so the delay counts from now.
    task->Start(float(pOwner->GetAnimationTime()));
}

std::u16string NUMBER_NODE::FormatNumber(float value, int32_t decimals)
{
    // NaN would otherwise reach the formatter, so it is shown as 0.
    if (std::isnan(value))
        value = 0.0f;
    // Negative decimals count as 0 as well, so -2 shows a truncated whole number.
    if (decimals <= 0)
        return STRING::FormatWide(u"%d", WholeNumber(value));
    // "%.<decimals>f", the count written in digits by us: nothing from outside reaches the format.
    const int32_t digits = std::min(decimals, MAX_DECIMALS);
    std::u16string format = u"%.";
    if (digits >= 10)
        format += char16_t(u'0' + digits / 10);
    format += char16_t(u'0' + digits % 10);
    format += u'f';
    return STRING::FormatWide(format.c_str(), double(value));
}

bool NUMBER_NODE::UpdateText()
{
    return SetText(Prefix + FormatNumber(Value, Decimals) + Suffix);
}

bool NUMBER_NODE::SetAffixes(const std::u16string& prefix, const std::u16string& suffix)
{
    // The old affixes are moved aside first so they can be put back if SetText refuses the new
    // text.
    std::u16string previousPrefix = std::move(Prefix), previousSuffix = std::move(Suffix);
    Prefix = prefix;
    Suffix = suffix;
    if (UpdateText())
        return true;
    Prefix = std::move(previousPrefix);
    Suffix = std::move(previousSuffix);
    return false;
}

bool NUMBER_NODE::RefreshesEveryChange() const
{
    // A refresh interval of 0, or any interval below EPSILON, means the text follows every change.
    return RefreshInterval < NODE::EPSILON;
}

// --- Frame ------------------------------------------------------------------------------------------

void NUMBER_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    // A frozen item skips the update, so bValueChanged stays set until it thaws.
    if (bFrozen)
        return;
    TEXT_NODE::Update(parentWorld, step, time);
    if (RefreshesEveryChange()) {
        if (bValueChanged) {
            UpdateText();
            bValueChanged = false;
        }
    } else if (HeldValueTask) {
        RefreshOnInterval(step);
    }
}

void NUMBER_NODE::RefreshOnInterval(double step)
{
    const CORE::TTASK<float>& task = *HeldValueTask;
    // With no refresh in the finished case, the last step of the value would never be shown
    // between intervals.
    if (!task.Running) {
        // Still waiting for its delay: nothing yet. Finished: the final value, once.
        if (task.Finished) {
            HeldValueTask.reset();
            UpdateText();
        }
        return;
    }
    // Example: an interval of 0.5 with steps of 0.2 refreshes at the third step, when the timer
    // reaches 0.6, and the extra 0.1 is dropped by the reset.
    RefreshTimer += float(step);
    if (RefreshTimer >= RefreshInterval) {
        RefreshTimer = 0.0f;
        // A running task that did not move Value in the interval gives no text rebuild.
        if (bValueChanged) {
            UpdateText();
            bValueChanged = false;
        }
    }
}

// --- Life cycle -------------------------------------------------------------------------------------

void NUMBER_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    TEXT_NODE::CopyFrom(source, newParent, newName, copySlideName);
    // CopyFrom relies on the source being a number item, and the assertion fails on any other
    // class.
    auto* number = dynamic_cast<NUMBER_NODE*>(source);
    CORE_ASSERT(number);
    Value = number->Value;
    Prefix = number->Prefix;
    Suffix = number->Suffix;
    RefreshInterval = number->RefreshInterval;
    Decimals = number->Decimals;
}

void NUMBER_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    // This is a blank number item; the caller fills it through CopyFrom.
    out.reset(new NUMBER_NODE(pOwner));
}

void NUMBER_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitNumber(this);
}

} // namespace GAME
