// Pointer and selection routing: hits, bubbling per event type, interactable and canvas groups.
#include <gtest/gtest.h>

#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/EventSystem.h"
#include "Support/InputHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Click;
using testing_support::Record;

namespace {

// Records every UI event it gets as "<object>.<Event>".
class UiProbe : public Behaviour,
                public IPointerEnterHandler,
                public IPointerExitHandler,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler,
                public ISelectHandler,
                public IDeselectHandler {
    PLATFORM_OBJECT(UiProbe, Behaviour)
public:
    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData&) override { Note("Click"); }
    void OnSelect(BaseEventData&) override { Note("Select"); }
    void OnDeselect(BaseEventData&) override { Note("Deselect"); }

protected:
    void Update() override { Note("Update"); }

private:
    void Note(const char* what) { Record().push_back(name() + "." + what); }
};
void UiProbe::Reflect(TypeBuilder<UiProbe>&) {}
PLATFORM_REGISTER_TYPE(UiProbe, "Tests.UiProbe")

// Handles pointer down only.
class DownOnly : public Behaviour, public IPointerDownHandler {
    PLATFORM_OBJECT(DownOnly, Behaviour)
public:
    void OnPointerDown(PointerEventData& data) override {
        Record().push_back(name() +
                           ".DownOnly press=" + (data.pointerPress ? data.pointerPress->name() : "-"));
    }
};
void DownOnly::Reflect(TypeBuilder<DownOnly>&) {}
PLATFORM_REGISTER_TYPE(DownOnly, "Tests.DownOnly")

// Hides the object above it when the pointer goes down on it.
class HideParentOnDown : public Behaviour, public IPointerDownHandler {
    PLATFORM_OBJECT(HideParentOnDown, Behaviour)
public:
    void OnPointerDown(PointerEventData&) override { sceneObject()->parentObject()->SetActive(false); }
};
void HideParentOnDown::Reflect(TypeBuilder<HideParentOnDown>&) {}
PLATFORM_REGISTER_TYPE(HideParentOnDown, "Tests.HideParentOnDown")

using Seq = std::vector<std::string>;

// Canvas
//   Panel (CanvasGroup)
//     Play (Button, UiProbe)
//       Label (UiProbe)
//     Quit (Button, UiProbe)
//   Background (UiProbe)
class EventSystemTest : public testing_support::TestWorld {
protected:
    void SetUp() override { Build(); }
    // A fresh world with the hierarchy above, one frame run.
    void Rebuild() {
        RestartWorld();
        Build();
    }
    void Build() {
        canvas = Spawn<>("Canvas");
        panel = SpawnChild<CanvasGroup>(canvas, "Panel");
        group = panel->GetComponent<CanvasGroup>();
        play = SpawnChild<Button, UiProbe>(panel, "Play");
        label = SpawnChild<UiProbe>(play, "Label");
        quit = SpawnChild<Button, UiProbe>(panel, "Quit");
        background = SpawnChild<UiProbe>(canvas, "Background");
        playButton = play->GetComponent<Button>();
        playButton->onClick.AddListener([] { Record().push_back("Play.onClick"); });
        quit->GetComponent<Button>()->onClick.AddListener([] { Record().push_back("Quit.onClick"); });
        Frames(1);
        Record().clear();
    }
    // Clicks and runs the frame; returns the UI events of that frame (Update lines dropped).
    Seq ClickFrame(const char* path) {
        Record().clear();
        EXPECT_TRUE(Click(path)) << path;
        Frames(1);
        Seq out;
        for (auto& s : Record())
            if (s.find(".Update") == std::string::npos) out.push_back(s);
        return out;
    }
    SceneObject* Selected() { return world().Service<EventSystem>().currentSelectedObject(); }

    SceneObject *canvas, *panel, *play, *label, *quit, *background;
    CanvasGroup* group;
    Button* playButton;
};

TEST_F(EventSystemTest, ClickSendsTheWholeSequenceAtTheStartOfStep5) {
    EXPECT_TRUE(Click("Canvas/Panel/Play"));
    EXPECT_TRUE(Record().empty()) << "queued, not dispatched inside the call";
    Frames(1);
    EXPECT_EQ(Record(),
              (Seq{"Play.Enter", "Play.Down", "Play.Select", "Play.Up", "Play.onClick", "Play.Click",
                   "Play.Update", "Label.Update", "Quit.Update", "Background.Update"}));
    EXPECT_EQ(Selected(), play);
    EXPECT_FALSE(Click("Canvas/Panel/Nothing"));
}

TEST_F(EventSystemTest, PointerStaysUntilAClickElsewhere) {
    ClickFrame("Canvas/Panel/Play");
    EXPECT_EQ(ClickFrame("Canvas/Panel/Play"), (Seq{"Play.Down", "Play.Up", "Play.onClick", "Play.Click"}))
        << "no second enter, no reselect of the selected object";
    EXPECT_EQ(ClickFrame("Canvas/Panel/Quit"), (Seq{"Play.Exit", "Quit.Enter", "Quit.Down", "Play.Deselect",
                                                    "Quit.Select", "Quit.Up", "Quit.onClick", "Quit.Click"}));
    EXPECT_EQ(world().Service<EventSystem>().pointerObject(), quit);
    // A pointer move alone only exits and enters; the selection stays.
    Record().clear();
    ASSERT_TRUE(testing_support::MovePointer(world(), "Canvas/Panel/Play"));
    Frames(1);
    EXPECT_EQ(Record(), (Seq{"Quit.Exit", "Play.Enter", "Play.Update", "Label.Update", "Quit.Update",
                             "Background.Update"}));
    EXPECT_EQ(Selected(), quit);
}

TEST_F(EventSystemTest, NonInteractableButtonGetsFeedbackEventsButNoClick) {
    struct Case {
        bool buttonFlag;
        bool groupFlag;
        bool groupEnabled;
        bool clicks;
    };
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, false, false, true},  // a disabled group has no say
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttonFlag << c.groupFlag << c.groupEnabled);
        Rebuild();
        playButton->interactable = c.buttonFlag;
        group->interactable = c.groupFlag;
        group->SetEnabled(c.groupEnabled);
        EXPECT_EQ(playButton->IsInteractable(), c.clicks);
        Seq expected{"Play.Enter", "Play.Down", "Play.Select", "Play.Up"};
        if (c.clicks) expected.push_back("Play.onClick");
        expected.push_back("Play.Click");
        EXPECT_EQ(ClickFrame("Canvas/Panel/Play"), expected);
        // Leaving still reaches the feedback handlers.
        EXPECT_EQ(ClickFrame("Canvas/Background"),
                  (Seq{"Play.Exit", "Background.Enter", "Background.Down", "Play.Deselect", "Background.Up",
                       "Background.Click"}));
    }
}

TEST_F(EventSystemTest, UnhittableObjectsReceiveNothingAndTheClickLandsNowhere) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"group blocks no raycasts", [&] { group->blocksRaycasts = false; }},
        {"button's own group blocks no raycasts",
         [&] { play->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"object inactive", [&] { play->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        ClickFrame("Canvas/Panel/Quit");
        c.make();
        EXPECT_EQ(ClickFrame("Canvas/Panel/Play"), (Seq{"Quit.Exit", "Quit.Deselect"}));
        EXPECT_EQ(Selected(), nullptr);
        EXPECT_EQ(world().Service<EventSystem>().pointerObject(), nullptr);
    }
}

TEST_F(EventSystemTest, DisabledGroupDoesNotBlockRaycasts) {
    group->blocksRaycasts = false;
    group->SetEnabled(false);
    EXPECT_EQ(ClickFrame("Canvas/Panel/Play"),
              (Seq{"Play.Enter", "Play.Down", "Play.Select", "Play.Up", "Play.onClick", "Play.Click"}));
}

TEST_F(EventSystemTest, SelectionGoesToTheNearestSelectableUpward) {
    // The label has its own handlers, so pointer events stop there; selection goes to the button.
    EXPECT_EQ(ClickFrame("Canvas/Panel/Play/Label"),
              (Seq{"Label.Enter", "Label.Down", "Play.Select", "Label.Up", "Label.Click"}));
    EXPECT_EQ(Selected(), play);
    EXPECT_EQ(ClickFrame("Canvas/Panel/Play"),
              (Seq{"Label.Exit", "Play.Enter", "Play.Down", "Play.Up", "Play.onClick", "Play.Click"}))
        << "already selected: no select again";
    // No selectable on the background or above it: the selection is cleared.
    ClickFrame("Canvas/Background");
    EXPECT_EQ(Selected(), nullptr);

    // Set from code: deselect and select at once.
    Record().clear();
    world().Service<EventSystem>().SetSelectedObject(quit);
    world().Service<EventSystem>().SetSelectedObject(play);
    EXPECT_EQ(Record(), (Seq{"Quit.Select", "Quit.Deselect", "Play.Select"}));
}

TEST_F(EventSystemTest, EachEventTypeBubblesOnItsOwn) {
    // Icon handles only down; a disabled probe on it handles nothing.
    SceneObject* icon = SpawnChild<DownOnly, UiProbe>(play, "Icon");
    icon->GetComponent<UiProbe>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(ClickFrame("Canvas/Panel/Play/Icon"),
              (Seq{"Play.Enter", "Icon.DownOnly press=Icon", "Play.Select", "Play.Up", "Play.onClick",
                   "Play.Click"}));
    // Nothing on the way up handles anything: the click reaches no one, but the pointer and the
    // selection still move.
    SceneObject* loose = SpawnChild<>(canvas, "Loose");
    (void)loose;
    EXPECT_EQ(ClickFrame("Canvas/Loose"), (Seq{"Play.Exit", "Play.Deselect"}));
}

TEST_F(EventSystemTest, AHandlerThatHidesTheTargetCutsTheClickShort) {
    // On "Hider" the hider comes before the probe: the probe is inactive by its turn, and the
    // rest of the click finds nothing active.
    SpawnChild<HideParentOnDown, Button, UiProbe>(panel, "Hider");
    Frames(1);
    EXPECT_EQ(ClickFrame("Canvas/Panel/Hider"), (Seq{"Hider.Enter"}));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(EventSystemTest, SelectableStateFollowsThePointerAndInteractable) {
    struct Step {
        const char* click;
        bool interactable;
        SelectionState state;
    };
    const Step steps[] = {
        {nullptr, true, SelectionState::Normal},
        {"Canvas/Panel/Play", true, SelectionState::Selected},  // pointer up again, still selected
        {nullptr, false, SelectionState::Disabled},
        {"Canvas/Background", true, SelectionState::Normal},
    };
    for (const Step& s : steps) {
        if (s.click) ClickFrame(s.click);
        playButton->interactable = s.interactable;
        EXPECT_EQ(playButton->currentSelectionState(), s.state) << (s.click ? s.click : "-");
    }
    EXPECT_EQ(playButton->currentColor(), playButton->normalColor);
}

}  // namespace
