#pragma once
// Reads one .glb into a model's parts (Model::fromGlb), checking every index, count and byte range
// before use; a broken file throws LoadError naming the file and the broken item. Only Model.cpp
// includes it.

#include "engine/math/Color.h"
#include "engine/render/GlbAccessors.h"
#include "engine/render/Model.h"

#include <tiny_gltf.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Texture;

class GlbReader {
public:
    GlbReader(std::span<const std::uint8_t> bytes, std::string name, std::string file,
              const Model::ClipOptions& options)
        : bytes_(bytes), name_(std::move(name)), file_(std::move(file)), options_(options), data_(gl_, file_) {}

    Model::Parts read();

private:
    [[noreturn]] void fail(const std::string& item, const std::string& problem) const;
    [[noreturn]] void fail(const std::string& problem) const;

    void checkContainer() const;
    void parse();
    void readTextures();
    void readMaterials();
    void readNodes();
    void readSkins();
    void readMeshes();
    void readClips();

    std::vector<float> floats(int accessor, std::initializer_list<int> types, bool allowIntegers,
                              const std::string& item) const {
        return data_.floats(accessor, types, allowIntegers, item);
    }
    std::vector<std::uint32_t> uints(int accessor, int type, const std::string& item) const {
        return data_.uints(accessor, type, item);
    }

    std::span<const std::uint8_t> bytes_;
    std::string name_;
    std::string file_;
    const Model::ClipOptions& options_;
    tinygltf::Model gl_;
    GlbAccessors data_;
    Model::Parts out_;
    std::vector<std::shared_ptr<const Texture>> textures_;
    // Per glTF material: the engine material and its colour factor (baked into vertex colours).
    std::vector<Color> factors_;
    // Per glTF mesh: the skin of the first node that shows it (-1: none).
    std::vector<int> meshSkin_;
};

} // namespace engine
