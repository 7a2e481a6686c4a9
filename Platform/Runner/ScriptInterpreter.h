// `ScriptInterpreter`: runs the runner's script language, one command per line; blank lines and
// lines starting with '#' are skipped. An argument holding spaces may be written in double quotes;
// a vector or quaternion is written "(1, 2, 3)". The commands are those of `ScriptCommands` (see
// ScriptBuiltins.h for the built-in ones, `game --help` or `help` for the list).
//
// The world moves only through wait and frames (and the frames a key or click needs are not run
// for it). A failed expectation or a bad command prints "<file>:<line>: ..." to the error stream,
// with the nearest valid names for a misspelt command, key, operator, scene, type or member. In a
// script it ends the run with exit code 1; interactively the session goes on, each expectation
// prints a PASS or FAIL line with the value found, and the exit code is 1 at the end.
// Interactively a prompt ("game> ") comes before each command and every command but `status`,
// `print`, `help` and `quit` is followed by the status line.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "Platform/Runner/ScriptCommands.h"

namespace platform {

class GameRunner;

class ScriptInterpreter {
public:
    static constexpr const char* kPrompt = "game> ";

    explicit ScriptInterpreter(GameRunner& runner) : runner_(runner) {}

    using Outcome = ScriptOutcome;
    // Runs one line; on Failed `message` says why (without the file and line).
    Outcome Execute(std::string_view line, std::string& message);

    // Runs a whole script; `file` names it in messages. The exit code (0, or 1 after a failure).
    int RunScript(std::string_view text, std::string_view file = "script");
    // Reads commands until the input ends; the exit code.
    int RunInteractive(std::istream& in);

private:
    Outcome Execute(std::string_view line, std::string& message, bool interactive);

    GameRunner& runner_;
};

}  // namespace platform
