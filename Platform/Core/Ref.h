// `Ref<T>`: the only way to hold a scene object or component across calls (fields, lists, statics).
// It tests absent once its target's teardown is over (`if (ref)`, `ref.get()` gives null). Two refs
// compare equal when they resolve to the same live object, or when both are absent. Dereferencing
// an absent ref (`*ref`, `ref->member`) is a programmer's error and fails an assertion (Assert.h);
// test first, or use `get()`, which gives null.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

#include "Platform/Core/Assert.h"
#include "Platform/Core/Object.h"

namespace platform {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->handle() : ObjectHandle{}) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : handle_(other.handle()) {}

    T* get() const {
        Object* o = Object::Resolve(handle_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Present(); }
    T& operator*() const { return *Present(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectHandle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* p) { return a.get() == p; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* Present() const {
        T* p = get();
        PLATFORM_ASSERT(p != nullptr, "a Ref to an absent object was dereferenced");
        return p;
    }

    ObjectHandle handle_;
};

// Resolves a handle to a typed pointer, checking the dynamic type.
template <class T>
T* ResolveAs(ObjectHandle h) {
    return dynamic_cast<T*>(Object::Resolve(h));
}

}  // namespace platform
