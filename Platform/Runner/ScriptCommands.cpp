/*
 * Holds the table of script commands and the word reader that their functions use on a line. The
 * table fills itself on first use: adding or looking up a command first registers the built-in
 * ones, whichever static initialiser comes first. `ScriptLine` consumes its text from the left
 * through `Next` and `Rest`, and collects the error or the expectation's result for the
 * interpreter to read.
 */
#include "Platform/Runner/ScriptCommands.h"

#include <algorithm>
#include <ostream>

#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/ScriptBuiltins.h"

namespace platform {
namespace {

struct Table {
    std::vector<ScriptCommand> commands;
    bool builtinsAdded = false;
    bool addingBuiltins = false;
};

Table& TheTable() {
    // A local static is built on the first call, so static initialisers in other source files can
    // add commands before this file's own globals would be ready.
    static Table t;
    return t;
}

// The built-in commands come first in the table (and in the help), whatever static initialiser
// adds a command first.
Table& Ready() {
    Table& t = TheTable();
    if (!t.builtinsAdded && !t.addingBuiltins) {
        // Set before `Register`, which comes back through `Add`; without it that call would start
        // the registration again and never end.
        t.addingBuiltins = true;
        ScriptBuiltins::Register();
        t.addingBuiltins = false;
        t.builtinsAdded = true;
    }
    return t;
}

}  // namespace

// ---------------------------------------------------------------- the line

std::string_view ScriptLine::Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

World* ScriptLine::world() const {
    return runner_.world();
}
std::ostream& ScriptLine::out() {
    return runner_.out();
}

namespace {

// The end (one past) of the group that opens at `text[0]` ('(' or '['), nested groups and quoted
// text inside it skipped; the text's size when it is not closed.
size_t GroupEnd(std::string_view text) {
    // Holds the closing bracket each open group waits for, innermost last. A closer of the wrong
    // kind is ignored, so "(a]b)" ends at its last character.
    std::vector<char> open;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) return text.size();
            // Jumps to the closing quote, so brackets inside quoted text are not seen.
            i = close;
        } else if (c == '(' || c == '[') {
            open.push_back(c == '(' ? ')' : ']');
        } else if (!open.empty() && c == open.back()) {
            open.pop_back();
            if (open.empty()) return i + 1;
        }
    }
    return text.size();
}

}  // namespace

bool ScriptLine::Next(std::string& token) {
    rest_ = Trim(rest_);
    if (rest_.empty()) return false;
    if (rest_.front() == '"') {
        size_t close = rest_.find('"', 1);
        if (close == std::string_view::npos) close = rest_.size();
        // Quotes with nothing between them give an empty word and still return true, which is not
        // the same as the end of the line.
        token = std::string(rest_.substr(1, close - 1));
        // Without a closing quote `close` is the size, and `close + 1` would remove more than is
        // there, which `string_view` does not allow.
        rest_.remove_prefix(std::min(close + 1, rest_.size()));
        return true;
    }
    if (rest_.front() == '(' || rest_.front() == '[') {
        size_t end = GroupEnd(rest_);
        token = std::string(rest_.substr(0, end));
        rest_.remove_prefix(end);
        return true;
    }
    // A bare word ends only at a space or tab. A bracket or quote in its middle has no special
    // meaning.
    size_t end = rest_.find_first_of(" \t");
    token = std::string(rest_.substr(0, end));
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
    return true;
}

std::vector<std::string_view> ScriptLine::SplitItems(std::string_view group) {
    std::vector<std::string_view> items;
    group = Trim(group);
    if (group.size() < 2) return items;
    // Drops the first and last characters without checking that they are brackets, so the caller
    // must pass a whole group.
    std::string_view inner = group.substr(1, group.size() - 2);
    if (Trim(inner).empty()) return items;
    size_t start = 0;
    // Runs one past the end so that the last item, which no comma follows, is added too.
    for (size_t i = 0; i <= inner.size(); ++i) {
        if (i == inner.size() || inner[i] == ',') {
            items.push_back(Trim(inner.substr(start, i - start)));
            start = i + 1;
        } else if (inner[i] == '"' || inner[i] == '(' || inner[i] == '[') {
            // `GroupEnd` gives one past the group, hence the -1: the loop's own step then moves
            // on. For "[a, (1, 2)]" the group starts at 3 and ends at 8, giving the items "a" and
            // "(1, 2)".
            size_t end = inner[i] == '"' ? inner.find('"', i + 1) : i + GroupEnd(inner.substr(i)) - 1;
            i = end == std::string_view::npos ? inner.size() - 1 : end;
        }
    }
    return items;
}

size_t ScriptLine::OpenQuoteColumn(std::string_view text) {
    size_t open = std::string_view::npos;
    // Each quote opens or closes in turn, so a position is left only when their number is odd.
    // `print "a b` gives column 7.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '"') open = open == std::string_view::npos ? i : std::string_view::npos;
    return open == std::string_view::npos ? 0 : open + 1;
}

std::string ScriptLine::Rest() {
    std::string_view r = Trim(rest_);
    rest_ = {};
    // Only the outermost pair is removed, and only when both ends have a quote. The size check
    // keeps a single quote character from counting as both.
    if (r.size() >= 2 && r.front() == '"' && r.back() == '"') r = r.substr(1, r.size() - 2);
    return std::string(r);
}

bool ScriptLine::AtEnd() const {
    return Trim(rest_).empty();
}

ScriptOutcome ScriptLine::Fail(std::string why) {
    return Fail(DataError(std::move(why)));
}

ScriptOutcome ScriptLine::Fail(DataError why) {
    error = std::move(why);
    return ScriptOutcome::Failed;
}

ScriptOutcome ScriptLine::Expect(bool ok, std::string value) {
    // Recorded before the early return, because `if` takes its answer from `held`.
    wasExpectation = true;
    held = ok;
    shown = std::move(value);
    // A probe returns Continue even when false, which lets `If` tell a false test from a broken
    // one.
    if (ok || probing_) return ScriptOutcome::Continue;
    error = DataError("expectation failed: " + std::string(text_) + ": " + shown);
    return ScriptOutcome::Failed;
}

ScriptOutcome ScriptLine::Print(const std::string& label, const std::string& value) {
    out() << label << " = " << value << "\n";
    return ScriptOutcome::Continue;
}

// ---------------------------------------------------------------- the table

bool ScriptCommands::Add(ScriptCommand command) {
    Table& t = TheTable();
    // Brings the built-in commands in first, so that a command added elsewhere can replace one of
    // them and not be overwritten by it later.
    if (!t.addingBuiltins) Ready();
    auto it = std::find_if(t.commands.begin(), t.commands.end(), [&](const ScriptCommand& c) {
        return c.verb == command.verb && c.form == command.form;
    });
    // Replacing in place keeps the command's position in the help.
    if (it != t.commands.end())
        *it = std::move(command);
    else
        t.commands.push_back(std::move(command));
    return true;
}

const ScriptCommand* ScriptCommands::Find(std::string_view verb, std::string_view form) {
    // The pointer returned points into the table's vector, so a later `Add` may invalidate it.
    // Don't keep it across one.
    for (const ScriptCommand& c : Ready().commands)
        if (c.verb == verb && c.form == form) return &c;
    return nullptr;
}

bool ScriptCommands::HasForm(std::string_view verb, std::string_view form) {
    return !form.empty() && Find(verb, form) != nullptr;
}

bool ScriptCommands::HasDefaultForm(std::string_view verb) {
    return Find(verb, "") != nullptr;
}

std::vector<std::string> ScriptCommands::Verbs() {
    std::vector<std::string> out;
    // A verb has one entry per form, so "key", "key down" and "key up" must yield "key" once.
    for (const ScriptCommand& c : Ready().commands)
        if (std::find(out.begin(), out.end(), c.verb) == out.end()) out.push_back(c.verb);
    return out;
}

std::vector<std::string> ScriptCommands::Forms(std::string_view verb) {
    std::vector<std::string> out;
    for (const ScriptCommand& c : Ready().commands)
        if (c.verb == verb && !c.form.empty()) out.push_back(c.form);
    return out;
}

const std::vector<ScriptCommand>& ScriptCommands::All() {
    return Ready().commands;
}

std::string ScriptCommands::HelpText() {
    std::string s;
    for (const ScriptCommand& c : All()) {
        s += "  " + c.usage + "\n";
        // The help text may hold several lines; each is indented under the usage.
        std::string_view h = c.help;
        while (!h.empty()) {
            size_t nl = h.find('\n');
            // Without a newline `nl` is `npos`, and `substr` then takes all that is left. A
            // newline at the very end adds no blank line.
            s.append("      ").append(h.substr(0, nl)).append("\n");
            h = nl == std::string_view::npos ? std::string_view() : h.substr(nl + 1);
        }
    }
    return s;
}

}  // namespace platform
