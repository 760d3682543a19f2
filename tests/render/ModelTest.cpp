// glTF models: what the loader reads (and refuses), how a model is placed in a scene, and how its
// clips sample and play. No drawing here (ModelDrawTest draws).

#include "GlbFixture.h"

#include "app/AppTypes.h"
#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using engine::Model;
using engine::Quaternion;
using engine::Vector3;
using k9test::GlbFixture;

void write(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::shared_ptr<const Model> load(const std::vector<std::uint8_t>& bytes) {
    return Model::fromGlb(bytes, "bar", "models/bar.glb", {{{"bend", true}}});
}

bool near(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation.
    return std::abs(engine::Quaternion::dot(a, b)) > 0.9999f;
}

TEST(ModelLoad, ReadsNodesMeshSkinAndClipsMirroredIntoEngineAxes) {
    const auto m = load(GlbFixture::bar().bytes());
    ASSERT_EQ(m->nodes().size(), 4u);
    ASSERT_EQ(m->roots(), std::vector<int>{0});
    EXPECT_EQ(m->nodes()[3].path, "root/lower/upper");
    EXPECT_EQ(m->nodes()[2].path, "root/body");
    EXPECT_EQ(m->triangleCount(), 24);

    const auto mesh = m->nodeMesh("body");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name(), "bar/body");
    ASSERT_TRUE(mesh->skinned());
    EXPECT_EQ(mesh->jointsUsed(), 2);
    // x mirrored: the first corner (-0.1, 0, -0.1) reads as (0.1, 0, -0.1).
    EXPECT_FLOAT_EQ(mesh->vertices()[0].position.x, 0.1f);
    EXPECT_FLOAT_EQ(mesh->vertices()[0].position.z, -0.1f);
    // Linear 0.5 x factor (1, 0.5, 1) comes out as sRGB: 0.735, 0.537, 0.735.
    ASSERT_EQ(mesh->colors().size(), mesh->vertices().size());
    EXPECT_NEAR(mesh->colors()[0].r, 0.735f, 0.01f);
    EXPECT_NEAR(mesh->colors()[0].g, 0.537f, 0.01f);
    // The upper half follows joint 1.
    EXPECT_EQ(mesh->skin()[8].joints[0], 1);
    EXPECT_FLOAT_EQ(mesh->skin()[8].weights[0], 1.0f);
    // Faces keep facing out after the mirror: the first triangle's normal points away from the centre.
    const auto& v = mesh->vertices();
    const auto& i = mesh->indices();
    const Vector3 n =
        Vector3::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position);
    const Vector3 centre(0, 0.5f, 0);
    // The engine is left-handed: a face seen from outside turns clockwise, so cross() points inward.
    EXPECT_LT(Vector3::dot(n, v[i[0]].position - centre), 0);

    ASSERT_EQ(m->skins().size(), 1u);
    EXPECT_EQ(m->skins()[0].joints, (std::vector<int>{1, 3}));
    EXPECT_FLOAT_EQ(m->skins()[0].inverseBindMatrices[1](1, 3), -1.0f);

    ASSERT_EQ(m->clips().size(), 2u);
    EXPECT_EQ(m->clips()[0]->name(), "bar/bend");
    EXPECT_TRUE(m->clips()[0]->loop());  // from the catalogue's flags
    EXPECT_FALSE(m->clips()[1]->loop()); // glTF has no loop flag: once by default
    EXPECT_FLOAT_EQ(m->clips()[0]->length(), 1.0f);
    EXPECT_EQ(m->clips()[0]->tracks()[0].path, "root/lower/upper");
}

TEST(ModelLoad, ClipsSampleAtKeysAndBetweenThemLinearOrStep) {
    const auto m = load(GlbFixture::bar().bytes());
    const engine::ClipTrack& bend = m->clip("bend")->tracks()[0];
    const auto at = [&](float t) {
        return engine::AnimationClip::sample(bend.rotation, t, bend.rotationStep);
    };
    // glTF's +90 degrees about z is -90 in the engine's mirrored (left-handed) frame.
    EXPECT_TRUE(near(at(0), Quaternion::identity()));
    EXPECT_TRUE(near(at(1), Quaternion::angleAxis(-90, Vector3(0, 0, 1))));
    EXPECT_TRUE(near(at(0.5f), Quaternion::angleAxis(-45, Vector3(0, 0, 1))));
    EXPECT_TRUE(near(at(0.25f), Quaternion::angleAxis(-22.5f, Vector3(0, 0, 1))));

    const engine::ClipTrack& hop = m->clip("hop")->tracks()[0];
    ASSERT_TRUE(hop.positionStep);
    const auto pos = [&](float t) {
        return engine::AnimationClip::sample(hop.position, t, hop.positionStep);
    };
    EXPECT_FLOAT_EQ(pos(0.5f).x, 0.0f); // a step holds the key before
    EXPECT_FLOAT_EQ(pos(0.999f).x, 0.0f);
    EXPECT_FLOAT_EQ(pos(1.0f).x, -1.0f); // and jumps at the next (mirrored x)
}

// Each broken file is a clear error naming the file and the item, and nothing is loaded.
TEST(ModelLoad, BrokenFilesAreRefusedWithTheFileAndTheItem) {
    using Edit = std::function<void(GlbFixture&, std::vector<std::uint8_t>&)>;
    const auto json = [](std::function<void(nlohmann::ordered_json&)> f) -> Edit {
        return [f](GlbFixture& g, std::vector<std::uint8_t>& bytes) {
            f(g.gltf);
            bytes = g.bytes();
        };
    };
    struct Case {
        const char* what;
        Edit edit;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"bad magic", [](GlbFixture&, std::vector<std::uint8_t>& b) { b[0] = 'X'; }, "bad magic"},
        {"not glTF at all", [](GlbFixture&, std::vector<std::uint8_t>& b) { b.assign(5, 'x'); }, "bad magic"},
        {"truncated file", [](GlbFixture&, std::vector<std::uint8_t>& b) { b.resize(b.size() - 16); },
         "truncated"},
        {"truncated chunk",
         [](GlbFixture&, std::vector<std::uint8_t>& b) {
             b.resize(b.size() - 16);
             const auto n = static_cast<std::uint32_t>(b.size());
             for (int k = 0; k < 4; ++k) {
                 b[8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(n >> (8 * k));
             }
         },
         "chunk 1: truncated chunk"},
        {"index out of range",
         [](GlbFixture& g, std::vector<std::uint8_t>& b) {
             const std::uint16_t bad = 99;
             std::memcpy(g.bin.data() + g.indicesAt + 2, &bad, 2);
             b = g.bytes();
         },
         "meshes[0].primitives[0]: index 99 (at 1) is out of range"},
        {"accessor past its buffer view", json([](auto& j) { j["accessors"][0]["count"] = 400; }),
         "accessor 0: reads past its buffer view"},
        {"accessor that does not exist",
         json([](auto& j) { j["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 77; }),
         "accessor 77 does not exist"},
        {"buffer view past its buffer", json([](auto& j) { j["bufferViews"][1]["byteLength"] = 1 << 20; }),
         "bufferViews[1]"},
        {"too many joints", json([](auto& j) { j["skins"][0]["joints"] = std::vector<int>(65, 1); }),
         "skins[0]: too many joints: 65"},
        {"a vertex naming a joint the skin lacks", json([](auto& j) { j["skins"][0]["joints"] = {1}; }),
         "names joint 1 but skin 0 has 1 joints"},
        {"a cycle in the node tree", json([](auto& j) {
             j["nodes"][0]["children"] = {2};
             j["nodes"][3]["children"] = {1};
         }),
         "cycle in the node tree"},
        {"a node that is its own child", json([](auto& j) { j["nodes"][2]["children"] = {2}; }),
         "nodes[2]: is its own child"},
        {"a node with two parents", json([](auto& j) {
             j["nodes"][0]["children"] = {1, 2, 3};
         }),
         "already has the parent"},
        {"a mesh that does not exist", json([](auto& j) { j["nodes"][2]["mesh"] = 5; }),
         "nodes[2]: mesh 5 does not exist"},
        {"lines instead of triangles", json([](auto& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }),
         "only triangle lists"},
        {"key times that go back",
         [](GlbFixture& g, std::vector<std::uint8_t>& b) {
             // The clips' times are the accessor after the inverse bind matrices.
             const auto& view = g.gltf["bufferViews"][g.gltf["accessors"][6]["bufferView"].get<int>()];
             const float back = -1;
             std::memcpy(g.bin.data() + view["byteOffset"].get<std::size_t>() + 4, &back, 4);
             b = g.bytes();
         },
         "times must rise"},
        {"a buffer in another file", json([](auto& j) {
             j["buffers"] = nlohmann::ordered_json::array(
                 {{{"byteLength", 4}}, {{"uri", "../../secret.bin"}, {"byteLength", 4}}});
         }),
         "secret.bin"},
        {"sparse accessor", json([](auto& j) {
             j["accessors"][0]["sparse"] = {{"count", 1},
                                            {"indices", {{"bufferView", 4}, {"componentType", 5123}}},
                                            {"values", {{"bufferView", 1}}}};
         }),
         "sparse accessors are not supported"},
    };
    for (const Case& c : cases) {
        GlbFixture g = GlbFixture::bar();
        std::vector<std::uint8_t> bytes = g.bytes();
        c.edit(g, bytes);
        try {
            load(bytes);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const engine::LoadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("models/bar.glb: "), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
        }
    }
}

// A content folder with the bar model, and an engine that places it from scene data.
class ModelScene : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = k9test::scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        write(dir_ / "models" / "bar.glb", GlbFixture::bar().bytes());
        write(dir_ / "models" / "models.json",
              std::string(R"([{"name": "bar", "file": "bar.glb", "clips": {"bend": {"loop": true}}}])"));
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{dir_, dir_ / "user", 1, true});
        app::registerAppTypes(engine_->types());
        engine::AnimSystem::install(*engine_, dir_);
        engine::registerRenderAssets(engine_->assets(), dir_);
    }
    void TearDown() override { engine_->shutdown(); }

    void scene(const std::string& objects) {
        write(dir_ / "scenes" / "05-models.json", R"({"objects": [)" + objects + "]}");
        // The loader lists the scene files when it is installed.
        engine::SceneLoader::install(*engine_, dir_);
        if (auto error = engine_->loadSceneNow(5)) {
            FAIL() << *error;
        }
    }

    fs::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ModelScene, AModelIsPlacedLikeAPrefabWithItsNodesAsObjects) {
    scene(R"({"prefab": "bar", "name": "Bar A", "position": [3, 0, 0]},
             {"prefab": "bar", "name": "Bar B", "set": {"root/body/SkinnedMeshRenderer": {"color": "#ff0000"}}},
             {"name": "Wheel", "components": [{"type": "MeshRenderer", "mesh": "bar/body"}]})");
    engine::GameObject* a = engine::GameObject::find("Bar A");
    engine::GameObject* b = engine::GameObject::find("Bar B");
    ASSERT_TRUE(a && b);
    engine::Transform* upper = a->transform().find("root/lower/upper");
    ASSERT_TRUE(upper);
    EXPECT_FLOAT_EQ(upper->position().x, 3.0f);
    EXPECT_FLOAT_EQ(upper->position().y, 1.0f);

    auto* skin = a->transform().find("root/body")->gameObject().getComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->usable());
    // The bones are this instance's own objects, not the template's or the other instance's.
    EXPECT_EQ(skin->bones()[1].get(), upper);
    auto* skinB = b->transform().find("root/body")->gameObject().getComponent<engine::SkinnedMeshRenderer>();
    EXPECT_EQ(skinB->color().g, 0.0f);
    EXPECT_EQ(skinB->bones()[1].get(), b->transform().find("root/lower/upper"));

    // At the bind pose the joint matrices put model space where the object stands.
    std::vector<engine::Matrix4x4> joints;
    skin->jointMatrices(joints);
    ASSERT_EQ(joints.size(), 2u);
    const Vector3 top = joints[1].multiplyPoint3x4(Vector3(0, 2, 0));
    EXPECT_NEAR(top.x, 3, 1e-5);
    EXPECT_NEAR(top.y, 2, 1e-5);

    // A renderer names a node's mesh of the model.
    auto* wheel = engine::GameObject::find("Wheel")->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(wheel->mesh());
    EXPECT_EQ(wheel->mesh()->name(), "bar/body");
    // The model is loaded once for every use.
    EXPECT_EQ(wheel->mesh().get(), skin->mesh().get());
}

TEST_F(ModelScene, TheLegacyPlayerAndTheAnimatorDriveTheClipsByName) {
    write(dir_ / "anim" / "Bar.json", R"({"layers": [{"name": "Base", "states": {
        "Still": {}, "Bend": {"animation": "bar/bend"}}}]})");
    scene(R"({"prefab": "bar", "name": "Legacy"},
             {"prefab": "bar", "name": "Controlled", "components": [{"type": "Animator", "controller": "Bar"}]})");
    engine::GameObject* legacy = engine::GameObject::find("Legacy");
    auto* anim = legacy->getComponent<engine::Animation>();
    ASSERT_TRUE(anim);
    EXPECT_FALSE(anim->isPlaying()); // a placed model stands in its bind pose until told
    ASSERT_TRUE(anim->play("bend"));
    for (int i = 0; i < 15; ++i) {
        engine_->step(1.0 / 30);
    }
    engine::Transform* upper = legacy->transform().find("root/lower/upper");
    // Half a second into "bend": 45 degrees.
    EXPECT_NEAR(Quaternion::angle(upper->localRotation(), Quaternion::identity()), 45, 3);
    // A cross-fade to "hop" blends for its length, then "hop" alone holds the step key before 1 s.
    anim->crossFade("hop", 0.2f);
    for (int i = 0; i < 12; ++i) {
        engine_->step(1.0 / 30);
    }
    EXPECT_TRUE(anim->isPlaying("bar/hop"));
    EXPECT_TRUE(anim->isPlaying("hop"));
    EXPECT_FALSE(anim->play("nothing"));

    engine::GameObject* controlled = engine::GameObject::find("Controlled");
    auto* animator = controlled->getComponent<engine::Animator>();
    animator->play("Bend");
    for (int i = 0; i < 8; ++i) {
        engine_->step(1.0 / 32);
    }
    EXPECT_NEAR(Quaternion::angle(controlled->transform().find("root/lower/upper")->localRotation(),
                                  Quaternion::identity()),
                22.5, 3);
}

TEST_F(ModelScene, ABrokenModelNamesTheFileInTheSceneError) {
    std::vector<std::uint8_t> bytes = GlbFixture::bar().bytes();
    bytes[0] = 'X';
    write(dir_ / "models" / "broken.glb", bytes);
    write(dir_ / "scenes" / "05-models.json", std::string(R"({"objects": [{"prefab": "broken"}]})"));
    write(dir_ / "scenes" / "06-missing.json", std::string(R"({"objects": [{"prefab": "nothing"}]})"));
    engine::SceneLoader::install(*engine_, dir_);
    const auto error = engine_->loadSceneNow(5);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("broken.glb: not a binary glTF file"), std::string::npos) << *error;
    EXPECT_EQ(engine::GameObject::find("broken"), nullptr);
    // Not cached as loaded: asking again gives the same error.
    EXPECT_THROW(engine_->assets().find("model", "broken"), engine::LoadError);
    // And a name that is neither a prefab nor a model says both.
    const auto missing = engine_->loadSceneNow(6);
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("or a model of that name"), std::string::npos) << *missing;
}

} // namespace
