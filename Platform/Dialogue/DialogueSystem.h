// `DialogueSystem`: the dialogue-and-quest package, a world service. It outlives scene loads and
// is ready before the first scene activates (the world makes it on first use, `Instance()`).
//
// It owns the run's one Lua state (`LuaSandbox`: variables, quests, conditions) and the loaded
// databases. When made, it loads the game's database from the assets folder
// ("Dialogue/Database.json"; a missing file means an empty database, a damaged one is reported
// with its name and place and also leaves the database empty) and puts its initial values into
// Lua.
//
// Save string (`GetSaveData` / `ApplySaveData`): every variable and quest state. Applying first
// checks the whole string; a damaged string is refused with a warning
// ("[Dialogue] Save data refused: ...") and changes nothing. A good string resets the state to
// the databases' initial values and then sets every saved value, so that applying what
// `GetSaveData` returned brings back exactly that state. With `RevertToDefault` only the first
// (default) database stays loaded; `KeepAllLoaded` keeps every loaded database.
//
// Conversations: `StartConversation` refuses a title that no database lists and a second one while
// one runs; start and end raise
// `ConversationStarted` / `ConversationEnded` (title) and the `DialogueSystemEvents` components on
// the actor's and the conversant's objects. A conversation shows its lines one after the other
// (each logged as "[Dialogue] <actor>: <text>" when it begins), each for its seconds of game time,
// and ends by itself after the last one (one without lines runs until stopped). It also ends once
// the actor is farther from the conversant than the conversant's `Usable` reaches
// (`maxUseDistance`), logging "[Dialogue] '<title>' ended: <actor object> walked away."; a
// conversant without a usable keeps no range. Both are checked once a frame, before Update.
//
// For the runner and game code that have no service at hand, `DialogueManager` offers the same
// operations as static functions on the current world.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Ref.h"
#include "Platform/Core/World.h"
#include "Platform/Dialogue/DialogueDatabase.h"
#include "Platform/Dialogue/LuaSandbox.h"
#include "Platform/Reflection/Callback.h"

namespace platform {
class Transform;
}

namespace platform::dialogue {

struct Condition;
class DialogueTrigger;

enum class DatabaseResetOptions { RevertToDefault, KeepAllLoaded };

class DialogueSystem : public WorldService {
public:
    static constexpr const char* kDatabaseAsset = "Dialogue/Database.json";

    explicit DialogueSystem(World& w);
    ~DialogueSystem() override;

    // The current world's package (made on first use); null without a world.
    static DialogueSystem* Instance();

    // ---- variables and quests
    LuaValue GetVariable(std::string_view name) const { return lua_.GetVariable(name); }
    void SetVariable(std::string_view name, const LuaValue& value) { lua_.SetVariable(name, value); }
    QuestState GetQuestState(std::string_view quest) const { return lua_.GetQuestState(quest); }
    // Raises `QuestStateChanged` when the state changes.
    void SetQuestState(std::string_view quest, QuestState state);
    // The quest's title from a database, else its name.
    std::string QuestTitle(std::string_view quest) const;

    // ---- save string
    std::string GetSaveData() const;
    // False (with the warning) for a damaged string; nothing changes then.
    bool ApplySaveData(std::string_view data,
                       DatabaseResetOptions options = DatabaseResetOptions::KeepAllLoaded);

    // ---- databases
    // Adds a database after the default one (the game's, possibly empty); its initial values are
    // set for names that hold nothing yet.
    void AddDatabase(DialogueDatabase database);
    const std::vector<DialogueDatabase>& databases() const { return databases_; }
    // Unloads every database and loads these (the first is the default one); every variable and
    // quest starts again from their initial values.
    void ReplaceDatabases(std::vector<DialogueDatabase> databases);
    // Every variable and quest back to the initial values (only the first database's with
    // `RevertToDefault`, which also unloads the others).
    void ResetDatabase(DatabaseResetOptions options);

    // ---- conditions and triggers
    // True when every Lua condition holds; a missing condition or an empty list is true.
    bool IsTrue(const Condition* condition);
    // Every dialogue trigger in the loaded scenes, those on inactive objects included.
    std::vector<DialogueTrigger*> FindAllTriggers() const;

    // ---- conversations
    // False (and nothing raised) while another conversation runs, for a blank title, and (with a
    // warning) for a title that no database lists.
    bool StartConversation(std::string_view title, Transform* actor = nullptr,
                           Transform* conversant = nullptr);
    void StopConversation();
    bool HasConversation(std::string_view title) const;
    bool isConversationActive() const { return !currentConversation_.empty(); }
    const std::string& currentConversation() const { return currentConversation_; }
    // The line shown now; null when no conversation runs or it has no lines.
    const DialogueDatabase::Line* currentLine() const;
    // The running conversation's lines (empty without one) and the position of the one shown now.
    const std::vector<DialogueDatabase::Line>& currentLines() const { return lines_; }
    size_t currentLineIndex() const { return lineIndex_; }

    void OnBeforeUpdate() override;

    Callback<std::string> ConversationStarted;
    Callback<std::string> ConversationEnded;
    Callback<std::string, QuestState> QuestStateChanged;
    // After a save string (or a database reset) replaced the state.
    Callback<> StateReplaced;

    LuaSandbox& lua() { return lua_; }

private:
    void LoadGameDatabase();
    void ApplyInitialValues(const DialogueDatabase& db, bool onlyUnset);
    void ResetToInitialValues(DatabaseResetOptions options);
    void RaiseConversationEvents(bool start);
    const DialogueDatabase::ConversationEntry* FindConversation(std::string_view title) const;
    void ShowLine();
    // Whether the actor has left the conversant's usable range.
    bool ActorWalkedAway() const;

    LuaSandbox lua_;
    std::vector<DialogueDatabase> databases_;
    std::string currentConversation_;
    Ref<Transform> actor_;
    Ref<Transform> conversant_;
    std::vector<DialogueDatabase::Line> lines_;  // a copy: the databases may change meanwhile
    size_t lineIndex_ = 0;
    double lineStarted_ = 0;
};

// Static access to the current world's dialogue package, for the runner and game code. Without a
// world every getter returns nil / `Unassigned` / "" and every setter does nothing.
class DialogueManager {
public:
    static DialogueSystem* Instance() { return DialogueSystem::Instance(); }

    static LuaValue GetVariable(std::string_view name);
    static void SetVariable(std::string_view name, const LuaValue& value);
    static QuestState GetQuestState(std::string_view quest);
    static void SetQuestState(std::string_view quest, QuestState state);
    static std::string GetSaveData();
    static bool ApplySaveData(std::string_view data,
                              DatabaseResetOptions options = DatabaseResetOptions::KeepAllLoaded);
    static bool IsConversationActive();
    static bool StartConversation(std::string_view title, Transform* actor = nullptr,
                                  Transform* conversant = nullptr);
    static void StopConversation();

    // The runner's text form of a value: "true"/"false", "nil", a decimal integer, a number, or
    // else a string (a text in double quotes is always a string, quotes removed).
    static LuaValue ParseVariableText(std::string_view text);
};

}  // namespace platform::dialogue
