// `ScriptInterpreter`: the runner's script language, one command per line; blank lines and lines
// starting with '#' are skipped. An argument holding spaces may be written in double quotes.
//
//   wait <seconds>            runs frames until that much game time has passed; a frame in which
//                             game time stands still (time scale 0) counts its real time instead,
//                             so a paused game's script still moves on
//   frames <n>                runs n frames
//   key <KeyName>             presses a key: down in the next frame, up in the one after
//   click <object path>       clicks the object in the next frame (the rest of the line is the path)
//   expect scene <Name>       the active scene is Name
//   expect log <text>         some log line so far contains text
//   expect count <Type> <op> <n>
//                             live components of that type on objects active in hierarchy
//   expect field <object path> <Type>.<member> <op> <value>
//                             a field or readable property of the object's first component of that
//                             type ("SceneObject" for the object itself), compared as a number, a
//                             bool, an enum value name or text
//   call <object path> <Type>.<Method> [argument]
//                             a public method with no parameter or one; the argument is read as
//                             the parameter's type (int, float, double, bool, enum, string)
//   status                    prints the status line
//   restart                   orderly quit and a new boot on the same data folder
//   quit                      ends the run (orderly)
// Operators: == != < <= > >= (text and bools: == and != only).
//
// The world moves only through wait and frames (and the frames a key or click needs are not run
// for it). A failed expectation or a bad command prints "Script line N: ..." to the error stream;
// in a script it ends the run with exit code 1, interactively the session goes on and the exit
// code is 1 at the end. Interactively every command but `status` is followed by the status line.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

class GameRunner;

class ScriptInterpreter {
public:
    explicit ScriptInterpreter(GameRunner& runner) : runner_(runner) {}

    enum class Outcome { Continue, Quit, Stopped, Failed };
    // Runs one line; on Failed `message` says why.
    Outcome Execute(std::string_view line, std::string& message);

    // Runs a whole script; the exit code (0, or 1 after a failure).
    int RunScript(std::string_view text);
    // Reads commands until the input ends; the exit code.
    int RunInteractive(std::istream& in);

private:
    Outcome Wait(double seconds, std::string& message);
    Outcome RunFrames(long n, std::string& message);

    GameRunner& runner_;
};

}  // namespace platform
