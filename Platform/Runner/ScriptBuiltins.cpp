/*
 * Implements the script commands that drive frames, keys, the pointer, conditions and the session,
 * and enters them in the `ScriptCommands` table. A command's function reads its arguments from the
 * `ScriptLine`, acts on the runner or a service of the world, and answers with a `ScriptOutcome`,
 * leaving any error text on the line. The input commands hand their input to a service and return
 * without running a frame, while wait and frames step the runner in a loop. `If` instead passes
 * both halves of its line back to a `ScriptInterpreter`. Functions that use the world dereference
 * it unchecked, so their table entries must keep `needsWorld` true.
 */
#include "Platform/Runner/ScriptBuiltins.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Input/InputService.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/ObjectPath.h"
#include "Platform/Runner/ScriptCommands.h"
#include "Platform/Runner/ScriptInterpreter.h"
#include "Platform/Runner/ScriptValues.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Selectable.h"

namespace platform {
namespace {

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

// The error of a command's part, said with the command's name first ("click: no object at ...").
DataError For(const char* command, DataError e) {
    // `e` is a copy, so only the message changes and whatever else the error carries is kept.
    e.message = std::string(command) + ": " + e.message;
    return e;
}

// Runs frames while `more` says so after each; Stopped when the run has to end first.
template <class More>
ScriptOutcome RunFramesWhile(ScriptLine& line, More more, double step = 0) {
    // The condition is asked before the first frame too, so a loop with nothing to do runs no
    // frame at all. A `step` of 0 means that the caller asked for no particular frame length.
    while (more()) {
        if (!line.runner().Step(step)) {
            // `Fail` is called only to store the message. Its own result is dropped, because the
            // caller must see Stopped and not Failed.
            line.Fail("the run was stopped");
            return ScriptOutcome::Stopped;
        }
    }
    return ScriptOutcome::Continue;
}

ScriptOutcome Wait(ScriptLine& line) {
    std::string t;
    double seconds;
    // The tests run left to right and stop at the first that fails, so `seconds` is read only
    // after it was parsed. `AtEnd` comes last and rejects extra words, as in "wait 1 2".
    if (!line.Next(t) || !ScriptValues::ParseDouble(t, seconds) || seconds < 0 || !line.AtEnd())
        return line.Fail("wait needs a number of seconds (0 or more): wait <seconds>");
    double elapsed = 0;
    bool first = true;
    // With frames of 1/64 s, "wait 0.05" runs 4 frames: after 3 the sum is 0.046875, still below
    // 0.05, and after 4 it is 0.0625. "wait 0" runs none.
    return RunFramesWhile(line, [&] {
        if (!first) {
            const TimeState& ts = line.world()->time();
            // While the game is paused `deltaTime` is 0, and adding only that would keep the loop
            // from ever reaching its target.
            elapsed += ts.deltaTime > 0 ? ts.deltaTime : ts.unscaledDeltaTime;
        }
        // The first call comes before any step, when the clock still holds the length of an
        // earlier frame. Counting that one would end the wait too soon.
        first = false;
        return elapsed < seconds;
    });
}

ScriptOutcome Frames(ScriptLine& line) {
    std::string t, stepText;
    long n;
    if (!line.Next(t) || !ScriptValues::ParseLong(t, n) || n < 0)
        return line.Fail("frames needs a whole number (0 or more): frames <n> [<seconds per frame>]");
    // Stays 0 when no length is written, which leaves the frame length to the runner.
    double step = 0;
    if (line.Next(stepText)) {
        // `step` is looked at only once the text has parsed. The upper bound is inclusive: 10 is
        // accepted, 10.5 is not.
        if (!ScriptValues::ParseFraction(stepText, step) || step <= 0 || step > 10 || !line.AtEnd())
            return line.Fail(
                Quoted(stepText) +
                " is not a frame length: write seconds above 0 and at most 10, such as 0.05 or 1/16");
        if (line.runner().options().realtime)
            return line.Fail("a frame length needs the fixed clock; with --realtime the wall clock sets it");
    }
    long done = 0;
    // The counter is compared first and raised after, so n = 3 passes for 0, 1 and 2 and stops at
    // 3: exactly three frames.
    return RunFramesWhile(
        line, [&] { return done++ < n; }, step);
}

std::vector<std::string> KeyNames() {
    std::vector<std::string> names;
    // Walks the whole range of codes and skips the values that have no name. `ReadKey` calls this
    // only after a name was not recognised, to find a similar one to suggest.
    for (int i = 0; i < kKeyCodeLimit; ++i) {
        std::string_view n = KeyCodeName(static_cast<KeyCode>(i));
        if (!n.empty()) names.emplace_back(n);
    }
    return names;
}

// The one key name of a key command; false (with `failed` set) for anything else.
bool ReadKey(ScriptLine& line, const char* usage, KeyCode& key, ScriptOutcome& failed) {
    std::string name;
    // Exactly one word is allowed, so "key A B" is refused before any key is touched. On a false
    // return the caller must return `failed` and leave `key` unread.
    if (!line.Next(name) || !line.AtEnd()) {
        failed = line.Fail(std::string("write ") + usage);
        return false;
    }
    if (!ParseKeyCode(name, key)) {
        failed = line.Fail("unknown key " + Quoted(name) + NameSuggestions::Hint(name, KeyNames(), 0) +
                           " (keys are named like Escape, Space, A, Digit1, F5, LeftShift)");
        return false;
    }
    return true;
}

ScriptOutcome Key(ScriptLine& line) {
    KeyCode key;
    ScriptOutcome failed;
    if (!ReadKey(line, "key <KeyName>", key, failed)) return failed;
    line.world()->Service<InputService>().PressKey(key);
    return ScriptOutcome::Continue;
}

// Shared by "key down" and "key up"; `down` selects both the usage text for errors and the state
// that is set. Nothing here releases the key by itself, so a script pairs the two commands.
ScriptOutcome KeyHold(ScriptLine& line, bool down) {
    KeyCode key;
    ScriptOutcome failed;
    if (!ReadKey(line, down ? "key down <KeyName>" : "key up <KeyName>", key, failed)) return failed;
    line.world()->Service<InputService>().SetKey(key, down);
    return ScriptOutcome::Continue;
}

template <class Handler>
bool HasHandlerUpward(SceneObject* o, SceneObject*& at) {
    // `at` is also the result: it stops at the nearest object, `o` included, with an active and
    // enabled handler, and is null when the climb finds none. A disabled handler does not end the
    // search, so one higher up can still be found.
    for (at = o; at; at = at->parentObject())
        for (Component* c : at->components())
            if (dynamic_cast<Handler*>(c) && c->isActiveAndEnabled()) return true;
    return false;
}

// Why a click on `o` would do nothing, or "" when it reaches a handler that acts on it.
std::string WhyClickDoesNothing(World& world, SceneObject* o) {
    // The checks go from the broadest cause to the narrowest: hidden, blocked by a canvas group,
    // no handler, then not interactable. The first that applies is the one reported.
    const std::string path = ObjectPath::PathOf(world, o);
    if (!o->activeInHierarchy()) {
        const SceneObject* off = o;
        // Each inactive object overwrites the last, so the outermost one is reported. For A/B/C
        // with A and B both inactive, the message names A, since showing B alone would not make C
        // visible.
        for (const SceneObject* at = o; at; at = at->parentObject())
            if (!at->activeSelf()) off = at;
        return off == o
                   ? Quoted(path) + " is hidden (inactive)"
                   : Quoted(path) + " is hidden: " + Quoted(ObjectPath::PathOf(world, off)) + " is inactive";
    }
    if (!CanvasGroup::GroupsAllowRaycasts(o))
        return "a canvas group over " + Quoted(path) + " lets no pointer through";
    // Any one of the three handler kinds is enough here, because an object that only reacts to a
    // press or a release still does something with a click.
    SceneObject* at = nullptr;
    if (!HasHandlerUpward<IPointerClickHandler>(o, at) && !HasHandlerUpward<IPointerDownHandler>(o, at) &&
        !HasHandlerUpward<IPointerUpHandler>(o, at)) {
        std::string has;
        for (Component* c : o->components())
            has += (has.empty() ? "" : ", ") + ScriptValues::TypeName(c->GetType());
        return Quoted(path) +
               " has no button or other pointer handler, nor has any object above it (it has: " + has + ")";
    }
    // Searched again into its own variable, since `at` may have ended on a press or release
    // handler. The button to check is the one on the object that would take the click; without a
    // click handler this check does not apply.
    SceneObject* clickAt = nullptr;
    if (HasHandlerUpward<IPointerClickHandler>(o, clickAt))
        for (Selectable* s : clickAt->GetComponents<Selectable>())
            if (s->isActiveAndEnabled() && !s->IsInteractable())
                return "the button " + Quoted(ObjectPath::PathOf(world, clickAt)) +
                       (s->interactable ? " is not interactable (a canvas group over it is not)"
                                        : " is not interactable");
    return "";
}

ScriptOutcome Click(ScriptLine& line) {
    std::string path = line.Rest();
    if (path.empty()) return line.Fail("click needs an object path: click <object path>");
    // The whole rest of the line was taken as the path, so a path with spaces works without
    // quotes.
    Result<SceneObject*> o = ObjectPath::Resolve(*line.world(), path);
    if (!o) return line.Fail(For("click", std::move(o.error())));
    // This is only a warning: the click is still sent and the script goes on, so a script can
    // click a disabled button on purpose.
    if (std::string why = WhyClickDoesNothing(*line.world(), *o); !why.empty())
        Log::Warning("[Script] The click on '{0}' does nothing: {1}.", path, why);
    line.world()->Service<EventSystem>().Click(*o);
    return ScriptOutcome::Continue;
}

ScriptOutcome PointerDown(ScriptLine& line) {
    std::string path = line.Rest();
    if (path.empty()) return line.Fail("write pointer down <object path>");
    Result<SceneObject*> o = ObjectPath::Resolve(*line.world(), path);
    if (!o) return line.Fail(For("pointer down", std::move(o.error())));
    // The same test as for a click, so a press is reported under the same conditions and is
    // likewise sent anyway.
    if (std::string why = WhyClickDoesNothing(*line.world(), *o); !why.empty())
        Log::Warning("[Script] The press on '{0}' does nothing: {1}.", path, why);
    line.world()->Service<EventSystem>().PointerDown(*o);
    return ScriptOutcome::Continue;
}

ScriptOutcome PointerUp(ScriptLine& line) {
    if (!line.AtEnd()) return line.Fail("pointer up takes nothing more: the press ends where it began");
    line.world()->Service<EventSystem>().PointerUp();
    return ScriptOutcome::Continue;
}

ScriptOutcome PointerMove(ScriptLine& line) {
    std::string path = line.Rest();
    // Unlike click, an empty path is valid here: the target stays null, which moves the pointer
    // off every object. A path that does not resolve is still an error.
    SceneObject* target = nullptr;
    if (!path.empty()) {
        Result<SceneObject*> o = ObjectPath::Resolve(*line.world(), path);
        if (!o) return line.Fail(For("pointer move", std::move(o.error())));
        target = *o;
    }
    line.world()->Service<EventSystem>().MovePointer(target);
    return ScriptOutcome::Continue;
}

// "if <expectation> then <command>": the word "then" outside quotes and groups splits the line.
// The command may be another if, a few deep.
constexpr int kMostNestedIfs = 8;

ScriptOutcome If(ScriptLine& line) {
    // The count lives in the runner because each nested `if` is run by a new interpreter, which
    // could not see how deep the chain already is. Eight levels pass, and the ninth fails.
    int& depth = line.runner().ifDepth();
    if (depth >= kMostNestedIfs)
        return line.Fail("if: at most " + std::to_string(kMostNestedIfs) +
                         " ifs may follow each other in one line");
    // Lowers the count in its destructor, so each of the returns below restores it. A level left
    // behind would use up the limit for later lines.
    struct Nested {
        int& d;
        explicit Nested(int& depth) : d(depth) { ++d; }
        ~Nested() { --d; }
    } nested(depth);
    std::string_view rest = line.Remaining();
    size_t at = std::string_view::npos;
    bool quoted = false;
    int groups = 0;
    // Takes the first "then" that stands as its own word. In "if A then if B then C" the outer
    // call tests A and hands on "if B then C", which arrives here again.
    for (size_t i = 0; i + 4 <= rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        // Brackets are only counted, not matched by kind. While the count is not 0 no "then" is
        // accepted, so one inside a tuple or list stays part of the expectation.
        if (c == '(' || c == '[') ++groups;
        if (c == ')' || c == ']') --groups;
        if (groups == 0 && rest.substr(i, 4) == "then" && i > 0 &&
            (rest[i - 1] == ' ' || rest[i - 1] == '\t') &&
            (i + 4 == rest.size() || rest[i + 4] == ' ' || rest[i + 4] == '\t')) {
            at = i;
            break;
        }
    }
    if (at == std::string_view::npos)
        return line.Fail(
            "write if <expectation> then <command>, such as: if field Canvas/Panel SceneObject.activeSelf "
            "== true then click Canvas/Panel/Yes");
    // An `if` test is written without its verb, so "scene Menu" becomes "expect scene Menu" and
    // runs through the ordinary expect forms.
    const std::string test = "expect " + std::string(ScriptLine::Trim(rest.substr(0, at)));
    const std::string command(ScriptLine::Trim(rest.substr(at + 4)));
    if (command.empty()) return line.Fail("if: a command comes after then");
    ScriptInterpreter interpreter(line.runner());
    DataError error;
    bool held = false;
    // Failed here means that the test could not be run, such as a badly written one. An
    // expectation that is merely false comes back as Continue with `held` false, because the line
    // runs as a probe.
    if (interpreter.ExecuteLine(test, error, line.interactive(), true, &held) == ScriptOutcome::Failed)
        return line.Fail(For("if", std::move(error)));
    // A false test is a normal result: the command is skipped and the script continues.
    if (!held) return ScriptOutcome::Continue;
    // The command runs as an ordinary line, not as a probe, so an expect after "then" can fail the
    // script.
    ScriptOutcome o = interpreter.ExecuteLine(command, error, line.interactive(), false);
    // Both outcomes carry a message that must move to the outer line. The outcome itself is passed
    // on unchanged, so "if ... then quit" ends the run.
    if (o == ScriptOutcome::Failed || o == ScriptOutcome::Stopped) line.error = std::move(error);
    return o;
}

ScriptOutcome StatusCommand(ScriptLine& line) {
    line.out() << line.runner().StatusLine() << "\n";
    return ScriptOutcome::Continue;
}

ScriptOutcome Help(ScriptLine& line) {
    line.out() << "Commands (one a line; # starts a comment; quote a path with spaces):\n"
               << ScriptCommands::HelpText();
    return ScriptOutcome::Continue;
}

ScriptOutcome Restart(ScriptLine& line) {
    return line.runner().Restart() ? ScriptOutcome::Continue
                                   : line.Fail("restart: the first scene did not load");
}

}  // namespace

void ScriptBuiltins::Register() {
    // The order of these calls is the order of the help text. It also decides which entry stays if
    // two groups add the same verb and form, as the later one replaces the earlier.
    RegisterFlow();
    RegisterMembers();
    RegisterServices();
    RegisterDiscovery();
    RegisterSession();
}

void ScriptBuiltins::RegisterFlow() {
    auto add = [](std::string verb, std::string form, std::string usage, std::string help,
                  ScriptOutcome (*run)(ScriptLine&)) {
        // The final `true` is `needsWorld`, set for this whole group since its commands step
        // frames or use the world's services.
        ScriptCommands::Add({std::move(verb), std::move(form), std::move(usage), std::move(help), run, true});
    };
    add("wait", "", "wait <seconds>",
        "runs frames until that much game time has passed (a paused frame counts its real time)", Wait);
    add("frames", "", "frames <n> [<seconds per frame>]",
        "runs n frames; with a length (0.05, 1/16) each frame lasts that long instead of 1/64 s", Frames);
    add("key", "", "key <KeyName>", "presses a key: down in the next frame, up in the one after", Key);
    add("key", "down", "key down <KeyName>", "holds a key down from the next frame on, until key up",
        [](ScriptLine& line) { return KeyHold(line, true); });
    add("key", "up", "key up <KeyName>", "releases a held key in the next frame",
        [](ScriptLine& line) { return KeyHold(line, false); });
    add("click", "", "click <object path>",
        "clicks the object in the next frame (the rest of the line is the path, quotes optional);\n"
        "a click that would do nothing says why (hidden, not interactable, no button)",
        Click);
    add("pointer", "down", "pointer down <object path>",
        "presses the pointer on the object in the next frame (enter, down, select) and holds it",
        PointerDown);
    add("pointer", "up", "pointer up",
        "releases the press in the next frame: up, and the click when the pointer is still there", PointerUp);
    add("pointer", "move", "pointer move [<object path>]",
        "moves the pointer onto the object (exit and enter), or off every object", PointerMove);
}

void ScriptBuiltins::RegisterSession() {
    auto add = [](std::string verb, std::string usage, std::string help, ScriptOutcome (*run)(ScriptLine&),
                  bool needsWorld) {
        // None of these verbs has a form keyword, so the form is always empty. `needsWorld` is a
        // parameter here because the session commands differ in it.
        ScriptCommands::Add({std::move(verb), "", std::move(usage), std::move(help), run, needsWorld});
    };
    add("if", "if <expectation> then <command>",
        "runs the command only when the expectation (any expect form, without the word expect) holds;\n"
        "the test is not counted: if field Canvas/ConfirmNewGamePanel SceneObject.activeSelf == true then "
        "click ...",
        If, true);
    add(
        "fail", "fail <text>",
        "fails the script with the text (after if: if log Error then fail \"no error expected\")",
        [](ScriptLine& line) {
            std::string text = line.Rest();
            // A bare "fail" still gives a readable message: "fail: the script says so".
            return line.Fail("fail: " + (text.empty() ? std::string("the script says so") : text));
        },
        true);
    add("status", "status", "prints the status line: scene, frame, time, real time, time scale",
        StatusCommand, true);
    add("help", "help", "lists the commands", Help, false);
    // Needs no world, so that a script or an interactive user can try again after a restart that
    // failed to load its scene.
    add("restart", "restart", "orderly quit, then a new boot on the same data folder", Restart, false);
    add(
        "quit", "quit", "ends the run (orderly)", [](ScriptLine&) { return ScriptOutcome::Quit; }, false);
}

}  // namespace platform
