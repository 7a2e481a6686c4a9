// The loading view on its own: fades and dots on real time, optional references.
#include "Platform/Core/World.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Scripts/SceneHandler/LoadingScreenUI.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Runs the view's routines, as the loader does.
class FadeHost : public Behaviour {
    PLATFORM_OBJECT(FadeHost, Behaviour)
};
void FadeHost::Reflect(TypeBuilder<FadeHost>&) {}
PLATFORM_REGISTER_TYPE(FadeHost, "Tests.FadeHost")

class LoadingScreenUITest : public testing_support::TestWorld {
protected:
    void Make(bool withGroup = true) {
        host = Spawn<FadeHost>("Host")->GetComponent<FadeHost>();
        SceneObject* v = world().CreateObject("View");
        v->SetActive(false);
        if (withGroup) {
            // The group sits on an inactive child: the view finds it when it wakes.
            SceneObject* g = world().CreateObject("Group", v->transform());
            g->SetActive(false);
            group = g->AddComponent<CanvasGroup>();
        }
        view = v->AddComponent<LoadingScreenUI>();
        bar = world().CreateObject("Bar", v->transform())->AddComponent<Image>();
        label = world().CreateObject("Label", v->transform())->AddComponent<Text>();
        view->progressBarFill = bar;
        view->loadingText = label;
        view->HideImmediate();
    }
    // Frames until the routine ends (it runs its first pass inside the start call).
    int FramesToEnd(RoutineHandle h) {
        int n = 0;
        while (h.IsRunning() && n < 1000) {
            Frames(1);
            ++n;
        }
        return n;
    }
    FadeHost* host = nullptr;
    LoadingScreenUI* view = nullptr;
    CanvasGroup* group = nullptr;
    Image* bar = nullptr;
    Text* label = nullptr;
};

TEST_F(LoadingScreenUITest, FadesLastTheirDurationOfRealTimeWhateverTheStartingAlpha) {
    struct Case {
        bool show;
        float startAlpha;
        float fadeDuration;
        int frames;  // until the routine ends
    };
    // 0.18 s takes 12 passes of 1/64 s (the first inside the start call) and ends 12 frames after
    // the start; 0 counts as 0.01 s: one pass, ending in the next frame.
    const Case cases[] = {{true, 0.0f, 0.18f, 12},  {true, 1.0f, 0.18f, 12},  {true, 0.5f, 0.0f, 1},
                          {false, 1.0f, 0.18f, 12}, {false, 0.0f, 0.18f, 12}, {false, 0.5f, 0.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.show << " " << c.startAlpha << " " << c.fadeDuration);
        RestartWorld();
        Make();
        Time::SetTimeScale(0.0f);
        Frames(1);
        view->fadeDuration = c.fadeDuration;
        group->alpha = c.startAlpha;
        RoutineHandle h = host->StartRoutine(c.show ? view->Show() : view->Hide());
        EXPECT_EQ(group->blocksRaycasts, c.show);
        EXPECT_EQ(group->interactable, c.show);
        if (c.fadeDuration > 0 && c.startAlpha != (c.show ? 1.0f : 0.0f)) {
            float first = c.show ? c.startAlpha + (1 - c.startAlpha) * (1.0f / 64 / c.fadeDuration)
                                 : c.startAlpha * (1 - 1.0f / 64 / c.fadeDuration);
            EXPECT_NEAR(group->alpha, first, 1e-6);
        }
        EXPECT_EQ(FramesToEnd(h), c.frames);
        EXPECT_EQ(group->alpha, c.show ? 1.0f : 0.0f);
        EXPECT_EQ(view->sceneObject()->activeSelf(), c.show);
    }
}

TEST_F(LoadingScreenUITest, WithoutReferencesTheViewSwitchesAtOnce) {
    Make(false);
    EXPECT_EQ(view->canvasGroup.get(), nullptr);
    view->progressBarFill = nullptr;
    view->SetProgress(0.5f);  // no bar: nothing
    view->sceneObject()->SetActive(false);
    RoutineHandle show = host->StartRoutine(view->Show());
    EXPECT_FALSE(show.IsRunning());
    EXPECT_TRUE(view->sceneObject()->activeSelf());
    RoutineHandle hide = host->StartRoutine(view->Hide());
    EXPECT_FALSE(hide.IsRunning());
    EXPECT_FALSE(view->sceneObject()->activeSelf());
    EXPECT_EQ(label->text, "");  // no group: no dots
}

TEST_F(LoadingScreenUITest, HideImmediateAndProgress) {
    Make();
    EXPECT_EQ(view->canvasGroup.get(), group);
    group->alpha = 1;
    group->blocksRaycasts = group->interactable = true;
    view->SetProgress(2.0f);
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    view->SetProgress(-1.0f);
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    view->SetProgress(0.25f);
    view->sceneObject()->SetActive(false);
    view->HideImmediate();
    EXPECT_TRUE(view->sceneObject()->activeSelf());
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);
    EXPECT_EQ(bar->fillAmount(), 0.0f);
}

TEST_F(LoadingScreenUITest, DotsFollowRealTimeWhileVisible) {
    Make();
    group->alpha = 1;
    Time::SetTimeScale(0.0f);
    // Frame n has real time n/64: with 2 steps a second the count changes every 32 frames.
    std::vector<std::string> seen;
    for (int i = 0; i < 160; ++i) {
        Frames(1);
        if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
        if (Time::frameCount() == 31) {
            EXPECT_EQ(label->text, "LOADING");
        }
        if (Time::frameCount() == 32) {
            EXPECT_EQ(label->text, "LOADING.");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"LOADING", "LOADING.", "LOADING..", "LOADING...", "LOADING",
                                              "LOADING."}));

    // Faster dots; then nearly transparent or switched off: the label keeps its text.
    view->dotsSpeed = 4;
    Frames(8);  // frame 168: 10.5 steps
    EXPECT_EQ(label->text, "LOADING..");
    for (int stop : {0, 1}) {
        if (stop == 0) {
            group->alpha = 0.01f;
        } else {
            group->alpha = 1;
            view->animateDots = false;
        }
        std::string before = label->text;
        Frames(40);
        EXPECT_EQ(label->text, before);
    }
}

TEST_F(LoadingScreenUITest, FadeEndsQuietlyWhenTheViewIsDestroyed) {
    Make();
    RoutineHandle h = host->StartRoutine(view->Show());
    Frames(3);
    Destroy(view->sceneObject());
    Frames(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log().entries().empty());
}

}  // namespace
