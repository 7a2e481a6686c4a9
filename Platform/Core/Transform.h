// `Transform`: position, rotation and scale of a `SceneObject`, and its place in the hierarchy.
// Always the first component of its object. Local values are stored; world values are computed
// through the parents on each call. Euler angles are degrees about Z, then X, then Y (Maths.h).
#pragma once

#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"

namespace platform {

class Transform final : public Component {
    PLATFORM_OBJECT(Transform, Component)
public:
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        MarkChanged();
    }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q;
        MarkChanged();
    }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        MarkChanged();
    }

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    Transform* root();
    // Finds a descendant by a slash-separated path of names ("Canvas/PausePanel").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    // Reparents. With `worldPositionStays` the world pose is kept, otherwise the local one.
    // Null makes the object a root of its scene.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(EulerToQuat(e)); }
    Vector3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(EulerToQuat(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return Forward(rotation()); }
    Vector3 right() const { return Right(rotation()); }
    Vector3 up() const { return Up(rotation()); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

    void Translate(const Vector3& d) { SetPosition(position() + d); }
    void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation_ * EulerToQuat(eulerDegrees)); }
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3(0, 1, 0));

    // A process-wide stamp taken whenever this transform's pose or parent changes. The largest stamp
    // along the parent chain changes exactly when the world pose may have changed.
    uint64_t version() const { return version_; }
    uint64_t hierarchyVersion() const;
    void MarkChanged();
    // The newest stamp any transform has taken: while it stays the same, no pose changed anywhere.
    static uint64_t LatestStamp();

protected:
    bool HasEnabledSwitch() const override { return false; }

private:
    friend class World;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 0;
    bool moveQueued_ = false;  // in its world's list of moved transforms
};

}  // namespace platform
