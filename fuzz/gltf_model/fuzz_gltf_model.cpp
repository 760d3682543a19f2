// Arbitrary bytes as a model file (data/models/NAME.glb). A file that cannot be used must be a
// LoadError; a model that loads must keep every index within what it indexes, and must build its
// objects into a scene.
#include "fuzz/FuzzSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// Aborts on the first index that points outside its array, which the fuzzer reports as a crash.
void check(const engine::Model& model) {
    const auto nodes = model.nodes().size();
    for (const engine::ModelNode& n : model.nodes()) {
        // The count is cast to int so that a negative parent compares as negative and passes;
        // against an unsigned size, -1 would look huge. Negative mesh and skin indices are
        // likewise accepted as none.
        if (n.parent >= static_cast<int>(nodes) ||
            (n.mesh >= 0 && static_cast<std::size_t>(n.mesh) >= model.meshes().size()) ||
            (n.skin >= 0 && static_cast<std::size_t>(n.skin) >= model.skins().size())) {
            std::abort();
        }
    }
    for (const auto& mesh : model.meshes()) {
        const auto vertices = static_cast<std::size_t>(mesh->vertexCount());
        for (const auto index : mesh->indices()) {
            if (index >= vertices) {
                std::abort();
            }
        }
        for (const engine::Submesh& s : mesh->submeshes()) {
            // Widened before adding, so the sum is not computed in a narrower type. A submesh with
            // firstIndex 6 and indexCount 3 needs at least 9 indices.
            if (std::size_t(s.firstIndex) + s.indexCount > mesh->indices().size()) {
                std::abort();
            }
        }
    }
    for (const engine::ModelSkin& s : model.skins()) {
        // Joints and inverse bind matrices are parallel arrays, one matrix per joint.
        if (s.joints.size() > engine::Model::MaxJoints || s.inverseBindMatrices.size() != s.joints.size()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    // Built on the first input and shared by later ones, so the render types are registered once
    // per process.
    static engine::Engine engine;
    static bool registered = false;
    if (!registered) {
        engine::registerRenderTypes(engine.types());
        registered = true;
    }
    try {
        const auto model = engine::Model::fromGlb(std::span(data, size), "fuzz", "fuzz.glb");
        // Indices are checked before build() gets the model, so a bad one stops here and not
        // somewhere inside scene construction.
        check(*model);
        // Local to the try block, so the scene is destroyed before the next input. An exception
        // other than LoadError is not caught and ends the run.
        engine::Scene staging(engine::Scene::Kind::Staging, -1, "fuzz");
        model->build(staging);
    } catch (const engine::LoadError&) {
    }
    return 0;
}
