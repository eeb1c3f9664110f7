// GAME::NUMBER_NODE (type 13, "Number"): a text item showing a number between a prefix and a
// suffix, for counters and animated figures. SetNumberValue moves the value to a target over a
// time on a float task (id 21); the text follows every frame in which the value changed, or with
// a refresh interval at most once per interval while the task runs (and once more with the final
// value). The number is shown whole (truncated toward zero) or with a fixed count of decimals.
//
//   REF_PTR<GAME::NUMBER_NODE> count(new GAME::NUMBER_NODE("count", "Arial", "Regular", false, false,
//       24.0f, 0, 0, GAME::HALIGN_LEFT, GAME::VALIGN_TOP, white, 0, 0, owner, false, 0, 0, 0,
//       0.0f, 0.0f, 0));                    // value 0, following every change, whole numbers
//   count->SetAffixes(u"", u" visitors");
//   count->SetNumberValue(100.0f, 2.0f, 0.0f);
#pragma once

#include <string>

#include "Core/Tasks.h"
#include "SlideNodesLIB/Nodes/TextNode.h"

namespace GAME {

class NUMBER_NODE : public TEXT_NODE {
public:
    // The value task's id in the item's task list.
    static constexpr int TASK_ID_VALUE = 21;
    // Decimals beyond these are shown as the nearest count inside them.
    static constexpr int32_t MAX_DECIMALS = 20;

    // The text item's arguments, then the value, the refresh interval (seconds; below 1e-5 the
    // text follows every change) and the decimals. Single-line; the font's atlas gets the digits
    // and signs at once, so a changing number seldom makes the font rebuild its atlas. The text
    // stays empty until the creator sets the affixes or the value first changes.
    NUMBER_NODE(const std::string& name, const std::string& family, const std::string& style, bool optionA,
                bool optionB, float size, float width, float height, int32_t hAlign, int32_t vAlign,
                const float color[3], float letterSpacing, float lineSpacing, NODE_OWNER* owner, bool windowMode,
                float windowWidth, float windowHeight, float textOffset, float value, float refreshInterval,
                int32_t decimals);
    // A blank number "temp" in "Arial" "Regular" 30, for CreateInstance and CopyFrom.
    explicit NUMBER_NODE(NODE_OWNER* owner);
    ~NUMBER_NODE() override;

    // The text item's update (the value task writes there), then the text refreshed by the rules
    // of the refresh interval.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The text item's copy, then value, affixes, refresh interval and decimals; no task.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;

    // From the current value to `target` over `time` after `delay`, started at the application
    // time; it replaces a value task still running.
    void SetNumberValue(float target, float time, float delay);
    // Prefix, number and suffix into the item's text (laid out when it changed); false when the
    // text is refused (TEXT_NODE::SetText).
    bool UpdateText();
    // The prefix and suffix and the text they make with the value. Affixes whose text is refused
    // are not kept: false, the item as it was.
    bool SetAffixes(const std::u16string& prefix, const std::u16string& suffix);
    // The number as shown: whole (truncated) for 0 decimals, else rounded to the decimals
    // (clamped to 0 to MAX_DECIMALS). NaN shows as 0; whole numbers beyond the 32-bit range show
    // as its nearest end.
    static std::u16string FormatNumber(float value, int32_t decimals);

    float Value = 0.0f;
    float RefreshInterval = 0.0f;
    float RefreshTimer = 0.0f;
    int32_t Decimals = 0;
    std::u16string Prefix;
    std::u16string Suffix;
    bool bValueChanged = false;
    REF_PTR<CORE::TTASK<float>> HeldValueTask; // the running task when a refresh interval is set

private:
    bool RefreshesEveryChange() const;
    // With a refresh interval: the held task's state decides.
    void RefreshOnInterval(double step);
};

} // namespace GAME
