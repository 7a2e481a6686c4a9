// How a type takes part in reflection, without pulling in the builder (a record's header includes
// only this):
//
//     struct Color {
//         float r = 0, g = 0, b = 0, a = 0;
//         PLATFORM_RECORD(Color)
//     };
//
// and in its .cpp, which includes TypeBuilder.h for the body:
//
//     void Color::Reflect(TypeBuilder<Color>& b) { b.Field("r", &Color::r) ... ; }
//     PLATFORM_REGISTER_TYPE(Color, "platform.Color")
//
// Engine objects (components) declare themselves with `PLATFORM_OBJECT` (Core/Component.h) instead.
#pragma once

namespace platform {
template <class T>
class TypeBuilder;
}  // namespace platform

// A plain record (not an engine object) that reflection reaches by member name.
#define PLATFORM_RECORD(Class) \
public:                        \
    static void Reflect(::platform::TypeBuilder<Class>& b);

#define PLATFORM_CONCAT_INNER(a, b) a##b
#define PLATFORM_CONCAT(a, b) PLATFORM_CONCAT_INNER(a, b)
// Registers `Class` under `FullName` (namespace first, dot-separated) when the program starts.
#define PLATFORM_REGISTER_TYPE(Class, FullName)                                                             \
    namespace {                                                                                             \
    [[maybe_unused]] const bool PLATFORM_CONCAT(kRegistered_,                                               \
                                                __LINE__) = ::platform::RegisterReflected<Class>(FullName); \
    }
