// Preferences: typed values by key, saved at an orderly quit and read at the next boot, and a
// damaged file that costs one warning and nothing else.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <limits>

#include "Platform/Core/World.h"
#include "Platform/Files/Files.h"
#include "Platform/Preferences/Preferences.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Writes a preference while it is torn down, as a settings screen does when it closes.
class SaveOnDestroy : public Behaviour {
    PLATFORM_OBJECT(SaveOnDestroy, Behaviour)
protected:
    void OnDestroy() override { Preferences::SetInt("ClosedCleanly", 1); }
};
void SaveOnDestroy::Reflect(TypeBuilder<SaveOnDestroy>&) {}
PLATFORM_REGISTER_TYPE(SaveOnDestroy, "Tests.Prefs.SaveOnDestroy")

class PreferencesTest : public testing_support::TestWorld {};

}  // namespace

TEST_F(PreferencesTest, ValuesAreTypedByKey) {
    EXPECT_FALSE(Preferences::HasKey("Quality"));
    EXPECT_EQ(Preferences::GetInt("Quality"), 0);
    EXPECT_EQ(Preferences::GetInt("Quality", 4), 4);
    EXPECT_EQ(Preferences::GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("Name"), "");
    EXPECT_EQ(Preferences::GetString("Name", "anon"), "anon");

    Preferences::SetInt("Quality", 3);
    Preferences::SetFloat("Volume", 0.8f);
    Preferences::SetString("Name", "Ida");
    EXPECT_EQ(Preferences::GetInt("Quality"), 3);
    EXPECT_EQ(Preferences::GetFloat("Volume"), 0.8f);
    EXPECT_EQ(Preferences::GetString("Name"), "Ida");

    // Another type than the key's gives the default; setting another type replaces the key.
    EXPECT_EQ(Preferences::GetFloat("Quality", -1.0f), -1.0f);
    EXPECT_EQ(Preferences::GetString("Quality", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("Volume", 7), 7);
    EXPECT_TRUE(Preferences::HasKey("Quality"));
    Preferences::SetFloat("Quality", 2.5f);
    EXPECT_EQ(Preferences::GetInt("Quality", 9), 9);
    EXPECT_EQ(Preferences::GetFloat("Quality"), 2.5f);

    Preferences::DeleteKey("Quality");
    Preferences::DeleteKey("NoSuchKey");
    EXPECT_FALSE(Preferences::HasKey("Quality"));
    EXPECT_TRUE(Preferences::HasKey("Name"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("Name"));
    EXPECT_FALSE(Preferences::HasKey("Volume"));
}

TEST_F(PreferencesTest, ValuesSurviveARestartExactly) {
    const float tiny = 1e-45f;
    Preferences::SetInt("Min", -2147483647 - 1);
    Preferences::SetInt("Max", 2147483647);
    Preferences::SetFloat("Tenth", 0.1f);
    Preferences::SetFloat("NegZero", -0.0f);
    Preferences::SetFloat("Tiny", tiny);
    Preferences::SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetFloat("Inf", -std::numeric_limits<float>::infinity());
    Preferences::SetString("Text", "quote\" back\\ line\n caf\xC3\xA9 {\"json\":1}");
    Preferences::SetString("", "empty key");
    Spawn<SaveOnDestroy>("Settings");

    RestartWorld();

    EXPECT_EQ(Preferences::GetInt("Min"), -2147483647 - 1);
    EXPECT_EQ(Preferences::GetInt("Max"), 2147483647);
    EXPECT_EQ(std::bit_cast<uint32_t>(Preferences::GetFloat("Tenth")), std::bit_cast<uint32_t>(0.1f));
    EXPECT_EQ(std::bit_cast<uint32_t>(Preferences::GetFloat("NegZero", 1)), std::bit_cast<uint32_t>(-0.0f));
    EXPECT_EQ(Preferences::GetFloat("Tiny"), tiny);
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("NaN")));
    EXPECT_EQ(Preferences::GetFloat("Inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Preferences::GetString("Text"), "quote\" back\\ line\n caf\xC3\xA9 {\"json\":1}");
    EXPECT_EQ(Preferences::GetString(""), "empty key");
    // Written in the teardown, before the save of an orderly quit.
    EXPECT_EQ(Preferences::GetInt("ClosedCleanly"), 1);

    // A value set but never saved is gone after the file is read again; a deletion is saved too.
    Preferences::SetInt("Unsaved", 1);
    Preferences::Load();
    EXPECT_FALSE(Preferences::HasKey("Unsaved"));
    Preferences::DeleteKey("Text");
    RestartWorld();
    EXPECT_FALSE(Preferences::HasKey("Text"));
    EXPECT_TRUE(Preferences::HasKey("Tenth"));
    EXPECT_FALSE(log().Contains(LogLevel::Warning, "[Prefs]"));
}

TEST_F(PreferencesTest, TheFileIsTypedJsonInKeyOrder) {
    Preferences::SetString("b", "x");
    Preferences::SetFloat("a", 0.1f);
    Preferences::SetInt("c", 3);
    ASSERT_EQ(Preferences::Save(), FileError::None);
    EXPECT_EQ(Files::ReadText("prefs.json"),
              "{\n"
              "    \"a\": {\"type\": \"float\", \"value\": 0.1},\n"
              "    \"b\": {\"type\": \"string\", \"value\": \"x\"},\n"
              "    \"c\": {\"type\": \"int\", \"value\": 3}\n"
              "}");
    Preferences::DeleteAll();
    ASSERT_EQ(Preferences::Save(), FileError::None);
    EXPECT_EQ(Files::ReadText("prefs.json"), "{}");

    // A string that is not UTF-8 cannot be written: that key is left out, the rest is saved.
    Preferences::SetString("bad", "\xFF");
    Preferences::SetInt("good", 1);
    ASSERT_EQ(Preferences::Save(), FileError::None);
    EXPECT_EQ(log().Count("[Prefs] The preference 'bad' is not valid UTF-8 text and was not saved."), 1);
    Preferences::Load();
    EXPECT_FALSE(Preferences::HasKey("bad"));
    EXPECT_EQ(Preferences::GetInt("good"), 1);
}

TEST_F(PreferencesTest, AWhollyDamagedOrForeignFileIsReportedOnceKeptAsACopyAndReadsAsEmpty) {
    const std::string files[] = {
        "",
        "{\"Quality\": {\"type\": \"int\", \"value\": 3}",  // truncated
        "\xFF\xFE{}",
        "[1, 2]",
        "{\"Quality\": 3}",  // another program's layout
        "{\"Quality\": {\"type\": \"bool\", \"value\": true}}",
        "{\"Quality\": {\"type\": \"int\", \"value\": 1.5}}",
        "{\"Name\": {\"type\": \"string\", \"value\": 5}}",
        std::string(5000, '{'),
    };
    for (const std::string& text : files) {
        log().Clear();
        Files::Delete("prefs.json.damaged");
        ASSERT_EQ(Files::WriteText("prefs.json", text), FileError::None);
        Preferences::SetInt("Stale", 1);
        Preferences::Load();
        EXPECT_EQ(log().Count("[Prefs] The preferences file"), 1) << text;
        EXPECT_EQ(log().Count("prefs.json.damaged"), 1) << text;
        EXPECT_EQ(Files::ReadText("prefs.json.damaged"), text);
        EXPECT_FALSE(Preferences::HasKey("Stale")) << text;
        EXPECT_EQ(Preferences::GetInt("Quality", -1), -1) << text;
        // Using the empty store warns no more; the next save replaces the damaged file.
        Preferences::SetInt("Quality", 2);
        EXPECT_EQ(Preferences::GetInt("Quality"), 2);
        ASSERT_EQ(Preferences::Save(), FileError::None);
        Preferences::Load();
        EXPECT_EQ(Preferences::GetInt("Quality"), 2) << text;
        EXPECT_EQ(log().Count("[Prefs] The preferences file"), 1) << text;
        EXPECT_EQ(Files::ReadText("prefs.json.damaged"), text);
        Preferences::DeleteAll();
    }
}

// One bad entry used to make the whole file count as damaged, and the quit then wrote "{}" over
// every other setting.
TEST_F(PreferencesTest, DamagedEntriesAreSkippedWithOneWarningAndTheOthersKept) {
    const std::string text =
        "{\"Music\": {\"type\": \"float\", \"value\": 0.25}, \"Quality\": {\"type\": \"int\", \"value\": "
        "1.5},"
        " \"Big\": {\"type\": \"int\", \"value\": 4294967296}, \"Gone\": {\"type\": \"int\"},"
        " \"Volume\": {\"type\": \"float\", \"value\": \"loud\"}, \"Name\": {\"type\": \"string\", "
        "\"value\": \"Ann\"}}";
    ASSERT_EQ(Files::WriteText("prefs.json", text), FileError::None);
    log().Clear();
    Preferences::Load();
    EXPECT_EQ(log().Count("[Prefs] The preferences file"), 1);
    EXPECT_EQ(log().Count("has 4 damaged entries (the first is 'Quality')"), 1);
    EXPECT_FALSE(Files::Exists("prefs.json.damaged"));
    EXPECT_EQ(Preferences::GetFloat("Music"), 0.25f);
    EXPECT_EQ(Preferences::GetString("Name"), "Ann");
    EXPECT_FALSE(Preferences::HasKey("Quality"));
    ASSERT_EQ(Preferences::Save(), FileError::None);
    Preferences::Load();
    EXPECT_EQ(Preferences::GetFloat("Music"), 0.25f);
    EXPECT_EQ(Preferences::GetString("Name"), "Ann");
    EXPECT_EQ(log().Count("[Prefs] The preferences file"), 1);
}

TEST_F(PreferencesTest, AFailedSaveKeepsTheValuesAndSays) {
    // A folder where the file should be: it can neither be read nor replaced.
    std::filesystem::create_directory(dataFolder() + "/prefs.json");
    Preferences::Load();
    EXPECT_EQ(log().Count("could not be read"), 1);
    Preferences::SetInt("Quality", 3);
    EXPECT_EQ(Preferences::Save(), FileError::IsFolder);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "[Prefs] The preferences could not be saved to '"));
    EXPECT_EQ(Preferences::GetInt("Quality"), 3);

    // Load reads the file of the data folder in use.
    std::filesystem::remove(dataFolder() + "/prefs.json");
    ASSERT_EQ(Preferences::Save(), FileError::None);
    {
        testing_support::TempDataFolder other;
        EXPECT_FALSE(Preferences::HasKey("Quality"));
    }
    Files::SetDataFolder(dataFolder());
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt("Quality"), 3);
}
