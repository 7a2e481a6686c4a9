/*
 * Maps key numbers to names and back from one table of pairs built on first use. Parsing searches
 * the pairs, while the reverse lookup goes through an array indexed by key number whose views
 * point into the table's strings, so the table must stay unchanged once built. The same pairs
 * become the enum's reflected values during static initialisation.
 */
#include "Platform/Input/KeyCode.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct KeyName {
    KeyCode key;
    std::string name;
};

const std::vector<KeyName>& Table() {
    static const std::vector<KeyName> table = [] {
        std::vector<KeyName> t = {{KeyCode::None, "None"},
                                  {KeyCode::Backspace, "Backspace"},
                                  {KeyCode::Tab, "Tab"},
                                  {KeyCode::Return, "Return"},
                                  {KeyCode::Escape, "Escape"},
                                  {KeyCode::Space, "Space"},
                                  {KeyCode::Delete, "Delete"},
                                  {KeyCode::UpArrow, "UpArrow"},
                                  {KeyCode::DownArrow, "DownArrow"},
                                  {KeyCode::RightArrow, "RightArrow"},
                                  {KeyCode::LeftArrow, "LeftArrow"},
                                  {KeyCode::LeftShift, "LeftShift"},
                                  {KeyCode::RightShift, "RightShift"},
                                  {KeyCode::LeftControl, "LeftControl"},
                                  {KeyCode::RightControl, "RightControl"},
                                  {KeyCode::LeftAlt, "LeftAlt"},
                                  {KeyCode::RightAlt, "RightAlt"}};
        for (int i = 0; i <= 9; ++i)
            t.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + i),
                         std::string("Digit").append(std::to_string(i))});
        // Letter keys are numbered by lower-case ASCII but named in upper case: i = 21 gives key
        // 118 with the name "V".
        for (int i = 0; i < 26; ++i)
            t.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i),
                         std::string(1, static_cast<char>('A' + i))});
        // The names count from 1 while i counts from 0: i = 4 gives key 274 with the name "F5".
        for (int i = 0; i < 12; ++i)
            t.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i),
                         std::string("F").append(std::to_string(i + 1))});
        return t;
    }();
    return table;
}

// Name by key number, built once from the table.
const std::array<std::string_view, kKeyCodeLimit>& Names() {
    static const std::array<std::string_view, kKeyCodeLimit> names = [] {
        std::array<std::string_view, kKeyCodeLimit> n{};
        // Table keys must lie below kKeyCodeLimit, as nothing checks the index here; numbers
        // without an entry keep an empty view.
        for (const KeyName& k : Table()) n[static_cast<size_t>(k.key)] = k.name;
        return n;
    }();
    return names;
}

}  // namespace

bool ParseKeyCode(std::string_view name, KeyCode& out) {
    // "7" gives 48 + 7 = 55, which is Digit7; a longer text such as "10" goes on to the table and
    // finds nothing.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        out = static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (name[0] - '0'));
        return true;
    }
    for (const KeyName& k : Table())
        if (k.name == name) {
            out = k.key;
            return true;
        }
    return false;
}

std::string_view KeyCodeName(KeyCode key) {
    int i = static_cast<int>(key);
    return (i >= 0 && i < kKeyCodeLimit) ? Names()[static_cast<size_t>(i)] : std::string_view{};
}

bool IsKnownKey(KeyCode key) {
    // None has a name in the table, so it needs its own test; gaps such as 10 are caught by their
    // empty name.
    return key != KeyCode::None && !KeyCodeName(key).empty();
}

namespace {
// Scene data and the runner give keys by name.
const bool kKeyCodeRegistered = [] {
    std::vector<EnumValueInfo> values;
    for (const KeyName& k : Table()) values.push_back({k.name, static_cast<int>(k.key)});
    const_cast<TypeInfo*>(TypeOf<KeyCode>())->enumValues = std::move(values);
    return RegisterType<KeyCode>("platform.KeyCode");
}();
}  // namespace

}  // namespace platform
