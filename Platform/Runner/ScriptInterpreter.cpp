#include "Platform/Runner/ScriptInterpreter.h"

#include <istream>
#include <ostream>

#include "Platform/Core/NameSuggestions.h"
#include "Platform/Runner/GameRunner.h"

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

}  // namespace

ScriptInterpreter::Outcome ScriptInterpreter::Execute(std::string_view lineText, std::string& message) {
    return Execute(lineText, message, false);
}

ScriptInterpreter::Outcome ScriptInterpreter::Execute(std::string_view lineText, std::string& message,
                                                      bool interactive) {
    const std::string_view text = Trim(lineText);
    if (text.empty() || text.front() == '#') return Outcome::Continue;
    std::string_view rest = text;
    const std::string_view verb = FirstWord(rest);
    rest = Trim(rest.substr(verb.size()));

    const ScriptCommand* command = nullptr;
    const std::vector<std::string> forms = ScriptCommands::Forms(verb);
    if (!forms.empty()) {
        std::string_view form = FirstWord(rest);
        if (ScriptCommands::HasForm(verb, form)) {
            command = ScriptCommands::Find(verb, form);
            rest = Trim(rest.substr(form.size()));
        } else if (ScriptCommands::HasDefaultForm(verb)) {
            command = ScriptCommands::Find(verb, "");
        } else {
            message = (form.empty() ? std::string(verb) + " needs one of: "
                                    : "unknown " + std::string(verb) + " " + Quoted(form) +
                                          NameSuggestions::Hint(form, forms, 0) + " (one of: ");
            for (size_t i = 0; i < forms.size(); ++i) message += (i ? ", " : "") + forms[i];
            if (!form.empty()) message += ")";
            return Outcome::Failed;
        }
    } else {
        command = ScriptCommands::Find(verb, "");
    }
    if (!command) {
        message = "unknown command " + Quoted(verb) + NameSuggestions::Hint(verb, ScriptCommands::Verbs()) +
                  "; see game --help";
        return Outcome::Failed;
    }
    if (command->needsWorld && !runner_.world()) {
        message = "there is no world (the last boot failed)";
        return Outcome::Failed;
    }
    ScriptLine line(runner_, text, rest, interactive);
    Outcome o = command->run(line);
    if (line.wasExpectation) {
        runner_.CountExpectation(line.held);
        if (interactive)
            runner_.out() << (line.held ? "PASS " : "FAIL ") << text << " (" << line.shown << ")"
                          << std::endl;
    }
    if (o == Outcome::Failed || o == Outcome::Stopped) message = line.message;
    return o;
}

int ScriptInterpreter::RunScript(std::string_view text, std::string_view file) {
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++lineNumber;
        std::string message;
        switch (Execute(line, message, false)) {
            case Outcome::Continue:
                break;
            case Outcome::Quit:
            case Outcome::Stopped:
                return 0;
            case Outcome::Failed:
                runner_.err() << file << ":" << lineNumber << ": " << message << "\n";
                return 1;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return 0;
}

int ScriptInterpreter::RunInteractive(std::istream& in) {
    bool failed = false;
    int lineNumber = 0;
    std::string line;
    while (!runner_.ShouldStop()) {
        runner_.out() << kPrompt << std::flush;
        if (!std::getline(in, line)) break;
        ++lineNumber;
        std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        std::string message;
        Outcome o = Execute(line, message, true);
        if (o == Outcome::Failed) {
            failed = true;
            // A failed expectation printed its FAIL line already; the error stream gets the place.
            runner_.err() << "<stdin>:" << lineNumber << ": " << message << "\n";
        }
        if (o == Outcome::Quit || o == Outcome::Stopped) break;
        std::string_view verb = FirstWord(trimmed);
        if (verb == "status" || verb == "print" || verb == "help") continue;  // they printed already
        runner_.out() << (runner_.world() ? runner_.StatusLine() : std::string("no world")) << std::endl;
    }
    runner_.out() << "\n";
    return failed ? 1 : 0;
}

}  // namespace platform
