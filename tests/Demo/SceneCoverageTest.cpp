// Every game component a designer can place is placed somewhere: each type registered by the game's
// sources (Scripts/ and DecalProjector/) must appear in a scene file or a template, so that the
// shipped game reaches it and a runner script can drive it. The check reads the registration lines
// of the sources, so a new component fails here until the scenes hold it.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Files/Files.h"
#include "Platform/Reflection/TypeInfo.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Types the game makes for itself and that must not be placed: the culling driver is one hidden
// object per world that the first culled NPC creates; a placed one would be a second driver.
const std::set<std::string> kMadeByTheGame = {"NPCCullingDriver"};

std::string ReadAll(const fs::path& p) {
    return Files::ReadFileAt(p.string()).value_or("");
}

std::set<std::string> RegisteredGameComponents(const fs::path& root) {
    static const std::regex kLine(R"re(PLATFORM_REGISTER_TYPE\(\s*\w+\s*,\s*"([^"]+)"\s*\))re");
    std::set<std::string> names;
    for (const char* folder : {"Scripts", "DecalProjector"})
        for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
            if (e.path().extension() != ".cpp") continue;
            std::string text = ReadAll(e.path());
            for (std::sregex_iterator it(text.begin(), text.end(), kLine), end; it != end; ++it) {
                const TypeInfo* t = TypeRegistry::Find((*it)[1].str());
                if (t && t->IsSubclassOf(TypeOf<Component>())) names.insert((*it)[1].str());
            }
        }
    return names;
}

std::set<std::string> PlacedTypes(const fs::path& assets) {
    static const std::regex kType(R"re("type"\s*:\s*"([^"]+)")re");
    std::set<std::string> names;
    for (const char* folder : {"Scenes", "Templates"})
        for (const auto& e : fs::recursive_directory_iterator(assets / folder)) {
            if (e.path().extension() != ".json") continue;
            std::string text = ReadAll(e.path());
            for (std::sregex_iterator it(text.begin(), text.end(), kType), end; it != end; ++it)
                names.insert((*it)[1].str());
        }
    return names;
}

}  // namespace

TEST(SceneCoverageTest, EveryGameComponentIsPlacedInASceneOrTemplate) {
    const fs::path assets = fs::path(Files::AssetsFolder());
    const std::set<std::string> registered = RegisteredGameComponents(assets.parent_path());
    const std::set<std::string> placed = PlacedTypes(assets);
    // The sources are found and read: a wrong folder would pass the check with nothing in it.
    ASSERT_GT(registered.size(), 50u);
    for (const std::string& type : registered) {
        if (kMadeByTheGame.contains(type)) {
            EXPECT_FALSE(placed.contains(type)) << type << " is made by the game and must not be placed";
            continue;
        }
        EXPECT_TRUE(placed.contains(type)) << type << " is in no scene file and no template";
    }
}
