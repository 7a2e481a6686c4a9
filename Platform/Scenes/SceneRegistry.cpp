/*
 * Finds the source of a scene or template by name, first among texts and build functions
 * registered in code, then among the asset files. The registrations sit in one process-wide set of
 * maps behind Reg, without any locking. OpenScene and OpenTemplate check the name, look in the
 * maps and only then read a file, and they describe the result in a Source whose kind stays
 * Missing if nothing was found. The listing functions merge the same two origins into sorted
 * names.
 */
#include "Platform/Scenes/SceneRegistry.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "Platform/Files/Files.h"

namespace platform {
namespace {

// The transparent comparator std::less<> lets the maps be searched with a string_view without
// building a string. Texts are held by shared_ptr, so a Source handed out earlier keeps its text
// when the name is registered again or removed.
struct Registered {
    std::map<std::string, SceneRegistry::Builder, std::less<>> builders;
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> sceneTexts;
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> templateTexts;
};

Registered& Reg() {
    // Created on first use, so a registration made during static initialisation finds the maps
    // ready whatever the order of the source files.
    static Registered r;
    return r;
}

std::string SceneFile(std::string_view name) {
    return SceneRegistry::AssetsFolder() + "/Scenes/" + std::string(name) + ".scene.json";
}

std::string TemplateFile(std::string_view path) {
    return SceneRegistry::AssetsFolder() + "/Templates/" + std::string(path) + ".json";
}

// Refuses "." and ".." only as whole segments; a name such as "a..b" passes.
bool ValidSegment(std::string_view s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (char c : s)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

std::vector<std::string> SceneRegistry::SceneNames() {
    std::vector<std::string> names;
    // A name is in at most one of these two maps, since each register function erases it from the
    // other, so no duplicate check is needed until the files are added.
    for (const auto& [name, builder] : Reg().builders) names.push_back(name);
    for (const auto& [name, text] : Reg().sceneTexts) names.push_back(name);
    // The error_code forms do not throw: a missing or unreadable folder just ends the loop,
    // leaving the registered names.
    std::error_code ec;
    constexpr std::string_view kSuffix = ".scene.json";
    for (std::filesystem::directory_iterator it(AssetsFolder() + "/Scenes", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string file = it->path().filename().string();
        // The size must be strictly greater, so a file called just ".scene.json" does not yield an
        // empty name. "Town.scene.json" has 15 characters, less 11 for the suffix leaves "Town".
        if (file.size() > kSuffix.size() && file.ends_with(kSuffix)) {
            std::string name = file.substr(0, file.size() - kSuffix.size());
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SceneRegistry::TemplatePaths() {
    std::vector<std::string> paths;
    for (const auto& [path, text] : Reg().templateTexts) paths.push_back(path);
    std::error_code ec;
    const std::filesystem::path root = AssetsFolder() + "/Templates";
    constexpr std::string_view kSuffix = ".json";
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // The path relative to the root with '/' on every platform, which is the form template
        // paths use: "Enemies/Wolf.json" below the root becomes "Enemies/Wolf".
        std::string rel = it->path().lexically_relative(root).generic_string();
        if (rel.size() <= kSuffix.size() || !rel.ends_with(kSuffix)) continue;
        rel.resize(rel.size() - kSuffix.size());
        if (IsValidTemplatePath(rel) && std::find(paths.begin(), paths.end(), rel) == paths.end())
            paths.push_back(std::move(rel));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

void SceneRegistry::RegisterScene(std::string name, Builder builder) {
    // The latest registration wins: a text under the same name is dropped first. The erase must
    // come before the next line moves name away.
    Reg().sceneTexts.erase(name);
    Reg().builders[std::move(name)] = std::move(builder);
}

void SceneRegistry::RegisterSceneJson(std::string name, std::string text) {
    Reg().builders.erase(name);
    Reg().sceneTexts[std::move(name)] = std::make_shared<const std::string>(std::move(text));
}

void SceneRegistry::RegisterTemplateJson(std::string path, std::string text) {
    Reg().templateTexts[std::move(path)] = std::make_shared<const std::string>(std::move(text));
}

void SceneRegistry::UnregisterScene(std::string_view name) {
    // Erased through an iterator because the lookup key is a string_view, not the map's string
    // type. Unknown names are ignored.
    if (auto it = Reg().builders.find(name); it != Reg().builders.end()) Reg().builders.erase(it);
    if (auto it = Reg().sceneTexts.find(name); it != Reg().sceneTexts.end()) Reg().sceneTexts.erase(it);
}

void SceneRegistry::UnregisterTemplate(std::string_view path) {
    if (auto it = Reg().templateTexts.find(path); it != Reg().templateTexts.end())
        Reg().templateTexts.erase(it);
}

bool SceneRegistry::IsValidSceneName(std::string_view name) {
    return ValidSegment(name);
}

// Checks segment by segment. "Enemies/Wolf" gives "Enemies" (slash at 7), then "Wolf" from 8. A
// leading, doubled or trailing slash gives an empty segment and fails.
bool SceneRegistry::IsValidTemplatePath(std::string_view path) {
    if (path.empty()) return false;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string_view seg =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!ValidSegment(seg)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

bool SceneRegistry::SceneExists(std::string_view name) {
    // Comes before the maps too, so a scene registered under an invalid name is reported as not
    // existing; OpenScene treats it the same way.
    if (!IsValidSceneName(name)) return false;
    if (Reg().builders.count(name) || Reg().sceneTexts.count(name)) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(SceneFile(name), ec);
}

SceneRegistry::Source SceneRegistry::OpenScene(std::string_view name) {
    Source s;
    if (!IsValidSceneName(name)) {
        s.label = "scene name '" + std::string(name) + "'";
        return s;
    }
    if (auto it = Reg().builders.find(name); it != Reg().builders.end()) {
        s.kind = Source::Kind::Builder;
        s.builder = it->second;
        s.label = "scene '" + std::string(name) + "' (built in code)";
        return s;
    }
    if (auto it = Reg().sceneTexts.find(name); it != Reg().sceneTexts.end()) {
        s.kind = Source::Kind::Text;
        s.data = it->second;
        s.label = "scene '" + std::string(name) + "' (registered text)";
        return s;
    }
    // The label is set before reading, so if the file cannot be read the Missing result still says
    // which path was tried.
    s.label = SceneFile(name);
    if (auto text = Files::ReadFileAt(s.label)) {
        s.kind = Source::Kind::Text;
        s.data = std::make_shared<const std::string>(std::move(*text));
    }
    return s;
}

// A registered text is returned with its data even when read is false. For a file, false returns
// with kind still Missing, so that result says nothing about whether the file exists.
SceneRegistry::Source SceneRegistry::OpenTemplate(std::string_view path, bool read) {
    Source s;
    if (!IsValidTemplatePath(path)) {
        s.label = "template path '" + std::string(path) + "'";
        return s;
    }
    if (auto it = Reg().templateTexts.find(path); it != Reg().templateTexts.end()) {
        s.kind = Source::Kind::Text;
        s.data = it->second;
        s.label = "template '" + std::string(path) + "' (registered text)";
        return s;
    }
    s.label = TemplateFile(path);
    if (!read) return s;
    if (auto text = Files::ReadFileAt(s.label)) {
        s.kind = Source::Kind::Text;
        s.data = std::make_shared<const std::string>(std::move(*text));
    }
    return s;
}

std::string SceneRegistry::AssetsFolder() {
    return Files::AssetsFolder();
}

}  // namespace platform
