// The commands on the dialogue package's state (Lua variables, quest states, the active
// conversation) and on the audio mixers' exposed parameters (in dB).
#include "Platform/Audio/AudioMixer.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/ScriptBuiltins.h"
#include "Platform/Runner/ScriptCommands.h"
#include "Platform/Runner/ScriptCompare.h"
#include "Platform/Runner/ScriptValues.h"

namespace platform {
namespace {

using dialogue::DialogueManager;
using dialogue::LuaValue;
using dialogue::QuestState;
using Op = ScriptCompare::Op;

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

// A Lua value as the comparisons see it (nil as the text "nil").
Value ToValue(const LuaValue& v) {
    // Integers and numbers both become doubles, so 3 and 3.0 reach the comparison as the same kind
    // of value. Nil has no return of its own and falls out of the switch to the text below.
    switch (v.kind()) {
        case LuaValue::Kind::Boolean:
            return Value(v.AsBool());
        case LuaValue::Kind::Integer:
            return Value(static_cast<double>(v.AsInteger()));
        case LuaValue::Kind::Number:
            return Value(v.AsNumber());
        case LuaValue::Kind::String:
            return Value(v.AsString());
        case LuaValue::Kind::Nil:
            break;
    }
    return Value(std::string("nil"));
}

// "<op> <value> [+- <tolerance>]" at the end of an expect line, compared with `have`.
ScriptOutcome ExpectValue(ScriptLine& line, const Value& have, const std::string& shown, const char* usage) {
    std::string opText;
    if (!line.Next(opText)) return line.Fail(std::string("write ").append(usage));
    // The operator is parsed before the rest of the line is split, because SplitTolerance takes it
    // as an argument.
    Result<Op> op = ScriptCompare::ParseOp(opText);
    if (!op) return line.Fail(std::move(op.error()));
    Result<ScriptCompare::Expected> expected = ScriptCompare::SplitTolerance(line.Rest(), *op);
    if (!expected) return line.Fail(std::move(expected.error()));
    Result<bool> held = ScriptCompare::Compare(have, nullptr, *op, *expected, line.world());
    // A comparison that could not be made fails the line here. One that was made and came out
    // false goes on to Expect, together with the text that shows the actual value.
    if (!held) return line.Fail(std::move(held.error()));
    return line.Expect(*held, shown);
}

ScriptOutcome PrintVariable(ScriptLine& line) {
    std::string name;
    if (!line.Next(name) || !line.AtEnd()) return line.Fail("write print variable <Name>");
    return line.Print("variable " + name, DialogueManager::GetVariable(name).ToText());
}

ScriptOutcome SetVariable(ScriptLine& line) {
    std::string name, eq;
    // The words are read left to right and the chain stops at the first one missing. The word
    // after the name must be exactly `=`, and something must follow it.
    if (!line.Next(name) || !line.Next(eq) || eq != "=" || line.AtEnd())
        return line.Fail("write set variable <Name> = <value> (true, false, nil, a number or text)");
    // The whole remainder is the value, so text may run to several words. ParseVariableText picks
    // the kind from how it is written, and the variable's earlier kind plays no part.
    DialogueManager::SetVariable(name, DialogueManager::ParseVariableText(line.Remaining()));
    return ScriptOutcome::Continue;
}

ScriptOutcome ExpectVariable(ScriptLine& line) {
    const char* usage = "expect variable <Name> <op> <value>";
    std::string name;
    if (!line.Next(name)) return line.Fail(std::string("write ").append(usage));
    // One read serves both the comparison and the message, so a failed line reports the very value
    // that was compared.
    LuaValue v = DialogueManager::GetVariable(name);
    return ExpectValue(line, ToValue(v), "the variable is " + v.ToText(), usage);
}

// These names only feed the spelling hint in ReadState, while ParseQuestState decides what is
// accepted. A state added there has to be added here by hand to be suggested.
std::vector<std::string> StateNames() {
    return {"Unassigned", "Active", "Success", "Failure"};
}

// Turns the parser's empty optional into an error with a hint, so that SetQuest and ExpectQuest
// reject a misspelled state with the same message.
Result<QuestState> ReadState(std::string_view text) {
    if (std::optional<QuestState> s = dialogue::ParseQuestState(text)) return *s;
    return DataError(Quoted(text) + " is not a quest state" + NameSuggestions::Hint(text, StateNames(), 4));
}

ScriptOutcome PrintQuest(ScriptLine& line) {
    std::string name;
    if (!line.Next(name) || !line.AtEnd()) return line.Fail("write print quest <Name>");
    return line.Print("quest " + name, dialogue::QuestStateName(DialogueManager::GetQuestState(name)));
}

ScriptOutcome SetQuest(ScriptLine& line) {
    std::string name, eq, state;
    if (!line.Next(name) || !line.Next(eq) || eq != "=" || !line.Next(state) || !line.AtEnd())
        return line.Fail("write set quest <Name> = <State> (Unassigned, Active, Success or Failure)");
    // The state is parsed before anything is stored, so a misspelled one leaves the quest as it
    // was.
    Result<QuestState> s = ReadState(state);
    if (!s) return line.Fail(std::move(s.error()));
    DialogueManager::SetQuestState(name, *s);
    return ScriptOutcome::Continue;
}

ScriptOutcome ExpectQuest(ScriptLine& line) {
    std::string name, opText, state;
    if (!line.Next(name) || !line.Next(opText) || !line.Next(state) || !line.AtEnd())
        return line.Fail("write expect quest <Name> == <State>");
    Result<Op> op = ScriptCompare::ParseOp(opText);
    if (!op) return line.Fail(std::move(op.error()));
    // States have no order here, so operators such as < are turned down before the state word is
    // even looked at.
    if (*op != Op::Eq && *op != Op::Ne) return line.Fail("quest states compare with == and != only");
    Result<QuestState> want = ReadState(state);
    if (!want) return line.Fail(std::move(want.error()));
    QuestState have = DialogueManager::GetQuestState(name);
    // Comparing the two booleans covers both operators. With the quest Active and the line `!=
    // Success`, the states differ (false) and the operator is not Eq (false), so false == false
    // holds. With `== Success` it is false == true, which does not.
    return line.Expect((have == *want) == (*op == Op::Eq),
                       std::string("the quest is ") + dialogue::QuestStateName(have));
}

std::string ActiveConversation() {
    // A null instance and an idle dialogue system give the same answer, `none`, so callers need
    // not tell them apart.
    dialogue::DialogueSystem* d = dialogue::DialogueSystem::Instance();
    return d && d->isConversationActive() ? d->currentConversation() : std::string("none");
}

// The running conversation's lines, the one shown now marked: `line 2 of 3 "Blacksmith: ..."`.
std::string ConversationLines(const dialogue::DialogueSystem& d) {
    const auto& lines = d.currentLines();
    // The empty string lets PrintConversation append the result without a test of its own.
    if (!d.isConversationActive() || lines.empty()) return "";
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A line without an actor is shown under the conversation's title.
        const std::string& who = lines[i].actor.empty() ? d.currentConversation() : lines[i].actor;
        out += (i == d.currentLineIndex() ? "\n  > " : "\n    ") + std::to_string(i + 1) + ". " + who + ": " +
               lines[i].text;
    }
    // The leading comma belongs to the sentence in PrintConversation, which puts this text right
    // after its closing bracket.
    return ", line " + std::to_string(d.currentLineIndex() + 1) + " of " + std::to_string(lines.size()) +
           ":" + out;
}

ScriptOutcome PrintConversation(ScriptLine& line) {
    if (!line.AtEnd()) return line.Fail("write print conversation");
    std::string known, lines;
    // Without a dialogue system both strings stay empty, and the output reads `none (the databases
    // hold: none)`.
    if (dialogue::DialogueSystem* d = dialogue::DialogueSystem::Instance()) {
        for (const dialogue::DialogueDatabase& db : d->databases())
            for (const auto& c : db.conversations) known += (known.empty() ? "" : ", ") + c.title;
        lines = ConversationLines(*d);
    }
    return line.Print("conversation", ActiveConversation() + " (the databases hold: " +
                                          (known.empty() ? std::string("none") : known) + ")" + lines);
}

ScriptOutcome ExpectConversation(ScriptLine& line) {
    std::string active = ActiveConversation();
    // The title is compared as plain text, so `expect conversation == none` is how a script checks
    // that no conversation is running.
    return ExpectValue(line, Value(active), "the active conversation is " + active,
                       "expect conversation == <Title> (or none)");
}

// "<Mixer> <Parameter>" at the start of a line: the mixer (by its asset name) and a parameter it
// exposes.
Result<std::shared_ptr<AudioMixer>> ReadMixer(ScriptLine& line, std::string& parameter, const char* usage) {
    // Takes just the first two words and leaves the operator or `=` and the value for the caller.
    // The usage text is passed in because three commands share this step.
    std::string name;
    if (!line.Next(name) || !line.Next(parameter)) return DataError(std::string("write ") + usage);
    std::shared_ptr<AudioMixer> mixer = AudioMixer::Find(name);
    if (!mixer)
        return DataError("no mixer is named " + Quoted(name) +
                         " (mixers are named as the scene files name them, "
                         "such as Shell/MainMixer)");
    // PrintMixer and ExpectMixer call GetFloat with no check of their own, so an unexposed
    // parameter has to be stopped here.
    if (!mixer->IsExposed(parameter))
        return DataError(Quoted(name) + " exposes no parameter " + Quoted(parameter) +
                         NameSuggestions::Hint(parameter, mixer->ExposedParameters(), 12));
    return mixer;
}

ScriptOutcome PrintMixer(ScriptLine& line) {
    std::string parameter;
    Result<std::shared_ptr<AudioMixer>> mixer = ReadMixer(line, parameter, "print mixer <Mixer> <Parameter>");
    if (!mixer) return line.Fail(std::move(mixer.error()));
    float db = 0;
    (*mixer)->GetFloat(parameter, db);
    // Prints the mixer's own name() and not the word that the script used to find it.
    return line.Print("mixer " + (*mixer)->name() + " " + parameter, FormatFloat(db) + " dB");
}

ScriptOutcome SetMixer(ScriptLine& line) {
    const char* usage = "set mixer <Mixer> <Parameter> = <dB>";
    std::string parameter, eq, valueText;
    Result<std::shared_ptr<AudioMixer>> mixer = ReadMixer(line, parameter, usage);
    // The mixer and parameter are checked before the rest of the syntax, so a line with both wrong
    // reports the mixer first.
    if (!mixer) return line.Fail(std::move(mixer.error()));
    double db;
    if (!line.Next(eq) || eq != "=" || !line.Next(valueText) || !line.AtEnd())
        return line.Fail(std::string("write ").append(usage));
    // The whole word must be a number: `-10` is accepted, `-10dB` is not. The check comes before
    // SetFloat, so a bad value leaves the mixer unchanged.
    if (!ScriptValues::ParseDouble(valueText, db))
        return line.Fail(Quoted(valueText) + " is not a number of dB");
    (*mixer)->SetFloat(parameter, static_cast<float>(db));
    return ScriptOutcome::Continue;
}

ScriptOutcome ExpectMixer(ScriptLine& line) {
    const char* usage = "expect mixer <Mixer> <Parameter> <op> <dB> [+- <tolerance>]";
    std::string parameter;
    Result<std::shared_ptr<AudioMixer>> mixer = ReadMixer(line, parameter, usage);
    if (!mixer) return line.Fail(std::move(mixer.error()));
    float db = 0;
    (*mixer)->GetFloat(parameter, db);
    return ExpectValue(line, Value(db), "the parameter is " + FormatFloat(db) + " dB", usage);
}

}  // namespace

// A new command needs a handler above and an entry here. The usage texts are also written out in
// the handlers' failure messages, so a change of syntax has to be made in both places.
void ScriptBuiltins::RegisterServices() {
    auto add = [](std::string verb, std::string form, std::string usage, std::string help,
                  ScriptOutcome (*run)(ScriptLine&)) {
        // The handler is a plain function pointer and cannot carry captured state. What it works
        // on comes from the ScriptLine and from the dialogue and mixer lookups.
        ScriptCommands::Add({std::move(verb), std::move(form), std::move(usage), std::move(help), run, true});
    };
    add("print", "variable", "print variable <Name>", "prints a Lua variable of the dialogue package",
        PrintVariable);
    add("set", "variable", "set variable <Name> = <value>",
        "sets a Lua variable: true, false, nil, a number, or text (\"in quotes\" to keep it text)",
        SetVariable);
    add("expect", "variable", "expect variable <Name> <op> <value>", "a Lua variable compared with the value",
        ExpectVariable);
    add("print", "quest", "print quest <Name>",
        "prints a quest's state (Unassigned, Active, Success, Failure)", PrintQuest);
    add("set", "quest", "set quest <Name> = <State>", "sets a quest's state", SetQuest);
    add("expect", "quest", "expect quest <Name> <op> <State>", "a quest's state, == or !=", ExpectQuest);
    add("print", "conversation", "print conversation",
        "prints the active conversation (none without one) and those the databases hold", PrintConversation);
    add("expect", "conversation", "expect conversation <op> <Title>",
        "the active conversation's title (none without one), == or !=", ExpectConversation);
    add("print", "mixer", "print mixer <Mixer> <Parameter>",
        "prints an exposed parameter of an audio mixer in dB (print mixer Shell/MainMixer MusicVolume)",
        PrintMixer);
    add("set", "mixer", "set mixer <Mixer> <Parameter> = <dB>", "sets an exposed parameter of a mixer",
        SetMixer);
    // The tolerance is split off in ExpectValue, which the variable and conversation forms also go
    // through.
    add("expect", "mixer", "expect mixer <Mixer> <Parameter> <op> <dB> [+- <tolerance>]",
        "an exposed parameter of a mixer compared with the value in dB", ExpectMixer);
}

}  // namespace platform
