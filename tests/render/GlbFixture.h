#pragma once
// Small .glb files built in the test: a two-joint bar (the lower half follows joint "lower", the upper
// half joint "upper", one metre up) with a vertex colour, a material and two clips, "bend" (the upper
// joint turns 90 degrees about z over a second, linear) and "hop" (the lower joint jumps 1 m along x
// at 1 s, step). Tests change the JSON or the bytes to make broken files.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace k9test {

class GlbFixture {
public:
    nlohmann::ordered_json gltf;
    std::vector<std::uint8_t> bin;
    // Byte offset in `bin` of the first index of the mesh.
    std::size_t indicesAt = 0;

    GlbFixture() {
        gltf["asset"] = {{"version", "2.0"}};
        gltf["buffers"] = nlohmann::ordered_json::array();
        gltf["bufferViews"] = nlohmann::ordered_json::array();
        gltf["accessors"] = nlohmann::ordered_json::array();
    }

    // A view of `bytes` bytes appended to the binary chunk (4-byte aligned); returns its index.
    int view(const void* data, std::size_t bytes) {
        while (bin.size() % 4 != 0) {
            bin.push_back(0);
        }
        const std::size_t at = bin.size();
        bin.resize(at + bytes);
        std::memcpy(bin.data() + at, data, bytes);
        gltf["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", bytes}});
        return static_cast<int>(gltf["bufferViews"].size()) - 1;
    }
    int accessor(int view, int componentType, std::size_t count, const char* type) {
        gltf["accessors"].push_back(
            {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
        return static_cast<int>(gltf["accessors"].size()) - 1;
    }
    template <class T>
    int data(const std::vector<T>& values, int componentType, std::size_t per, const char* type) {
        const int v = view(values.data(), values.size() * sizeof(T));
        return accessor(v, componentType, values.size() / per, type);
    }

    // Writes the container to folder/models/name.glb, making the folders.
    void writeModel(const std::filesystem::path& folder, const std::string& name) const {
        std::filesystem::create_directories(folder / "models");
        const std::vector<std::uint8_t> b = bytes();
        std::ofstream(folder / "models" / (name + ".glb"), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    // The container: header, JSON chunk (space padded), binary chunk (zero padded).
    std::vector<std::uint8_t> bytes() const {
        nlohmann::ordered_json j = gltf;
        j["buffers"] = nlohmann::ordered_json::array({{{"byteLength", bin.size()}}});
        for (std::size_t i = 1; i < gltf["buffers"].size(); ++i) {
            j["buffers"].push_back(gltf["buffers"][i]);
        }
        std::string text = j.dump();
        while (text.size() % 4 != 0) {
            text.push_back(' ');
        }
        std::vector<std::uint8_t> payload = bin;
        while (payload.size() % 4 != 0) {
            payload.push_back(0);
        }
        std::vector<std::uint8_t> out;
        const auto put32 = [&](std::uint32_t v) {
            for (int k = 0; k < 4; ++k) {
                out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
            }
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        put32(2);
        put32(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + payload.size()));
        put32(static_cast<std::uint32_t>(text.size()));
        put32(0x4E4F534Au);
        out.insert(out.end(), text.begin(), text.end());
        put32(static_cast<std::uint32_t>(payload.size()));
        put32(0x004E4942u);
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }

    static constexpr int Float = 5126;
    static constexpr int UShort = 5123;
    static constexpr int UByte = 5121;

    // The bar described above. Box halves 0.2 m wide; node 0 "root", 1 "lower" (joint), 2 "body"
    // (mesh 0, skin 0), 3 "upper" (joint, under lower).
    static GlbFixture bar() {
        GlbFixture f;
        std::vector<float> pos;
        std::vector<float> col;
        std::vector<std::uint8_t> joints;
        std::vector<float> weights;
        std::vector<std::uint16_t> idx;
        // Two boxes, y 0..1 and 1..2, 8 corners each, 12 triangles each.
        for (int half = 0; half < 2; ++half) {
            const auto base = static_cast<std::uint16_t>(pos.size() / 3);
            for (int c = 0; c < 8; ++c) {
                pos.insert(pos.end(), {c & 1 ? 0.1f : -0.1f, static_cast<float>(half + ((c >> 1) & 1)),
                                       c & 4 ? 0.1f : -0.1f});
                col.insert(col.end(), {0.5f, 0.5f, 0.5f});
                joints.insert(joints.end(), {static_cast<std::uint8_t>(half), 0, 0, 0});
                weights.insert(weights.end(), {1, 0, 0, 0});
            }
            static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                            {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
            for (const auto& q : faces) {
                for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]}) {
                    idx.push_back(static_cast<std::uint16_t>(base + k));
                }
            }
        }
        const int aPos = f.data(pos, Float, 3, "VEC3");
        f.gltf["accessors"][aPos]["min"] = {-0.1, 0, -0.1};
        f.gltf["accessors"][aPos]["max"] = {0.1, 2, 0.1};
        const int aCol = f.data(col, Float, 3, "VEC3");
        const int aJoints = f.data(joints, UByte, 4, "VEC4");
        const int aWeights = f.data(weights, Float, 4, "VEC4");
        while (f.bin.size() % 4 != 0) {
            f.bin.push_back(0);
        }
        f.indicesAt = f.bin.size();
        const int aIdx = f.data(idx, UShort, 1, "SCALAR");
        // Inverse bind matrices (column-major): identity, and one metre down.
        std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                                  1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
        const int aIbm = f.data(ibm, Float, 16, "MAT4");
        // Clips.
        std::vector<float> times = {0, 1};
        const int aTimes = f.data(times, Float, 1, "SCALAR");
        const float s = 0.70710678f;
        std::vector<float> rot = {0, 0, 0, 1, 0, 0, s, s};
        const int aRot = f.data(rot, Float, 4, "VEC4");
        std::vector<float> hop = {0, 0, 0, 1, 0, 0};
        const int aHop = f.data(hop, Float, 3, "VEC3");

        f.gltf["materials"] = {
            {{"name", "palette"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 0.5, 1.0, 1.0}}}}}};
        f.gltf["meshes"] = {
            {{"name", "body"},
             {"primitives",
              {{{"attributes",
                 {{"POSITION", aPos}, {"COLOR_0", aCol}, {"JOINTS_0", aJoints}, {"WEIGHTS_0", aWeights}}},
                {"indices", aIdx},
                {"material", 0}}}}}};
        f.gltf["nodes"] = {{{"name", "root"}, {"children", {1, 2}}},
                           {{"name", "lower"}, {"children", {3}}},
                           {{"name", "body"}, {"mesh", 0}, {"skin", 0}},
                           {{"name", "upper"}, {"translation", {0, 1, 0}}}};
        f.gltf["skins"] = {{{"name", "rig"}, {"joints", {1, 3}}, {"inverseBindMatrices", aIbm}}};
        f.gltf["animations"] = {
            {{"name", "bend"},
             {"channels", {{{"sampler", 0}, {"target", {{"node", 3}, {"path", "rotation"}}}}}},
             {"samplers", {{{"input", aTimes}, {"output", aRot}, {"interpolation", "LINEAR"}}}}},
            {{"name", "hop"},
             {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}}}},
             {"samplers", {{{"input", aTimes}, {"output", aHop}, {"interpolation", "STEP"}}}}}};
        f.gltf["scenes"] = {{{"nodes", {0}}}};
        f.gltf["scene"] = 0;
        return f;
    }
};

} // namespace k9test
