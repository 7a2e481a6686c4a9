/*
 * Keeps variables and quest states as tables in a Lua state and evaluates condition texts against
 * them. The constructor creates the state and `Build` fills its registry with the two tables, a
 * cache of compiled conditions and the read-only environment they run in. Getters, setters and
 * listings reach the tables through `Protected`, so a Lua error comes back as a result instead of
 * ending the process. `Evaluate` compiles or finds a condition, runs it under an instruction count
 * and turns failures into false plus a warning. Each allocation counts against one memory limit.
 */
#include "Platform/Dialogue/LuaSandbox.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/Core/Log.h"

namespace platform::dialogue {

namespace {

// Registry keys (their addresses).
char kVariableKey;
char kQuestKey;
// Holds the environment table that the bootstrap returns.
char kEnvKey;
// Holds the cache table, from condition text to compiled function.
char kCacheKey;

// The count hook runs once per this many Lua instructions, so the limit is checked in steps of
// 1000 and not at the exact instruction.
constexpr int kHookStep = 1000;
constexpr int kMaxCachedConditions = 1024;
constexpr size_t kMaxReportedText = 200;

// Builds the read-only environment that conditions run in. Fixed text: names and values never
// reach it. Arguments: the Variable table and the Quest table.
constexpr const char* kBootstrap = R"lua(
local Variable, Quest = ...
local setmetatable, error, next, type, pairs = setmetatable, error, next, type, pairs
local function refuse() error("conditions cannot change the game state", 2) end
local function readonly(t)
  return setmetatable({}, { __index = t, __newindex = refuse, __metatable = false,
    __pairs = function() return next, t, nil end, __len = function() return #t end })
end
local function copy(t, leaveOut)
  local c = {}
  for k, v in pairs(t) do
    if not (leaveOut and leaveOut[k]) then c[k] = v end
  end
  return readonly(c)
end
local quests = setmetatable({}, {
  __index = function(_, k)
    local q = Quest[k]
    if type(q) == "table" then return readonly(q) end
    return q
  end,
  __newindex = refuse, __metatable = false,
  __pairs = function()
    return function(_, k)
      local nk, nv = next(Quest, k)
      if type(nv) == "table" then nv = readonly(nv) end
      return nk, nv
    end, nil, nil
  end })
return readonly({
  Variable = readonly(Variable), Quest = quests,
  string = copy(string), table = copy(table), utf8 = copy(utf8),
  math = copy(math, { random = true, randomseed = true }),
  assert = assert, error = error, ipairs = ipairs, next = next, pairs = pairs, select = select,
  tonumber = tonumber, tostring = tostring, type = type, rawequal = rawequal, rawlen = rawlen,
  _VERSION = _VERSION })
)lua";

// Replaces `string.rep` and works out the result's size before building anything. For "ab", 3 and
// ",", `unit` is 3 and the size is 3 * 3 - 1 = 8 bytes, the length of "ab,ab,ab".
int BoundedRep(lua_State* L) {
    size_t len = 0, sepLen = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer n = luaL_checkinteger(L, 2);
    const char* sep = luaL_optlstring(L, 3, "", &sepLen);
    if (n <= 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    const size_t limit = LuaSandbox::kMaxStringRep;
    const auto count = static_cast<unsigned long long>(n);
    const unsigned long long unit = static_cast<unsigned long long>(len) + sepLen;
    // Testing `count` against the limit first keeps the product from overflowing for a huge count.
    // A `unit` of 0 gives an empty result whatever the count.
    if (unit != 0 && (count > limit || unit * count - sepLen > limit))
        return luaL_error(L, "string.rep result larger than %d bytes", static_cast<int>(limit));
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (lua_Integer i = 0; i < n; ++i) {
        luaL_addlstring(&b, s, len);
        if (i + 1 < n && sepLen) luaL_addlstring(&b, sep, sepLen);
    }
    luaL_pushresult(&b);
    return 1;
}

// The extra space in front of a Lua state holds the owning sandbox's pointer. The constructor
// writes it before any Lua runs, and the static hook has no other way to its object.
LuaSandbox* SelfOf(lua_State* L) {
    return *static_cast<LuaSandbox**>(lua_getextraspace(L));
}

std::string ErrorText(lua_State* L, int rc) {
    if (rc == LUA_ERRMEM) return "not enough memory (the state's limit was reached)";
    // Checks for a real string because `lua_tolstring` would convert a number in place. A
    // condition calling `error({})` therefore yields "error object is a table value".
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        return std::string(s, n);
    }
    return std::string("error object is a ") + lua_typename(L, lua_type(L, -1)) + " value";
}

// Keeps Lua's two number kinds apart: 3 becomes an integer and 3.0 a number. Tables, functions and
// other kinds have no `LuaValue` form and come back as nil.
LuaValue ToValue(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return LuaValue(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER:
            if (lua_isinteger(L, index)) return LuaValue(static_cast<int64_t>(lua_tointeger(L, index)));
            return LuaValue(static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, index, &n);
            return LuaValue(std::string(s, n));
        }
        default:
            return LuaValue();
    }
}

// Pushes exactly one value for each kind, which callers rely on when they address the table below
// it by a fixed negative index.
void PushValue(lua_State* L, const LuaValue& v) {
    switch (v.kind()) {
        case LuaValue::Kind::Nil:
            lua_pushnil(L);
            break;
        case LuaValue::Kind::Boolean:
            lua_pushboolean(L, v.AsBool() ? 1 : 0);
            break;
        case LuaValue::Kind::Integer:
            lua_pushinteger(L, static_cast<lua_Integer>(v.AsInteger()));
            break;
        case LuaValue::Kind::Number:
            lua_pushnumber(L, static_cast<lua_Number>(v.AsNumber()));
            break;
        case LuaValue::Kind::String:
            lua_pushlstring(L, v.AsString().data(), v.AsString().size());
            break;
    }
}

void PushName(lua_State* L, std::string_view name) {
    lua_pushlstring(L, name.data(), name.size());
}

// Removes every entry of a registry table in place (the sandbox's proxies keep pointing at it).
void ClearTable(lua_State* L, void* key) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, key);
    int table = lua_gettop(L);
    lua_newtable(L);
    int scratch = lua_gettop(L);
    lua_Integer count = 0;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        // Drops the value and stores a copy of the key; the key itself must stay on top for the
        // next `lua_next`. Removal waits for the second loop, so the table does not change while
        // it is walked.
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawseti(L, scratch, ++count);
    }
    for (lua_Integer i = 1; i <= count; ++i) {
        lua_rawgeti(L, scratch, i);
        lua_pushnil(L);
        lua_rawset(L, table);
    }
    lua_settop(L, table - 1);
}

std::optional<QuestState> StateOfQuestEntry(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) return std::nullopt;
    lua_pushliteral(L, "State");
    // Pushing "State" moved everything down by one, so a relative index needs correcting: -1
    // becomes -2. An absolute index stays as it is.
    lua_rawget(L, index < 0 ? index - 1 : index);
    std::optional<QuestState> state;
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        state = ParseQuestState(std::string_view(s, n));
    }
    lua_pop(L, 1);
    return state;
}

}  // namespace

template <class F>
bool LuaSandbox::Protected(F& body) const {
    if (!L_) return false;
    // A lambda without captures can serve as a C function, so the body travels as a light userdata
    // pointer. It stays valid because `lua_pcall` returns before the caller's `body` goes away.
    lua_CFunction trampoline = [](lua_State* L) -> int {
        F* f = static_cast<F*>(lua_touserdata(L, 1));
        // The body starts with an empty stack and returns nothing to Lua; its results leave
        // through its captured variables.
        lua_settop(L, 0);
        (*f)(L);
        return 0;
    };
    int top = lua_gettop(L_);
    lua_pushcfunction(L_, trampoline);
    lua_pushlightuserdata(L_, &body);
    int rc = lua_pcall(L_, 1, 0, 0);
    // Drops the error object too, so a caller that wants its text must copy it inside the body.
    lua_settop(L_, top);
    return rc == LUA_OK;
}

template <class V, class Convert>
std::vector<std::pair<std::string, V>> LuaSandbox::SortedEntries(const void* tableKey,
                                                                 Convert convert) const {
    std::vector<std::pair<std::string, V>> out;
    auto body = [&](lua_State* L) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, tableKey);
        int table = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            // Only string keys are listed. The check also guards the walk: `lua_tolstring` would
            // turn a number key into a string in place and confuse `lua_next`.
            if (lua_type(L, -2) == LUA_TSTRING) {
                if (std::optional<V> v = convert(L, lua_gettop(L))) {
                    size_t n = 0;
                    const char* k = lua_tolstring(L, -2, &n);
                    out.emplace_back(std::string(k, n), std::move(*v));
                }
            }
            lua_pop(L, 1);
        }
    };
    Protected(body);
    // Lua's table order is unspecified; sorting by name makes the listing the same for equal
    // contents.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

void* LuaSandbox::Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* m = static_cast<Memory*>(ud);
    // For a new block Lua passes a type code in `osize` and not a size, so it counts as 0 when
    // `ptr` is null.
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        m->used -= old;
        return nullptr;
    }
    // Only growth is checked, so shrinking is never refused for the limit. With 90 of 100 bytes
    // used, growing a block from 10 to 25 needs 15 more and is refused. The first comparison keeps
    // the sum in the second from overflowing.
    if (nsize > old && (nsize - old > m->limit || m->used + (nsize - old) > m->limit)) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (!p) return nullptr;
    m->used = m->used - old + nsize;
    return p;
}

// Adds one step per call and raises a Lua error once the total passes the limit, which ends the
// `lua_pcall` in `Evaluate`. Time spent inside a C function is not counted.
void LuaSandbox::CountHook(lua_State* L, lua_Debug* /*ar*/) {
    LuaSandbox* self = SelfOf(L);
    self->instructions_ += kHookStep;
    if (self->instructions_ > kInstructionLimit)
        luaL_error(L, "instruction limit of %d reached", static_cast<int>(kInstructionLimit));
}

LuaSandbox::LuaSandbox(size_t memoryLimit) {
    memory_.limit = memoryLimit;
    // The state keeps the address of `memory_`, and its extra space keeps `this`, so the sandbox
    // must stay at one address while the state lives.
    L_ = lua_newstate(&LuaSandbox::Allocate, &memory_);
    if (!L_) {
        Log::Error("[Dialogue] The Lua state could not be created.");
        return;
    }
    *static_cast<LuaSandbox**>(lua_getextraspace(L_)) = this;
    if (!Build()) {
        Log::Error("[Dialogue] The Lua state could not be set up.");
        lua_close(L_);
        L_ = nullptr;
    }
}

LuaSandbox::~LuaSandbox() {
    // Closing frees every block through `Allocate`, which still needs `memory_`; members are
    // destroyed only after this body.
    if (L_) lua_close(L_);
}

// The order matters: the string library is changed before the bootstrap copies it, and the tables
// exist before the bootstrap wraps them. The globals go last, because the bootstrap itself needs
// `setmetatable`.
bool LuaSandbox::Build() {
    std::string failure;
    auto body = [&failure](lua_State* L) {
        // Only the libraries conditions may use; os, io, package, debug and coroutine are never opened.
        luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
        luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
        luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
        luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
        luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
        // Each `luaL_requiref` leaves its module on the stack; the globals keep them reachable.
        lua_settop(L, 0);
        // The string table is also every string's metatable index, so it is changed in place:
        // a bounded rep; no dump; no pattern matching, which runs in C beyond the instruction
        // limit and can backtrack for hours.
        lua_getglobal(L, LUA_STRLIBNAME);
        lua_pushcfunction(L, BoundedRep);
        lua_setfield(L, -2, "rep");
        for (const char* name : {"dump", "find", "match", "gmatch", "gsub"}) {
            lua_pushnil(L);
            lua_setfield(L, -2, name);
        }
        lua_pop(L, 1);

        lua_newtable(L);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kVariableKey);
        lua_newtable(L);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kQuestKey);
        lua_newtable(L);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kCacheKey);

        if (luaL_loadbufferx(L, kBootstrap, std::char_traits<char>::length(kBootstrap), "=bootstrap", "t") !=
            LUA_OK) {
            // Copied out here because `Protected` clears the stack before the caller could read
            // the message.
            failure = lua_tostring(L, -1);
            return;
        }
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kVariableKey);
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kQuestKey);
        lua_call(L, 2, 1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kEnvKey);

        // Nothing outside the sandbox environment runs Lua, but leave nothing risky lying about.
        for (const char* name :
             {"load", "loadstring", "dofile", "loadfile", "require", "collectgarbage", "print", "pcall",
              "xpcall", "setmetatable", "getmetatable", "rawset", "rawget"}) {
            lua_pushnil(L);
            lua_setglobal(L, name);
        }
    };
    bool ok = Protected(body);
    if (!failure.empty()) Log::Error("[Dialogue] Lua bootstrap failed: {0}", failure);
    return ok && failure.empty();
}

LuaValue LuaSandbox::GetVariable(std::string_view name) const {
    LuaValue out;
    auto body = [&](lua_State* L) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kVariableKey);
        PushName(L, name);
        // Raw access reads the real table, not the read-only proxy that conditions see. A name
        // without a value gives nil, as does a failed call.
        lua_rawget(L, -2);
        out = ToValue(L, -1);
    };
    Protected(body);
    return out;
}

void LuaSandbox::SetVariable(std::string_view name, const LuaValue& value) {
    auto body = [&](lua_State* L) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kVariableKey);
        PushName(L, name);
        PushValue(L, value);
        // Storing nil removes the entry, so setting a variable to nil unsets it and drops it from
        // `Variables`.
        lua_rawset(L, -3);
    };
    if (!Protected(body))
        Log::Warning("[Dialogue] Variable '{0}' could not be set (out of memory).", std::string(name));
}

std::vector<std::pair<std::string, LuaValue>> LuaSandbox::Variables() const {
    return SortedEntries<LuaValue>(&kVariableKey, [](lua_State* L, int index) -> std::optional<LuaValue> {
        LuaValue v = ToValue(L, index);
        if (v.IsNil()) return std::nullopt;
        return v;
    });
}

void LuaSandbox::ClearVariables() {
    auto body = [](lua_State* L) { ClearTable(L, &kVariableKey); };
    Protected(body);
}

QuestState LuaSandbox::GetQuestState(std::string_view quest) const {
    QuestState state = QuestState::Unassigned;
    auto body = [&](lua_State* L) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kQuestKey);
        PushName(L, quest);
        lua_rawget(L, -2);
        // A missing quest, or one without a readable state text, leaves the default `Unassigned`.
        if (auto s = StateOfQuestEntry(L, -1)) state = *s;
    };
    Protected(body);
    return state;
}

void LuaSandbox::SetQuestState(std::string_view quest, QuestState state) {
    auto body = [&](lua_State* L) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kQuestKey);
        int quests = lua_gettop(L);
        PushName(L, quest);
        lua_rawget(L, quests);
        // An existing quest table is reused, so its other fields survive. A new one is stored
        // through a copied reference, and either way the quest's table ends on top for the state
        // to be written.
        if (lua_type(L, -1) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_createtable(L, 0, 1);
            PushName(L, quest);
            lua_pushvalue(L, -2);
            lua_rawset(L, quests);
        }
        lua_pushliteral(L, "State");
        lua_pushstring(L, QuestStateLuaText(state));
        lua_rawset(L, -3);
    };
    if (!Protected(body))
        Log::Warning("[Dialogue] Quest '{0}' could not be set (out of memory).", std::string(quest));
}

std::vector<std::pair<std::string, QuestState>> LuaSandbox::Quests() const {
    // A quest whose entry has no readable state is left out of the list, not listed as
    // `Unassigned`.
    return SortedEntries<QuestState>(&kQuestKey, StateOfQuestEntry);
}

void LuaSandbox::ClearQuests() {
    auto body = [](lua_State* L) { ClearTable(L, &kQuestKey); };
    Protected(body);
}

bool LuaSandbox::Evaluate(std::string_view condition) {
    if (!L_) return false;
    if (condition.size() > kMaxConditionLength) {
        Report(condition, "longer than " + std::to_string(kMaxConditionLength) + " bytes");
        return false;
    }
    // Compiling (cached by text) and the run are each one protected call.
    std::string why;
    // Tells a syntax error from success: in both cases the protected call itself succeeds, but
    // only a usable function sets this.
    bool compiled = false;
    auto compile = [&](lua_State* L) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kCacheKey);
        int cache = lua_gettop(L);
        PushName(L, condition);
        lua_rawget(L, cache);
        if (lua_type(L, -1) == LUA_TFUNCTION) {
            compiled = true;
            // `Protected` clears the stack on return, so the function is passed on through a
            // registry slot keyed by this object.
            lua_rawsetp(L, LUA_REGISTRYINDEX, this);  // the function to run, handed over
            return;
        }
        lua_pop(L, 1);
        std::string chunk;
        chunk.reserve(condition.size() + 12);
        // The parentheses cut several results to the first. The line break ends a trailing
        // comment: `true -- note` would otherwise swallow the closing parenthesis and fail to
        // compile.
        chunk.append("return (").append(condition).append("\n)");
        if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=condition", "t") != LUA_OK) {
            why = ErrorText(L, LUA_ERRSYNTAX);
            return;
        }
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kEnvKey);
        // The first upvalue of a loaded chunk is its `_ENV`. Replacing it swaps the state's
        // globals for the read-only environment, so every global name in the condition is looked
        // up there.
        lua_setupvalue(L, -2, 1);
        // A text that fails to compile never gets here and is compiled again each time. The 1025th
        // new text empties the cache and is itself run without being stored.
        if (++cacheSize_ > kMaxCachedConditions) {
            // Scene data holds far fewer texts; a flood only costs recompiling.
            lua_newtable(L);
            lua_rawsetp(L, LUA_REGISTRYINDEX, &kCacheKey);
            cacheSize_ = 0;
        } else {
            PushName(L, condition);
            lua_pushvalue(L, -2);
            lua_rawset(L, cache);
        }
        compiled = true;
        lua_rawsetp(L, LUA_REGISTRYINDEX, this);
    };
    if (!Protected(compile)) why = "not enough memory to compile";
    if (!compiled) {
        Report(condition, why);
        return false;
    }

    int top = lua_gettop(L_);
    lua_rawgetp(L_, LUA_REGISTRYINDEX, this);
    // Each evaluation starts with the full instruction budget, and the hook is set only for the
    // run itself.
    instructions_ = 0;
    lua_sethook(L_, &LuaSandbox::CountHook, LUA_MASKCOUNT, kHookStep);
    int rc = lua_pcall(L_, 0, 1, 0);
    lua_sethook(L_, nullptr, 0, 0);
    bool result = false;
    if (rc == LUA_OK) {
        // Lua's truth rule applies: only nil and false are false, so a condition yielding 0 or an
        // empty string holds.
        result = lua_toboolean(L_, -1) != 0;
    } else {
        // Must come before the stack is reset, since the error object is still on it.
        Report(condition, ErrorText(L_, rc));
    }
    lua_settop(L_, top);
    // Empties the handover slot, so it does not keep alive a function that the cache has dropped.
    lua_pushnil(L_);
    lua_rawsetp(L_, LUA_REGISTRYINDEX, this);
    // A failed run may have stopped at the memory limit; a full collection frees what it left
    // behind before the next call needs room.
    if (rc != LUA_OK) lua_gc(L_, LUA_GCCOLLECT);
    return result;
}

void LuaSandbox::Report(std::string_view condition, std::string_view why) {
    // Each text is reported once, known by its hash, because a condition may be evaluated again
    // and again. A later failure of the same text stays silent even if its reason differs.
    if (!reported_.insert(std::hash<std::string_view>{}(condition)).second) return;
    std::string shown(condition.substr(0, kMaxReportedText));
    if (condition.size() > kMaxReportedText) shown += "...";
    Log::Warning("[Dialogue] Lua condition failed: '{0}': {1}", shown, std::string(why));
}

}  // namespace platform::dialogue
