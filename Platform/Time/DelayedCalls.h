// `DelayedCalls`: one world's calls of a component's method by name after a delay of game time
// (`Invoke`, `InvokeRepeating`). The method is found through the component's type (no parameters,
// public or not); an unknown name logs an error. Several pending calls of one name all run. Calls
// first run at frame step 6 of a later frame than the request, run while the component is disabled
// or inactive, skip while it is marked for destruction, and die with it. A repeating call runs at
// most once a frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Time/Time.h"

namespace platform {

class Component;

class DelayedCalls {
public:
    explicit DelayedCalls(const TimeState& time) : time_(time) {}

    void Add(Component* c, std::string_view method, double delay, double rate, bool repeating);
    // `all`: every call of the component, else those of `method`.
    void Cancel(const Component* c, std::string_view method, bool all);
    bool IsInvoking(const Component* c, std::string_view method, bool any) const;
    void Run();  // frame step 6

private:
    struct Entry {
        ObjectHandle component;
        std::string method;
        double beginTime = 0;
        double delay = 0;
        double rate = 0;
        int64_t beginFrame = 0;
        bool repeating = false;
        bool cancelled = false;
    };
    const TimeState& time_;
    std::vector<Entry> entries_;
};

}  // namespace platform
