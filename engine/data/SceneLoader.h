#pragma once
// Builds scenes and prefabs from the JSON files under the data folder:
//   data/scenes/NN-name.json   scenes by number (the number is the file name's leading digits)
//   data/prefabs/Name.json     object templates by name
//   data/resources/Name.json   text resources (Name.txt also works)
// A prefab name with no file there names a model (the registry's container kind), placed the same way.
// The loader is strict: an unknown component type or field, a wrong type, a dangling reference or a
// missing file is a LoadError naming the file, the object path, the component and the field, and
// nothing of that scene is used. docs/scene-format.md describes the format.

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneLoader final : public SceneSource {
public:
    SceneLoader(Engine& engine, std::filesystem::path contentDir);

    // Makes a loader for `contentDir` the engine's scene source and registers the data asset kinds.
    static SceneLoader& install(Engine& engine, const std::filesystem::path& contentDir);

    bool hasScene(int index) const override;
    void buildScene(int index, Scene& into) override;
    GameObject* prefab(const std::string& name) override;

    // Builds a scene document that is already parsed (tests, benchmarks); `file` names it in errors.
    void buildDocument(const Json& document, const std::string& file, Scene& into);
    std::vector<int> sceneNumbers() const;
    std::filesystem::path scenePath(int index) const;

    // Objects and arrays nested deeper than this make a file unusable (the game's data nests about 16).
    static constexpr int MaxNesting = 256;
    // Parses a JSON file; a syntax error or nesting past MaxNesting names the file, line and column.
    static Json readJsonFile(const std::filesystem::path& path);

private:
    // The template of the placeable asset (a model) of that name, built once; null when there is none.
    GameObject* placeable(const std::string& name);
    GameObject& buildObject(const Json& j, Scene& into, Transform* parent, ReadContext& ctx);
    void readComponents(GameObject& go, const Json& list, ReadContext& ctx);
    void readFields(Component& c, const Json& fields, ReadContext& ctx, bool allowHeader);
    void applyOverrides(GameObject& go, const Json& overrides, ReadContext& ctx);
    void resolveReferences(Scene& into, ReadContext& ctx);
    using RootIndex = std::unordered_multimap<std::string_view, GameObject*>;
    GameObject& resolvePath(const RootIndex& roots, const std::string& path, ReadContext& ctx);

    Engine& engine_;
    std::filesystem::path contentDir_;
    std::map<int, std::vector<std::filesystem::path>> scenes_;
    std::map<std::string, Ref<GameObject>> prefabs_;
    std::set<std::string> loadingPrefabs_;
};

} // namespace engine
