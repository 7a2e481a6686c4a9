/*
 * Collects what a script asks of its own run from the comment lines at its top. Read walks the
 * lines up to the first one that is neither blank nor a comment. An options line is split into
 * words, held against the permitted names, parsed as a command line, checked for an existing scene
 * and device, and merged with earlier ones; a needs line becomes one Need. The first error ends
 * the reading and carries its line number.
 */
#include "Platform/Runner/ScriptHeader.h"

#include <algorithm>

#include "Platform/Core/NameSuggestions.h"
#include "Platform/Files/Files.h"
#include "Platform/Quality/DeviceProfiles.h"
#include "Platform/Runner/ScriptCommands.h"
#include "Platform/Scenes/SceneRegistry.h"

namespace platform {
namespace {

// The words of an options line; double quotes keep a value with spaces together.
std::vector<std::string> Words(std::string_view text) {
    // A quote counts at the start of a word. In `"Main Road" --quiet` the closing quote is at 10,
    // so the word is the 9 characters between the quotes and the rest starts at 11. Without a
    // closing quote the word runs to the end.
    std::vector<std::string> words;
    std::string_view rest = ScriptLine::Trim(text);
    while (!rest.empty()) {
        size_t end;
        if (rest.front() == '"') {
            size_t close = rest.find('"', 1);
            end = close == std::string_view::npos ? rest.size() : close + 1;
            words.emplace_back(rest.substr(1, (close == std::string_view::npos ? rest.size() : close) - 1));
        } else {
            end = std::min(rest.find_first_of(" \t"), rest.size());
            words.emplace_back(rest.substr(0, end));
        }
        rest = ScriptLine::Trim(rest.substr(end));
    }
    return words;
}

}  // namespace

Result<ScriptHeader> ScriptHeader::Read(std::string_view text) {
    ScriptHeader header;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = ScriptLine::Trim(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // Moved on before the tests below, so that `continue` on a blank line cannot repeat it.
        start = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        if (line.front() != '#') break;
        std::string_view comment = ScriptLine::Trim(line.substr(1));
        if (comment.starts_with("options:")) {
            std::vector<std::string> words = Words(comment.substr(8));
            // These views point into `words`, which must stay unchanged until Parse has returned.
            std::vector<std::string_view> args(words.begin(), words.end());
            for (std::string_view a : args) {
                // "--scene=Game" is checked as "--scene"; without '=' the whole word is the name.
                std::string_view name = a.substr(0, a.find('='));
                // Words without the dashes are values and are left for Parse to judge.
                if (!name.starts_with("--")) continue;
                const auto& allowed = RunnerOptions::HeaderOptions();
                if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
                    return DataError("a script's header cannot set " + std::string(name) +
                                     " (it takes --scene, --device, --no-keyboard, --quiet and --fresh-data; "
                                     "give the "
                                     "others on the command line)")
                        .At(lineNumber, 0);
            }
            Result<RunnerOptions> parsed = RunnerOptions::Parse(args);
            if (!parsed) return std::move(parsed.error()).At(lineNumber, 0);
            // Tests whether the option was given, so an empty scene name is looked up too; an
            // empty device is not.
            if (parsed->given.contains("--scene") && !SceneRegistry::SceneExists(parsed->scene))
                return DataError("no scene is named '" + parsed->scene + "'" +
                                 NameSuggestions::Hint(parsed->scene, SceneRegistry::SceneNames(), 12))
                    .At(lineNumber, 0);
            if (!parsed->device.empty() && !DeviceProfiles::Find(parsed->device)) {
                std::vector<std::string> models;
                for (const DeviceProfile& p : DeviceProfiles::All()) models.push_back(p.model);
                return DataError("no device profile is named '" + parsed->device + "'" +
                                 NameSuggestions::Hint(parsed->device, models, 12))
                    .At(lineNumber, 0);
            }
            // Options of several lines add up.
            RunnerOptions merged = std::move(*parsed);
            // Has to come before the assignment below, which replaces the options of earlier
            // lines.
            merged.TakeFrom(header.options);
            header.options = std::move(merged);
        } else if (comment.starts_with("needs:")) {
            std::string_view rest = ScriptLine::Trim(comment.substr(6));
            // "save.json (left by a run)" splits at the first blank into the file "save.json" and
            // the reason "(left by a run)", which then loses its parentheses. With no blank the
            // reason is empty.
            size_t space = std::min(rest.find_first_of(" \t"), rest.size());
            Need need{std::string(rest.substr(0, space)), std::string(ScriptLine::Trim(rest.substr(space))),
                      lineNumber};
            // The size test also keeps front() and back() off an empty reason.
            if (need.why.size() >= 2 && need.why.front() == '(' && need.why.back() == ')')
                need.why = need.why.substr(1, need.why.size() - 2);
            if (!Files::IsValidName(need.file))
                return DataError("'needs:' takes a file name inside the data folder, not '" + need.file + "'")
                    .At(lineNumber, 0);
            header.needs.push_back(std::move(need));
        }
    }
    return header;
}

}  // namespace platform
