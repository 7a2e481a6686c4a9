// GLM's vectors and quaternion as reflected records (fields x, y, z and w). Part of TypeBuilder.h.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Platform/Reflection/TypeTraits.h"

namespace platform {

// GLM types as records with fields x, y, z (and w): value types, serialisable.
template <>
struct ExternalReflect<glm::vec2> {
    static void Reflect(TypeBuilder<glm::vec2>& b);
};
template <>
struct ExternalReflect<glm::vec3> {
    static void Reflect(TypeBuilder<glm::vec3>& b);
};
template <>
struct ExternalReflect<glm::vec4> {
    static void Reflect(TypeBuilder<glm::vec4>& b);
};
template <>
struct ExternalReflect<glm::quat> {
    static void Reflect(TypeBuilder<glm::quat>& b);
};

}  // namespace platform
