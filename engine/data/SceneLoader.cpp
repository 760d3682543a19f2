/*
 * Turns scene and prefab JSON into game objects in two passes: objects, components and plain
 * values are built first, while references collect in a ReadContext, and resolveReferences then
 * binds them once their targets exist. Scenes and prefabs both go through buildObject, which calls
 * itself for children and prefab() for instances, so loading one file can load others. Finished
 * templates are cached by name and instances are clones of them. The ReadContext also carries the
 * place being read, which the steps keep current for error messages.
 */
#include "engine/data/SceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/TextAsset.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

namespace fs = std::filesystem;

// buildObject rejects a key that is not in this set, so a key it learns to read must be added here
// as well.
const std::set<std::string, std::less<>> objectKeys = {"name",     "tag",      "layer", "active",
                                                       "position", "rotation", "scale", "components",
                                                       "children", "prefab",   "set"};

// Built-in layer names; any other layer is given by number.
const std::map<std::string, int, std::less<>> layerNames = {
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};

std::string lineAndColumn(const std::string& text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

// Only indexes file names; no scene is parsed until buildScene asks for it. The index is not
// refreshed, so a scene file added after construction is not seen.
SceneLoader::SceneLoader(Engine& engine, std::filesystem::path contentDir)
    : engine_(engine), contentDir_(std::move(contentDir)) {
    std::error_code ec;
    const fs::path dir = contentDir_ / "scenes";
    if (!fs::is_directory(dir, ec)) {
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const std::string file = entry.path().filename().string();
        std::size_t digits = 0;
        while (digits < file.size() && std::isdigit(static_cast<unsigned char>(file[digits]))) {
            ++digits;
        }
        // Accepts one to six digits, then '-', with a .json extension: "03-Main.json" is scene 3
        // and "Main.json" is skipped. Six digits give at most 999999, which std::stoi can return
        // as an int.
        if (digits == 0 || digits > 6 || entry.path().extension() != ".json" || file[digits] != '-') {
            continue;
        }
        // Files sharing a number are all kept, as "3-A.json" and "03-B.json" do for 3, so that
        // buildScene can name them in its error.
        scenes_[std::stoi(file.substr(0, digits))].push_back(entry.path());
    }
}

SceneLoader& SceneLoader::install(Engine& engine, const std::filesystem::path& contentDir) {
    // If the engine already has a SceneLoader, it is returned unchanged and contentDir is ignored.
    if (auto* existing = dynamic_cast<SceneLoader*>(engine.sceneSource())) {
        return *existing;
    }
    auto loader = std::make_unique<SceneLoader>(engine, contentDir);
    SceneLoader& ref = *loader;
    engine.setSceneSource(std::move(loader));
    const fs::path resources = contentDir / "resources";
    // The lambda captures the folder path by value because it is called after this function has
    // returned.
    engine.assets().registerKind(std::string(TextAsset::kind), [resources](const std::string& name) {
        return TextAsset::load(resources, name);
    });
    return ref;
}

bool SceneLoader::hasScene(int index) const {
    auto it = scenes_.find(index);
    return it != scenes_.end() && it->second.size() == 1;
}

std::vector<int> SceneLoader::sceneNumbers() const {
    std::vector<int> out;
    for (const auto& [number, files] : scenes_) {
        out.push_back(number);
    }
    return out;
}

std::filesystem::path SceneLoader::scenePath(int index) const {
    auto it = scenes_.find(index);
    return it == scenes_.end() || it->second.empty() ? fs::path() : it->second.front();
}

Json SceneLoader::readJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw LoadError(path.string() + ": cannot be opened");
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // Checked on the raw text before parsing, so that neither the parser nor the recursion in
    // buildObject has to handle a file nested past the limit.
    if (const std::size_t at = jsonNestingPastLimit(text, MaxNesting); at != std::string::npos) {
        throw LoadError(path.string() + ": nested deeper than " + std::to_string(MaxNesting) +
                        " levels of objects and arrays at " + lineAndColumn(text, at));
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // Keep the parser's own description, drop its "[json.exception...]" prefix.
        if (auto pos = what.find("syntax error"); pos != std::string::npos) {
            what = what.substr(pos);
        }
        // The parser's byte position counts from 1 and lineAndColumn takes an offset from 0, so
        // byte 5 becomes offset 4. A position of 0 stays 0, because the unsigned subtraction would
        // wrap around.
        throw LoadError(path.string() + ": not valid JSON at " +
                        lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what);
    } catch (const Json::exception& e) {
        // The parser reports a number too large for a double ("1e999") as out_of_range.
        std::string what = e.what();
        if (auto pos = what.find("] "); pos != std::string::npos) {
            what = what.substr(pos + 2);
        }
        throw LoadError(path.string() + ": not valid JSON: " + what);
    }
}

void SceneLoader::buildScene(int index, Scene& into) {
    auto it = scenes_.find(index);
    if (it == scenes_.end()) {
        throw LoadError("no scene " + std::to_string(index) + " in " + (contentDir_ / "scenes").string() +
                        " (expected a file named " + std::to_string(index) + "-<name>.json)");
    }
    if (it->second.size() > 1) {
        std::string files;
        for (const fs::path& p : it->second) {
            files += (files.empty() ? "" : ", ") + p.filename().string();
        }
        throw LoadError("scene " + std::to_string(index) + " has several files: " + files);
    }
    const fs::path& path = it->second.front();
    const std::string file = path.filename().string();
    // Takes what lies between the first '-' and ".json" (5 characters): "03-Main.json" has 12
    // characters with '-' at 2, so 12 - 2 - 1 - 5 = 4 characters from index 3 give "Main". A
    // "name" in the document replaces it later.
    into.setName(file.substr(file.find('-') + 1, file.size() - file.find('-') - 1 - 5));
    buildDocument(readJsonFile(path), path.string(), into);
}

// Checks the top-level keys before creating anything, then builds straight into the given scene,
// so after a LoadError that scene holds whatever was built up to then.
void SceneLoader::buildDocument(const Json& document, const std::string& file, Scene& into) {
    ReadContext ctx;
    ctx.file = file;
    ctx.assets = &engine_.assets();
    if (!document.is_object()) {
        ctx.fail("a scene is a JSON object with \"objects\"");
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "name" && it.key() != "objects") {
            ctx.fail("unknown key \"" + it.key() + "\" (a scene has \"name\" and \"objects\")");
        }
    }
    if (document.contains("name")) {
        if (!document["name"].is_string()) {
            ctx.fail("\"name\" must be a string");
        }
        into.setName(document["name"].get<std::string>());
    }
    if (!document.contains("objects") || !document["objects"].is_array()) {
        ctx.fail("\"objects\" must be an array of objects");
    }
    for (const Json& object : document["objects"]) {
        buildObject(object, into, nullptr, ctx);
    }
    resolveReferences(into, ctx);
}

GameObject* SceneLoader::prefab(const std::string& name) {
    if (auto it = prefabs_.find(name); it != prefabs_.end() && it->second) {
        return it->second.get();
    }
    if (!isPlainName(name)) {
        throw LoadError("\"" + name + "\" is not a valid prefab name");
    }
    const fs::path path = contentDir_ / "prefabs" / (name + ".json");
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        // A model is placed like a prefab; a prefab of the same name wins (it may wrap the model).
        if (GameObject* model = placeable(name)) {
            return model;
        }
        throw LoadError("no prefab \"" + name + "\" (expected " + path.string() +
                        (engine_.assets().containerKind().empty() ? "" : ", or a model of that name") + ")");
    }
    // A name stays in loadingPrefabs_ until its template is finished, so A containing B containing
    // A fails here instead of recursing without end. This also covers references being resolved,
    // since the template is cached only after that.
    if (loadingPrefabs_.contains(name)) {
        throw LoadError(path.string() + ": prefab \"" + name + "\" contains itself");
    }
    loadingPrefabs_.insert(name);
    // Removes the name on every way out, exceptions included; otherwise one failed load would make
    // later attempts report a prefab that contains itself.
    struct Done {
        std::set<std::string>& set;
        const std::string& name;
        ~Done() { set.erase(name); }
    } done{loadingPrefabs_, name};

    const Json document = readJsonFile(path);
    // Built in a scene of its own so that reference paths are looked up among this prefab's
    // objects alone, not among other templates or the scene being loaded.
    Scene staging(Scene::Kind::Staging, -1, "prefab " + name);
    ReadContext ctx;
    ctx.file = path.string();
    ctx.assets = &engine_.assets();
    if (!document.is_object()) {
        ctx.fail("a prefab is one object definition (a JSON object)");
    }
    Json root = document;
    // buildObject demands a name unless the object is an instance, so the root falls back to the
    // prefab's name. A root that is itself an instance is renamed from its inner template this way
    // too.
    if (!root.contains("name")) {
        root["name"] = name;
    }
    GameObject& built = buildObject(root, staging, nullptr, ctx);
    resolveReferences(staging, ctx);
    // Moved only after resolveReferences, which searches from the staging scene's roots, and
    // before staging is destroyed at the end of this function.
    staging.moveHierarchy(built, engine_.templateScene());
    prefabs_[name] = Ref<GameObject>(built);
    return &built;
}

// Reached only when no prefab file exists. The template goes into the same prefabs_ cache, so
// later prefab() calls for the name find it before looking at the disk.
GameObject* SceneLoader::placeable(const std::string& name) {
    AssetRegistry& assets = engine_.assets();
    if (assets.containerKind().empty()) {
        return nullptr;
    }
    const auto* asset = dynamic_cast<const PlaceableAsset*>(assets.find(assets.containerKind(), name).get());
    if (!asset) {
        return nullptr;
    }
    Scene staging(Scene::Kind::Staging, -1, "model " + name);
    GameObject& built = asset->build(staging);
    staging.moveHierarchy(built, engine_.templateScene());
    prefabs_[name] = Ref<GameObject>(built);
    return &built;
}

// Works in a fixed order: check the keys, create or clone, name, attach to the parent, apply the
// object's own values, then "set", "components" and "children". The checks rely on ctx.fail()
// throwing, as the code after them does not test again. On return ctx points at the parent, ready
// for the next sibling.
GameObject& SceneLoader::buildObject(const Json& j, Scene& into, Transform* parent, ReadContext& ctx) {
    const std::string parentPath = parent ? parent->gameObject().path() : "";
    ctx.objectPath = parentPath;
    ctx.component.clear();
    if (!j.is_object()) {
        ctx.fail("an object definition must be a JSON object, got " + detail::jsonKind(j));
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!objectKeys.contains(it.key())) {
            ctx.fail("unknown key \"" + it.key() + "\" in an object definition");
        }
    }
    const bool isInstance = j.contains("prefab");
    if (!isInstance && !j.contains("name")) {
        ctx.fail("an object definition needs a \"name\"");
    }
    // A '/' would break reference paths and "set" keys, which use it as the separator between
    // names.
    if (j.contains("name") && (!j["name"].is_string() || j["name"].get<std::string>().empty() ||
                               j["name"].get<std::string>().find('/') != std::string::npos)) {
        ctx.fail("\"name\" must be a non-empty string without '/'");
    }
    if (j.contains("set") && !isInstance) {
        ctx.fail("\"set\" is only for prefab instances");
    }

    GameObject* made = nullptr;
    if (isInstance) {
        if (!j["prefab"].is_string()) {
            ctx.fail("\"prefab\" must be the name of a prefab");
        }
        GameObject* original = nullptr;
        try {
            original = prefab(j["prefab"].get<std::string>());
        } catch (const LoadError& e) {
            ctx.fail(e.what());
        }
        CopyContext copy;
        // The keys below change this clone, not the cached template that other instances are
        // copied from.
        made = &engine_.cloneHierarchy(*original, into, copy);
    } else {
        made = &into.createObject(j["name"].get<std::string>());
    }
    GameObject& go = *made;
    if (j.contains("name")) {
        go.setName(j["name"].get<std::string>());
    }
    if (parent) {
        go.transform().setParent(parent, false);
    }
    // Set only now, because the path depends on both the final name and the parent given above.
    ctx.objectPath = go.path();

    if (j.contains("tag")) {
        ReadContext::FieldScope scope(ctx, "tag");
        std::string tag;
        FieldCodec<std::string>::read(tag, j["tag"], ctx);
        go.setTag(tag);
    }
    if (j.contains("layer")) {
        ReadContext::FieldScope scope(ctx, "layer");
        const Json& layer = j["layer"];
        if (layer.is_string()) {
            auto it = layerNames.find(layer.get<std::string>());
            if (it == layerNames.end()) {
                ctx.fail("unknown layer name " + layer.dump() +
                         " (Default, TransparentFX, Ignore Raycast, Water, UI, "
                         "or a number 0..31)");
            }
            go.setLayer(it->second);
        } else {
            int number = 0;
            FieldCodec<int>::read(number, layer, ctx);
            if (number < 0 || number >= GameObject::LayerCount) {
                ctx.fail("layer " + std::to_string(number) + " is out of range 0..31");
            }
            go.setLayer(number);
        }
    }
    if (j.contains("active")) {
        ReadContext::FieldScope scope(ctx, "active");
        bool active = true;
        FieldCodec<bool>::read(active, j["active"], ctx);
        go.setActive(active);
    }
    if (j.contains("position")) {
        ReadContext::FieldScope scope(ctx, "position");
        Vector3 p;
        FieldCodec<Vector3>::read(p, j["position"], ctx);
        go.transform().setLocalPosition(p);
    }
    if (j.contains("rotation")) {
        ReadContext::FieldScope scope(ctx, "rotation");
        Quaternion q;
        FieldCodec<Quaternion>::read(q, j["rotation"], ctx);
        go.transform().setLocalRotation(q);
    }
    if (j.contains("scale")) {
        ReadContext::FieldScope scope(ctx, "scale");
        Vector3 s;
        FieldCodec<Vector3>::read(s, j["scale"], ctx);
        go.transform().setLocalScale(s);
    }
    if (j.contains("set")) {
        // Runs before "components" and "children", so the overrides see only what came from the
        // prefab, not an object or component added by this definition.
        applyOverrides(go, j["set"], ctx);
    }
    if (j.contains("components")) {
        readComponents(go, j["components"], ctx);
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            ctx.objectPath = go.path();
            ctx.fail("\"children\" must be an array of object definitions");
        }
        for (const Json& child : j["children"]) {
            buildObject(child, into, &go.transform(), ctx);
        }
    }
    ctx.objectPath = parentPath;
    ctx.component.clear();
    return go;
}

void SceneLoader::readComponents(GameObject& go, const Json& list, ReadContext& ctx) {
    ctx.objectPath = go.path();
    if (!list.is_array()) {
        ctx.fail("\"components\" must be an array");
    }
    for (const Json& entry : list) {
        ctx.component.clear();
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx.fail("a component is an object with a \"type\" name, got " + detail::jsonKind(entry));
        }
        const std::string typeName = entry["type"].get<std::string>();
        ctx.component = typeName;
        const TypeInfo* type = engine_.types().find(typeName);
        if (!type || !type->instantiable()) {
            ctx.fail(type ? "this type cannot be added to an object" : "unknown component type");
        }
        // Refused because the object already has its Transform, which buildObject fills in from
        // its own keys.
        if (type == &engine_.types().of<Transform>()) {
            ctx.fail("the Transform is given by \"position\", \"rotation\" and \"scale\" of the object");
        }
        Component& c = go.addComponent(*type);
        readFields(c, entry, ctx, true);
    }
    ctx.component.clear();
}

// Fields that are not listed keep the value they have: the initial one for a new component, the
// template's for a prefab instance. With allowHeader false, as applyOverrides passes it, "type" is
// looked up like any other field name.
void SceneLoader::readFields(Component& c, const Json& fields, ReadContext& ctx, bool allowHeader) {
    ctx.component = c.type().name();
    if (!fields.is_object()) {
        ctx.fail("expected an object of field values, got " + detail::jsonKind(fields));
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        ReadContext::FieldScope scope(ctx, key);
        if (allowHeader && key == "type") {
            continue;
        }
        // Handled before the registered fields for each component type, so a field registered as
        // "enabled" would not be reached.
        if (key == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::read(enabled, it.value(), ctx);
            c.setEnabled(enabled);
            continue;
        }
        const FieldAccess<Component>* field = c.type().field(key);
        if (!field) {
            std::string known;
            for (const auto& f : c.type().fields()) {
                known += (known.empty() ? "" : ", ") + f->name();
            }
            ctx.fail("unknown field" +
                     (known.empty() ? std::string(" (this type has none)") : " (known: " + known + ")"));
        }
        field->read(c, it.value(), ctx);
    }
}

// Keys are split at the last '/': "Body/Wheel/Light" means the component Light on the object
// Body/Wheel below the instance, and plain "Light" means the one on the instance's root. The
// component must already exist; none is added here.
void SceneLoader::applyOverrides(GameObject& go, const Json& overrides, ReadContext& ctx) {
    ctx.objectPath = go.path();
    if (!overrides.is_object()) {
        ctx.fail("\"set\" must map \"[path/]ComponentType\" to field values");
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        const auto slash = key.rfind('/');
        const std::string path = slash == std::string::npos ? "" : key.substr(0, slash);
        const std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
        ctx.objectPath = go.path();
        Transform* target = path.empty() ? &go.transform() : go.transform().find(path);
        if (!target) {
            ctx.fail("\"set\": the prefab has no object \"" + path + "\"");
        }
        ctx.objectPath = target->gameObject().path();
        ctx.component = typeName;
        const TypeInfo* type = engine_.types().find(typeName);
        if (!type) {
            ctx.fail("\"set\": unknown component type");
        }
        Component* c = target->gameObject().getComponent(*type);
        if (!c) {
            ctx.fail("\"set\": the object has no such component");
        }
        readFields(*c, it.value(), ctx, false);
    }
    ctx.objectPath = go.path();
    ctx.component.clear();
}

// Walks the path one name at a time, and each name must match exactly one candidate. For
// "Car/Body" the roots named Car come first, then the children of the single match are searched
// for Body.
GameObject& SceneLoader::resolvePath(const RootIndex& roots, const std::string& path, ReadContext& ctx) {
    std::vector<GameObject*> candidates;
    {
        const auto slash = path.find('/');
        const auto range = roots.equal_range(std::string_view(path).substr(0, slash));
        for (auto it = range.first; it != range.second; ++it) {
            candidates.push_back(it->second);
        }
    }
    std::string walked;
    std::size_t start = 0;
    GameObject* found = nullptr;
    // The <= lets the loop run for an empty path and after a trailing '/', where it looks for an
    // empty name. The loop therefore ends only with found set or through ctx.fail().
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        GameObject* match = nullptr;
        int matches = 0;
        for (GameObject* c : candidates) {
            if (c->name() == name) {
                match = c;
                ++matches;
            }
        }
        walked += (walked.empty() ? "" : "/") + name;
        if (matches == 0) {
            ctx.fail("dangling reference: no object at \"" + path + "\"" +
                     (walked != path && walked != name ? " (\"" + walked + "\" does not exist)" : ""));
        }
        if (matches > 1) {
            ctx.fail("ambiguous reference \"" + path + "\": " + std::to_string(matches) +
                     " objects are named \"" + walked + "\"; give them distinct names");
        }
        found = match;
        if (slash == std::string::npos) {
            break;
        }
        candidates.clear();
        for (Transform* child : match->transform().children()) {
            candidates.push_back(&child->gameObject());
        }
        start = slash + 1;
    }
    return *found;
}

// Binds references in rounds, each taking everything queued so far, until a round finds nothing.
void SceneLoader::resolveReferences(Scene& into, ReadContext& ctx) {
    // Resolving may queue more (an event-list call's object argument).
    for (auto pending = ctx.takePending(); !pending.empty(); pending = ctx.takePending()) {
        // Roots by name, built once: scenes hold thousands of references.
        RootIndex roots;
        for (GameObject* root : into.rootObjects()) {
            // The keys are views of the roots' names, so no root may be renamed or destroyed while
            // this index is in use. Roots sharing a name are all kept, so that resolvePath can
            // report the ambiguity.
            roots.emplace(root->name(), root);
        }
        for (ReadContext::Pending& p : pending) {
            // ctx has moved on since the reference was read, so errors use the location stored
            // with it.
            ctx.setResolvingLocation(p.location);
            GameObject* target = nullptr;
            if (p.target.kind == ReferenceTarget::Kind::Prefab) {
                try {
                    target = prefab(p.target.name);
                } catch (const LoadError& e) {
                    ctx.fail(e.what());
                }
            } else {
                target = &resolvePath(roots, p.target.name, ctx);
            }
            p.resolve(*target, ctx);
        }
    }
    ctx.setResolvingLocation(std::nullopt);
}

} // namespace engine
