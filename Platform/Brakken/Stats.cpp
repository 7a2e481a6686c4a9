/*
 * Finds stats by a linear scan and advances them once a frame. The list holds shared pointers and
 * may contain null entries, which each loop skips.
 */
#include "Platform/Brakken/Stats.h"

#include "Platform/Brakken/OwnedRecords.h"
#include "Platform/Time/Time.h"

namespace platform::brakken {

std::shared_ptr<Stat> Stats::GetStat(std::string_view name) const {
    for (const auto& s : stats)
        if (s && s->Name() == name) return s;
    return nullptr;
}

std::shared_ptr<Stat> Stats::AddStat(std::shared_ptr<Stat> stat) {
    // Names are not compared: a second "Health" is stored, but `GetStat` keeps returning the
    // first.
    if (stat) stats.push_back(stat);
    return stat;
}

std::shared_ptr<Stat> Stats::AddStat(std::string name, float value, float minValue, float maxValue,
                                     float regenRate, bool regenerate) {
    return AddStat(std::make_shared<Stat>(std::move(name), value, minValue, maxValue, regenRate, regenerate));
}

void Stats::SetStatValue(const std::string& name, float value) {
    if (auto s = GetStat(name)) s->SetValue(value);
}

void Stats::PinStat(const std::string& name) {
    // The pin shares ownership, so the stat stays pinned even after it is taken out of `stats`.
    pinned_ = GetStat(name);
}

void Stats::Awake() {
    // Writing a value back to itself runs the clamp: 150 with a maximum of 100 becomes 100.
    for (const auto& s : stats)
        if (s) s->SetValue(s->Value());
}

void Stats::Update() {
    float dt = Time::deltaTime();
    if (!(dt > 0.0f)) return;
    for (const auto& s : stats)
        if (s) s->Regenerate(dt);
}

void Stats::Reflect(TypeBuilder<Stats>& b) {
    OwnedRecordList(b, "stats", &Stats::stats);
    b.Method("SetStatValue", &Stats::SetStatValue)
        .Method("PinStat", &Stats::PinStat)
        .Method("UnpinStat", &Stats::UnpinStat);
}

PLATFORM_REGISTER_TYPE(Stats, "Brakken.Stats")

}  // namespace platform::brakken
