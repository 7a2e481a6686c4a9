/*
 * Works out which part of a command the cursor stands in and collects the texts that could go
 * there. Complete splits the line into words, finds where the current command starts, takes its
 * verb and form, and from the argument's position picks the helpers to call. The helpers append to
 * one shared candidate list and skip what it already holds, so several sources can be combined and
 * the order of calls is the order of the offers. A null world leaves out the offers that need live
 * objects.
 */
#include "Platform/Runner/ScriptCompletion.h"

#include <algorithm>

#include "Platform/Core/Component.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Runner/ObjectPath.h"
#include "Platform/Runner/ScriptCommands.h"
#include "Platform/Runner/ScriptMembers.h"
#include "Platform/Scenes/SceneRegistry.h"

namespace platform {
namespace {

struct Word {
    // For a quoted word this is the index of the opening quote, so a candidate replaces the quote
    // too and has to bring its own.
    size_t start;
    std::string text;  // without quotes
};

// The words before the cursor; the last one is the word being typed (empty after a space).
std::vector<Word> Words(std::string_view line) {
    std::vector<Word> words;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Blanks at the end, or an empty line, still yield a word, so the list is never empty and
        // Complete may call back(). "print " gives "print" at 0 and "" at 6.
        if (i >= line.size()) {
            words.push_back({line.size(), ""});
            return words;
        }
        size_t start = i;
        std::string text;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // With no closing quote the cursor is still inside the word, and the rest of the line
            // belongs to it, spaces included: `ls "Main Pa` ends in the word `Main Pa` at 3.
            if (close == std::string_view::npos) {
                words.push_back({start, std::string(line.substr(i + 1))});
                return words;
            }
            text = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') text += line[i++];
        }
        // A word that touches the end of the line is still being typed, so no empty word follows
        // it.
        if (i >= line.size()) {
            words.push_back({start, text});
            return words;
        }
        words.push_back({start, text});
    }
}

void AddMatching(std::vector<std::string>& out, const std::vector<std::string>& names,
                 std::string_view prefix) {
    for (const std::string& n : names)
        if (n.starts_with(prefix) && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
}

// With `close` false the quote stays open, so that a '/' and a child's name can follow inside it.
std::string QuotedIfSpaced(const std::string& s, bool close) {
    if (s.find(' ') == std::string::npos) return s;
    return "\"" + s + (close ? "\"" : "");
}

// Splits the typed path at its last '/': "Canvas/Ma" lists the children of "Canvas" whose names
// start with "Ma". Without a slash the parent is empty and the whole word is the leaf.
void AddPaths(std::vector<std::string>& out, World& world, const std::string& typed) {
    size_t slash = typed.rfind('/');
    std::string parent = slash == std::string::npos ? std::string() : typed.substr(0, slash);
    std::string leaf = slash == std::string::npos ? typed : typed.substr(slash + 1);
    Result<std::vector<SceneObject*>> kids = ObjectPath::Children(world, parent);
    // A parent that does not resolve offers nothing; completion has no error to report.
    if (!kids) return;
    for (SceneObject* o : *kids) {
        std::string name = ObjectPath::NameAmongSiblings(world, o);
        if (!name.starts_with(leaf)) continue;
        std::string full = parent.empty() ? name : parent + "/" + name;
        const bool hasChildren = !o->transform()->children().empty();
        // A childless "Canvas/Main Panel" becomes `"Canvas/Main Panel"`; with children it becomes
        // `"Canvas/Main Panel/`, ready for the next name.
        std::string candidate = QuotedIfSpaced(full, !hasChildren) + (hasChildren ? "/" : "");
        if (std::find(out.begin(), out.end(), candidate) == out.end()) out.push_back(candidate);
    }
}

void AddTypeNames(std::vector<std::string>& out, const std::vector<std::string>& types,
                  const std::string& typed) {
    for (const std::string& t : types)
        if ((t + ".").starts_with(typed) || typed.empty())
            if (std::find(out.begin(), out.end(), t + ".") == out.end()) out.push_back(t + ".");
}

void AddMembers(std::vector<std::string>& out, const TypeInfo* type, const std::string& typeName,
                const std::string& typed, ScriptMembers::Want want, bool statics) {
    std::vector<std::string> names = ScriptMembers::MemberNames(type, want, statics);
    // Reading through an object also offers the type's static members; writing and calling list
    // the instance ones alone.
    if (want == ScriptMembers::Want::Read && !statics)
        for (const std::string& n : ScriptMembers::MemberNames(type, want, true)) names.push_back(n);
    for (const std::string& n : names) {
        std::string full = typeName + "." + n;
        if (full.starts_with(typed) && std::find(out.begin(), out.end(), full) == out.end())
            out.push_back(full);
    }
}

// `Type.member` after the object at `path` (or a static member when `path` is empty).
void AddMemberCandidates(std::vector<std::string>& out, World* world, const std::string& path,
                         const std::string& typed, ScriptMembers::Want want) {
    std::vector<std::string> types;
    if (path.empty()) {
        types = ScriptMembers::StaticTypeNames();
    } else if (world) {
        // Resolves the object typed before this word. Its components' type names follow
        // "SceneObject", which is offered because the object itself has members too.
        Result<SceneObject*> o = ObjectPath::Resolve(*world, path);
        if (!o) return;
        types.push_back("SceneObject");
        for (Component* c : (*o)->components()) types.push_back(c->GetType()->name);
    }
    // Up to the dot the type is being chosen, after it the member.
    size_t dot = typed.find('.');
    if (dot == std::string::npos) {
        AddTypeNames(out, types, typed);
        return;
    }
    for (const std::string& t : types) {
        // The dot is part of the test, so "Foo.b" selects Foo and not FooBar.
        if (!typed.starts_with(t + ".")) continue;
        if (const TypeInfo* type = TypeRegistry::Find(t)) AddMembers(out, type, t, typed, want, path.empty());
    }
}

std::vector<std::string> KeyNames() {
    std::vector<std::string> names;
    // Codes without a name are skipped, so gaps in the numbering do no harm.
    for (int i = 0; i < kKeyCodeLimit; ++i)
        if (std::string_view n = KeyCodeName(static_cast<KeyCode>(i)); !n.empty()) names.emplace_back(n);
    return names;
}

}  // namespace

// Starts from the first candidate and cuts it back at the first difference from each one: "print"
// and "press" leave "pr". An empty list gives an empty prefix.
std::string ScriptCompletion::CommonPrefix(const std::vector<std::string>& candidates) {
    if (candidates.empty()) return {};
    std::string prefix = candidates.front();
    for (const std::string& c : candidates) {
        size_t n = 0;
        while (n < prefix.size() && n < c.size() && prefix[n] == c[n]) ++n;
        prefix.resize(n);
    }
    return prefix;
}

ScriptCompletion::Result ScriptCompletion::Complete(World* world, std::string_view line) {
    std::vector<Word> words = Words(line);
    Result r;
    // `current` and `typed` refer into `words`, so the vector must not change from here on.
    const Word& current = words.back();
    r.start = current.start;
    const std::string& typed = current.text;
    // The first word, and `then` starts a command again.
    size_t verbAt = 0;
    // The last "then" before the typed word wins. In `if scene Game then pr` the command starts at
    // word 4, so index is 0 and verbs are offered. A "then" still being typed does not count.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].text == "then") verbAt = i + 1;
    const size_t index = words.size() - 1 - verbAt;
    if (index == 0) {
        AddMatching(r.candidates, ScriptCommands::Verbs(), typed);
        return r;
    }
    // The test of an `if` is written as an expectation.
    const std::string verb = words[verbAt].text == "if" ? std::string("expect") : words[verbAt].text;
    // Index of the first argument; it moves one further when a form is taken. In `expect field Ob`
    // it ends at 2, which makes `arg` 0.
    size_t argAt = verbAt + 1;
    std::string form;
    if (!ScriptCommands::Forms(verb).empty()) {
        if (index == 1) AddMatching(r.candidates, ScriptCommands::Forms(verb), typed);
        // A form is taken once another word follows it. While the word after the verb is still
        // being typed, it may be a form or, if the verb has a default form, the first argument, so
        // both kinds are offered.
        if (words.size() > argAt + 1 && ScriptCommands::HasForm(verb, words[argAt].text))
            form = words[argAt++].text;
        else if (index == 1 && !ScriptCommands::HasDefaultForm(verb))
            return r;
    }
    // Cannot wrap below zero: index is at least 1 here, and argAt moved on only when a word
    // followed the form.
    const size_t arg = words.size() - 1 - argAt;  // which argument is being typed, from 0
    const bool takesMember =
        (verb == "print" || verb == "set" || verb == "call" || verb == "describe") && form.empty();
    const bool fieldLike = takesMember || (verb == "expect" && form == "field");
    const ScriptMembers::Want want = verb == "call"  ? ScriptMembers::Want::Call
                                     : verb == "set" ? ScriptMembers::Want::Write
                                                     : ScriptMembers::Want::Read;
    if (verb == "key" && arg == 0) {
        AddMatching(r.candidates, KeyNames(), typed);
    } else if (verb == "expect" && form == "scene" && arg == 0) {
        AddMatching(r.candidates, SceneRegistry::SceneNames(), typed);
    } else if (verb == "expect" && form == "count" && arg == 0) {
        // The first argument may be a type or a path, so both are offered. Once it holds a '/',
        // the branch below offers paths alone.
        AddMatching(r.candidates, ScriptMembers::ComponentTypeNames(), typed);
    } else if (verb == "describe" && arg == 0 && typed.find('/') == std::string::npos) {
        AddMatching(r.candidates, ScriptMembers::ComponentTypeNames(), typed);
        AddMatching(r.candidates, ScriptMembers::StaticTypeNames(), typed);
        if (world) AddPaths(r.candidates, *world, typed);
    } else if (arg == 0 && (fieldLike || verb == "click" || verb == "ls" || verb == "inspect" ||
                            (verb == "pointer" && form == "down"))) {
        if (world) AddPaths(r.candidates, *world, typed);
        if (fieldLike && typed.find('/') == std::string::npos)
            AddMemberCandidates(r.candidates, world, "", typed, want);
    } else if (arg == 1 && fieldLike && !ScriptMembers::IsStaticName(words[argAt].text)) {
        AddMemberCandidates(r.candidates, world, words[argAt].text, typed, want);
    }
    return r;
}

}  // namespace platform
