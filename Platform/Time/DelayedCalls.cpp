/*
 * Keeps pending by-name calls in one list. Add stamps an entry with the current time and frame;
 * Run compares both, resolves the component's handle afresh and invokes the method. Cancelling
 * only flags an entry, and the end of Run erases it, so indexes hold while called methods cancel.
 */
#include "Platform/Time/DelayedCalls.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Log.h"

namespace platform {

void DelayedCalls::Run() {
    // Entries added by the methods called below land past this count and wait for a later pass.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.cancelled) continue;
        auto* c = static_cast<Component*>(Object::Resolve(e.component));
        if (!c) {
            e.cancelled = true;
            continue;
        }
        if (!c->life().CanReceive()) continue;  // marked: its teardown cancels it
        if (time_.frameCount <= e.beginFrame || time_.time - e.beginTime < e.delay) continue;
        std::string method = e.method;
        if (e.repeating) {
            // Advances from the due time, not the current time, so late frames cause no drift:
            // begun at 10 with delay 2 and rate 0.5, a call made at 12.1 is next due at 12.5.
            e.beginTime += e.delay;
            e.delay = e.rate;
            e.beginFrame = time_.frameCount;
        } else {
            // Flagged before the call, so IsInvoking inside the method no longer counts this
            // entry.
            e.cancelled = true;
        }
        const MethodInfo* m = c->GetType()->FindMethod(method, size_t{0});
        if (!m) {
            Log::Error("Invoke: {0} has no method {1}.", c->GetType()->name, method);
            continue;
        }
        // May add entries: `e` is not used after this.
        GuardedCall(c, method, [&] { m->invoke(c, {}, nullptr); });
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

void DelayedCalls::Add(Component* c, std::string_view method, double delay, double rate, bool repeating) {
    if (!c || c->life().IsGone()) return;
    if (!c->GetType()->FindMethod(method, size_t{0})) {
        Log::Error("Invoke: {0} has no method {1}.", c->GetType()->name, std::string(method));
        return;
    }
    Entry e;
    e.component = c->handle();
    e.method = std::string(method);
    e.beginTime = time_.time;
    e.delay = delay;
    e.rate = rate;
    e.repeating = repeating;
    e.beginFrame = time_.frameCount;
    entries_.push_back(std::move(e));
}

void DelayedCalls::Cancel(const Component* c, std::string_view method, bool all) {
    for (Entry& e : entries_)
        if (e.component == c->handle() && (all || e.method == method)) e.cancelled = true;
}

bool DelayedCalls::IsInvoking(const Component* c, std::string_view method, bool any) const {
    for (const Entry& e : entries_)
        if (!e.cancelled && e.component == c->handle() && (any || e.method == method)) return true;
    return false;
}

}  // namespace platform
