// `Veltrane` ("Dialogue.Veltrane"): the package's quest-tracker display. It lists the titles of
// the active quests, one a line, in name order, in `trackerText` (when set) and in `TrackedText()`.
// It is shown and hidden through its object's active flag; while enabled it follows every quest
// change and every replaced state (a save applied).
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Dialogue/QuestState.h"

namespace platform {
class Text;
}

namespace platform::dialogue {

class Veltrane : public Behaviour {
    PLATFORM_OBJECT(Veltrane, Behaviour)
public:
    Ref<Text> trackerText;

    void UpdateTracker();
    const std::string& TrackedText() const { return tracked_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnQuestStateChanged(std::string quest, QuestState state);
    void OnStateReplaced();

    std::string tracked_;
    int questToken_ = 0;
    int replacedToken_ = 0;
};

}  // namespace platform::dialogue
