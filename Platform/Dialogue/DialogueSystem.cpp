/*
 * Runs the dialogue state of a world: variables and quest states in a Lua state, the databases
 * that give their initial values, and at most one conversation at a time. Databases fill in what
 * is unset, and a reset or a loaded save clears the state and builds it again from them. A
 * conversation works on its own copy of the lines, which the update before each frame moves on by
 * world time until the last line is over, the actor walks away or something stops it. The static
 * functions at the end forward to the current world's system.
 */
#include "Platform/Dialogue/DialogueSystem.h"

#include <charconv>

#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Dialogue/Condition.h"
#include "Platform/Dialogue/DialogueSaveData.h"
#include "Platform/Dialogue/DialogueSystemEvents.h"
#include "Platform/Dialogue/DialogueTrigger.h"
#include "Platform/Dialogue/Usable.h"
#include "Platform/Files/Files.h"

namespace platform::dialogue {

DialogueSystem::DialogueSystem(World& w) : WorldService(w) {
    LoadGameDatabase();
}

DialogueSystem::~DialogueSystem() = default;

DialogueSystem* DialogueSystem::Instance() {
    World* w = World::Current();
    return w ? &w->Service<DialogueSystem>() : nullptr;
}

// Whatever happens, one database is in the list afterwards, an empty one if need be, so the first
// place is always the default that RevertToDefault keeps.
void DialogueSystem::LoadGameDatabase() {
    std::string path = Files::Join(Files::AssetsFolder(), kDatabaseAsset);
    // This first read tells an absent file, which passes without a message, from one with bad
    // content, which is logged below.
    if (!Files::ReadFileAt(path)) {
        databases_.push_back(DialogueDatabase{});
        return;
    }
    auto loaded = DialogueDatabase::Load(path, kDatabaseAsset);
    if (!loaded.database) {
        Log::Error("[Dialogue] Database not loaded: {0}", loaded.error);
        databases_.push_back(DialogueDatabase{});
        return;
    }
    AddDatabase(std::move(*loaded.database));
}

// Values already set win over the new database's, so adding one in mid-game keeps the player's
// progress.
void DialogueSystem::AddDatabase(DialogueDatabase database) {
    databases_.push_back(std::move(database));
    ApplyInitialValues(databases_.back(), true);
}

// Unlike AddDatabase, this throws the current variables and quest states away. The first database
// given becomes the default.
void DialogueSystem::ReplaceDatabases(std::vector<DialogueDatabase> databases) {
    databases_ = std::move(databases);
    if (databases_.empty()) databases_.emplace_back();
    ResetDatabase(DatabaseResetOptions::KeepAllLoaded);
}

// With onlyUnset, a variable counts as unset when it is nil, so one holding false or 0 is kept. A
// quest counts as unset while it is Unassigned, even if an earlier database listed it that way.
void DialogueSystem::ApplyInitialValues(const DialogueDatabase& db, bool onlyUnset) {
    for (const auto& v : db.variables) {
        auto initial = v.Initial();
        if (!initial) continue;
        if (onlyUnset && !lua_.GetVariable(v.name).IsNil()) continue;
        lua_.SetVariable(v.name, *initial);
    }
    for (const auto& q : db.quests) {
        auto state = ParseQuestState(q.state);
        if (!state) continue;
        if (onlyUnset && lua_.GetQuestState(q.name) != QuestState::Unassigned) continue;
        lua_.SetQuestState(q.name, *state);
    }
}

// Raises no event, so that ApplySaveData can lay the saved values on top before listeners hear of
// the change. The state is cleared first and then filled in database order, so the first value
// wins: with Gold 0 in the first database and 50 in the second, Gold starts at 0.
void DialogueSystem::ResetToInitialValues(DatabaseResetOptions options) {
    if (options == DatabaseResetOptions::RevertToDefault && databases_.size() > 1) databases_.resize(1);
    lua_.ClearVariables();
    lua_.ClearQuests();
    for (const auto& db : databases_) ApplyInitialValues(db, true);
}

void DialogueSystem::ResetDatabase(DatabaseResetOptions options) {
    ResetToInitialValues(options);
    StateReplaced.Raise();
}

// The event is raised after the state is stored and only for a real change. Resets and loaded
// saves write to the Lua state directly and raise StateReplaced instead.
void DialogueSystem::SetQuestState(std::string_view quest, QuestState state) {
    if (quest.empty()) return;
    QuestState before = lua_.GetQuestState(quest);
    lua_.SetQuestState(quest, state);
    if (before != state) QuestStateChanged.Raise(std::string(quest), state);
}

// An entry without a title does not end the search, so a later database can supply one.
std::string DialogueSystem::QuestTitle(std::string_view quest) const {
    for (const auto& db : databases_)
        for (const auto& q : db.quests)
            if (q.name == quest && !q.title.empty()) return q.title;
    return std::string(quest);
}

std::string DialogueSystem::GetSaveData() const {
    DialogueSaveData data;
    data.variables = lua_.Variables();
    data.quests = lua_.Quests();
    return data.Encode();
}

bool DialogueSystem::ApplySaveData(std::string_view text, DatabaseResetOptions options) {
    std::string error;
    // Decoding comes before the reset, so a refused text leaves the current state untouched.
    auto data = DialogueSaveData::Decode(text, error);
    if (!data) {
        Log::Warning("[Dialogue] Save data refused: {0}", error);
        return false;
    }
    // Starting from the initial values gives entries that the save does not mention, such as a
    // variable added to the database later, their database value.
    ResetToInitialValues(options);
    for (const auto& [name, value] : data->variables) lua_.SetVariable(name, value);
    for (const auto& [name, state] : data->quests) lua_.SetQuestState(name, state);
    StateReplaced.Raise();
    return true;
}

// Blank texts are skipped, and the first false one ends the check, so later expressions are not
// evaluated.
bool DialogueSystem::IsTrue(const Condition* condition) {
    if (!condition) return true;
    for (const std::string& text : condition->luaConditions) {
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        if (!lua_.Evaluate(text)) return false;
    }
    return true;
}

std::vector<DialogueTrigger*> DialogueSystem::FindAllTriggers() const {
    return world.FindObjectsByType<DialogueTrigger>(true);
}

// Refused while another conversation runs. All conversation state is set before the first event is
// raised, so handlers already see the new conversation and its first line.
bool DialogueSystem::StartConversation(std::string_view title, Transform* actor, Transform* conversant) {
    if (title.empty() || isConversationActive()) return false;
    if (!HasConversation(title)) {
        Log::Warning("[Dialogue] Conversation '{0}' not found in the dialogue database.", std::string(title));
        return false;
    }
    currentConversation_ = std::string(title);
    actor_ = actor;
    conversant_ = conversant;
    // A copy, so that replacing or resetting the databases does not pull the lines from under a
    // running conversation.
    lines_ = FindConversation(title)->lines;
    lineIndex_ = 0;
    lineStarted_ = world.time().time;
    ShowLine();
    ConversationStarted.Raise(currentConversation_);
    RaiseConversationEvents(true);
    return true;
}

// The first match in database order wins. The pointer leads into the database list and must not be
// kept across a change to it.
const DialogueDatabase::ConversationEntry* DialogueSystem::FindConversation(std::string_view title) const {
    for (const auto& db : databases_)
        for (const auto& c : db.conversations)
            if (c.title == title) return &c;
    return nullptr;
}

bool DialogueSystem::HasConversation(std::string_view title) const {
    return FindConversation(title) != nullptr;
}

// Null also for a conversation without lines. The pointer is good only until the conversation
// ends, as StopConversation clears the lines.
const DialogueDatabase::Line* DialogueSystem::currentLine() const {
    if (!isConversationActive() || lineIndex_ >= lines_.size()) return nullptr;
    return &lines_[lineIndex_];
}

void DialogueSystem::ShowLine() {
    if (const DialogueDatabase::Line* line = currentLine())
        Log::Info("[Dialogue] {0}: {1}", line->actor.empty() ? currentConversation_ : line->actor,
                  line->text);
}

bool DialogueSystem::ActorWalkedAway() const {
    Transform* actor = actor_.get();
    Transform* conversant = conversant_.get();
    if (!actor || !conversant || actor == conversant) return false;
    const Usable* usable = conversant->sceneObject()->GetComponent<Usable>();
    if (!usable) return false;
    // Only a greater distance ends the talk: with maxUseDistance 5, an actor at exactly 5 stays in
    // it.
    return glm::length(actor->position() - conversant->position()) > usable->maxUseDistance;
}

void DialogueSystem::OnBeforeUpdate() {
    if (!isConversationActive()) return;
    if (ActorWalkedAway()) {
        // Logged before the stop, which clears both the title and the actor used here.
        Log::Info("[Dialogue] '{0}' ended: {1} walked away.", currentConversation_,
                  actor_->sceneObject()->name());
        StopConversation();
        return;
    }
    if (lines_.empty()) return;
    const double now = world.time().time;
    // The start time moves on by each line's length, not to the current time, so a long frame
    // causes no drift. With lines of 3, 2 and 4 seconds begun at 10, an update at 15.5 passes the
    // first (start 13) and the second (start 15) and shows the third with half a second already
    // used.
    while (lineIndex_ < lines_.size() && now - lineStarted_ >= lines_[lineIndex_].seconds) {
        lineStarted_ += lines_[lineIndex_].seconds;
        if (++lineIndex_ == lines_.size()) {
            StopConversation();
            // The loop must not go on: the lines are cleared, and a ConversationEnded handler may
            // have started another conversation.
            return;
        }
        ShowLine();
    }
}

// The order matters. The component events need the actor and conversant, so they come before the
// clearing; ConversationEnded comes after it, with a copy of the title, so that its handlers can
// start the next conversation.
void DialogueSystem::StopConversation() {
    if (!isConversationActive()) return;
    std::string title = currentConversation_;
    RaiseConversationEvents(false);
    currentConversation_.clear();
    actor_ = nullptr;
    conversant_ = nullptr;
    lines_.clear();
    lineIndex_ = 0;
    ConversationEnded.Raise(title);
}

// Each side is told who the other one is, which may be null. When actor and conversant are the
// same transform, it is told once.
void DialogueSystem::RaiseConversationEvents(bool start) {
    Transform* actor = actor_.get();
    Transform* conversant = conversant_.get();
    auto raise = [start](Transform* self, Transform* other) {
        if (!self || !self->sceneObject()) return;
        auto* events = self->sceneObject()->GetComponent<DialogueSystemEvents>();
        if (!events) return;
        if (start)
            events->onConversationStart.Invoke(Ref<Transform>(other));
        else
            events->onConversationEnd.Invoke(Ref<Transform>(other));
    };
    raise(actor, conversant);
    if (conversant != actor) raise(conversant, actor);
}

// ---- static access

LuaValue DialogueManager::GetVariable(std::string_view name) {
    DialogueSystem* ds = Instance();
    return ds ? ds->GetVariable(name) : LuaValue();
}
// Without a current world the setters here do nothing, and the getters give nil, Unassigned, an
// empty string or false.
void DialogueManager::SetVariable(std::string_view name, const LuaValue& value) {
    if (DialogueSystem* ds = Instance()) ds->SetVariable(name, value);
}
QuestState DialogueManager::GetQuestState(std::string_view quest) {
    DialogueSystem* ds = Instance();
    return ds ? ds->GetQuestState(quest) : QuestState::Unassigned;
}
void DialogueManager::SetQuestState(std::string_view quest, QuestState state) {
    if (DialogueSystem* ds = Instance()) ds->SetQuestState(quest, state);
}
std::string DialogueManager::GetSaveData() {
    DialogueSystem* ds = Instance();
    return ds ? ds->GetSaveData() : std::string();
}
bool DialogueManager::ApplySaveData(std::string_view data, DatabaseResetOptions options) {
    DialogueSystem* ds = Instance();
    return ds && ds->ApplySaveData(data, options);
}
bool DialogueManager::IsConversationActive() {
    DialogueSystem* ds = Instance();
    return ds && ds->isConversationActive();
}
bool DialogueManager::StartConversation(std::string_view title, Transform* actor, Transform* conversant) {
    DialogueSystem* ds = Instance();
    return ds && ds->StartConversation(title, actor, conversant);
}
void DialogueManager::StopConversation() {
    if (DialogueSystem* ds = Instance()) ds->StopConversation();
}

// Quotes force a text: "12" in quotes is a string, while a bare 12 is an integer and 1.5 a float.
// Words match by exact case, so True stays a text, as does anything else that does not parse
// whole.
LuaValue DialogueManager::ParseVariableText(std::string_view text) {
    // The size test keeps a lone quote mark from counting as both the opening and the closing one,
    // which would make size - 2 wrap around.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return LuaValue(text.substr(1, text.size() - 2));
    if (text == "true") return LuaValue(true);
    if (text == "false") return LuaValue(false);
    if (text == "nil") return LuaValue();
    const char* b = text.data();
    const char* e = b + text.size();
    int64_t i = 0;
    auto ri = std::from_chars(b, e, i);
    if (!text.empty() && ri.ec == std::errc() && ri.ptr == e) return LuaValue(i);
    double d = 0;
    auto rd = std::from_chars(b, e, d);
    if (!text.empty() && rd.ec == std::errc() && rd.ptr == e) return LuaValue(d);
    return LuaValue(text);
}

}  // namespace platform::dialogue
