// `SaveableComponentEnabled`: saves the enabled flags of a designer-chosen list of components
// (behaviours, renderers, colliders) as {"enabled": [...]}, one flag per entry in list order. An
// entry whose component is unset, destroyed or of another kind (a rigid body, a transform) is
// captured as false and never changed, so later entries keep their positions. A restore applies
// the common leading part of the saved list and the designer's list, then refreshes the display
// fields (`type`, `current`), which no operation reads.
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/Component.h"
#include "Scripts/SaveSystem/ISaveable.h"

class SaveableComponentEnabled : public platform::Behaviour, public RPG::SaveSystem::ISaveable {
    PLATFORM_OBJECT(SaveableComponentEnabled, platform::Behaviour)
public:
    struct Entry {
        PLATFORM_RECORD(Entry)
        platform::Ref<platform::Component> component;
        std::string type;      // display: the component's type name without namespace, or "None"
        bool current = false;  // display: its flag as last read

        void RemapTargets(const platform::RefRemap& remap) { platform::RemapRefs(component, remap); }
    };
    struct State {
        PLATFORM_RECORD(State)
        std::vector<bool> enabled;
    };

    std::vector<Entry> tracked;

    platform::Value CaptureState() override;
    bool RestoreState(const platform::Value& state) override;
    void RefreshDebug();

    // The enabled flag of a behaviour, renderer or collider; false for anything else or none.
    static bool GetEnabled(const platform::Component* c);
    // Sets it for those kinds; anything else (or none) is left alone.
    static void SetEnabled(platform::Component* c, bool enabled);
};
