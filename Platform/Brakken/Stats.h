// `Stats` ("Brakken.Stats"): a creature's named stats and their regeneration.
//
// Stats are looked up by exact name; the first stat of a name wins. A looked-up stat is shared
// with the component, so a caller may keep it across calls and every change reaches the creature.
// One stat may be pinned (the one most recently pinned through this component); damage and health
// mirrors act on it without naming it.
//
// Regeneration runs in `Update` on the scaled frame delta: nothing regenerates at time scale 0,
// while the component is disabled, or before it has started.
//
// A copy instantiated from a template gets stats of its own. When the component wakes every
// stat's value is clamped into its range (scene data may set the bounds after the value).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Brakken/Stat.h"
#include "Platform/Core/Component.h"

namespace platform::brakken {

class Stats : public Behaviour {
    PLATFORM_OBJECT(Stats, Behaviour)
public:
    std::vector<std::shared_ptr<Stat>> stats;

    // The stat of that name, or null.
    std::shared_ptr<Stat> GetStat(std::string_view name) const;
    // Adds a stat (code set-up); null is ignored. Returns the stat.
    std::shared_ptr<Stat> AddStat(std::shared_ptr<Stat> stat);
    std::shared_ptr<Stat> AddStat(std::string name, float value, float minValue = 0.0f,
                                  float maxValue = 100.0f, float regenRate = 0.0f, bool regenerate = false);

    // Sets the value of the stat of that name; an unknown name changes nothing.
    void SetStatValue(const std::string& name, float value);

    // Pins the stat of that name; an unknown name leaves no stat pinned.
    void PinStat(const std::string& name);
    void UnpinStat() { pinned_.reset(); }
    // The pinned stat, or null.
    std::shared_ptr<Stat> PinnedStat() const { return pinned_; }

protected:
    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<Stat> pinned_;
};

}  // namespace platform::brakken
