// `LuaSandbox`: the one Lua 5.4 state of the dialogue package, with the limits that keep scene
// data's Lua from harming the game.
//
// The state holds two tables of game state: `Variable` (name -> boolean, number or string) and
// `Quest` (name -> { State = "active" ... }). C++ reads and writes them through the Lua C API by
// name; no Lua text is ever made from a name or a value.
//
// Conditions are Lua expressions ("Variable[\"WorldReady\"] == true"). Each text is compiled once
// (as `return (<text>)`, text mode only, never a binary chunk) and run under `lua_pcall` in a
// sandbox environment:
//   - no `os`, `io`, `load`, `loadstring`, `dofile`, `loadfile`, `require`, `package`, `debug`,
//     `collectgarbage`, `print`, `pcall`/`xpcall` (which could swallow the limits below),
//     `coroutine`, `setmetatable`/`getmetatable`, `rawset`/`rawget`, `string.dump`, `math.random`
//     (the game has one random stream of its own);
//   - `Variable`, `Quest`, the library tables and the environment itself are read-only: a
//     condition tests the state and never changes it;
//   - `string.rep` (also through the string metatable) refuses results beyond `kMaxStringRep`
//     bytes;
//   - at most `kInstructionLimit` VM instructions per evaluation (a count hook);
//   - the whole state may hold at most `memoryLimit` bytes (its allocator refuses more).
// A condition that does not compile, raises an error (any error value, tables included), runs out
// of instructions or memory, is false. Each failing text is logged once as a warning
// ("[Dialogue] Lua condition failed: ..."); later failures of the same text are silent.
//
// Lua errors never leave this class: every entry into Lua is a `lua_pcall`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/Dialogue/LuaValue.h"
#include "Platform/Dialogue/QuestState.h"

struct lua_State;
struct lua_Debug;

namespace platform::dialogue {

class LuaSandbox {
public:
    static constexpr size_t kDefaultMemoryLimit = 64u * 1024u * 1024u;
    static constexpr int64_t kInstructionLimit = 1'000'000;
    static constexpr size_t kMaxStringRep = 1u * 1024u * 1024u;
    static constexpr size_t kMaxConditionLength = 64u * 1024u;

    explicit LuaSandbox(size_t memoryLimit = kDefaultMemoryLimit);
    ~LuaSandbox();
    LuaSandbox(const LuaSandbox&) = delete;
    LuaSandbox& operator=(const LuaSandbox&) = delete;

    // False when the state could not be made (no memory); every operation then does nothing.
    bool ok() const { return L_ != nullptr; }

    // ---- variables (`Variable[name]`)
    LuaValue GetVariable(std::string_view name) const;
    // Nil removes the variable.
    void SetVariable(std::string_view name, const LuaValue& value);
    // Every variable holding a boolean, number or string, sorted by name (byte order).
    std::vector<std::pair<std::string, LuaValue>> Variables() const;
    void ClearVariables();

    // ---- quests (`Quest[name].State`)
    QuestState GetQuestState(std::string_view quest) const;
    void SetQuestState(std::string_view quest, QuestState state);
    // Every quest with a valid state, sorted by name.
    std::vector<std::pair<std::string, QuestState>> Quests() const;
    void ClearQuests();

    // ---- conditions
    // True when the expression's value is true in Lua's sense; false on any failure (see above).
    bool Evaluate(std::string_view condition);
    // How many failures were logged (one per distinct text).
    size_t reportedFailures() const { return reported_.size(); }

    // Bytes the state holds now.
    size_t memoryInUse() const { return memory_.used; }
    size_t memoryLimit() const { return memory_.limit; }

private:
    struct Memory {
        size_t used = 0;
        size_t limit = 0;
    };
    static void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize);
    static void CountHook(lua_State* L, lua_Debug* ar);

    bool Build();
    void Report(std::string_view condition, std::string_view why);
    // Runs `body(L)` under lua_pcall; false when it raised (the error is dropped).
    template <class F>
    bool Protected(F& body) const;
    // The string-keyed entries of a registry table that `convert(L, index)` accepts, by name.
    template <class V, class Convert>
    std::vector<std::pair<std::string, V>> SortedEntries(const void* tableKey, Convert convert) const;

    lua_State* L_ = nullptr;
    Memory memory_;
    int64_t instructions_ = 0;
    int cacheSize_ = 0;
    std::unordered_set<size_t> reported_;  // hashes of the texts already logged
};

}  // namespace platform::dialogue
