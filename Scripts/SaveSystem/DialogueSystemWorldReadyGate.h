// `DialogueSystemWorldReadyGate`: keeps dialogue triggers shut while a save is being applied. After
// every scene load it adds `luaGateExpression` (by default `Variable["WorldReady"] == true`) to the
// Lua conditions of every dialogue trigger of the loaded scenes, and it writes `IsWorldReady` to the
// Lua variable `luaGateVariable`: false from `BeginLoadBlock` until `EndLoadBlock`'s real-time delay
// has passed. A persistent singleton; the first gate that wakes is `Instance` for the rest of the run.
//
// Each `BeginLoadBlock` (and `SetWorldReady`) starts a new block generation, and a delayed reopen
// opens the gate only if no newer block began after its `EndLoadBlock`: a late reopen of an earlier
// load never opens the gate in the middle of a later one. Delays count real time, so the gate
// reopens while the game is paused. With `logDebug` off the gate logs nothing.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Time/Routine.h"

class DialogueSystemWorldReadyGate : public platform::Behaviour {
    PLATFORM_OBJECT(DialogueSystemWorldReadyGate, platform::Behaviour)
public:
    static DialogueSystemWorldReadyGate* Instance() { return instance_.get(); }

    std::string luaGateVariable = "WorldReady";
    std::string luaGateExpression = "Variable[\"WorldReady\"] == true";
    bool logDebug = false;

    bool IsWorldReady() const { return isWorldReady; }

    // Closes the gate at once.
    void BeginLoadBlock();
    // Opens the gate after `delaySeconds` of real time (at once for 0 or less).
    void EndLoadBlock(float delaySeconds);
    void SetWorldReady(bool ready);
    // Writes the gate's current value again; for callers that have just replaced the dialogue
    // state, which carries its own copy of the variable.
    void RefreshLuaVar() { ApplyLuaVar(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ApplyLuaVar();
    void InjectIntoAllTriggersInScene();
    void OnSceneLoaded(platform::Scene* scene, platform::LoadMode mode);
    platform::Routine ApplyLuaVarNextFrames();
    platform::Routine InjectNextFrame();
    platform::Routine EndAfterDelay(float delaySeconds, int generation);

    static inline platform::Ref<DialogueSystemWorldReadyGate> instance_;
    bool isWorldReady = true;
    bool _injectedThisScene = false;
    int blockGeneration = 0;
};
