// Base of every engine object that game code can hold across calls (scene objects and components).
//
// Liveness: each object owns a slot in one process-wide table of (pointer, generation) pairs. A
// `Ref<T>` stores the slot index and the generation it saw, so it tests absent as soon as the
// object's teardown has finished, even after the world that owned the object is gone. During the
// object's own OnDisable/OnDestroy caused by its destruction the slot still points at it, so refs
// still test present and compare equal there (`Instance == this` holds in OnDestroy).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct TypeInfo;

struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(ObjectHandle, ObjectHandle) = default;
    explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Engine objects come from pools of fixed-size blocks, one pool per size class, so that the
    // components of one kind made one after another lie one after another in memory (the frame
    // loop walks them in that order). Blocks are reused, never given back to the system. Builds
    // with AddressSanitizer use the ordinary heap so that it still sees every object.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    ObjectHandle handle() const { return handle_; }
    // Runtime type through the reflection registry.
    virtual const TypeInfo* GetType() const = 0;
    // Text used when the object is written into a log line.
    virtual std::string DisplayName() const = 0;

    // The live object behind a handle, or null once its teardown has finished.
    static Object* Resolve(ObjectHandle h);
    // Number of objects alive in the process; for leak checks in tests.
    static size_t LiveCount();

protected:
    // Ends liveness: every ref to this object tests absent from now on. Idempotent.
    void ReleaseHandle();
    // Its liveness has ended: only a stale pointer still reaches it, and a call through one is a
    // programmer's error (the public entry points that change the world assert against it).
    bool Released() const { return handle_.generation == 0; }

private:
    ObjectHandle handle_;
};

}  // namespace platform
