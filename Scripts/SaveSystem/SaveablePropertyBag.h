// `SaveablePropertyBag`: saves a designer-chosen list of properties as the texts "true" and
// "false" ({"values": [...]}, one per entry in list order): the enabled flag of a behaviour or
// renderer (`ComponentEnabled`; a collider reads "false" and is never written), or the gravity
// flag of a rigid body (`RigidbodyUseGravity`; any other target reads "false" and is never
// written). A restored value counts as true exactly when it is "true" in any letter case ("1" and
// "yes" are false). Lists of other lengths apply to their common leading part; the display fields
// (`targetType`, `current`) are refreshed after a restore and read by no operation.
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/Component.h"
#include "Scripts/SaveSystem/ISaveable.h"

class SaveablePropertyBag : public platform::Behaviour, public RPG::SaveSystem::ISaveable {
    PLATFORM_OBJECT(SaveablePropertyBag, platform::Behaviour)
public:
    enum class PropertyType { ComponentEnabled = 0, RigidbodyUseGravity = 1 };

    struct Entry {
        PLATFORM_RECORD(Entry)
        PropertyType type = PropertyType::ComponentEnabled;
        platform::Ref<platform::Component> target;
        std::string targetType;  // display: the target's type name without namespace, or "None"
        std::string current;     // display: the value as last read

        void RemapTargets(const platform::RefRemap& remap) { platform::RemapRefs(target, remap); }
    };
    struct State {
        PLATFORM_RECORD(State)
        std::vector<std::string> values;
    };

    std::vector<Entry> tracked;

    platform::Value CaptureState() override;
    bool RestoreState(const platform::Value& state) override;
    void RefreshDebug();

private:
    static std::string ReadValueAsString(const Entry& e);
    static void WriteValueFromString(const Entry& e, const std::string& value);
    static bool GetComponentEnabled(const platform::Component* c);
    static void SetComponentEnabled(platform::Component* c, bool enabled);
};
