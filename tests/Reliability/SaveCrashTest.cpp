// Saves under hostile conditions, through the real save path (`GameSaveManager::SaveGame`) in a
// forked child process that carries the whole game world:
//   - killed (SIGKILL) at random moments while it saves a large game over and over: after every
//     kill the save file is the old one or a newer one, whole, and the next start (leftover
//     temporaries removed, `LoadGame`) restores exactly that state;
//   - a full disk (the child's file size limit below the save's size) and a read-only data folder:
//     the save fails with a clear error, the old files stay byte for byte, and the game goes on
//     (frames run, the old save still loads).
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Files/Files.h"
#include "Platform/Json/Json.h"
#include "Scripts/SaveSystem/SaveFileIO.h"
#include "Support/SaveFixture.h"

using namespace platform;
using RPG::SaveSystem::RpgGameSaveData;
using RPG::SaveSystem::SaveFileIO;
using save_test::SaveProbe;

namespace {

constexpr int kCrates = 300;
constexpr size_t kPadding = 6000;  // per probe: the save file is about 2 MB

// A probe's value in generation `gen`: the generation first, then padding that makes the file large.
std::string ValueOf(long gen) {
    return std::to_string(gen) + "|" + std::string(kPadding, static_cast<char>('a' + gen % 26));
}

// The generation a stored probe state carries; -1 when the state is not one of ours.
long GenerationOf(const std::string& jsonState) {
    SaveProbe::State s;
    if (!FromJson(jsonState, s)) return -1;
    size_t bar = s.value.find('|');
    if (bar == std::string::npos || s.value != ValueOf(std::stol(s.value.substr(0, bar)))) return -1;
    return std::stol(s.value.substr(0, bar));
}

std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(".save.json.tmp.", 0) == 0) out.push_back(e.path().string());
    return out;
}

class SaveCrashTest : public save_test::SaveFixture {
protected:
    void MakeLargeRoom() {
        std::string crates;
        for (int i = 0; i < kCrates; ++i)
            crates += ",{\"name\": \"Box" + std::to_string(i) +
                      "\", \"components\": [{\"type\": \"SaveID\", \"fields\": "
                      "{\"id\": \"box" +
                      std::to_string(i) + "\"}}, {\"type\": \"Tests.Save.SaveProbe\"}]}";
        MakeRoom(false, crates);
        Frames(8);  // the dialogue gate is open
        for (int i = 0; i < kCrates; ++i) probes.push_back(Probe("Box" + std::to_string(i)));
        probes.push_back(Probe("Player"));
        probes.push_back(Probe("Crate"));
    }
    void SetGeneration(long gen) {
        for (SaveProbe* p : probes) p->value = ValueOf(gen);
    }
    // Every probe holds generation `gen`.
    bool AllAt(long gen) {
        for (SaveProbe* p : probes)
            if (p->value != ValueOf(gen)) return false;
        return true;
    }
    // Loads the save and runs frames until the load has ended (a save asked for before is put off).
    void LoadAndSettle() {
        manager()->LoadGame();
        for (int i = 0; i < 1000 && manager()->IsLoadInProgress(); ++i) Frames(1);
        Frames(8);  // the dialogue gate is open again
    }
    // The generation of the whole save file, or -1 (with a failure) when it is not whole.
    long FileGeneration(const std::string& text) {
        RpgGameSaveData data;
        Status read = SaveFileIO::ParseSave(text, data);
        EXPECT_TRUE(read) << "the save file does not read: " << (read ? "" : read.error().ToString());
        if (!read) return -1;
        EXPECT_EQ(data.objects.size(), probes.size()) << "the save file is not whole";
        long gen = data.objects.empty() ? -1 : GenerationOf(data.objects.front().jsonState);
        for (const auto& r : data.objects)
            if (GenerationOf(r.jsonState) != gen) {
                ADD_FAILURE() << "the save file mixes generations (" << r.id << ")";
                return -1;
            }
        return gen;
    }
    // Runs `body` in a forked child carrying this world; returns its wait status.
    template <class F>
    int InChild(F body) {
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            int code = body();
            std::fflush(nullptr);
            ::_exit(code);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
    // A large game saved at generation `gen`; the file's text.
    std::string SavedAt(long gen) {
        MakeLargeRoom();
        SetGeneration(gen);
        manager()->SaveGame();
        std::string text = SaveText();
        EXPECT_EQ(FileGeneration(text), gen);
        return text;
    }
    // The child's part of the fault cases: the save fails with a clear error and the game goes on.
    int SaveFailsAndGameGoesOn(long oldGen) {
        log().Clear();
        SetGeneration(oldGen + 1);
        manager()->SaveGame();
        int failures = 0;
        auto check = [&](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "child: %s\n", what);
                ++failures;
            }
        };
        check(log().Contains(LogLevel::Error, "[Save] Could not write " + SaveFileIO::PathOf("save.json")),
              "no error naming the save file");
        check(!log().Contains("[Save] Saved:"), "a failed save reported success");
        Frames(30);
        check(AllAt(oldGen + 1), "the game's state changed after the failed save");
        LoadAndSettle();
        check(AllAt(oldGen), "the old save did not load after the failed save");
        return failures == 0 ? 0 : 1;
    }

    std::vector<SaveProbe*> probes;
};

TEST_F(SaveCrashTest, KilledAtRandomMomentsTheSaveIsTheOldOrANewOneWholeAndLoads) {
    MakeLargeRoom();
    SetGeneration(0);
    const auto t0 = std::chrono::steady_clock::now();
    manager()->SaveGame();
    const double saveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(FileGeneration(SaveText()), 0);
    ASSERT_GT(SaveText().size(), 1'000'000u);

    std::mt19937 random(16);
    std::uniform_real_distribution<double> moment(0.0, 3.0 * saveSeconds);
    constexpr int kKills = 200;
    constexpr long kPerChild = 1000;  // child k saves generations k*1000+1, k*1000+2, ...
    long last = 0;
    int unchanged = 0, changed = 0, leftovers = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        std::fflush(nullptr);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (long gen = kill * kPerChild + 1; gen < (kill + 1) * kPerChild; ++gen) {
                SetGeneration(gen);
                manager()->SaveGame();
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child ended before kill " << kill << " (status " << status << ")";

        // The next start: leftovers of the killed write are removed, the file loads.
        const size_t left = Leftovers(dataFolder()).size();
        leftovers += static_cast<int>(left);
        EXPECT_EQ(Files::RemoveLeftoverTemporaries(), static_cast<int>(left));
        EXPECT_TRUE(Leftovers(dataFolder()).empty());
        const long gen = FileGeneration(SaveText());
        ASSERT_GE(gen, 0) << "after kill " << kill;
        ASSERT_TRUE(gen == last || (gen > kill * kPerChild && gen < (kill + 1) * kPerChild))
            << "after kill " << kill << " the file holds generation " << gen << ", last seen " << last;
        ++(gen == last ? unchanged : changed);
        last = gen;
        SetGeneration(-1);
        LoadAndSettle();
        ASSERT_TRUE(AllAt(gen)) << "after kill " << kill << " the next start did not restore generation "
                                << gen;
    }
    std::printf("%d kills: %d left the old file, %d a new one; %d interrupted writes left a temporary file\n",
                kKills, unchanged, changed, leftovers);
    // The moments spread over the whole save: some kills came before a write ended, some after.
    EXPECT_GT(unchanged, 0);
    EXPECT_GT(changed, 0);
}

TEST_F(SaveCrashTest, AFullDiskFailsTheSaveClearlyAndKeepsTheOldFile) {
    const std::string old = SavedAt(7);
    int status = InChild([&] {
        // Writes past 64 KB fail with EFBIG instead of raising SIGXFSZ: the disk is full.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        return SaveFailsAndGameGoesOn(7);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(SaveText(), old);
    EXPECT_TRUE(Leftovers(dataFolder()).empty());
}

TEST_F(SaveCrashTest, AReadOnlyDataFolderFailsTheSaveClearlyAndKeepsTheOldFile) {
    const std::string old = SavedAt(3);
    // Root ignores permission bits: the child gives up root first (to "nobody"), so a folder
    // without write permission really refuses new files.
    ASSERT_EQ(::chmod(dataFolder().c_str(), 0555), 0);
    int status = InChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 77;
        std::string probe = dataFolder() + "/.write-probe";
        if (FILE* f = std::fopen(probe.c_str(), "w")) {
            std::fclose(f);
            ::unlink(probe.c_str());
            return 77;
        }
        return SaveFailsAndGameGoesOn(3);
    });
    ::chmod(dataFolder().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "a data folder cannot be made read-only here (no way to drop root)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(SaveText(), old);
    EXPECT_TRUE(Leftovers(dataFolder()).empty());
}

}  // namespace
