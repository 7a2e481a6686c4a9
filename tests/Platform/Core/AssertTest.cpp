// Misuse by a programmer fails an assertion at the place of the misuse: the default handler ends
// the process with the message, a replaced one sees every failure first.
#include "Platform/Core/Assert.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "Platform/Core/Result.h"
#include "Platform/Core/World.h"
#include "Support/TestWorld.h"

namespace platform {
namespace {

struct Misuse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns each failed assertion into an exception for the length of one test.
class ThrowingAsserts {
public:
    ThrowingAsserts() : previous_(SetAssertHandler(&Throw)) {}
    ~ThrowingAsserts() { SetAssertHandler(previous_); }

private:
    static void Throw(const AssertFailure& f) { throw Misuse(std::string(f.message)); }
    AssertHandler previous_;
};

using AssertTest = testing_support::TestWorld;

TEST_F(AssertTest, AnAbsentRefDereferencedFailsWhereverItIsDereferenced) {
    ThrowingAsserts asserts;
    Ref<SceneObject> never;
    SceneObject* o = Spawn("Gone");
    Ref<SceneObject> gone = o;
    world().DestroyImmediate(o);
    for (Ref<SceneObject>* ref : {&never, &gone}) {
        EXPECT_THROW((void)(*ref)->name(), Misuse);
        EXPECT_THROW((void)**ref, Misuse);
        EXPECT_EQ(ref->get(), nullptr);  // the tested way stays quiet
    }
    Ref<SceneObject> present = Spawn("Here");
    EXPECT_EQ(present->name(), "Here");
}

TEST_F(AssertTest, ACallThatChangesTheWorldThroughAStalePointerFails) {
    ThrowingAsserts asserts;
    SceneObject* o = Spawn<Behaviour>("Stale");
    Behaviour* b = o->GetComponent<Behaviour>();
    world().DestroyImmediate(o);  // its memory stays until the end of the next frame
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"SetActive", [&] { o->SetActive(false); }},
        {"AddComponent", [&] { o->AddComponent<Behaviour>(); }},
        {"SetParent", [&] { o->transform()->SetParent(nullptr); }},
        {"SetEnabled", [&] { b->SetEnabled(false); }},
        {"StartRoutine", [&] { b->StartRoutine(Routine()); }},
        {"Invoke", [&] { b->Invoke("SetEnabled", 1); }},
        {"InvokeRepeating", [&] { b->InvokeRepeating("SetEnabled", 1, 1); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_THROW(call(), Misuse);
    }
    world().Destroy(o);  // destroying what is gone does nothing more
    world().DestroyImmediate(b);
}

TEST(AssertDeathTest, TheDefaultHandlerEndsTheProcessNamingTheMisuse) {
    Ref<SceneObject> none;
    EXPECT_DEATH((void)none->name(), "fatal: .*Ref.h:[0-9]+: a Ref to an absent object was dereferenced");
    Result<int> bad = DataError("broken");
    EXPECT_DEATH((void)*bad, "value of a failed result was read \\(broken\\)");
}

}  // namespace
}  // namespace platform
