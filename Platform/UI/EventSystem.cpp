#include "Platform/UI/EventSystem.h"

#include "Platform/Core/GuardedCall.h"

#include "Platform/Core/Log.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/Selectable.h"

namespace platform {
namespace {

bool Deliverable(const Component* c) {
    return !c->isDestroying() && c->isActiveAndEnabled() && !c->sceneObject()->isDestroying();
}

template <class Handler>
bool HasHandler(const SceneObject* obj) {
    for (Component* c : obj->components())
        if (dynamic_cast<Handler*>(c) && Deliverable(c)) return true;
    return false;
}

// The first object from `start` upward with a deliverable handler of this type.
template <class Handler>
SceneObject* HandlerTarget(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parentObject())
        if (HasHandler<Handler>(o)) return o;
    return nullptr;
}

// Calls every deliverable handler on `obj`, in component order, each guarded. Each is checked just before its
// call: an earlier handler may have switched a later one off.
template <class Handler, class Fn>
void Execute(SceneObject* obj, Fn fn) {
    if (!obj) return;
    std::vector<Ref<Component>> snapshot(obj->components().begin(), obj->components().end());
    for (const Ref<Component>& ref : snapshot) {
        Component* c = ref.get();
        if (!c || !Deliverable(c)) continue;
        // A handler that throws is reported and the next one still gets the event.
        if (auto* h = dynamic_cast<Handler*>(c)) GuardedCall(c, "UI event handler", [&] { fn(*h); });
    }
}

template <class Handler, class Fn>
void Bubble(SceneObject* start, Fn fn) {
    Execute<Handler>(HandlerTarget<Handler>(start), fn);
}

SceneObject* NearestSelectable(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parentObject())
        for (Selectable* s : o->GetComponents<Selectable>())
            if (Deliverable(s)) return o;
    return nullptr;
}

}  // namespace

EventSystem::EventSystem(World& w) : WorldService(w) {}

EventSystem* EventSystem::Current() {
    World* w = World::Current();
    return w ? &w->Service<EventSystem>() : nullptr;
}

bool EventSystem::Click(World& world, std::string_view objectPath) {
    SceneObject* obj = world.FindByPath(objectPath);
    if (!obj) return false;
    world.Service<EventSystem>().Click(obj);
    return true;
}

bool EventSystem::MovePointer(World& world, std::string_view objectPath) {
    SceneObject* obj = world.FindByPath(objectPath);
    if (!obj) return false;
    world.Service<EventSystem>().MovePointer(obj);
    return true;
}

void EventSystem::Click(SceneObject* target) {
    queue_.push_back({target, Action::Click});
}

void EventSystem::MovePointer(SceneObject* target) {
    queue_.push_back({target, Action::Move});
}

void EventSystem::PointerDown(SceneObject* target) {
    queue_.push_back({target, Action::Down});
}

void EventSystem::PointerUp() {
    queue_.push_back({nullptr, Action::Up});
}

bool EventSystem::IsHittable(const SceneObject* obj) {
    return obj && !obj->isDestroying() && obj->activeInHierarchy() && CanvasGroup::GroupsAllowRaycasts(obj);
}

void EventSystem::OnBeforeUpdate() {
    // Actions queued by handlers during this dispatch wait for the next frame.
    std::vector<PointerAction> batch;
    batch.swap(queue_);
    for (const PointerAction& a : batch) Dispatch(a);
}

void EventSystem::OnWorldTeardown() {
    queue_.clear();
    hovered_.reset();
    pressed_.reset();
    selected_.reset();
}

void EventSystem::MoveTo(SceneObject* hit) {
    SceneObject* old = hovered_.get();
    if (old == hit) return;
    PointerEventData data;
    data.selectedObject = selected_;
    if (old) {
        data.pointerEnter = nullptr;
        hovered_.reset();
        Bubble<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    hovered_ = hit;
    if (hit) {
        data.pointerEnter = hit;
        Bubble<IPointerEnterHandler>(hit, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::Dispatch(const PointerAction& action) {
    switch (action.action) {
        case Action::Move: {
            SceneObject* target = action.target.get();
            MoveTo(IsHittable(target) ? target : nullptr);
            return;
        }
        case Action::Click:
            Press(action.target.get());
            Release();
            return;
        case Action::Down:
            Release();
            Press(action.target.get());
            return;
        case Action::Up:
            Release();
            return;
    }
}

namespace {

// The event data of a press on `hit`: the object that handles the press is the first one upward
// with a down handler, else with a click handler.
PointerEventData PressData(SceneObject* hit, const Ref<SceneObject>& hovered,
                           const Ref<SceneObject>& selected) {
    PointerEventData data;
    data.pointerEnter = hovered;
    data.rawPointerPress = hit;
    SceneObject* press = HandlerTarget<IPointerDownHandler>(hit);
    if (!press) press = HandlerTarget<IPointerClickHandler>(hit);
    data.pointerPress = press;
    data.selectedObject = selected;
    return data;
}

}  // namespace

void EventSystem::Press(SceneObject* target) {
    SceneObject* hit = IsHittable(target) ? target : nullptr;
    MoveTo(hit);
    if (!hit) {
        SetSelectedObject(nullptr);
        return;
    }
    Ref<SceneObject> hitRef = hit;
    PointerEventData data = PressData(hit, hovered_, selected_);
    pressed_ = hit;
    Bubble<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });

    // A down handler may have destroyed the hit object at once; the rest of the press is lost then.
    if (!(hit = hitRef.get())) return;
    SetSelectedObject(NearestSelectable(hit));
}

void EventSystem::Release() {
    SceneObject* hit = pressed_.get();
    pressed_.reset();
    if (!hit) return;
    Ref<SceneObject> hitRef = hit;
    PointerEventData data = PressData(hit, hovered_, selected_);
    Bubble<IPointerUpHandler>(hit, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The click only when the pointer is still on the pressed object.
    if (!(hit = hitRef.get()) || hovered_.get() != hit) return;
    Bubble<IPointerClickHandler>(hit, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void EventSystem::SetSelectedObject(SceneObject* obj) {
    if (selecting_) {
        Log::Warning("EventSystem: selection of {0} ignored while a selection change is running.", obj);
        return;
    }
    SceneObject* old = selected_.get();
    if (old == obj) return;
    selecting_ = true;
    Ref<SceneObject> next = obj;
    selected_ = obj;
    BaseEventData data;
    data.selectedObject = next;
    if (old) Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    if (SceneObject* n = next.get()) Execute<ISelectHandler>(n, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

}  // namespace platform
