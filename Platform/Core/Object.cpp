#include "Platform/Core/Object.h"

#include <vector>

namespace platform {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // index 0 is the null handle
    std::vector<uint32_t> free;
    size_t live = 0;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    handle_ = ObjectHandle{index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
    if (handle_.index == 0) return;
    SlotTable& t = Table();
    Slot& s = t.slots[handle_.index];
    if (s.generation == handle_.generation && s.object == this) {
        s.object = nullptr;
        if (++s.generation == 0) s.generation = 1;
        t.free.push_back(handle_.index);
        --t.live;
    }
    handle_.generation = 0;  // keep the index for nothing: this object never resolves again
}

Object* Object::Resolve(ObjectHandle h) {
    if (h.index == 0) return nullptr;
    const SlotTable& t = Table();
    if (h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace platform
