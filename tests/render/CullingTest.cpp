// What the renderer leaves out of a frame: renderers outside every view, shadow casters whose shadow
// cannot reach a view. Leaving them out must not change a pixel, so each case draws the same state
// with culling on and off and compares the frames, and reads the draw statistics for what was sent.

#include "DrawnScene.h"
#include "GlbFixture.h"

#include "app/AppTypes.h"
#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using k9test::differing;
using k9test::Drawn;
using k9test::Frame;

// The sandbox street with its walkers, its skinned characters, its minimap and shadows, while the
// player walks and turns: every frame is the same with culling on and off, and culling sends less.
TEST(Culling, SandboxFramesAreTheSameWithAndWithoutCulling) {
    Drawn d(K9_CONTENT_DIR, 90, 1280, 720);
    d.frames(3);
    int fewerTriangles = 0;
    for (int step = 0; step < 4; ++step) {
        d.input().setVirtualAxis("Vertical", 1);
        d.input().setVirtualAxis("Horizontal", step % 2 ? 1.0f : -0.5f);
        d.frames(12);
        const Frame culled = d.draw(true);
        const engine::Renderer::Stats on = d.stats();
        const Frame all = d.draw(false);
        const engine::Renderer::Stats off = d.stats();
        EXPECT_EQ(differing(culled, all), 0) << "step " << step;
        EXPECT_EQ(off.culledRenderers, 0);
        EXPECT_EQ(on.meshRenderers, off.meshRenderers);
        EXPECT_LE(on.triangles, off.triangles);
        fewerTriangles += on.triangles < off.triangles;
    }
    EXPECT_GT(fewerTriangles, 0) << "nothing of the sandbox was ever left out";
}

// A street of boxes seen by a camera at (0, 2, 0) looking along +z, with a sun from -x (shadows fall
// toward +x); each case switches on one more object.
class CullingScene : public ::testing::Test {
protected:
    static fs::path content() {
        static const fs::path dir = [] {
            const fs::path d = k9test::scratchDir("street");
            k9test::GlbFixture::bar().writeModel(d, "bar");
            fs::create_directories(d / "scenes");
            std::ofstream(d / "scenes" / "04-street.json") << R"({"objects": [
                {"name": "Camera", "tag": "MainCamera", "position": [0, 2, 0], "rotation": [10, 0, 0],
                 "components": [{"type": "Camera", "farClipPlane": 60, "clearFlags": "SolidColor",
                                 "backgroundColor": "#202020"}]},
                {"name": "Sun", "rotation": [50, 90, 0],
                 "components": [{"type": "Light", "shadows": true, "shadowStrength": 0.8}]},
                {"name": "Ground", "scale": [12, 1, 12],
                 "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": "#6FAE4F"}]},
                {"name": "Ahead", "position": [0, 0.5, 8],
                 "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
                {"name": "Behind", "position": [0, 0.5, -6], "active": false,
                 "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
                {"name": "PastFar", "position": [0, 0.5, 70], "active": false,
                 "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
                {"name": "FarRight", "position": [30, 0.5, 10], "active": false,
                 "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
                {"name": "Overhead", "position": [0, 30, 3], "active": false,
                 "components": [{"type": "MeshRenderer", "mesh": "Cube", "castShadows": false}]},
                {"name": "AcrossTheLeftEdge", "position": [-10.5, 0.5, 10], "scale": [2, 1, 1], "active": false,
                 "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
                {"name": "PillarLeft", "position": [-13.5, 5, 10], "scale": [1, 10, 1], "active": false,
                 "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
                {"name": "PillarRight", "position": [14.5, 5, 10], "scale": [1, 10, 1], "active": false,
                 "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
                {"prefab": "bar", "name": "Hopper", "position": [-10.9, 0, 10], "rotation": [0, 180, 0],
                 "active": false}
            ]})";
            return d;
        }();
        return dir;
    }

    // The object named, switched on, in a scene freshly drawn.
    GameObject& show(Drawn& d, const char* name) {
        GameObject* found = nullptr;
        for (GameObject* go : d.engine().activeScene().rootObjects()) {
            found = go->name() == name ? go : found;
        }
        EXPECT_TRUE(found) << name;
        found->setActive(true);
        d.frames(1);
        return *found;
    }
};

TEST_F(CullingScene, WhatNoViewCanShowIsNotSentAndTheFrameStaysTheSame) {
    struct Case {
        const char* name;
        bool inView;
        bool castsIntoView;
    };
    // The ground and the box ahead are always in view and always cast.
    const Case cases[] = {
        {"Behind", false, false},          // behind the camera; its shadow falls behind too
        {"PastFar", false, false},         // beyond the far plane
        {"FarRight", false, false},        // off to the right, shadow falling further right
        {"Overhead", false, false},        // above the view, casting nothing
        {"AcrossTheLeftEdge", true, true}, // partly in view: drawn whole
        {"PillarLeft", false, true},       // out of view, but its long shadow falls across the street
        {"PillarRight", false, false},     // out of view, shadow falling away from it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d(content(), 4);
        d.frames(1);
        const Frame bare = d.draw(true);
        const engine::Renderer::Stats before = d.stats();
        EXPECT_EQ(before.culledRenderers, 0);
        EXPECT_EQ(before.shadowCasters, 2);

        show(d, c.name);
        const Frame culled = d.draw(true);
        const engine::Renderer::Stats on = d.stats();
        const Frame all = d.draw(false);
        const engine::Renderer::Stats off = d.stats();
        EXPECT_EQ(differing(culled, all), 0);
        EXPECT_EQ(on.culledRenderers, c.inView ? 0 : 1);
        EXPECT_EQ(on.shadowCasters, before.shadowCasters + (c.castsIntoView ? 1 : 0));
        EXPECT_EQ(off.culledRenderers, 0);
        if (!c.inView && !c.castsIntoView) {
            // Not a triangle more than the bare street, and not a pixel changed.
            EXPECT_EQ(on.triangles, before.triangles);
            EXPECT_LT(on.triangles, off.triangles);
            EXPECT_EQ(differing(culled, bare), 0);
        } else {
            EXPECT_GT(differing(culled, bare), 50) << "it does not show";
        }
    }
}

// A skinned mesh is where its bones put it: the hop moves the bar's lower half a metre to the right,
// from just outside the view into it, while the bind pose (and the object) stay outside.
TEST_F(CullingScene, ASkinnedMeshIsCulledWhereItsBonesPutIt) {
    Drawn d(content(), 4);
    d.frames(1);
    const Frame bare = d.draw(true);
    GameObject& bar = show(d, "Hopper");
    // Standing outside, only its shadow falls into the view.
    const Frame standing = d.draw(true);
    EXPECT_EQ(d.stats().culledRenderers, 1) << "the bar stands outside the view";
    EXPECT_EQ(d.stats().shadowCasters, 3);
    EXPECT_EQ(differing(standing, d.draw(false)), 0);

    auto* anim = bar.getComponent<engine::Animation>();
    ASSERT_TRUE(anim);
    anim->wrapMode = engine::WrapMode::ClampForever;
    ASSERT_TRUE(anim->play("hop"));
    d.frames(35);
    const Frame hopped = d.draw(true);
    EXPECT_EQ(d.stats().culledRenderers, 0) << "the lower half hopped into the view";
    EXPECT_GT(differing(hopped, bare), 20);
    EXPECT_EQ(differing(hopped, d.draw(false)), 0);
}

} // namespace
