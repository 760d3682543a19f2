// Meshes a view shows only a few pixels across are drawn there with fewer triangles (vertices closer
// than about half a pixel on screen merged). That must not show: each case draws the same state with
// simplification on and off and compares the frames.

#include "DrawnScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using k9test::differing;
using k9test::Drawn;
using k9test::Frame;

struct Pair {
    Frame simplified, full;
    engine::Renderer::Stats on, off;
};

Pair drawBoth(Drawn& d) {
    Pair p;
    d.renderer().setSimplification(true);
    p.simplified = d.draw(true);
    p.on = d.stats();
    d.renderer().setSimplification(false);
    p.full = d.draw(true);
    p.off = d.stats();
    d.renderer().setSimplification(true);
    return p;
}

// The sandbox street while the player walks and turns: walkers far down the street and on the minimap
// are simplified, and the frames differ in a few edge pixels at most.
TEST(Simplification, SandboxFramesLookTheSame) {
    Drawn d(K9_CONTENT_DIR, 90, 1280, 720);
    d.frames(3);
    int simplified = 0;
    for (int step = 0; step < 3; ++step) {
        d.input().setVirtualAxis("Vertical", 1);
        d.input().setVirtualAxis("Horizontal", step % 2 ? 1.0f : -0.5f);
        d.frames(10);
        const Pair p = drawBoth(d);
        EXPECT_LE(differing(p.simplified, p.full), 1280 * 720 / 2000) << "step " << step;
        EXPECT_LE(p.on.triangles, p.off.triangles);
        EXPECT_EQ(p.off.simplifiedDraws, 0);
        simplified += p.on.simplifiedDraws;
    }
    EXPECT_GT(simplified, 0) << "nothing of the sandbox was small enough";
}

// A dense ball in front of a camera, near (drawn in full) or far down a long street (simplified).
TEST(Simplification, OnlyWhatIsSmallOnScreenIsSimplified) {
    static const fs::path content = [] {
        const fs::path d = k9test::scratchDir("simplify");
        fs::create_directories(d / "scenes");
        std::ofstream(d / "scenes" / "04-ball.json") << R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "position": [0, 1, 0],
             "components": [{"type": "Camera", "farClipPlane": 400, "clearFlags": "SolidColor",
                             "backgroundColor": "#202020"}]},
            {"name": "Sun", "rotation": [50, 60, 0], "components": [{"type": "Light", "shadows": false}]},
            {"name": "Look", "components": [{"type": "RenderSettings", "fog": false}]},
            {"name": "Ball", "position": [0, 1, 5]}
        ]})";
        return d;
    }();
    struct Case {
        float distance;
        bool simplified;
    };
    const Case cases[] = {{5, false}, {40, false}, {150, true}, {200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Drawn d(content, 4);
        GameObject* ball = nullptr;
        for (GameObject* go : d.engine().activeScene().rootObjects()) {
            ball = go->name() == "Ball" ? go : ball;
        }
        ASSERT_TRUE(ball);
        ball->transform().setPosition({0, 1, c.distance});
        auto& r = ball->addComponent<engine::MeshRenderer>();
        r.setMesh(engine::Mesh::sphere("Ball", 0.5f, 64, 48));
        r.setColor(engine::Color(0.9f, 0.8f, 0.2f));
        d.frames(1);
        const Pair p = drawBoth(d);
        const int full = engine::Mesh::sphere("Ball", 0.5f, 64, 48)->triangleCount();
        EXPECT_EQ(p.off.triangles, full);
        EXPECT_EQ(p.on.simplifiedDraws, c.simplified ? 1 : 0);
        if (c.simplified) {
            EXPECT_LT(p.on.triangles * 4, full * 3);
            EXPECT_LE(differing(p.simplified, p.full), 3);
        } else {
            EXPECT_EQ(p.on.triangles, full);
            EXPECT_EQ(differing(p.simplified, p.full), 0);
        }
        // It shows at all: the ball against the background.
        ball->setActive(false);
        d.frames(1);
        EXPECT_GT(differing(p.full, d.draw(true)), 0);
    }
}

} // namespace
