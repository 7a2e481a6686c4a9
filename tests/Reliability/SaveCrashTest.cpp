// Saves under hostile conditions, through the real save path (`GameSaveManager::SaveGame`) in a
// forked child process that carries the whole game world:
//   - killed (SIGKILL) at random moments while it saves a large game over and over: after every
//     kill the save file is the old one or a newer one, whole, and the next start (leftover
//     temporaries removed, `LoadGame`) restores exactly that state;
//   - a file size limit below the save's size, a full device, a folder without write permission and
//     a read-only file system: the save fails with an error naming the file and the reason, the old
//     files stay byte for byte, and the game goes on (frames run, the old save still loads).
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Files/Files.h"
#include "Platform/Json/Json.h"
#include "Platform/Runner/GameRunner.h"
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
    if (FromJson(jsonState, s) != JsonError::None) return -1;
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
        JsonError e = SaveFileIO::ParseSave(text, data);
        EXPECT_EQ(e, JsonError::None) << "the save file does not read: " << JsonErrorText(e);
        if (e != JsonError::None) return -1;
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
    // The child's part of the fault cases: the save fails with an error naming the file and
    // `reason`, the old file stays byte for byte with no temporary file beside it, and the game goes
    // on (its state stays, the old save still loads).
    int SaveFailsAndGameGoesOn(long oldGen, const std::string& old, const std::string& reason) {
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
        check(log().Contains(LogLevel::Error,
                             "[Save] Could not write " + SaveFileIO::PathOf("save.json") + ": " + reason),
              "no error naming the save file and the reason");
        check(!log().Contains("[Save] Saved:"), "a failed save reported success");
        check(Files::ReadText("save.json") == old, "the old save file changed");
        check(Leftovers(dataFolder()).empty(), "a temporary file was left");
        Frames(30);
        check(AllAt(oldGen + 1), "the game's state changed after the failed save");
        LoadAndSettle();
        check(AllAt(oldGen), "the old save did not load after the failed save");
        if (failures > 0)
            for (const std::string& line : log().Messages())
                std::fprintf(stderr, "child log: %s\n", line.c_str());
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

// Gives the child a data folder of its own: a new mount namespace with a memory file system of
// `bytes` over the data folder, holding copies of the files that were there, read-only when asked.
// False when this system allows no such namespace.
bool SmallDataFolder(const std::string& folder, size_t bytes, bool readOnly) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            files.emplace_back(e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in),
                                                                         std::istreambuf_iterator<char>()));
        }
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (uid != 0) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) return false;
    for (const auto& [name, text] : files) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out << text;
        if (!out.flush()) return false;
    }
    if (readOnly && ::mount("tmpfs", folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, size.c_str()) != 0)
        return false;
    return true;
}

TEST_F(SaveCrashTest, ASaveTheDeviceRefusesFailsNamingWhyAndKeepsTheOldFile) {
    constexpr int kNoWay = 77;  // the child could not set its fault up here
    struct Fault {
        const char* what;
        const char* reason;
        std::function<int()> setUp;  // 0, or kNoWay
    };
    const std::vector<Fault> faults = {
        {"a file size limit below the save's size", "the file is larger than this process may write",
         [] {
             // The game's own start-up: without it the limit ends the process with SIGXFSZ.
             GameRunner::InstallSignalHandlers();
             rlimit limit{64 * 1024, 64 * 1024};
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? 0 : kNoWay;
         }},
        {"a full device", "no space left on the device",
         [this] {
             size_t used = 0;
             for (const auto& e : std::filesystem::directory_iterator(dataFolder()))
                 if (e.is_regular_file()) used += e.file_size();
             return SmallDataFolder(dataFolder(), used + 64 * 1024, false) ? 0 : kNoWay;
         }},
        {"a folder without write permission", "the folder is read-only",
         [this] {
             // Root ignores permission bits: the child gives up root first (to "nobody").
             if (::chmod(dataFolder().c_str(), 0555) != 0) return kNoWay;
             if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return kNoWay;
             std::string probe = dataFolder() + "/.write-probe";
             if (FILE* f = std::fopen(probe.c_str(), "w")) {
                 std::fclose(f);
                 ::unlink(probe.c_str());
                 return kNoWay;
             }
             return 0;
         }},
        {"a read-only file system", "the folder is read-only",
         [this] { return SmallDataFolder(dataFolder(), 64 << 20, true) ? 0 : kNoWay; }},
    };
    const std::string old = SavedAt(7);
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        int status = InChild([&] {
            if (int code = fault.setUp(); code != 0) return code;
            return SaveFailsAndGameGoesOn(7, old, fault.reason);
        });
        ::chmod(dataFolder().c_str(), 0755);
        ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
        if (WEXITSTATUS(status) == kNoWay) {
            std::printf("skipped: %s cannot be made here\n", fault.what);
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(SaveText(), old);
        EXPECT_TRUE(Leftovers(dataFolder()).empty());
    }
}

}  // namespace
