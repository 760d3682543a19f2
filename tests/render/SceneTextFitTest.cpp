// Every text a scene shows fits its box whole at the reference resolution: the fixed labels and
// buttons as authored, and each level's objective in the objective panel. A box too small cuts the
// last words off without a word of warning, so this reads the scenes as they ship.
#include "engine/render/GlyphAtlas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScenes = fs::path(K9_CONTENT_DIR) / "scenes";

// Stands in for a list that is not there. It has static storage, so list can return a reference to
// it that stays valid.
const json kNone = json::array();

// The object's list under key, or an empty one (never a copy: callers keep pointers into it).
const json& list(const json& object, const char* key) {
    // A value under key that is not an array is treated like a missing one, so callers can loop
    // over the result without a check.
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : kNone;
}

// The first component of that type wins, and null means there is none. The pointer leads into
// object, so the parsed scene must outlive it.
const json* component(const json& object, const std::string& type) {
    for (const auto& c : list(object, "components"))
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Takes one name off the path per level: "Canvas/Panel/Text" looks for "Canvas" here and for
// "Panel/Text" among its children. When several siblings share a name, one without the rest of the
// path does not end the search; the loop goes on to the next.
const json* findPath(const json& objects, const std::string& path) {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const auto& o : objects) {
        if (o.value("name", "") != head) continue;
        if (slash == std::string::npos) return &o;
        if (const json* hit = findPath(list(o, "children"), path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

// The box of a rect that neither stretches nor has a stretching parent chain to resolve: its size.
std::optional<engine::Rect> fixedBox(const json& object) {
    const json* rt = component(object, "RectTransform");
    if (!rt || !rt->contains("sizeDelta")) return std::nullopt;
    // Missing anchors count as the centre, 0.5 on both axes. With equal anchors the size is
    // sizeDelta alone, so [200, 40] gives a 200 x 40 box; anchors of [0, 0.5] and [1, 0.5] would
    // add a share of the parent's width, so there is no answer.
    const auto min = rt->value("anchorMin", std::vector<float>{0.5f, 0.5f});
    const auto max = rt->value("anchorMax", std::vector<float>{0.5f, 0.5f});
    if (min != max) return std::nullopt;
    const auto size = (*rt)["sizeDelta"].get<std::vector<float>>();
    return engine::Rect(0, 0, size.at(0), size.at(1));
}

// One text to measure, with where naming it in the failure message.
struct Shown {
    std::string where;
    std::string font;
    int size;
    engine::Rect box;
    std::string text;
};

// Whether the whole text is laid out in its box: as many glyphs as on an unbounded line.
void expectFits(engine::GlyphAtlas& atlas, const Shown& s) {
    // Both layouts use the same options, font and size, so a difference in glyph count can only
    // come from the box.
    const engine::GlyphAtlas::Options plain{};
    const auto whole = atlas.layout(s.font, s.size, s.text, engine::Rect(0, 0, 1e6f, 1e6f), plain);
    const auto boxed = atlas.layout(s.font, s.size, s.text, s.box, plain);
    EXPECT_EQ(boxed.quads.size(), whole.quads.size())
        << s.where << ": \"" << s.text << "\" does not fit its " << s.box.width << " x " << s.box.height
        << " box at size " << s.size << " (" << boxed.lines << " lines shown)";
}

std::string fontOf(const json& text) { return text.value("font", std::string("DejaVuSans")); }

// Goes through the tree parent first and visits the children even when the object itself is not
// collected. The first call passes the file name as path, so a label reads like
// "file.json/Canvas/Title".
void collectLabels(const json& object, const std::string& path, std::vector<Shown>& out) {
    const std::string here = path.empty() ? object.value("name", "") : path + "/" + object.value("name", "");
    const json* text = component(object, "Text");
    const auto box = fixedBox(object);
    // Only text that wraps and is truncated at its authored size can be judged by its box. Missing
    // settings count as Wrap, Truncate and no bestFit.
    if (text && box && !text->value("bestFit", false) && text->value("horizontalOverflow", "Wrap") == "Wrap" &&
        text->value("verticalOverflow", "Truncate") == "Truncate" && !text->value("text", "").empty())
        out.push_back({here, fontOf(*text), text->value("fontSize", 14), *box, text->value("text", "")});
    for (const auto& child : list(object, "children")) collectLabels(child, here, out);
}

// The scenes come sorted by path, as directory order is unspecified, and carry their file name
// under "file" for the messages.
std::vector<json> scenes() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kScenes))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<json> out;
    for (const auto& f : files) {
        std::ifstream in(f);
        json j = json::parse(in, nullptr, false);
        j["file"] = f.filename().string();
        out.push_back(std::move(j));
    }
    return out;
}

TEST(SceneText, FixedLabelsAndButtonsFitTheirBoxes) {
    engine::GlyphAtlas atlas(K9_CONTENT_DIR);
    ASSERT_TRUE(atlas.available());
    for (const auto& scene : scenes()) {
        ASSERT_FALSE(scene.is_discarded()) << scene.value("file", "");
        std::vector<Shown> labels;
        for (const auto& o : list(scene, "objects")) collectLabels(o, scene["file"], labels);
        for (const auto& l : labels) expectFits(atlas, l);
    }
}

TEST(SceneText, EveryLevelObjectiveFitsTheObjectivePanel) {
    engine::GlyphAtlas atlas(K9_CONTENT_DIR);
    ASSERT_TRUE(atlas.available());
    int checked = 0;
    for (const auto& scene : scenes()) {
        const std::string file = scene.value("file", "");
        std::vector<const json*> uis, controllers;
        // An explicit stack replaces recursion. The pointers lead into scene, which stays alive
        // for the whole loop body.
        std::vector<const json*> stack;
        for (const auto& o : list(scene, "objects")) stack.push_back(&o);
        while (!stack.empty()) {
            const json* o = stack.back();
            stack.pop_back();
            if (const json* c = component(*o, "gameUIController")) uis.push_back(c);
            if (const json* c = component(*o, "gameController")) controllers.push_back(c);
            for (const auto& child : list(*o, "children")) stack.push_back(&child);
        }
        // A scene needs both components to have objectives to check; one without them, such as a
        // plain menu, is passed over.
        if (uis.empty() || controllers.empty()) continue;
        const std::string path = uis.front()->value("objectiveText", "");
        const json* target = findPath(scene["objects"], path);
        ASSERT_NE(target, nullptr) << file << ": no " << path;
        const json* text = component(*target, "Text");
        const auto box = fixedBox(*target);
        ASSERT_TRUE(text && box) << file << ": " << path << " is not a fixed-size text";
        for (const auto& group : list(*controllers.front(), "LD")) {
            // Counts from 1 within its group, and levels without a description count too: if the
            // second is empty, the third is still reported as level 3.
            int level = 0;
            for (const auto& l : list(group, "lData")) {
                ++level;
                const std::string description = l.value("description", "");
                if (description.empty()) continue;
                expectFits(atlas, {file + " level " + std::to_string(level), fontOf(*text),
                                   text->value("fontSize", 14), *box, description});
                ++checked;
            }
        }
    }
    // Without this the test would pass when the loops above found nothing to measure.
    EXPECT_GT(checked, 0) << "no scene had an objective to check";
}

} // namespace
