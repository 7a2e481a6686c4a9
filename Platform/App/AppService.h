// The app service: one world's application state (quit flag, target frame rate, links opened),
// read and changed through `Application`.
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/World.h"

namespace platform {

class AppService : public WorldService {
public:
    struct State {
        bool quitRequested = false;
        int targetFrameRate = -1;
        std::vector<std::string> openedUrls;
    };

    explicit AppService(World& w) : WorldService(w) {}
    State& state() { return state_; }

    // The state of the current world, or the process-wide one when no world is current.
    static State& Current();

private:
    State state_;
};

}  // namespace platform
