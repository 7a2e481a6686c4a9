#include "Platform/Core/World.h"

#include <algorithm>

namespace platform {

namespace {
// Order keys: the scene's place in load order in the top 8 bits (the kept-alive set after every
// loaded scene), a counter below, so that an object appended to one scene needs no renumbering.
constexpr uint32_t kOrderSceneShift = 24;
constexpr uint32_t kOrderCounterRoom = (1u << kOrderSceneShift) - 16;
constexpr uint32_t kOrderScenes = 253;  // loaded scenes with their own key range
}  // namespace

Scene* World::CreateScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->name_ = std::move(name);
    s->handle_ = nextSceneHandle_++;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    RebuildLoadedView();
    orderDirty_ = true;
    return raw;
}

void World::SetActiveScene(Scene* scene) {
    if (scene && scene->loaded_) active_ = scene;
}

Scene* World::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void World::RebuildLoadedView() {
    loadedView_.clear();
    for (auto& s : scenes_) loadedView_.push_back(s.get());
}

void World::EnsureOrder() {
    if (!orderDirty_) return;
    orderDirty_ = false;
    for (SceneObject* o : objects_) o->order_ = UINT32_MAX;
    // With more loaded scenes than key ranges, keys are dense and every new object renumbers.
    orderAppendable_ = scenes_.size() <= kOrderScenes;
    uint32_t next = 0;
    auto number = [&](Scene* s, uint32_t index) {
        s->listsDirty_ = true;
        if (orderAppendable_) next = index << kOrderSceneShift;
        s->orderBase_ = next;
        for (SceneObject* r : s->roots_)
            r->VisitSubtree(true, [&](const SceneObject* co) {
                auto* o = const_cast<SceneObject*>(co);
                if (!o->life().IsGone()) o->order_ = ++next;
                return true;
            });
        s->lastOrder_ = next;
    };
    for (uint32_t i = 0; i < scenes_.size(); ++i) number(scenes_[i].get(), i);
    number(persistent_.get(), kOrderScenes);
}

void World::PlaceInOrder(SceneObject* obj) {
    Scene* s = obj->scene_;
    if (obj->isTemplate_ || !s || !s->loaded_) {
        obj->order_ = UINT32_MAX;
        return;
    }
    SceneObject* parent = obj->parentObject();
    const bool last = !orderDirty_ && orderAppendable_ && s->lastOrder_ - s->orderBase_ < kOrderCounterRoom &&
                      (!parent || parent->order_ == s->lastOrder_);
    if (!last) {
        orderDirty_ = true;
        return;
    }
    obj->order_ = ++s->lastOrder_;
}

void World::NoteFrameComponent(Component* c) {
    const uint32_t kinds = Lifecycle::Callbacks(c) & (kCallbackUpdate | kCallbackLateUpdate);
    if (!kinds) return;
    SceneObject* o = c->sceneObject();
    Scene* s = o->scene_;
    if (o->isTemplate_ || !s || !s->loaded_ || s->listsDirty_) return;
    if (orderDirty_ || o->order_ != s->lastOrder_ || !o->transform_->children_.empty()) {
        s->listsDirty_ = true;
        return;
    }
    if (kinds & kCallbackUpdate) s->updateList_.push_back(c);
    if (kinds & kCallbackLateUpdate) s->lateUpdateList_.push_back(c);
}

void World::RebuildSceneLists(Scene* s) {
    s->listsDirty_ = false;
    s->deadInLists_ = 0;
    s->updateList_.clear();
    s->lateUpdateList_.clear();
    for (SceneObject* r : s->roots_)
        r->VisitSubtree(true, [&](const SceneObject* o) {
            if (o->life().IsGone()) return true;
            for (Component* c : o->components_) {
                if (c->life().IsGone()) continue;
                const uint32_t callbacks = Lifecycle::Callbacks(c);
                if (callbacks & kCallbackUpdate) s->updateList_.push_back(c);
                if (callbacks & kCallbackLateUpdate) s->lateUpdateList_.push_back(c);
            }
            return true;
        });
}

bool World::GraveyardDue() const {
    // Freeing costs a pass over each frame list that may hold the dead, so the dead wait until
    // they are an eighth of a list (or many, or the lists are going anyway).
    constexpr size_t kBatch = 256;
    if (graveyard_.size() >= kBatch || orderDirty_ || !dyingScenes_.empty()) return true;
    auto crowded = [](const Scene* s) {
        return s->deadInLists_ > 0 &&
               s->deadInLists_ * size_t{8} >= s->updateList_.size() + s->lateUpdateList_.size();
    };
    if (crowded(persistent_.get())) return true;
    for (const auto& s : scenes_)
        if (crowded(s.get())) return true;
    return false;
}

// Before torn-down components are freed: no list may point at them afterwards.
void World::PurgeDeadEntries() {
    auto dead = [](const Component* c) { return c->life().IsGone(); };
    if (orderDirty_) {
        // The order changed: lists may hold components that have moved to another scene since.
        // Every list is rebuilt before its next use anyway.
        for (auto& s : scenes_) s->listsDirty_ = true;
        persistent_->listsDirty_ = true;
    }
    lifecycle_.PurgeStartQueue();
    auto purge = [&](Scene* s) {
        if (s->deadInLists_ == 0 && !s->listsDirty_) return;
        s->deadInLists_ = 0;
        if (s->listsDirty_) {
            s->updateList_.clear();
            s->lateUpdateList_.clear();
            return;
        }
        std::erase_if(s->updateList_, dead);
        std::erase_if(s->lateUpdateList_, dead);
    };
    for (auto& s : scenes_) purge(s.get());
    purge(persistent_.get());
    for (auto& s : dyingScenes_) {
        s->updateList_.clear();
        s->lateUpdateList_.clear();
    }
}

std::vector<ObjectHandle> World::TakeMovedTransforms() {
    std::vector<ObjectHandle> out;
    out.swap(movedTransforms_);
    for (ObjectHandle h : out)
        if (auto* t = static_cast<Transform*>(Object::Resolve(h))) t->moveQueued_ = false;
    return out;
}

uint32_t World::OrderOf(const SceneObject* obj) {
    EnsureOrder();
    return obj ? obj->order_ : UINT32_MAX;
}

void World::IndexComponent(Component* c) {
    const TypeInfo* t = c->GetType();
    auto [it, inserted] = byType_.try_emplace(t);
    if (inserted) derivedCache_.clear();
    Lifecycle::SetTypeSlot(c, static_cast<uint32_t>(it->second.size()));
    it->second.push_back(c);
    NoteFrameComponent(c);
}

void World::UnindexComponent(Component* c) {
    auto it = byType_.find(c->GetType());
    if (it == byType_.end()) return;
    auto& v = it->second;
    size_t slot = Lifecycle::TypeSlot(c);
    if (slot >= v.size() || v[slot] != c) return;
    v[slot] = v.back();
    Lifecycle::SetTypeSlot(v[slot], static_cast<uint32_t>(slot));
    v.pop_back();
}

}  // namespace platform
