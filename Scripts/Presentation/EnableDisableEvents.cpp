/*
 * Runs the event chain as two routines, the first starting the second. Their handles are kept so
 * that disabling can stop whichever is pending, and are emptied when a routine ends.
 */
#include "Scripts/Presentation/EnableDisableEvents.h"

#include <charconv>
#include <cmath>

#include "Platform/Core/Log.h"

using namespace platform;

namespace {
// The setting as a plain decimal number: "1", "0.25", "0.00001" (never an exponent).
std::string PlainDecimal(float v) {
    // Infinity and NaN have no decimal digits, so they take the general formatter.
    if (!std::isfinite(v)) return FormatFloat(v);
    // Room enough for any finite float: the largest has 39 digits, and the smallest need fewer
    // than 60 characters.
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}
}  // namespace

void EnableDisableEvents::OnEnable() {
    onEnableEvent.Invoke();
    // The raise may have switched this component off again.
    if (isActiveAndEnabled()) firstDelay = StartRoutine(FirstDelayRoutine());
}

void EnableDisableEvents::OnDisable() {
    // Handlers run before the pending delays are stopped.
    onDisableEvent.Invoke();
    if (firstDelay) StopRoutine(firstDelay);
    firstDelay = {};
    if (secondDelay) StopRoutine(secondDelay);
    secondDelay = {};
}

Routine EnableDisableEvents::FirstDelayRoutine() {
    co_await WaitSeconds(firstDelayTime);
    DelayEnableFirst();
    // A handler of the first event may have disabled the component. OnDisable has then already
    // run, and a second delay started now would escape it.
    if (isActiveAndEnabled()) secondDelay = StartRoutine(SecondDelayRoutine());
    firstDelay = {};
}

Routine EnableDisableEvents::SecondDelayRoutine() {
    co_await WaitSeconds(secondDelayTime);
    DelayEnableSecond();
    secondDelay = {};
}

void EnableDisableEvents::DelayEnableFirst() {
    // Logs the configured delay, not the time measured.
    Log::Info("First DelayEnable executed after: {0}", PlainDecimal(firstDelayTime));
    onFirstDelayEvent.Invoke();
}

void EnableDisableEvents::DelayEnableSecond() {
    Log::Info("Second DelayEnable executed after: {0}", PlainDecimal(secondDelayTime));
    onSecondDelayEvent.Invoke();
}

void EnableDisableEvents::Reflect(TypeBuilder<EnableDisableEvents>& b) {
    b.Field("firstDelayTime", &EnableDisableEvents::firstDelayTime)
        .Field("secondDelayTime", &EnableDisableEvents::secondDelayTime)
        .Field("onEnableEvent", &EnableDisableEvents::onEnableEvent)
        .Field("onDisableEvent", &EnableDisableEvents::onDisableEvent)
        .Field("onFirstDelayEvent", &EnableDisableEvents::onFirstDelayEvent)
        .Field("onSecondDelayEvent", &EnableDisableEvents::onSecondDelayEvent)
        .PrivateField("firstDelay", &EnableDisableEvents::firstDelay)
        .PrivateField("secondDelay", &EnableDisableEvents::secondDelay)
        .Method("DelayEnableFirst", &EnableDisableEvents::DelayEnableFirst)
        .Method("DelayEnableSecond", &EnableDisableEvents::DelayEnableSecond);
}

PLATFORM_REGISTER_TYPE(EnableDisableEvents, "EnableDisableEvents")
