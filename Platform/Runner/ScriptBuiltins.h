// `ScriptBuiltins`: the runner's own script commands, added to `ScriptCommands` before any other:
//   the flow of time and input (wait, frames, key, click, pointer), members of objects and engine
//   services (call, set, print, expect field; ScriptMembers.h), the world's state (expect scene,
//   log, count), the dialogue package and the mixers (variable, quest, conversation, mixer forms),
//   finding one's way (ls, inspect, describe), and the session (if, status, help, restart, quit).
// `game --help` and `help` list every one with its usage.
#pragma once

namespace platform {

class ScriptBuiltins {
public:
    static void Register();

private:
    static void RegisterFlow();
    static void RegisterMembers();
    static void RegisterServices();
    static void RegisterDiscovery();
    static void RegisterSession();
};

}  // namespace platform
