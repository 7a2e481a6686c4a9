// A world with the five game scenes registered as small code-built scenes, the loader (with or
// without its view) placed in one of them, and a frame-by-frame trace of what the flow shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

class SceneLoader;
class LoadingScreenUI;

namespace scene_flow {

// What one frame left behind.
struct Snap {
    int frame = 0;
    std::string scene;  // active scene
    bool loading = false;
    bool waiting = false;
    bool viewActive = false;
    float alpha = -1;  // -1: no view
    float fill = -1;
    bool blocks = false;
};

class SceneFlowTest : public testing_support::TestWorld {
protected:
    SceneFlowTest();
    ~SceneFlowTest() override;

    // The scene whose build adds the loader object ("SceneLoader", with the child "LoadingView"
    // holding a canvas group, the view, and the children "Bar" (image) and "Label" (text)).
    std::string loaderScene = "MainMenu";
    bool withView = true;
    // Applied to the loader before it wakes.
    std::function<void(SceneLoader&)> configure;

    // Loads the first scene (before frame 1).
    void Boot(const std::string& firstScene);

    SceneLoader* Loader() const;
    LoadingScreenUI* View() const;
    bool IsLoading() const;
    bool Waiting() const;
    std::string Pending() const;

    Snap Now() const;
    // Runs frames and returns one snapshot after each.
    std::vector<Snap> Run(int frames, double step = 1.0 / 64.0);
    // Runs frames until `done` holds after one of them (at most `limit`); the trace of them all.
    std::vector<Snap> RunUntil(const std::function<bool()>& done, int limit = 2000);
    // How many times each scene was activated, in order.
    std::vector<std::string> arrivals;

private:
    void Build(platform::World& w, platform::Scene& s, const std::string& name);
    int arrivalsToken_ = 0;
};

// Index of the first snapshot where `pred` holds, or -1.
int FirstIndex(const std::vector<Snap>& trace, const std::function<bool(const Snap&)>& pred);

}  // namespace scene_flow
