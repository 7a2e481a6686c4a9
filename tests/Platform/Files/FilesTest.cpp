// The data folder: where it is, whole-text files in it, atomic replacement, refused names.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Platform/Files/Files.h"
#include "Support/DataFolder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Gives the tests a temporary data folder and a way to see everything inside it. The fixture is
// built anew for each test, so files left by one test do not show in the next.
class FilesTest : public ::testing::Test {
protected:
    testing_support::TempDataFolder data;

    // Everything in the data folder, so that a test sees stray temporary files.
    std::vector<std::string> Listing() const {
        // Folders appear as entries of their own beside the files in them, and paths are relative,
        // so the expected lists need not know where the temporary folder is.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(data.path()))
            names.push_back(fs::relative(entry.path(), data.path()).string());
        // Directory iteration has no specified order, so the names are sorted before tests compare
        // them with fixed lists.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable, while "" sets it to an empty text. The folder tests need
    // both cases.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied at once, because the text behind getenv's pointer may change or
        // go away with the setenv or unsetenv that follows.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that did not exist before is removed again rather than left empty.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Held as a pointer, not copied, so the name must outlive this object. The callers pass string
    // literals.
    const char* name_;
    // Holds nothing when the variable was not set, which is different from holding an empty text.
    std::optional<std::string> old_;
};

}  // namespace

TEST_F(FilesTest, WritesReadsAndDeletesWholeTexts) {
    EXPECT_FALSE(Files::Exists("save.json"));
    EXPECT_FALSE(Files::ReadText("save.json"));

    // The explicit length keeps the zero byte in the middle, where a plain C string would stop
    // after "first". It counts 5 + 1 + 4 + 1 + 2 = 13 bytes plus the literal's closing zero, so
    // the text also ends in a zero byte.
    const std::string bytes("first\0line\n\xC3\xA9", 14);
    ASSERT_EQ(FileErrorOf(Files::WriteText("save.json", bytes)), FileError::None);
    EXPECT_TRUE(Files::Exists("save.json"));
    EXPECT_EQ(Files::ReadText("save.json").value_or("<no text>"), bytes);

    // Replaced whole, never appended to.
    ASSERT_EQ(FileErrorOf(Files::WriteText("save.json", "2")), FileError::None);
    EXPECT_EQ(Files::ReadText("save.json").value_or("<no text>"), "2");
    ASSERT_EQ(FileErrorOf(Files::WriteText("save.json", "")), FileError::None);
    // An empty file reads as an empty text, not as a missing one: the fallback "<no text>" would
    // show up here if ReadText returned nothing.
    EXPECT_EQ(Files::ReadText("save.json").value_or("<no text>"), "");

    // Sub-folders are made as needed; names with dots that do not climb are fine.
    ASSERT_EQ(FileErrorOf(Files::WriteText("inventories/player..bag.json", "{}")), FileError::None);
    ASSERT_EQ(FileErrorOf(Files::WriteText("./.hidden", "h")), FileError::None);
    EXPECT_EQ(Files::ReadText("inventories/player..bag.json").value_or("<no text>"), "{}");
    // The exact list proves that no temporary file stayed behind after five writes, and that
    // "./.hidden" landed in the folder as ".hidden".
    EXPECT_EQ(Listing(), (std::vector<std::string>{".hidden", "inventories", "inventories/player..bag.json",
                                                   "save.json"}));

    EXPECT_FALSE(Files::Exists("inventories"));  // a folder is not a file
    EXPECT_FALSE(Files::ReadText("inventories"));
    EXPECT_FALSE(Files::Delete("inventories"));
    EXPECT_TRUE(Files::Delete("save.json"));
    // Deleting reports whether a file was removed, so the second call on the same name gives
    // false.
    EXPECT_FALSE(Files::Delete("save.json"));
    EXPECT_FALSE(Files::Exists("save.json"));
}

TEST_F(FilesTest, NamesThatLeaveTheFolderAreRefused) {
    // A file next to the data folder that an escaping name would reach.
    const fs::path outside =
        fs::path(data.path()).parent_path() / (fs::path(data.path()).filename().string() + "-outside");
    { std::ofstream(outside) << "keep"; }
    // The outside file is the folder's own name plus "-outside", so its absolute path begins with
    // the data folder's path. A check that merely compared the start of the two paths would let it
    // through.
    const std::string outsideName = "../" + outside.filename().string();

    // Besides names that climb or are absolute, this covers names that stand for a folder:
    // "sub/.." is the data folder itself and "sub/" has no file part. The last name is 10 bytes
    // with a zero after "save", which a C call would cut to "save".
    const std::string names[] = {"",
                                 outsideName,
                                 "sub/../../" + outside.filename().string(),
                                 "..",
                                 "sub/..",
                                 outside.string(),
                                 "/tmp/x.json",
                                 ".",
                                 "sub/",
                                 "sub/.",
                                 std::string("save\0.json", 10)};
    for (const std::string& name : names) {
        EXPECT_FALSE(Files::IsValidName(name)) << name;
        EXPECT_EQ(Files::PathOf(name), std::nullopt) << name;
        // If a name slipped through, this would overwrite the outside file with "escaped", which
        // the check for "keep" after the loop would catch.
        EXPECT_EQ(FileErrorOf(Files::WriteText(name, "escaped")), FileError::InvalidName) << name;
        EXPECT_FALSE(Files::Exists(name)) << name;
        EXPECT_FALSE(Files::ReadText(name)) << name;
        EXPECT_FALSE(Files::Delete(name)) << name;
    }
    std::ifstream in(outside);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep");
    // A refused write must not leave even the "sub" folder behind.
    EXPECT_TRUE(Listing().empty());
    // The file lies beside the data folder, not in it, so it is removed here by hand.
    fs::remove(outside);
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    ASSERT_EQ(FileErrorOf(Files::WriteText("save.json", "old")), FileError::None);

    // Writing fails half way (the process may not grow a file beyond 8 bytes).
    {
        // The limit holds for the whole process, so the old one is kept and put back straight
        // after the write.
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        // Lowering the soft limit alone leaves the hard limit in place, so the process may raise
        // it again without privileges.
        small.rlim_cur = 8;
        // Going over the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write call fail with an error instead.
        auto previous = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is stored and checked after the limit is restored, since test output that
        // goes to a file would fall under the 8 bytes as well.
        FileError e = FileErrorOf(Files::WriteText("save.json", std::string(4096, 'n')));
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, previous);
        EXPECT_EQ(e, FileError::TooLarge);
        EXPECT_STREQ(FileErrorText(e), "the file is larger than this process may write");
    }
    // The old text survives although part of the new one could be written, so the target must not
    // be touched until the new text is complete.
    EXPECT_EQ(Files::ReadText("save.json").value_or("<no text>"), "old");
    EXPECT_EQ(Listing(), std::vector<std::string>{"save.json"});

    // The target is a folder: the rename cannot replace it.
    fs::create_directory(fs::path(data.path()) / "slot");
    EXPECT_EQ(FileErrorOf(Files::WriteText("slot", "x")), FileError::IsFolder);
    EXPECT_TRUE(fs::is_directory(fs::path(data.path()) / "slot"));

    // A sub-folder that cannot be made because a file holds its name.
    EXPECT_EQ(FileErrorOf(Files::WriteText("save.json/inner.json", "x")), FileError::CreateFolder);
    EXPECT_EQ(Files::ReadText("save.json").value_or("<no text>"), "old");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"save.json", "slot"}));

    // A folder without write permission (the superuser writes anyway, so only as another user).
    if (::geteuid() != 0) {
        // Read and execute keep existing files reachable, but no entry can be added to the folder
        // or replaced in it.
        fs::permissions(data.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(FileErrorOf(Files::WriteText("save.json", "new")), FileError::ReadOnly);
        // Write permission comes back before the test ends, since files cannot be removed from a
        // folder without it.
        fs::permissions(data.path(), fs::perms::owner_all);
        EXPECT_EQ(Files::ReadText("save.json").value_or("<no text>"), "old");
    }
}

TEST_F(FilesTest, TheDataFolderIsTheOneSetElseTheEnvironmentsElseTheUsersDataDirectory) {
    // No cli value means that no folder was given. For the environment fields a null pointer means
    // unset and "" means set but empty.
    struct Case {
        std::optional<std::string> cli;
        const char* gameDataDir;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // An empty text counts as not given: the "" in the third row falls through to /env, and the
    // empty variable in the fourth falls through to /xdg. A relative XDG_DATA_HOME is passed over
    // in favour of HOME.
    const Case cases[] = {
        {"/given", "/env", "/xdg", "/home/u", "/given"},
        {std::nullopt, "/env", "/xdg", "/home/u", "/env"},
        {"", "/env", "/xdg", "/home/u", "/env"},
        {std::nullopt, "", "/xdg", "/home/u", "/xdg/RPG Game"},
        {std::nullopt, nullptr, "relative", "/home/u", "/home/u/.local/share/RPG Game"},
        {std::nullopt, nullptr, nullptr, "/home/u", "/home/u/.local/share/RPG Game"},
    };
    for (const Case& c : cases) {
        // All three variables are set or cleared for each row, so the values of the machine
        // running the test cannot leak in. They are restored at the end of each pass.
        ScopedEnv a("GAME_DATA_DIR", c.gameDataDir);
        ScopedEnv b("XDG_DATA_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        EXPECT_EQ(Files::ResolveDataFolder(c.cli), c.expected);
    }

    EXPECT_EQ(Files::DataFolder(), data.path());
    EXPECT_EQ(Files::PathOf("a/b.json"), data.path() + "/a/b.json");
    // The folder is stored in normal form: "/./nested/" becomes "/nested", without the dot step or
    // the closing slash.
    Files::SetDataFolder(data.path() + "/./nested/");
    EXPECT_EQ(Files::DataFolder(), data.path() + "/nested");
    {
        // The temporary string may die after this line, because setenv copies the value and
        // ScopedEnv keeps just the name pointer.
        ScopedEnv a("GAME_DATA_DIR", (data.path() + "/from-env").c_str());
        // An empty folder drops the one set before, so the environment decides again. The variable
        // has to be in place by now.
        Files::SetDataFolder("");
        EXPECT_EQ(Files::DataFolder(), data.path() + "/from-env");
        ASSERT_EQ(FileErrorOf(Files::WriteText("x.txt", "x")), FileError::None);  // makes the folder
        EXPECT_TRUE(fs::is_regular_file(data.path() + "/from-env/x.txt"));
    }
    // The data folder is shared by the whole process, so the fixture's own folder is put back.
    Files::SetDataFolder(data.path());
}

TEST(Files, AssetsFolderAndJoin) {
    {
        ScopedEnv a("GAME_ASSETS_DIR", "/assets/here");
        EXPECT_EQ(Files::AssetsFolder(), "/assets/here");
    }
    {
        // With the variable unset, the folder falls back to the source directory fixed when the
        // test was compiled.
        ScopedEnv a("GAME_ASSETS_DIR", nullptr);
        EXPECT_EQ(Files::AssetsFolder(), std::string(GAME_SOURCE_DIR "/Assets"));
    }
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // One slash stands between the parts whether either side brings its own, and an empty side
    // adds none. A second part that starts with a slash is still appended, unlike with
    // std::filesystem's operator/, where it would replace the first.
    const Case cases[] = {{"/data", "save.json", "/data/save.json"},
                          {"/data/", "save.json", "/data/save.json"},
                          {"/data", "/save.json", "/data/save.json"},
                          {"", "save.json", "save.json"},
                          {"/data", "", "/data"},
                          {"/", "x", "/x"},
                          {"a", "b/c", "a/b/c"}};
    for (const Case& c : cases) EXPECT_EQ(Files::Join(c.a, c.b), c.joined) << c.a << " + " << c.b;
}
