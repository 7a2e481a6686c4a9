/*
 * Computes world poses from stored local ones and turns world-space writes back into local values.
 * Nothing is cached: each read of a world value walks the parent chain, so its cost grows with
 * depth. The pose setters end in `MarkChanged`, which takes a new global stamp and, when the world
 * tracks moves, queues the transform once. Reparenting is left to `World`, while sibling order is
 * edited here and reported to it.
 */
#include "Platform/Core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Platform/Core/Assert.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"

namespace platform {
namespace {
uint64_t g_transformStamp = 0;
}

void Transform::MarkChanged() {
    // Stamped before the early return: a transform already queued still has to show each further
    // change.
    version_ = ++g_transformStamp;
    if (moveQueued_) return;
    if (World* w = world(); w && w->tracksMoves()) {
        moveQueued_ = true;
        w->NoteMoved(this);
    }
}

uint64_t Transform::LatestStamp() {
    return g_transformStamp;
}

uint64_t Transform::hierarchyVersion() const {
    uint64_t v = 0;
    // The maximum is enough because a new stamp exceeds all earlier ones: with 5 here and 9 on the
    // parent it is 9, and a change here then lifts it above 9.
    for (const Transform* t = this; t; t = t->parent_) v = std::max(v, t->version_);
    return v;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Depth-first: when several children carry the next name, the first one under which the rest of
// the path resolves wins. The depth is bounded by the path's own length.
Transform* Transform::Find(std::string_view path) const {
    // Also ends the recursion for a trailing slash: "Canvas/" leaves an empty rest and yields
    // Canvas itself.
    if (path.empty()) return const_cast<Transform*>(this);
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Transform* c : children_) {
        const SceneObject* o = c->sceneObject();
        if (o->life().IsGone() || o->name() != part) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* found = c->Find(rest)) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_)
        list = &parent_->children_;
    else if (sceneObject()->scene()) {
        for (SceneObject* r : sceneObject()->scene()->roots()) roots.push_back(r->transform());
        list = &roots;
    }
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    std::erase(list, this);
    // Clamped after the removal, so the index is the final place: of three siblings two remain,
    // and 9 becomes 2, the last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    MarkChanged();
    if (World* w = world()) w->NoteOrderChanged();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    PLATFORM_ASSERT(!Released(), "SetParent on a destroyed object");
    if (World* w = world()) w->Reparent(this, newParent, worldPositionStays);
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    // Under an unrotated, unscaled parent at (10, 0, 0), the world point (12, 0, 0) is stored as
    // (2, 0, 0). The parent chain needs non-zero scales, or its matrix has no inverse.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves world = parent * local for local; quaternion products do not commute, so the inverse
    // must stand on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    // Multiplied axis by axis without regard to rotation, so it is only approximate for a turned
    // child of an unevenly scaled parent.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale, rotate, translate. With scale 2, no rotation and position (10,
    // 0, 0), the point (1, 0, 0) lands on (12, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - position();
    // A target at the transform's own position gives no direction; the rotation is then kept and
    // no stamp taken.
    if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, up));
}

void Transform::Reflect(TypeBuilder<Transform>& b) {
    // These setters all reach `MarkChanged`, so writes by reflection are stamped and queued like
    // direct ones.
    b.Property("position", &Transform::position, &Transform::SetPosition)
        .Property("rotation", &Transform::rotation, &Transform::SetRotation)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
}

PLATFORM_REGISTER_TYPE(Transform, "platform.Transform")

}  // namespace platform
