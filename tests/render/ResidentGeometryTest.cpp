// Vertices kept on the GPU between frames: a part drawn as it was the frame before is drawn from its
// resident copy, anything that changes what its vertices hold is sent again. Each case changes one
// thing and draws the frame both ways (resident copies, and every vertex sent); a stale copy shows as
// a difference.

#include "DrawnScene.h"
#include "GlbFixture.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using k9test::differing;
using k9test::Drawn;
using k9test::Frame;

// The sandbox street (walkers, skinned characters, minimap, shadows) while the player walks and
// turns: the same frames either way, and most of the street is not sent again.
TEST(ResidentGeometry, SandboxFramesAreTheSameAsSendingEverything) {
    Drawn d(K9_CONTENT_DIR, 90, 1280, 720);
    d.frames(3);
    for (int step = 0; step < 3; ++step) {
        d.input().setVirtualAxis("Vertical", 1);
        d.input().setVirtualAxis("Horizontal", step % 2 ? 1.0f : -0.5f);
        d.frames(10);
        const Frame kept = d.draw(true, true);
        const engine::Renderer::Stats on = d.stats();
        const Frame sent = d.draw(true, false);
        const engine::Renderer::Stats off = d.stats();
        EXPECT_EQ(differing(kept, sent), 0) << "step " << step;
        EXPECT_EQ(on.triangles, off.triangles);
        EXPECT_EQ(off.residentVertices, 0);
        EXPECT_GT(on.residentVertices, 0);
        EXPECT_LT(on.sentVertices * 4, off.sentVertices) << "step " << step;
    }
}

// A camera over a ground plane with a box and a skinned bar in view, under a shadow-casting sun.
class ResidentScene : public ::testing::Test {
protected:
    static fs::path content() {
        static const fs::path dir = [] {
            const fs::path d = k9test::scratchDir("resident");
            k9test::GlbFixture::bar().writeModel(d, "bar");
            fs::create_directories(d / "scenes");
            std::ofstream(d / "scenes" / "04-yard.json") << R"({"objects": [
                {"name": "Camera", "tag": "MainCamera", "position": [0, 2.5, -2], "rotation": [15, 0, 0],
                 "components": [{"type": "Camera", "farClipPlane": 60, "clearFlags": "SolidColor",
                                 "backgroundColor": "#202020"}]},
                {"name": "Sun", "rotation": [50, 60, 0],
                 "components": [{"type": "Light", "shadows": true, "shadowStrength": 0.8}]},
                {"name": "Ground", "scale": [3, 1, 3],
                 "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": "#6FAE4F"}]},
                {"name": "Box", "position": [-1, 0.5, 6],
                 "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": "#C04040"}]},
                {"prefab": "bar", "name": "Hopper", "position": [1.5, 0, 6], "rotation": [0, 180, 0]}
            ]})";
            return d;
        }();
        return dir;
    }

    static GameObject& named(Drawn& d, const std::string& name) {
        GameObject* found = nullptr;
        for (GameObject* go : d.engine().activeScene().rootObjects()) {
            found = go->name() == name ? go : found;
        }
        EXPECT_TRUE(found) << name;
        return *found;
    }
    static engine::MeshRenderer& box(Drawn& d) { return *named(d, "Box").getComponent<engine::MeshRenderer>(); }
};

// Static parts are kept once they have stood still for a few frames (what moves every other frame,
// as physics steps fall, would otherwise be kept and dropped over and over); skinned ones at once.
constexpr int StillFrames = 10;

TEST_F(ResidentScene, AStillSceneIsSentUntilItHasStoodStill) {
    Drawn d(content(), 4);
    d.frames(1);
    d.draw(true);
    const engine::Renderer::Stats first = d.stats();
    for (int i = 0; i < StillFrames; ++i) {
        d.draw(true);
    }
    const engine::Renderer::Stats still = d.stats();
    EXPECT_GT(first.sentVertices, 0);
    EXPECT_EQ(still.sentVertices, 0) << "nothing moved, yet vertices were sent";
    EXPECT_EQ(still.residentVertices, first.sentVertices + first.residentVertices);
}

TEST_F(ResidentScene, WhatChangesAPartsVerticesSendsItAgain) {
    struct Case {
        const char* name;
        std::function<void(Drawn&)> change;
        // Pixels that must change (the change shows).
        int shows;
    };
    const Case cases[] = {
        {"moved", [](Drawn& d) { box(d).transform().setPosition({-0.4f, 0.5f, 6}); }, 200},
        {"turned", [](Drawn& d) { box(d).transform().setRotation(engine::Quaternion::euler(0, 30, 0)); }, 50},
        {"scaled", [](Drawn& d) { box(d).transform().setLocalScale({1, 1.6f, 1}); }, 200},
        {"recoloured", [](Drawn& d) { box(d).setColor(engine::Color(0.2f, 0.3f, 0.9f)); }, 500},
        // The renderer's own material changed in place: the same material, other values.
        {"own material recoloured", [](Drawn& d) { box(d).material().setColor(engine::Color(0.9f, 0.9f, 0.2f)); },
         500},
        {"own material unlit", [](Drawn& d) { box(d).material().setUnlit(true); }, 200},
        {"another mesh", [](Drawn& d) { box(d).setMesh(engine::Mesh::sphere()); }, 100},
        {"replaced by another object",
         [](Drawn& d) {
             engine::destroy(named(d, "Box"));
             d.frames(1);
             GameObject& other = GameObject::create("Box");
             other.transform().setPosition({-1.5f, 0.3f, 5});
             auto& r = other.addComponent<engine::MeshRenderer>();
             r.setMesh(engine::Mesh::cylinder("Cylinder", 0.3f, 0.6f));
             r.setColor(engine::Color(0.9f, 0.5f, 0.1f));
         },
         100},
        {"hidden", [](Drawn& d) { named(d, "Box").setActive(false); }, 200},
        {"posed by its bones",
         [](Drawn& d) {
             auto* anim = named(d, "Hopper").getComponent<engine::Animation>();
             ASSERT_TRUE(anim);
             anim->wrapMode = engine::WrapMode::ClampForever;
             ASSERT_TRUE(anim->play("bend"));
             d.frames(20);
         },
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d(content(), 4);
        d.frames(StillFrames);
        const Frame before = d.draw(true);
        ASSERT_EQ(d.stats().sentVertices, 0) << "the scene should stand resident";
        c.change(d);
        d.frames(1);
        // Every frame from the change until the changed part is kept again.
        for (int frame = 0; frame < StillFrames; ++frame) {
            const Frame kept = d.draw(true, true);
            const Frame sent = d.draw(true, false);
            EXPECT_EQ(differing(kept, sent), 0) << "frame " << frame;
            EXPECT_GT(differing(kept, before), c.shows) << "frame " << frame << ": the change does not show";
        }
        // Shown again after a while away, from its kept copy or a new one.
        if (std::string(c.name) == "hidden") {
            named(d, "Box").setActive(true);
            d.frames(1);
            EXPECT_EQ(differing(d.draw(true, true), before), 0);
        }
    }
}

} // namespace
