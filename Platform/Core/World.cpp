/*
 * Sets a world up, takes it down, and passes routine and delayed-call requests on to their
 * schedulers. A new world becomes the current one and remembers its predecessor, which its
 * destructor puts back. Teardown has a fixed order: services are told first, then scenes,
 * kept-alive objects and templates go, and the services themselves are freed last.
 */
#include "Platform/Core/World.h"

#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Log.h"

namespace platform {

namespace {
World* g_current = nullptr;
}  // namespace

World* World::Current() {
    return g_current;
}

// `time_` has to stay declared before `routines_` and `delayedCalls_`, which are constructed from
// it.
World::World(WorldOptions options) : options_(options), routines_(time_), delayedCalls_(time_) {
    previous_ = g_current;
    g_current = this;
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "KeptAlive";
    persistent_->persistent_ = true;
    persistent_->handle_ = -1;
    templates_ = std::make_unique<Scene>();
    templates_->name_ = "Templates";
    templates_->loaded_ = false;
    templates_->handle_ = -2;
    wallStart_ = wallLast_ = WallSeconds();
}

World::~World() {
    inFrame_ = true;
    for (WorldService* s : serviceOrder_) s->OnWorldTeardown();
    // Scenes in load order, kept-alive objects last, then the templates.
    while (!scenes_.empty()) UnloadScene(scenes_.front().get());
    {
        // Copied, so that the list walked and torn down does not depend on changes to the scene's
        // own roots.
        std::vector<SceneObject*> roots = persistent_->roots_;
        for (SceneObject* r : roots) MarkSubtree(r);
        TeardownObjects(roots);
        std::vector<SceneObject*> troots = templates_->roots_;
        for (SceneObject* r : troots) MarkSubtree(r);
        TeardownObjects(troots);
    }
    // Whatever is still around (objects created during teardown) goes too.
    while (!objects_.empty()) {
        std::vector<SceneObject*> rest;
        // Only live roots are taken, since `MarkSubtree` covers their children.
        for (SceneObject* o : objects_)
            if (!o->life().IsGone() && !o->parentObject()) rest.push_back(o);
        // Objects that are gone can still be listed until they are freed; without this exit the
        // loop would not end.
        if (rest.empty()) break;
        for (SceneObject* r : rest) MarkSubtree(r);
        TeardownObjects(rest);
    }
    routines_.Clear();
    FlushGraveyard(true);
    for (SceneObject* o : std::vector<SceneObject*>(objects_)) delete o;  // anything left unlinked
    objects_.clear();
    // The plain pointers go before the owners behind them.
    serviceOrder_.clear();
    services_.clear();
    // If a newer world is current, it stays current.
    if (g_current == this) g_current = previous_;
}

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    return routines_.Start(owner, std::move(routine));
}

void World::StopRoutine(const RoutineHandle& h) {
    routines_.Stop(h);
}

void World::StopAllRoutines(Component* owner) {
    routines_.StopAll(owner);
}

void World::AddInvoke(Component* c, std::string_view method, double delay, double rate, bool repeating) {
    delayedCalls_.Add(c, method, delay, rate, repeating);
}

void World::CancelInvoke(Component* c, std::string_view method, bool all) {
    delayedCalls_.Cancel(c, method, all);
}

bool World::IsInvoking(const Component* c, std::string_view method, bool any) const {
    return delayedCalls_.IsInvoking(c, method, any);
}

}  // namespace platform
