// `ScriptCommands`: the table of the runner's script commands. Each entry is a verb ("wait",
// "set"), optionally with a form keyword that follows the verb ("expect scene", "print variable"),
// its usage text, one line of help, and the function that runs it. The interpreter looks a line's
// verb up here; when the verb has forms and the next word names one, that form runs, otherwise the
// verb's default form (form "") does. `--help` and the interactive `help` print the table.
//
// Other parts of the engine add their own commands or forms from a static initialiser in their
// own .cpp (the platform library is linked whole), for example:
//
//     const bool kRegistered = platform::ScriptCommands::Add({
//         .verb = "print", .form = "variable", .usage = "print variable <Name>",
//         .help = "prints a dialogue variable",
//         .run = [](platform::ScriptLine& line) { ...; return line.Print("Name", text); }});
//
// A form of "expect" is an expectation: its function ends with `line.Expect(held, shown)`, which
// counts it, prints PASS/FAIL interactively and fails a script. Under `if` the same function runs
// as a test (`line.probing()`): `Expect` then only records whether it held. A command that needs no
// world (it may run before boot or after a failed restart) says `needsWorld = false`.
//
// Words: a bare word; text in double quotes (a path or text with spaces, the quotes removed); a
// parenthesised tuple "(1, 2, 3)" or a bracketed list "[a, "b c", (1, 2)]" kept whole. A quote that
// is not closed fails the line before its command runs.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"

namespace platform {

class GameRunner;
class World;

enum class ScriptOutcome { Continue, Quit, Stopped, Failed };

// The line being run, as its command's function sees it: the words after the verb (and form),
// the world, and the ways to end.
class ScriptLine {
public:
    ScriptLine(GameRunner& runner, std::string_view text, std::string_view rest, bool interactive,
               bool probing = false)
        : runner_(runner), text_(text), rest_(rest), interactive_(interactive), probing_(probing) {}

    GameRunner& runner() { return runner_; }
    World* world() const;
    // The whole line, trimmed.
    std::string_view text() const { return text_; }
    bool interactive() const { return interactive_; }
    // Run as the test of an `if`: nothing is counted or printed, `held` says the answer.
    bool probing() const { return probing_; }
    std::ostream& out();

    // The next word (see the header comment). False when nothing is left.
    bool Next(std::string& token);
    // What is left of the line, trimmed, as written (quotes kept).
    std::string_view Remaining() const { return Trim(rest_); }
    // The rest of the line, trimmed, without surrounding double quotes.
    std::string Rest();
    bool AtEnd() const;

    // A bad command: `message` says what and how to write it.
    ScriptOutcome Fail(std::string message);
    ScriptOutcome Fail(DataError why);
    // The result of an expectation; `shown` is the value found (printed either way).
    ScriptOutcome Expect(bool held, std::string shown);
    // Prints "<label> = <value>" on its own line.
    ScriptOutcome Print(const std::string& label, const std::string& value);

    // Without the spaces, tabs and carriage returns at either end.
    static std::string_view Trim(std::string_view s);
    // Splits the text of a word in brackets or parentheses ("[a, "b c", (1, 2)]") at its top-level
    // commas; each item trimmed, quotes kept. Empty brackets give no items.
    static std::vector<std::string_view> SplitItems(std::string_view group);
    // The column (from 1) of a double quote that is not closed, or 0.
    static size_t OpenQuoteColumn(std::string_view text);

    // Set by Fail and Expect, read by the interpreter.
    DataError error;
    bool wasExpectation = false;
    bool held = false;
    std::string shown;

private:
    GameRunner& runner_;
    std::string_view text_;
    std::string_view rest_;
    bool interactive_;
    bool probing_;
};

struct ScriptCommand {
    std::string verb;
    std::string form;  // "" for the verb's default form
    std::string usage;
    std::string help;
    std::function<ScriptOutcome(ScriptLine&)> run;
    bool needsWorld = true;
};

class ScriptCommands {
public:
    // Adds a command, or replaces the one with the same verb and form. Returns true (for use in a
    // static initialiser).
    static bool Add(ScriptCommand command);
    // The command of `verb` and `form`; null when there is none.
    static const ScriptCommand* Find(std::string_view verb, std::string_view form);
    // True when `verb` has a form named `form` (not the default one).
    static bool HasForm(std::string_view verb, std::string_view form);
    static bool HasDefaultForm(std::string_view verb);
    // Every verb, in the order first added.
    static std::vector<std::string> Verbs();
    // The form keywords of a verb (the default form not included).
    static std::vector<std::string> Forms(std::string_view verb);
    // Every command, in the order added.
    static const std::vector<ScriptCommand>& All();
    // The language for --help and `help`: one block per command, usage then help.
    static std::string HelpText();
};

}  // namespace platform
