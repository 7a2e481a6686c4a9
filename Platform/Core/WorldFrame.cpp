#include "Platform/Core/World.h"

#include <algorithm>
#include <chrono>

#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Log.h"

namespace platform {

double World::WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class Hook>
void World::RunServices(Hook hook, const char* name) {
    for (WorldService* s : std::vector<WorldService*>(serviceOrder_))
        GuardedCall(nullptr, name, [&] { (s->*hook)(); });
}

void World::Frame() {
    Frame(options_.fixedStep);
}

void World::Frame(double unscaledStep) {
    inFrame_ = true;
    AdvanceTime(unscaledStep);
    RunServices(&WorldService::OnFrameBegin, "OnFrameBegin");
    RunServices(&WorldService::OnSceneLoads, "OnSceneLoads");
    lifecycle_.RunStarts([this](const SceneObject* o) { return OrderOf(o); });
    if (time_.deltaTime > 0) RunServices(&WorldService::OnPhysics, "OnPhysics");
    RunServices(&WorldService::OnBeforeUpdate, "OnBeforeUpdate");
    RunUpdates(false);
    delayedCalls_.Run();
    routines_.RunWaits();
    RunUpdates(true);
    RunServices(&WorldService::OnRender, "OnRender");
    routines_.RunEndOfFrame();
    RunDestructions();
    FlushGraveyard(false);
    inFrame_ = false;
}

void World::AdvanceTime(double step) {
    double unscaled = step;
    if (options_.realtime) {
        double now = WallSeconds();
        unscaled = now - wallLast_;
        wallLast_ = now;
    }
    if (unscaled < 0) unscaled = 0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * static_cast<double>(time_.timeScale);
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;
    time_.realtime = options_.realtime ? WallSeconds() - wallStart_ : time_.realtime + unscaled;
}

void World::RunUpdates(bool late) {
    EnsureOrder();
    // The scenes and the length of each list are fixed when the pass begins; components added
    // during it are appended behind (and have not started). Components torn down meanwhile stay
    // in memory until the graveyard is flushed and are skipped by their flags.
    passScenes_.assign(loadedView_.begin(), loadedView_.end());
    passScenes_.push_back(persistent_.get());
    for (Scene* s : passScenes_)
        if (s->listsDirty_) RebuildSceneLists(s);
    for (size_t k = 0; k < passScenes_.size(); ++k) {
        Scene* s = passScenes_[k];
        const std::vector<Component*>& list = late ? s->lateUpdateList_ : s->updateList_;
        // One try block around the whole list: an exception is reported and the pass goes on with
        // the next component, at no cost per call while nothing throws.
        const size_t n = list.size();
        size_t i = 0;
        while (i < n) {
            try {
                for (; i < n; ++i) {
                    Component* c = list[i];
                    if (!c->life().CanUpdate()) continue;
                    if (late)
                        Lifecycle::LateUpdate(c);
                    else
                        Lifecycle::Update(c);
                }
            } catch (...) {
                ReportCurrentException(list[i], late ? "LateUpdate" : "Update");
                ++i;
            }
        }
    }
}

void World::RunDestructions() {
    for (;;) {
        // Timed destructions whose time has come join the pending list.
        for (size_t i = 0; i < timedDestroys_.size();) {
            TimedDestroy& t = timedDestroys_[i];
            if (time_.time - t.beginTime >= t.delay) {
                if (Object* o = Object::Resolve(t.target)) Mark(o);
                timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        if (pendingDestroy_.empty()) break;
        destroying_.swap(pendingDestroy_);  // both keep their memory from frame to frame
        for (ObjectHandle h : destroying_) {
            Object* o = Object::Resolve(h);
            if (!o) continue;
            if (SceneObject* so = AsSceneObject(o)) {
                TeardownObjects(std::span<SceneObject* const>(&so, 1));
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                TeardownComponent(c);
            }
        }
        destroying_.clear();
    }
}

void World::FlushGraveyard(bool all) {
    if (graveyard_.empty() || (!all && !GraveyardDue())) return;
    PurgeDeadEntries();
    flushing_.swap(graveyard_);  // both keep their memory from frame to frame
    auto release = [this](SceneObject* o) {
        SceneObject* last = objects_.back();
        objects_[o->objectSlot_] = last;
        last->objectSlot_ = o->objectSlot_;
        objects_.pop_back();
        delete o;
    };
    Borrowed<SceneObject*> subtree(objectLists_);
    for (Object* o : flushing_) {
        if (SceneObject* so = AsSceneObject(o)) {
            if (so->transform_->children_.empty()) {
                release(so);
                continue;
            }
            // The subtree is still linked below the detached root: free it children first.
            subtree->clear();
            AppendSubtree(so, *subtree);
            for (auto it = subtree->rbegin(); it != subtree->rend(); ++it) release(*it);
        } else {
            delete o;
        }
    }
    flushing_.clear();
    std::erase_if(dyingScenes_, [](const std::unique_ptr<Scene>& s) { return s->roots_.empty(); });
}

void World::DeliverTrigger(SceneObject* target, TriggerPhase phase, Collider* other) {
    if (!target || !target->life().CanReceive()) return;
    // Most objects a trigger touches have no trigger callback at all: no snapshot for them.
    if (std::none_of(target->components_.begin(), target->components_.end(),
                     [](const Component* c) { return (Lifecycle::Callbacks(c) & kCallbackTriggers) != 0; }))
        return;
    for (Component* c : std::vector<Component*>(target->components_)) {
        const LifeState& life = c->life();
        if (!(Lifecycle::Callbacks(c) & kCallbackTriggers) || !life.CanReceive() ||
            !life.IsEnabledAndActive())
            continue;
        Lifecycle::Trigger(c, phase, other);
    }
}

}  // namespace platform
