/*
 * Runs script text or prompt input line by line and keeps the runner's counts of expectations and
 * failed commands. RunScript and RunInteractive pass lines to Execute, which calls ExecuteLine and
 * then decides whether a failure counts as a failed command. ExecuteLine finds the command by verb
 * and form and runs it on a ScriptLine, which brings back the result and the error. Errors leave
 * here without a place; the two loops add file and line. A script ends at its first failure, while
 * the prompt goes on and remembers it.
 */
#include "Platform/Runner/ScriptInterpreter.h"

#include <istream>
#include <ostream>

#include "Platform/Core/NameSuggestions.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/LineEditor.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    return ScriptLine::Trim(s);
}

std::string_view FirstWord(std::string_view s) {
    s = Trim(s);
    return s.substr(0, s.find_first_of(" \t"));
}

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

// The first control character of a line (tabs count as spaces), or 0.
char ControlCharacter(std::string_view line) {
    // The cast matters where char is signed: bytes of UTF-8 text would be negative there and pass
    // for control characters.
    for (char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r') || c == 0x7f) return c;
    return 0;
}

}  // namespace

// `message` is written on Failed and Stopped and otherwise keeps what it held.
ScriptInterpreter::Outcome ScriptInterpreter::Execute(std::string_view lineText, std::string& message) {
    DataError error;
    Outcome o = Execute(lineText, error, false, false);
    if (o == Outcome::Failed || o == Outcome::Stopped) message = error.ToString();
    return o;
}

ScriptInterpreter::Outcome ScriptInterpreter::Execute(std::string_view lineText, DataError& error,
                                                      bool interactive, bool probing, bool* held) {
    // ExecuteLine counts a failed expectation itself. Comparing the count before and after tells
    // that case from other failures, so one line is not counted twice.
    const int failedBefore = runner_.expectationsFailed();
    Outcome o = ExecuteLine(lineText, error, interactive, probing, held);
    // Every line that fails but a failed expectation is a failed command, mistyped ones included.
    if (o == Outcome::Failed && !probing && runner_.expectationsFailed() == failedBefore)
        runner_.CountFailedCommand();
    return o;
}

ScriptInterpreter::Outcome ScriptInterpreter::ExecuteLine(std::string_view lineText, DataError& error,
                                                          bool interactive, bool probing, bool* held) {
    const std::string_view text = Trim(lineText);
    if (text.empty() || text.front() == '#') return Outcome::Continue;
    // Column 0 means that no quote is open. Tested before the lookup, so a line with a broken path
    // has no effect at all.
    if (size_t column = ScriptLine::OpenQuoteColumn(text)) {
        error = DataError("the double quote at column " + std::to_string(column) +
                          " is not closed (quote a path with spaces: \"Canvas/Main Panel/New Game\")");
        return Outcome::Failed;
    }
    std::string_view rest = text;
    const std::string_view verb = FirstWord(rest);
    rest = Trim(rest.substr(verb.size()));

    const ScriptCommand* command = nullptr;
    // For `expect scene Game` the verb is "expect", the form "scene", and "Game" is left as the
    // arguments.
    const std::vector<std::string> forms = ScriptCommands::Forms(verb);
    if (!forms.empty()) {
        std::string_view form = FirstWord(rest);
        if (ScriptCommands::HasForm(verb, form)) {
            command = ScriptCommands::Find(verb, form);
            rest = Trim(rest.substr(form.size()));
        } else if (ScriptCommands::HasDefaultForm(verb)) {
            // The word is not a form, so it stays in `rest` as the first argument.
            command = ScriptCommands::Find(verb, "");
        } else {
            // Two wordings: "<verb> needs one of: a, b" when the form is absent, and "unknown
            // <verb> 'x' (one of: a, b)" otherwise, which is why the closing bracket depends on
            // `form`.
            std::string message = (form.empty() ? std::string(verb) + " needs one of: "
                                                : "unknown " + std::string(verb) + " " + Quoted(form) +
                                                      NameSuggestions::Hint(form, forms, 0) + " (one of: ");
            for (size_t i = 0; i < forms.size(); ++i) message += (i ? ", " : "") + forms[i];
            if (!form.empty()) message += ")";
            error = DataError(std::move(message));
            return Outcome::Failed;
        }
    } else {
        command = ScriptCommands::Find(verb, "");
    }
    if (!command) {
        error = DataError("unknown command " + Quoted(verb) +
                          NameSuggestions::Hint(verb, ScriptCommands::Verbs()) + "; see game --help");
        return Outcome::Failed;
    }
    // Comes after the lookup, so a mistyped verb is reported as unknown, and before the run, so
    // the test of an `if` cannot change anything through another command.
    if (probing && !(verb == "expect")) {
        error = DataError("the test of an if is an expectation (if scene ..., if field ...), not " +
                          Quoted(verb));
        return Outcome::Failed;
    }
    if (command->needsWorld && !runner_.world()) {
        error = DataError("there is no world (the last boot failed)");
        return Outcome::Failed;
    }
    ScriptLine line(runner_, text, rest, interactive, probing);
    Outcome o = command->run(line);
    // Set once the command has run; the earlier returns leave the caller's value untouched.
    if (held) *held = line.held;
    // A probe asks a question, so an `if` whose test is false adds no failed expectation.
    if (line.wasExpectation && !probing) {
        runner_.CountExpectation(line.held);
        if (interactive)
            runner_.out() << (line.held ? "PASS " : "FAIL ") << text << " (" << line.shown << ")"
                          << std::endl;
    }
    if (o == Outcome::Failed || o == Outcome::Stopped) error = line.error;
    return o;
}

int ScriptInterpreter::RunScript(std::string_view text, std::string_view file) {
    int lineNumber = 0;
    size_t start = 0;
    // `<=` lets text that ends in a newline yield one last empty line, which runs as a blank; the
    // break below then ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++lineNumber;
        DataError error;
        switch (Execute(line, error, false, false)) {
            case Outcome::Continue:
                break;
            case Outcome::Quit:
            case Outcome::Stopped:
                // Ending early by Quit or Stopped is not a failure, so the result is 0.
                return 0;
            case Outcome::Failed:
                runner_.err() << error.InFile(std::string(file)).At(lineNumber, 0).ToString() << "\n";
                return 1;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return 0;
}

int ScriptInterpreter::RunInteractive(std::istream& in) {
    StreamLines lines(in, runner_.out());
    return RunInteractive(lines);
}

int ScriptInterpreter::RunInteractive(LineSource& lines) {
    bool failed = false;
    int lineNumber = 0;
    while (!runner_.ShouldStop()) {
        std::optional<std::string> line = lines.ReadLine(kPrompt);
        if (!line) break;
        // Blank and comment lines are counted too, so the numbers in errors match the input.
        ++lineNumber;
        std::string_view trimmed = Trim(*line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        // Such a line does not reach Execute, so its failure is counted by hand.
        if (ControlCharacter(trimmed)) {
            runner_.err() << "<stdin>:" << lineNumber
                          << ": the line holds control characters (an arrow key or Tab?); it was not run\n";
            runner_.CountFailedCommand();
            failed = true;
            continue;
        }
        DataError error;
        // The same before-and-after test as in Execute, used here to choose what to print.
        const int expectationsFailedBefore = runner_.expectationsFailed();
        Outcome o = Execute(*line, error, true, false);
        if (o == Outcome::Failed) {
            failed = true;
            // A failed expectation printed its FAIL line already: the place goes with nothing more.
            if (runner_.expectationsFailed() == expectationsFailedBefore)
                runner_.err() << error.InFile("<stdin>").At(lineNumber, 0).ToString() << "\n";
        }
        if (o == Outcome::Quit || o == Outcome::Stopped) break;
        std::string_view verb = FirstWord(trimmed);
        // Applies after a failure as well: these verbs are not followed by the status line either
        // way.
        if (verb == "status" || verb == "print" || verb == "help" || verb == "ls" || verb == "inspect" ||
            verb == "describe")
            continue;  // they printed already
        runner_.out() << (runner_.world() ? runner_.StatusLine() : std::string("no world")) << std::endl;
    }
    runner_.out() << "\n";
    // One failed line makes the result 1, even if later lines succeeded.
    return failed ? 1 : 0;
}

}  // namespace platform
