// Every component type the program registers survives its own dump: created from scene data with its
// defaults, dumped, the dump loaded into a fresh object and dumped again gives the same dump. Catches a
// field that is written in a form the loader refuses, a default outside its declared limits, and a
// field that reads back differently.

#include "app/AppTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectDump.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "engine/modules/ModuleInstaller.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using engine::Json;

class TypeRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        user_ = k9test::scratchDir("round-trip");
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{K9_CONTENT_DIR, user_, 1, true});
        engine::ModuleOptions modules;
        modules.modules = {engine::Module::Settings, engine::Module::Scenes};
        loader_ = engine::installModules(*engine_, modules).scenes;
        app::registerAppTypes(engine_->types());
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(user_);
    }

    // The one object the document builds into a fresh scene, or the loader's error.
    engine::GameObject* build(const Json& object, const std::string& file, std::string& error) {
        scenes_.push_back(std::make_unique<engine::Scene>(engine::Scene::Kind::Staging, 7, file));
        try {
            loader_->buildDocument(Json{{"objects", Json::array({object})}}, file, *scenes_.back());
        } catch (const engine::LoadError& e) {
            error = e.what();
            return nullptr;
        }
        return scenes_.back()->rootObjects().front();
    }

    std::filesystem::path user_;
    std::unique_ptr<engine::Engine> engine_;
    engine::SceneLoader* loader_ = nullptr;
    std::vector<std::unique_ptr<engine::Scene>> scenes_;
};

TEST_F(TypeRoundTrip, EveryRegisteredTypeReadsBackItsOwnDump) {
    int tried = 0;
    for (const engine::TypeInfo* type : engine_->types().all()) {
        if (!type->instantiable() || type->name() == "Transform") {
            continue;
        }
        SCOPED_TRACE(type->name());
        ++tried;
        std::string error;
        const Json created = {{"name", "Probe"}, {"components", Json::array({{{"type", type->name()}}})}};
        engine::GameObject* first = build(created, "created.json", error);
        ASSERT_NE(first, nullptr) << error;
        const Json dump = engine::dumpObject(*first);
        engine::GameObject* again = build(dump, "dumped.json", error);
        ASSERT_NE(again, nullptr) << error << "\n" << dump.dump(2);
        EXPECT_EQ(engine::dumpObject(*again), dump);
    }
    EXPECT_GT(tried, 50);
}

// The limits declared with an engine type's fields hold for scene data too.
TEST_F(TypeRoundTrip, ARigidbodyWithANegativeMassDoesNotLoad) {
    std::string error;
    const Json body = {{"name", "Crate"},
                       {"components", Json::array({{{"type", "Rigidbody"}, {"mass", -3}, {"drag", -2}}})}};
    EXPECT_EQ(build(body, "03-yard.json", error), nullptr);
    for (const char* part : {"03-yard.json", "object \"Crate\"", "component \"Rigidbody\"", "field \"mass\"",
                             "-3 is out of range (> 0 kg)"}) {
        EXPECT_NE(error.find(part), std::string::npos) << part << " not in: " << error;
    }
}

} // namespace
