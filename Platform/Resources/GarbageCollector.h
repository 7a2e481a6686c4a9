// `GarbageCollector`: the engine's memory collection hooks. Memory here is released as objects are
// torn down, so a collection has nothing left to do; the calls are counted per world so that tests
// can see when and how often code asks for one.
#pragma once

namespace platform {

class GarbageCollector {
public:
    static void Collect();
    static void WaitForPendingFinalizers();
    // Calls made in the current world (0 without one).
    static int CollectCount();
    static int WaitForPendingFinalizersCount();
};

}  // namespace platform
