// `ScriptInterpreter`: runs the runner's script language, one command per line; blank lines and
// lines starting with '#' are skipped (a script's first comment lines may carry its options,
// ScriptHeader.h). An argument holding spaces is written in double quotes; a vector or quaternion
// is written "(1, 2, 3)", a list "[a, b]". The commands are those of `ScriptCommands` (see
// ScriptBuiltins.h for the built-in ones, `game --help` or `help` for the list).
//
// The world moves only through wait and frames (and the frames a key or click needs are not run
// for it). A failed expectation or a bad command prints "<file>:<line>: ..." to the error stream,
// with the nearest valid names for a misspelt command, key, operator, scene, type or member. In a
// script it ends the run with exit code 1; interactively the session goes on, and the exit code is
// 1 at the end. Interactively a prompt ("game> ") comes before each command, each expectation
// prints one PASS or FAIL line (with the place and the value found), and every command but
// `status`, `print`, `help`, `ls`, `inspect`, `describe` and `quit` is followed by the status line.
// A line holding control characters (an arrow key or Tab that a plain terminal passed on) is
// refused, never run.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "Platform/Core/Result.h"
#include "Platform/Runner/ScriptCommands.h"

namespace platform {

class GameRunner;
class LineSource;

class ScriptInterpreter {
public:
    static constexpr const char* kPrompt = "game> ";

    explicit ScriptInterpreter(GameRunner& runner) : runner_(runner) {}

    using Outcome = ScriptOutcome;
    // Runs one line; on Failed `message` says why (without the file and line).
    Outcome Execute(std::string_view line, std::string& message);
    // Runs one line; on Failed `error` says why. `probing` runs an expectation as the test of an
    // `if`: it is not counted and `held` tells the answer.
    Outcome Execute(std::string_view line, DataError& error, bool interactive, bool probing,
                    bool* held = nullptr);

    // Runs a whole script; `file` names it in messages. The exit code (0, or 1 after a failure).
    int RunScript(std::string_view text, std::string_view file = "script");
    // Reads commands until the input ends; the exit code.
    int RunInteractive(std::istream& in);
    int RunInteractive(LineSource& lines);

    // As `Execute`, without counting a failed command: for a command run inside another (`if`).
    Outcome ExecuteLine(std::string_view line, DataError& error, bool interactive, bool probing,
                        bool* held = nullptr);

private:
    GameRunner& runner_;
};

}  // namespace platform
