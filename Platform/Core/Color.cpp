/*
 * Registers the colour as a serializable value type whose four float channels are reflected under
 * their own names.
 */
#include "Platform/Core/Color.h"

#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

void Color::Reflect(TypeBuilder<Color>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
}

PLATFORM_REGISTER_TYPE(Color, "platform.Color")

}  // namespace platform
