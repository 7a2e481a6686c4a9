// Where the interactive runner's commands come from.
//
// `StreamLines` reads lines as they come from any stream (a pipe, a file, a test's text) and
// writes the prompt before each.
//
// `LineEditor` reads from the terminal with line editing (libedit, emacs keys): the arrow keys move
// in the line and recall earlier lines (history), Tab completes the word under the cursor
// (`ScriptCompletion`: commands, forms, object paths, types and members), and none of them is ever
// sent as a command. Ctrl-C clears the line being typed and gives a new prompt; the session goes
// on (a stop signal that comes while a command runs still ends the run). Ctrl-D on an empty line
// ends the input. Only usable when standard input and output are both terminals (`Usable`).
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class GameRunner;

class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its end; nullopt at the end of input.
    virtual std::optional<std::string> ReadLine(const char* prompt) = 0;
};

class StreamLines : public LineSource {
public:
    StreamLines(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
    std::optional<std::string> ReadLine(const char* prompt) override;

private:
    std::istream& in_;
    std::ostream& out_;
};

class LineEditor : public LineSource {
public:
    explicit LineEditor(GameRunner& runner);
    ~LineEditor() override;
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // Whether standard input and output are terminals, so that editing can work.
    static bool Usable();
    std::optional<std::string> ReadLine(const char* prompt) override;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace platform
