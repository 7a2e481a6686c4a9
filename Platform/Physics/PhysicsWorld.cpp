#include "Platform/Physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>

#include "Platform/Core/Transform.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"

namespace platform {

namespace {

btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}

Collider* ColliderOf(const btCollisionObject* o) {
    return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

bool LayerIn(uint32_t mask, int layer) {
    return (mask >> static_cast<uint32_t>(layer & 31)) & 1u;
}

// Position of a component in its object's component list (the order within an object).
int IndexInObject(const Component* c) {
    const auto& list = c->sceneObject()->components();
    auto it = std::find(list.begin(), list.end(), c);
    return static_cast<int>(it - list.begin());
}

}  // namespace

bool PhysicsWorld::Pair::operator<(const Pair& o) const {
    return std::tie(trigger.index, trigger.generation, other.index, other.generation) <
           std::tie(o.trigger.index, o.trigger.generation, o.other.index, o.other.generation);
}

PhysicsWorld::PhysicsWorld(World& w) : WorldService(w) {
    w.TrackTransformMoves();
    // Contact tests run one pair at a time: small pools (the library's default pools are 4,096 of
    // each, several MiB cleared up front); a pool that runs out falls back to the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 32;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 32;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // The broadphase keeps the pairs whose boxes overlap as boxes move; the trigger step tests only
    // those, and only when one of the two moved since it last tested them.
    pairCache_ = std::make_unique<btHashedOverlappingPairCache>();
    broadphase_ = std::make_unique<btDbvtBroadphase>(pairCache_.get());
    collisionWorld_ = std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get());
}

PhysicsWorld::~PhysicsWorld() {
    for (Entry& e : colliders_) {
        collisionWorld_->removeCollisionObject(e.collider->object_.get());
        e.collider->registeredIn_ = nullptr;
    }
    colliders_.clear();
}

// ---------------------------------------------------------------- membership and sync

void PhysicsWorld::Add(Collider* c) {
    if (c->registeredIn_) return;
    if (!c->object_) {
        c->object_ = std::make_unique<btCollisionObject>();
        c->object_->setUserPointer(c);
    }
    c->registeredIn_ = this;
    c->slot_ = colliders_.size();
    colliders_.push_back({c, c->transform(), 0});
    c->shapeDirty_ = true;  // the scale may have changed while it was out
    Update(c, c->transform()->hierarchyVersion());
}

void PhysicsWorld::Remove(Collider* c) {
    if (c->registeredIn_ != this) return;
    if (c->object_->getBroadphaseHandle()) collisionWorld_->removeCollisionObject(c->object_.get());
    size_t slot = c->slot_;
    colliders_[slot] = colliders_.back();
    colliders_[slot].collider->slot_ = slot;
    colliders_.pop_back();
    c->registeredIn_ = nullptr;
}

void PhysicsWorld::Update(Collider* c, uint64_t version) {
    const Transform* t = c->transform();
    Vector3 scale = glm::abs(t->lossyScale());
    scale = glm::max(scale, Vector3(1e-6f));
    const Vector3 center = t->TransformPoint(c->shapeCenter());
    const Quaternion rot = t->rotation();
    btTransform pose(btQuaternion(rot.x, rot.y, rot.z, rot.w), ToBt(center));
    colliders_[c->slot_].version = version;
    c->movedAt_ = step_;
    c->bodyEpoch_ = 0;  // it may have a new parent
    btCollisionObject* obj = c->object_.get();
    obj->setWorldTransform(pose);
    if (c->shapeDirty_ || scale != c->shapeScale_ || !c->shape_) {
        if (obj->getBroadphaseHandle()) collisionWorld_->removeCollisionObject(obj);
        c->shape_.reset();  // before the new one: a mesh rebuild frees what the old shape points at
        c->shapeScale_ = scale;
        c->shape_ = c->BuildShape(scale);
        c->shapeDirty_ = false;
        obj->setCollisionShape(c->shape_.get());
        collisionWorld_->addCollisionObject(obj);
    } else {
        collisionWorld_->updateSingleAabb(obj);
    }
}

void PhysicsWorld::Sync(Collider* c) {
    if (c->registeredIn_ != this) return;
    uint64_t v = c->transform()->hierarchyVersion();
    if (v != colliders_[c->slot_].version || c->shapeDirty_) Update(c, v);
}

void PhysicsWorld::SyncTransforms() {
    const uint64_t stamp = Transform::LatestStamp();
    if (!dirty_ && stamp == syncedStamp_) return;
    // Shapes change only through `ShapeChanged`, which sets `dirty_`: without it only poses are
    // compared, and the pass reads nothing but the entries and the transforms.
    const bool shapes = dirty_;
    syncedStamp_ = stamp;
    dirty_ = false;
    // Only the subtrees of transforms that moved since the last sync, unless shapes changed or so
    // many moved that one pass over every collider is cheaper.
    std::vector<ObjectHandle> moved = world.TakeMovedTransforms();
    if (!shapes && moved.size() * 4 < colliders_.size()) {
        for (ObjectHandle h : moved) {
            auto* t = static_cast<Transform*>(Object::Resolve(h));
            if (!t) continue;
            t->sceneObject()->VisitSubtree(true, [&](const SceneObject* o) {
                for (Component* comp : o->components())
                    if (auto* c = dynamic_cast<Collider*>(comp); c && c->registeredIn_ == this) {
                        Entry& e = colliders_[c->slot_];
                        const uint64_t v = e.transform->hierarchyVersion();
                        if (v != e.version) Update(c, v);
                    }
                return true;
            });
        }
        return;
    }
    for (Entry& e : colliders_) {
        const uint64_t v = e.transform->hierarchyVersion();
        if (v != e.version || (shapes && e.collider->shapeDirty_)) Update(e.collider, v);
    }
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::HitTriggers(QueryTriggerInteraction q) const {
    switch (q) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        default:
            return queriesHitTriggers_;
    }
}

bool PhysicsWorld::Accepts(const Collider* c, uint32_t layerMask, bool hitTriggers) const {
    if (!c || c->registeredIn_ != this) return false;
    if (!hitTriggers && c->isTrigger()) return false;
    return LayerIn(layerMask, c->layer());
}

namespace {

struct RayCandidates : btBroadphaseRayCallback {
    std::vector<Collider*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
        return true;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    const float len = glm::length(direction);
    if (layerMask == 0 || !(len > 0.0f) || !std::isfinite(len) || !(maxDistance >= 0.0f)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    SyncTransforms();
    const Vector3 dir = direction / len;
    const float reach = std::min(maxDistance, Physics::MaxRayDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);

    std::vector<Collider*> candidates;
    RayCandidates cb;
    cb.out = &candidates;
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0 ? 1u : 0u;
    }
    // The tree's boxes are tight and its test is strict: widen both a little so that a ray ending
    // on or grazing a box still gets the exact test below.
    const btScalar slack = 1e-3f;
    cb.m_lambda_max = reach + slack;
    broadphase_->rayTest(from, to, cb, btVector3(-slack, -slack, -slack), btVector3(slack, slack, slack));

    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const bool hitTriggers = HitTriggers(triggers);
    Collider* best = nullptr;
    uint32_t bestOrder = 0;
    physics::RayShapeHit bestHit;
    for (Collider* c : candidates) {
        if (!Accepts(c, mask, hitTriggers)) continue;
        // Into the shape's frame: the collision object's pose without scale.
        const btTransform& pose = c->object_->getWorldTransform();
        const btMatrix3x3 inv = pose.getBasis().transpose();
        const Vector3 lo = FromBt(inv * (from - pose.getOrigin()));
        const Vector3 ld = FromBt(inv * ToBt(dir));
        physics::RayShapeHit h;
        float limit = best ? bestHit.distance : reach;
        if (!c->RaycastShape(lo, ld, limit, h)) continue;
        uint32_t order = world.OrderOf(c->sceneObject());
        if (best && h.distance == bestHit.distance &&
            (order > bestOrder || (order == bestOrder && IndexInObject(c) > IndexInObject(best))))
            continue;
        best = c;
        bestOrder = order;
        // Back to world space.
        bestHit.distance = h.distance;
        bestHit.point = FromBt(pose * ToBt(h.point));
        bestHit.normal = glm::normalize(FromBt(pose.getBasis() * ToBt(h.normal)));
    }
    if (!best) return false;
    hit.point = bestHit.point;
    hit.normal = bestHit.normal;
    hit.distance = bestHit.distance;
    hit.collider = best;
    return true;
}

namespace {

struct AabbCandidates : btBroadphaseAabbCallback {
    std::vector<Collider*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
        return true;
    }
};

// Colliders touching `self`. Points the library reports at a positive distance (near misses
// within its contact threshold) do not count.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    std::function<bool(const Collider*)> accept;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !accept || accept(ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = ColliderOf(other);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    if (layerMask == 0 || !(radius >= 0.0f) || !std::isfinite(radius)) return {};
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return {};
    SyncTransforms();
    std::vector<Collider*> candidates;
    AabbCandidates boxes;
    boxes.out = &candidates;
    const btScalar reach = radius + 1e-3f;  // the tree's test is strict; the exact test decides
    broadphase_->aabbTest(ToBt(center) - btVector3(reach, reach, reach),
                          ToBt(center) + btVector3(reach, reach, reach), boxes);

    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const bool hitTriggers = HitTriggers(triggers);
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    std::vector<std::pair<std::pair<uint32_t, int>, Collider*>> keyed;
    for (Collider* c : candidates) {
        if (!Accepts(c, mask, hitTriggers)) continue;
        const btTransform& pose = c->object_->getWorldTransform();
        const Vector3 local = FromBt(pose.getBasis().transpose() * (ToBt(center) - pose.getOrigin()));
        std::optional<bool> overlaps = c->OverlapsSphereShape(local, radius);
        if (!overlaps) {
            OverlapCollector pair;
            pair.self = &probe;
            collisionWorld_->contactPairTest(&probe, c->object_.get(), pair);
            overlaps = !pair.found.empty();
        }
        if (*overlaps) keyed.push_back({{world.OrderOf(c->sceneObject()), IndexInObject(c)}, c});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Collider*> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

// ---------------------------------------------------------------- triggers

namespace {

// What a step remembers of a broadphase pair between its tests, in the pair's spare word: the step
// that last tested it (0: never), whether the first proxy was the trigger then, and the answer.
struct PairMemo {
    uint64_t testedAt = 0;
    bool firstWasTrigger = false;
    bool overlap = false;

    static PairMemo Of(const btBroadphasePair& p) {
        const auto bits = reinterpret_cast<uintptr_t>(p.m_internalInfo1);
        return {bits >> 2, (bits & 2u) != 0, (bits & 1u) != 0};
    }
    void Into(btBroadphasePair& p) const {
        p.m_internalInfo1 = reinterpret_cast<void*>(
            static_cast<uintptr_t>((testedAt << 2) | (firstWasTrigger ? 2u : 0u) | (overlap ? 1u : 0u)));
    }
};

}  // namespace

Rigidbody* PhysicsWorld::BodyOf(Collider* c) {
    if (c->bodyEpoch_ == Rigidbody::epoch()) {
        if (!c->bodyHandle_) return nullptr;
        if (auto* body = ResolveAs<Rigidbody>(c->bodyHandle_)) return body;
    }
    Rigidbody* body = c->attachedRigidbody();
    c->bodyHandle_ = body ? body->handle() : ObjectHandle{};
    c->bodyEpoch_ = Rigidbody::epoch();
    return body;
}

void PhysicsWorld::FindPairs(std::vector<Pair>& out) {
    // Drops pairs whose boxes have parted (the broadphase does a share of them per call).
    broadphase_->calculateOverlappingPairs(dispatcher_.get());
    const uint64_t step = step_;
    btBroadphasePairArray& pairs = pairCache_->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& p = pairs[i];
        auto* a = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject);
        Collider* ca = ColliderOf(a);
        Collider* cb = ColliderOf(b);
        if (!ca || !cb || ca->isTrigger() == cb->isTrigger()) continue;
        const bool firstIsTrigger = ca->isTrigger();
        Collider* trigger = firstIsTrigger ? ca : cb;
        Collider* other = firstIsTrigger ? cb : ca;
        const SceneObject* triggerObject = trigger->sceneObject();
        if (other->sceneObject() == triggerObject) continue;
        if (Rigidbody* body = BodyOf(trigger); body && BodyOf(other) == body) continue;
        PairMemo memo = PairMemo::Of(p);
        if (memo.testedAt == 0 || memo.firstWasTrigger != firstIsTrigger ||
            std::max(ca->movedAt_, cb->movedAt_) > memo.testedAt) {
            OverlapCollector overlap;
            overlap.self = trigger->object_.get();
            collisionWorld_->contactPairTest(trigger->object_.get(), other->object_.get(), overlap);
            memo = {step, firstIsTrigger, !overlap.found.empty()};
            memo.Into(p);
        }
        if (memo.overlap)
            out.push_back({trigger->handle(), other->handle(), triggerObject->handle(),
                           other->sceneObject()->handle(), trigger, other});
    }
    // Moves from here on are seen by the next step.
    ++step_;
    std::sort(out.begin(), out.end());
}

void PhysicsWorld::OnPhysics() {
    SyncTransforms();
    std::vector<Pair> current;
    FindPairs(current);
    std::vector<Pair> previous;
    previous.swap(pairs_);
    pairs_ = std::move(current);
    DeliverPairs(previous, pairs_);
}

namespace {

// A handle of a known type: its generation guarantees the object behind it is the one it named.
template <class T>
T* Live(ObjectHandle h) {
    return static_cast<T*>(Object::Resolve(h));
}

}  // namespace

void PhysicsWorld::DeliverPairs(const std::vector<Pair>& previous, const std::vector<Pair>& current) {
    struct Delivery {
        uint64_t key;                   // receiver's scene order, then exits, enters, stays
        uint32_t otherOrder;            // the other collider's object in scene order
        uint32_t made;                  // the order the delivery was made in: the last tie-break
        const Collider* otherCollider;  // for the order within its object; null when gone
        mutable int otherIndex;         // that order, found when two deliveries need it (-1: not yet)
        ObjectHandle target;
        ObjectHandle other;
        TriggerPhase phase;
    };
    std::vector<Delivery> deliveries;
    deliveries.reserve(2 * std::max(previous.size(), current.size()) + 8);
    // The pairs of this step carry their colliders; those of the last step are looked up.
    auto add = [&](ObjectHandle targetObject, ObjectHandle otherHandle, const Collider* targetCollider,
                   Collider* otherCollider, TriggerPhase phase) {
        SceneObject* target =
            targetCollider ? targetCollider->sceneObject() : Live<SceneObject>(targetObject);
        if (!target) return;
        const uint32_t targetOrder = world.OrderOf(target);
        if (targetOrder == UINT32_MAX) return;
        Collider* other = otherCollider ? otherCollider : Live<Collider>(otherHandle);
        const uint64_t rank = phase == TriggerPhase::Exit ? 0 : (phase == TriggerPhase::Enter ? 1 : 2);
        deliveries.push_back(
            {(uint64_t(targetOrder) << 2) | rank, other ? world.OrderOf(other->sceneObject()) : UINT32_MAX,
             static_cast<uint32_t>(deliveries.size()), other, -1, targetObject, otherHandle, phase});
    };
    auto addPair = [&](const Pair& p, TriggerPhase phase, bool live) {
        add(p.triggerObject, p.other, live ? p.triggerCollider : nullptr, live ? p.otherCollider : nullptr,
            phase);
        add(p.otherObject, p.trigger, live ? p.otherCollider : nullptr, live ? p.triggerCollider : nullptr,
            phase);
    };
    // Both lists are sorted: walk them together.
    size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
            addPair(previous[i++], TriggerPhase::Exit, false);
        } else if (i == previous.size() || current[j] < previous[i]) {
            addPair(current[j++], TriggerPhase::Enter, true);
        } else {
            addPair(current[j], TriggerPhase::Stay, true);
            ++i;
            ++j;
        }
    }
    // The order within the other collider's object decides only between colliders of one object.
    std::sort(deliveries.begin(), deliveries.end(), [](const Delivery& a, const Delivery& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.otherOrder != b.otherOrder) return a.otherOrder < b.otherOrder;
        auto index = [](const Delivery& d) {
            if (d.otherIndex < 0) d.otherIndex = d.otherCollider ? IndexInObject(d.otherCollider) : 0;
            return d.otherIndex;
        };
        if (index(a) != index(b)) return index(a) < index(b);
        return a.made < b.made;
    });
    for (const Delivery& d : deliveries) {
        auto* target = Live<SceneObject>(d.target);
        if (!target) continue;
        auto* other = Live<Collider>(d.other);
        if (!other && d.phase != TriggerPhase::Exit) continue;
        world.DeliverTrigger(target, d.phase, other);
    }
}

}  // namespace platform
