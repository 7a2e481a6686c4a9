/*
 * Controls dialogue triggers through a Lua variable that an added condition tests. Each scene load
 * starts a routine that adds the condition to the triggers and, a frame later, writes the
 * variable. The load-block methods change `isWorldReady` and write it at once, except for a
 * delayed reopen, which waits in a routine. `blockGeneration` links the two sides: the waiting
 * routine compares the number it was given with the current one before it opens anything.
 */
#include "Scripts/SaveSystem/DialogueSystemWorldReadyGate.h"

#include <algorithm>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Dialogue/DialogueTrigger.h"
#include "Platform/Time/Time.h"

using namespace platform;

void DialogueSystemWorldReadyGate::Awake() {
    // A second gate destroys its object and returns before it subscribes, so it never handles
    // scene loads.
    if (instance_ && instance_ != this) {
        world()->Destroy(sceneObject());
        return;
    }
    instance_ = this;
    world()->KeepAlive(sceneObject());
    SceneManager::sceneLoaded().Add(this, &DialogueSystemWorldReadyGate::OnSceneLoaded);
}

void DialogueSystemWorldReadyGate::OnDestroy() {
    SceneManager::sceneLoaded().Remove(this, &DialogueSystemWorldReadyGate::OnSceneLoaded);
}

void DialogueSystemWorldReadyGate::Start() {
    StartRoutine(ApplyLuaVarNextFrames());
}

// Writes the starting value without depending on a scene load event; it adds no conditions.
Routine DialogueSystemWorldReadyGate::ApplyLuaVarNextFrames() {
    co_await NextFrame();
    co_await NextFrame();
    ApplyLuaVar();
}

void DialogueSystemWorldReadyGate::OnSceneLoaded(Scene* /*scene*/, LoadMode /*mode*/) {
    // Cleared for each load so that the new scene's triggers are processed. If two scenes load in
    // one frame, two routines start, but the first one to run handles all triggers and the second
    // finds the flag set.
    _injectedThisScene = false;
    StartRoutine(InjectNextFrame());
}

Routine DialogueSystemWorldReadyGate::InjectNextFrame() {
    co_await NextFrame();
    InjectIntoAllTriggersInScene();
    co_await NextFrame();
    ApplyLuaVar();
}

void DialogueSystemWorldReadyGate::InjectIntoAllTriggersInScene() {
    if (_injectedThisScene) return;
    _injectedThisScene = true;
    int injected = 0;
    int found = 0;
    if (dialogue::DialogueSystem* ds = dialogue::DialogueSystem::Instance()) {
        std::vector<dialogue::DialogueTrigger*> triggers = ds->FindAllTriggers();
        found = static_cast<int>(triggers.size());
        for (dialogue::DialogueTrigger* trigger : triggers) {
            if (!trigger) continue;
            std::vector<std::string>& list = trigger->EnsureCondition().luaConditions;
            // A trigger that outlives a scene load is met again here; comparing the exact text
            // keeps the condition from being added twice.
            if (std::find(list.begin(), list.end(), luaGateExpression) != list.end()) continue;
            std::vector<std::string> gated = list;
            gated.push_back(luaGateExpression);
            list = std::move(gated);
            ++injected;
        }
    }
    if (logDebug)
        Log::Info("[DS Gate] Injected into {0}/{1} triggers in scene '{2}'.", injected, found,
                  SceneManager::ActiveSceneName());
}

void DialogueSystemWorldReadyGate::ApplyLuaVar() {
    // Reads `isWorldReady` at the moment of writing, so a routine that waited some frames writes
    // the present value, not the one from when it started.
    dialogue::DialogueManager::SetVariable(luaGateVariable, dialogue::LuaValue(isWorldReady));
    if (logDebug) Log::Info("[DS Gate] {0} = {1}", luaGateVariable, isWorldReady);
}

void DialogueSystemWorldReadyGate::BeginLoadBlock() {
    // Makes any reopen that is still waiting out of date.
    ++blockGeneration;
    isWorldReady = false;
    ApplyLuaVar();
}

void DialogueSystemWorldReadyGate::SetWorldReady(bool ready) {
    // Raised here too, so a pending reopen cannot overturn a gate just set to false.
    ++blockGeneration;
    isWorldReady = ready;
    ApplyLuaVar();
}

void DialogueSystemWorldReadyGate::EndLoadBlock(float delaySeconds) {
    if (delaySeconds <= 0.0f) {
        isWorldReady = true;
        ApplyLuaVar();
        return;
    }
    // The generation is copied now, at the call, and is not raised: the reopen belongs to the
    // block that is current at this moment.
    StartRoutine(EndAfterDelay(delaySeconds, blockGeneration));
}

// Example: a reopen starts with generation 3 and a delay of 0.5 s. If `BeginLoadBlock` runs during
// the wait, the counter becomes 4, and the routine ends without touching the gate. If nothing
// intervenes, 3 equals 3 and the gate opens.
Routine DialogueSystemWorldReadyGate::EndAfterDelay(float delaySeconds, int generation) {
    float elapsed = 0.0f;
    while (elapsed < delaySeconds) {
        // Unscaled time still advances at time scale 0; scaled time would keep a paused game
        // waiting here forever.
        elapsed += Time::unscaledDeltaTime();
        co_await NextFrame();
    }
    if (generation != blockGeneration) co_return;
    isWorldReady = true;
    ApplyLuaVar();
}

void DialogueSystemWorldReadyGate::Reflect(TypeBuilder<DialogueSystemWorldReadyGate>& b) {
    b.StaticProperty(
         "Instance", +[] { return instance_; })
        .Field("luaGateVariable", &DialogueSystemWorldReadyGate::luaGateVariable)
        .Field("luaGateExpression", &DialogueSystemWorldReadyGate::luaGateExpression)
        .Field("logDebug", &DialogueSystemWorldReadyGate::logDebug)
        .PrivateField("isWorldReady", &DialogueSystemWorldReadyGate::isWorldReady)
        .PrivateField("_injectedThisScene", &DialogueSystemWorldReadyGate::_injectedThisScene)
        .PrivateField("blockGeneration", &DialogueSystemWorldReadyGate::blockGeneration)
        .Property("IsWorldReady", &DialogueSystemWorldReadyGate::IsWorldReady)
        .Method("BeginLoadBlock", &DialogueSystemWorldReadyGate::BeginLoadBlock)
        .Method("EndLoadBlock", &DialogueSystemWorldReadyGate::EndLoadBlock)
        .Method("SetWorldReady", &DialogueSystemWorldReadyGate::SetWorldReady);
}

PLATFORM_REGISTER_TYPE(DialogueSystemWorldReadyGate, "DialogueSystemWorldReadyGate")
