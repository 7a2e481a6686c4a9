// Opening links safely, URL escaping, quitting and the app's identity.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Platform/App/Application.h"
#include "Platform/App/Url.h"
#include "Platform/App/UrlOpener.h"
#include "Support/DeviceHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// One recorded request to start a program. The arguments stay separate strings, so a test can tell
// one argument holding spaces from several.
struct SpawnCall {
    std::string program;
    std::vector<std::string> args;
};

// Launching on, with a spawner that only records what it would start.
class FakeSpawner {
public:
    // The spawner and the launch switch are shared by the whole process, and the callback keeps a
    // pointer to this object. The destructor must therefore remove the callback, and it turns
    // launching off again so that later tests start nothing.
    FakeSpawner() {
        UrlOpener::SetLaunchEnabled(true);
        UrlOpener::SetSpawner([this](const std::string& program, const std::vector<std::string>& args) {
            calls.push_back({program, args});
            // Reporting success makes OpenURL treat the link as opened.
            return true;
        });
    }
    ~FakeSpawner() {
        UrlOpener::SetSpawner(nullptr);
        UrlOpener::SetLaunchEnabled(false);
    }
    std::vector<SpawnCall> calls;
};

class ApplicationTest : public testing_support::TestWorld {};

TEST_F(ApplicationTest, EscapeUrlTable) {
    struct Case {
        std::string in, out;
    };
    // A space becomes "+", so a real plus sign must become %2B to stay distinct. Escaping goes
    // byte by byte: the two UTF-8 bytes C3 A9 of one letter give %C3%A9. The last input is built
    // with an explicit length of 3, since its zero byte would otherwise end the string after "a".
    const Case cases[] = {
        {"", ""},
        {"Feedback", "Feedback"},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"},
        {"line\nnext", "line%0Anext"},
        {"&=?/:@#%", "%26%3D%3F%2F%3A%40%23%25"},
        {"(x) !*'", "%28x%29+%21%2A%27"},
        {"\xC3\xA9", "%C3%A9"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Url::EscapeURL(c.in), c.out) << c.in;
}

TEST_F(ApplicationTest, OnlyWebAndMailLinksAreOpenable) {
    // The check looks at how a link begins, not at whether the rest is well formed: spaces and
    // shell characters pass. The scheme may be in any case, and mailto needs nothing after its
    // colon.
    for (std::string_view ok :
         {"https://example.org/help", "http://a", "HTTPS://Example.org", "mailto:help@example.org",
          "mailto:help@example.org?subject=A%20B&body=x", "mailto:", "https://x y; rm -rf ~"})
        EXPECT_TRUE(Url::IsOpenable(ok)) << ok;
    for (std::string_view bad : std::initializer_list<std::string_view>{
             "", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "./run.sh",
             "help@example.org", "ftp://example.org", "data:text/html,<b>x</b>", "http:/example.org",
             "http:///etc/passwd", "https://", " https://example.org", "-e https://example.org", "1http://x",
             std::string_view("https://a\0b", 11)})
        EXPECT_FALSE(Url::IsOpenable(bad)) << bad;
    EXPECT_EQ(Url::Scheme("MailTo:x"), "mailto");
    EXPECT_EQ(Url::Scheme("no scheme here"), "");
}

TEST_F(ApplicationTest, RefusedLinksNeverReachTheSpawnerAndAcceptedOnesAreOneArgument) {
    FakeSpawner spawner;
    for (std::string_view bad :
         {"file:///etc/passwd", "javascript:alert(1)", "/bin/sh -c reboot", "`reboot`"}) {
        EXPECT_FALSE(Application::OpenURL(bad)) << bad;
    }
    // A refusal comes before both the launch and the record, so neither list holds an entry.
    EXPECT_TRUE(spawner.calls.empty());
    EXPECT_TRUE(Application::openedUrls().empty());
    EXPECT_EQ(log().Count("only http, https and mailto links are opened"), 4);

    // Spaces, $(), backticks, a semicolon and a pipe would all mean something to a shell. The link
    // has to reach the spawner unchanged, as the only argument.
    const std::string tricky = "https://example.org/a b?q=$(reboot)&x=`id`;ls | cat";
    const std::string mail = "mailto:help@example.org?subject=RPG%20Game%20(Android)%20-%20Feedback";
    EXPECT_TRUE(Application::OpenURL(tricky));
    EXPECT_TRUE(Application::OpenURL(mail));
    ASSERT_EQ(spawner.calls.size(), 2u);
    EXPECT_EQ(spawner.calls[0].program, "xdg-open");
    EXPECT_EQ(spawner.calls[0].args, std::vector<std::string>{tricky});
    EXPECT_EQ(spawner.calls[1].args, std::vector<std::string>{mail});
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{tricky, mail}));
    EXPECT_TRUE(log().Contains(LogLevel::Info, "Opening URL: " + mail));
}

TEST_F(ApplicationTest, HeadlessByDefaultLinksAreRecordedAndLoggedButNothingStarts) {
    // With launching off, OpenURL still succeeds, logs and records the link; it only leaves out
    // the call to the spawner.
    ASSERT_FALSE(UrlOpener::launchEnabled());
    int started = 0;
    UrlOpener::SetSpawner([&](const std::string&, const std::vector<std::string>&) { return ++started > 0; });
    EXPECT_TRUE(Application::OpenURL("https://example.org"));
    // The callback refers to the local counter, so it must be gone before the test returns.
    UrlOpener::SetSpawner(nullptr);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://example.org"});
    EXPECT_TRUE(log().Contains("Opening URL: https://example.org"));
    // The list of opened links belongs to the world, so a new world starts with an empty one.
    RestartWorld();
    EXPECT_TRUE(Application::openedUrls().empty());
}

TEST_F(ApplicationTest, TheRealSpawnerPassesArgumentsUninterpreted) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("spawn-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Through a shell this would make "a" and "b;c"; as one argument it is one odd file name.
    const std::string odd = "a b;$(echo c)";
    // The touch command creates a file named after each argument it gets, so the folder shows how
    // the argument arrived.
    ASSERT_TRUE(UrlOpener::SpawnDetached("touch", {(dir / odd).string()}));
    // The program runs detached and may finish after the call returns, so the test polls for at
    // most 200 x 10 ms = 2 s.
    for (int i = 0; i < 200 && !fs::exists(dir / odd); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(dir / odd));
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_FALSE(fs::exists(dir / "c"));
    // A program that cannot be started has to come back as false, even though the child is
    // detached.
    EXPECT_FALSE(UrlOpener::SpawnDetached("no-such-program-here", {"x"}));
    fs::remove_all(dir);
}

TEST_F(ApplicationTest, QuitFlagFrameRateAndIdentityBelongToTheWorldAndDevice) {
    EXPECT_FALSE(Application::IsQuitRequested());
    // -1 stands for no frame rate having been set. Like the quit flag, it returns with the new
    // world below.
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::Quit();
    Application::SetTargetFrameRate(60);
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::targetFrameRate(), 60);
    RestartWorld();
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::targetFrameRate(), -1);

    EXPECT_EQ(Application::version(), GAME_VERSION);
    EXPECT_EQ(Application::productName(), "RPG Game");
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::isMobilePlatform());
    {
        // The platform is read from the selected device profile, not from the machine running the
        // test, so swapping the profile for this block is enough to become Android.
        testing_support::ScopedDevice phone("GenericAndroid6GB");
        EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
        EXPECT_TRUE(Application::isMobilePlatform());
        EXPECT_EQ(RuntimePlatformName(Application::platform()), "Android");
    }
    DeviceProfile editor = testing_support::DeviceLike("Desktop");
    // Only the platform of a desktop profile is changed, which shows that isEditor depends on that
    // field alone.
    editor.platform = RuntimePlatform::OSXEditor;
    testing_support::ScopedDevice mac(editor);
    EXPECT_TRUE(Application::isEditor());
    EXPECT_EQ(RuntimePlatformName(RuntimePlatform::IPhonePlayer), "IPhonePlayer");
    EXPECT_EQ(RuntimePlatformName(RuntimePlatform::LinuxPlayer), "LinuxPlayer");
}

}  // namespace
