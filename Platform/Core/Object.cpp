/*
 * Gives engine objects their memory and their identity. operator new takes a block from a pool
 * chosen by size, and the constructor then claims a slot in the process-wide table. ReleaseHandle,
 * called by the destructor at the latest, empties the slot and advances its generation, so Resolve
 * refuses older handles. The pools are guarded by a spin lock but the slot table has no lock, so
 * objects must not be made, resolved or destroyed concurrently.
 */
#include "Platform/Core/Object.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace platform {
namespace {

struct Slot {
    Object* object = nullptr;
    // Starts at 1 because generation 0 marks a released object and must match no slot.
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

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_POOLS_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(GAME_POOLS_OFF)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Held for a few instructions at a time, nearly never contended (engine objects are made on the
// frame's thread): a flag is cheaper than a mutex there.
class SpinLock {
public:
    void lock() {
        // The inner loop only reads, so waiting threads do not keep taking the cache line from
        // each other. Acquire here pairs with release in unlock.
        while (flag_.test_and_set(std::memory_order_acquire))
            while (flag_.test(std::memory_order_relaxed)) {
            }
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_;
};

// Size classes of 16 bytes up to 1 KiB; larger objects use the heap directly.
class BlockPools {
public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kSlabBytes = 64 * 1024;

    // Rounds up to whole grains: 40 bytes give class 3, a block of 48.
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

    void* Take(std::size_t size) {
        std::lock_guard<SpinLock> lock(lock_);
        Pool& p = pools_[ClassOf(size)];
        if (p.free) {
            FreeBlock* b = p.free;
            p.free = b->next;
            return b;
        }
        const std::size_t block = ClassOf(size) * kGrain;
        // A slab serves one class, and a tail too short for a block is left behind: 48-byte blocks
        // fit 1365 times and leave 16 bytes.
        if (!p.next || static_cast<std::size_t>(p.end - p.next) < block) {
            // Cache-line aligned, so that 64-byte blocks are whole lines.
            p.next = static_cast<std::byte*>(::operator new (kSlabBytes, std::align_val_t{64}));
            p.end = p.next + kSlabBytes;
        }
        void* out = p.next;
        p.next += block;
        return out;
    }

    void Give(void* ptr, std::size_t size) {
        std::lock_guard<SpinLock> lock(lock_);
        Pool& pool = pools_[ClassOf(size)];
        // The link is stored in the freed block itself, so a block must have room for a pointer;
        // the 16-byte grain ensures it.
        auto* b = static_cast<FreeBlock*>(ptr);
        b->next = pool.free;
        pool.free = b;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Pool {
        FreeBlock* free = nullptr;
        std::byte* next = nullptr;
        std::byte* end = nullptr;
    };
    SpinLock lock_;
    // Indexed directly by class, 1 to 64 for sizes up to kLargest, hence the extra element.
    Pool pools_[kLargest / kGrain + 1];
};

BlockPools& Pools() {
    // Never destroyed: objects freed during static destruction still find their pool.
    static BlockPools* pools = new BlockPools();
    return *pools;
}

}  // namespace

void* Object::operator new(std::size_t size) {
    if (!kPooled || size > BlockPools::kLargest) return ::operator new(size);
    return Pools().Take(size);
}

// Must choose between heap and pool exactly as operator new did. The virtual destructor makes size
// that of the complete object, so the block returns to the pool it came from.
void Object::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size > BlockPools::kLargest) {
        ::operator delete(p);
        return;
    }
    Pools().Give(p, size);
}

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
    // A reused slot keeps the generation ReleaseHandle left in it, which sets the new handle apart
    // from older ones.
    t.slots[index].object = this;
    handle_ = ObjectHandle{index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    ReleaseHandle();
}

void Object::ReleaseHandle() {
    if (handle_.index == 0) return;
    SlotTable& t = Table();
    Slot& s = t.slots[handle_.index];
    // On a second call the handle's generation is 0, which no slot has, so the slot is not freed
    // twice.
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
    // If a slot at generation 1 is released it moves to 2, so a handle with generation 1 gives
    // null even after another object takes the slot.
    return s.generation == h.generation ? s.object : nullptr;
}

size_t Object::LiveCount() {
    return Table().live;
}

}  // namespace platform
