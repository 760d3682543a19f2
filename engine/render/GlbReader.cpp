/*
 * Builds a Model's parts (materials, node tree, skins, meshes and clips) from the bytes of a
 * binary glTF file. read() runs the steps in a fixed order: the container and buffer views are
 * checked first, then each step fills out_ with data that later steps look up by index. glTF is
 * right-handed and the engine left-handed, so positions, normals, rotations and matrices pass
 * through mirror, and triangles have their winding swapped to match. Anything malformed ends in
 * fail, which throws LoadError naming the file and the item. Indices from the file are checked
 * before they are used.
 */
#include "engine/render/GlbReader.h"

#include "engine/core/Asset.h"
#include "engine/render/Texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace engine {

namespace {

// Puts the bytes together by hand, so the result depends neither on the machine's byte order nor
// on alignment: 02 00 00 00 gives 2.
std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// x mirrored: glTF is right-handed, the engine left-handed.
Vector3 mirror(const Vector3& v) {
    return {-v.x, v.y, v.z};
}
Quaternion mirror(const Quaternion& q) {
    // Mirroring x keeps the axis's x part and turns y and z around, while w stays. A quarter turn
    // about y therefore becomes a quarter turn the other way.
    return {q.x, -q.y, -q.z, q.w};
}
Matrix4x4 mirror(const Matrix4x4& m) {
    Matrix4x4 r = m;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Same as multiplying by diag(-1, 1, 1, 1) on both sides: an entry changes sign when
            // exactly one of its row and column is x. Entry (0, 0) is negated twice and stays as
            // it is; the x translation at (0, 3) flips.
            if ((row == 0) != (col == 0)) {
                r(row, col) = -m(row, col);
            }
        }
    }
    return r;
}

bool finite(const Matrix4x4& m) {
    return std::all_of(m.m.begin(), m.m.end(), [](float f) { return std::isfinite(f); });
}

// Splits an affine matrix into translation, rotation and scale (no shear, as glTF requires).
void decompose(const Matrix4x4& m, Vector3& t, Quaternion& r, Vector3& s) {
    t = {m(0, 3), m(1, 3), m(2, 3)};
    Vector3 c0(m(0, 0), m(1, 0), m(2, 0));
    Vector3 c1(m(0, 1), m(1, 1), m(2, 1));
    Vector3 c2(m(0, 2), m(1, 2), m(2, 2));
    // The length of each column is the scale along that axis, which holds only because the matrix
    // has no shear.
    s = {c0.magnitude(), c1.magnitude(), c2.magnitude()};
    // A negative determinant means the matrix contains a reflection, which no rotation can
    // express. It is put into the x scale; dividing column 0 by that negative number leaves a
    // proper rotation.
    if (m.determinant() < 0) {
        s.x = -s.x;
    }
    // A flattened axis has no direction left to divide out, so the rotation cannot be recovered. t
    // and s are already set and stay valid.
    if (std::abs(s.x) < 1e-12f || std::abs(s.y) < 1e-12f || std::abs(s.z) < 1e-12f) {
        r = Quaternion::identity();
        return;
    }
    c0 = c0 / s.x;
    c1 = c1 / s.y;
    c2 = c2 / s.z;
    // Rotation matrix to quaternion (columns are the rotated axes).
    const float trace = c0.x + c1.y + c2.z;
    Quaternion q;
    // With a positive trace, w is large enough to divide by. The identity has trace 3, so k = 4
    // and w = k / 4 = 1.
    if (trace > 0) {
        const float k = std::sqrt(trace + 1) * 2;
        q = {(c1.z - c2.y) / k, (c2.x - c0.z) / k, (c0.y - c1.x) / k, k / 4};
    } else if (c0.x > c1.y && c0.x > c2.z) {
        // Otherwise the largest diagonal entry picks the component to solve for, which keeps the
        // square root away from zero. A half turn about x has the diagonal 1, -1, -1: k = sqrt(4)
        // * 2 = 4, so x = 1 and w = 0.
        const float k = std::sqrt(1 + c0.x - c1.y - c2.z) * 2;
        q = {k / 4, (c1.x + c0.y) / k, (c2.x + c0.z) / k, (c1.z - c2.y) / k};
    } else if (c1.y > c2.z) {
        const float k = std::sqrt(1 + c1.y - c0.x - c2.z) * 2;
        q = {(c1.x + c0.y) / k, k / 4, (c2.y + c1.z) / k, (c2.x - c0.z) / k};
    } else {
        const float k = std::sqrt(1 + c2.z - c0.x - c1.y) * 2;
        q = {(c2.x + c0.z) / k, (c2.y + c1.z) / k, k / 4, (c0.y - c1.x) / k};
    }
    r = q.normalized();
}

// Images are decoded by the engine's own decoder (with its pixel limits), not by the library's.
bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    // Keeps the still encoded PNG or JPEG bytes in the place where the library would store pixels;
    // readTextures hands them to Texture::decode. A negative size counts as empty.
    image->image.assign(bytes, bytes + std::max(size, 0));
    image->as_is = true;
    return true;
}

// A model file is self-contained: no buffer or image is read from another file.
bool noFileExists(const std::string&, void*) {
    // Telling the library that no outside file exists keeps it from looking for one on disk.
    return false;
}
std::string noExpand(const std::string& path, void*) {
    return path;
}
// Refuses to read and puts the path into the library's error text, which parse passes on through
// fail.
bool noFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) {
        *err += "refers to the outside file \"" + path + "\"; a model must embed all its data";
    }
    return false;
}
bool noFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

std::string plainNodeName(const std::string& name, int index) {
    // A slash separates the nodes of a path, so it may not appear inside a name: "a/b" becomes
    // "a_b". An unnamed node 3 becomes "node3", so no name is empty, and readSkins and readClips
    // can take an empty path to mean a node outside the scene.
    std::string n = name.empty() ? "node" + std::to_string(index) : name;
    std::replace(n.begin(), n.end(), '/', '_');
    return n;
}

} // namespace

void GlbReader::fail(const std::string& item, const std::string& problem) const {
    throw LoadError(fmt::format("{}: {}: {}", file_, item, problem));
}

void GlbReader::fail(const std::string& problem) const {
    throw LoadError(fmt::format("{}: {}", file_, problem));
}

void GlbReader::checkContainer() const {
    // The library reports a broken container too, but without saying which part: check it first.
    if (bytes_.size() > Model::MaxFileBytes) {
        fail(fmt::format("is larger than {} MB", Model::MaxFileBytes >> 20));
    }
    // The size is tested first, so the reads of the 12 header bytes (magic, version, total length)
    // stay inside the data.
    if (bytes_.size() < 12 || std::memcmp(bytes_.data(), "glTF", 4) != 0) {
        fail("not a binary glTF file (bad magic: expected \"glTF\")");
    }
    const std::uint32_t version = readLe32(bytes_.data() + 4);
    if (version != 2) {
        fail(fmt::format("glTF container version {} (only version 2 is read)", version));
    }
    const std::uint32_t length = readLe32(bytes_.data() + 8);
    // Equality also proves that the size fits in 32 bits, which the cast in parse relies on.
    if (length != bytes_.size()) {
        fail(fmt::format("the header gives {} bytes but the file has {} (truncated or padded)", length,
                         bytes_.size()));
    }
    // Walks the chunks behind the header, each an 8-byte head (length, type) followed by its data.
    // In a 32-byte file, a first chunk of 12 bytes gives 12 + 8 + 12 = 32 and ends the walk.
    std::size_t at = 12;
    int chunk = 0;
    while (at < bytes_.size()) {
        if (bytes_.size() - at < 8) {
            fail(fmt::format("chunk {}: truncated chunk header at byte {}", chunk, at));
        }
        const std::uint32_t chunkLength = readLe32(bytes_.data() + at);
        const std::uint32_t type = readLe32(bytes_.data() + at + 4);
        // The test above left at least 8 bytes, so this subtraction cannot wrap below zero.
        // Comparing with what is left, instead of adding to at, also avoids an overflow from a
        // huge announced length.
        if (chunkLength > bytes_.size() - at - 8) {
            fail(fmt::format("chunk {}: truncated chunk ({} bytes announced, {} left)", chunk, chunkLength,
                             bytes_.size() - at - 8));
        }
        if (chunk == 0 && type != 0x4E4F534Au) {
            fail("chunk 0: the first chunk must be JSON");
        }
        at += 8 + chunkLength;
        ++chunk;
    }
    // Reached when the file consists of the 12-byte header alone.
    if (chunk == 0) {
        fail("no JSON chunk");
    }
}

void GlbReader::parse() {
    tinygltf::TinyGLTF loader;
    // Both hooks must be set before loading, because the library calls them while it parses.
    loader.SetImageLoader(&keepImageBytes, nullptr);
    loader.SetFsCallbacks({&noFileExists, &noExpand, &noFileRead, &noFileWrite, nullptr});
    std::string err;
    std::string warn;
    const bool ok = loader.LoadBinaryFromMemory(&gl_, &err, &warn, bytes_.data(),
                                                static_cast<unsigned int>(bytes_.size()), "");
    if (!ok) {
        // The library ends its messages with a line break; trimming it lets the text stand inside
        // our own one-line error.
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) {
            err.pop_back();
        }
        fail(err.empty() ? std::string("not a usable glTF file") : err);
    }
    // The counts are limited before the later steps allocate for them; the cycle check in
    // readNodes may also take up to count steps for each node.
    if (gl_.nodes.size() > Model::MaxNodes) {
        fail(fmt::format("{} nodes (at most {})", gl_.nodes.size(), Model::MaxNodes));
    }
    if (gl_.animations.size() > Model::MaxClips) {
        fail(fmt::format("{} animations (at most {})", gl_.animations.size(), Model::MaxClips));
    }
    // GlbAccessors trusts these checks: it indexes the buffer and adds the view's offset without
    // testing them again.
    for (std::size_t i = 0; i < gl_.bufferViews.size(); ++i) {
        const tinygltf::BufferView& v = gl_.bufferViews[i];
        const std::string item = fmt::format("bufferViews[{}]", i);
        if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= gl_.buffers.size()) {
            fail(item, fmt::format("buffer {} does not exist ({} buffers)", v.buffer, gl_.buffers.size()));
        }
        const std::size_t size = gl_.buffers[static_cast<std::size_t>(v.buffer)].data.size();
        // Written as a subtraction so that offset plus length cannot overflow. For a buffer of 100
        // bytes, offset 90 leaves 10, so a length of 20 fails.
        if (v.byteOffset > size || v.byteLength > size - v.byteOffset) {
            fail(item, fmt::format("bytes {}..{} lie past the end of buffer {} ({} bytes)", v.byteOffset,
                                   std::uint64_t(v.byteOffset) + v.byteLength, v.buffer, size));
        }
        if (v.byteStride != 0 && (v.byteStride < 4 || v.byteStride > 252)) {
            fail(item, fmt::format("byte stride {} (glTF allows 4..252)", v.byteStride));
        }
    }
}

void GlbReader::readTextures() {
    // Stays parallel to the file's texture list, as materials refer to textures by that index and
    // not by image.
    textures_.resize(gl_.textures.size());
    for (std::size_t i = 0; i < gl_.textures.size(); ++i) {
        const int source = gl_.textures[i].source;
        const std::string item = fmt::format("textures[{}]", i);
        if (source < 0 || static_cast<std::size_t>(source) >= gl_.images.size()) {
            fail(item, fmt::format("image {} does not exist ({} images)", source, gl_.images.size()));
        }
        const tinygltf::Image& img = gl_.images[static_cast<std::size_t>(source)];
        // No bytes were kept for this image, as when it names an outside file instead of embedding
        // its data.
        if (img.image.empty()) {
            fail(fmt::format("images[{}]", source), "has no embedded picture");
        }
        textures_[i] = Texture::decode(img.image, fmt::format("{}/image{}", name_, source),
                                       fmt::format("{}: images[{}]", file_, source));
    }
}

void GlbReader::readMaterials() {
    for (std::size_t i = 0; i < gl_.materials.size(); ++i) {
        const tinygltf::Material& m = gl_.materials[i];
        const std::string item = fmt::format("materials[{}]", i);
        const std::vector<double>& f = m.pbrMetallicRoughness.baseColorFactor;
        // White leaves colours unchanged when multiplied in, so a material without a factor needs
        // no special case later.
        Color factor = Color::white();
        if (f.size() == 4) {
            factor = Color(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                           static_cast<float>(f[3]));
        }
        if (!std::isfinite(factor.r) || !std::isfinite(factor.g) || !std::isfinite(factor.b) ||
            !std::isfinite(factor.a)) {
            fail(item, "the base colour factor is not finite");
        }
        auto mat = std::make_shared<Material>(name_ + "/" +
                                              (m.name.empty() ? "material" + std::to_string(i) : m.name));
        const bool blended = m.alphaMode == "BLEND";
        // Only the opacity of the base colour goes to the material, and only in BLEND mode. The
        // red, green and blue parts reach the mesh through factors_ instead, so putting them here
        // too would apply them twice.
        mat->setColor(Color(1, 1, 1, blended ? std::clamp(factor.a, 0.0f, 1.0f) : 1.0f));
        const int tex = m.pbrMetallicRoughness.baseColorTexture.index;
        // A negative index means the material has no texture; it then shows plain vertex colours.
        if (tex >= 0) {
            if (static_cast<std::size_t>(tex) >= textures_.size()) {
                fail(item, fmt::format("texture {} does not exist ({} textures)", tex, textures_.size()));
            }
            mat->setMainTexture(textures_[static_cast<std::size_t>(tex)]);
        }
        // Glowing surfaces (lamps, sirens, screens) and unlit materials ignore the light.
        const std::vector<double>& e = m.emissiveFactor;
        // The strength and colour of the glow are not kept: a single channel above 0 is enough to
        // make the whole material unlit.
        const bool emissive = e.size() == 3 && (e[0] > 0 || e[1] > 0 || e[2] > 0);
        mat->setUnlit(emissive || m.extensions.count("KHR_materials_unlit") > 0);
        out_.materials.push_back(mat);
        // Pushed together with the material, so both lists share one index. readMeshes multiplies
        // this into the vertex colours, and the alpha is set to 1 because the material already
        // carries it.
        factors_.push_back(Color(factor.r, factor.g, factor.b, 1));
    }
}

void GlbReader::readNodes() {
    const std::size_t count = gl_.nodes.size();
    // Sized up front and never resized afterwards: a node may name a child that comes later in the
    // list, and the references taken below must stay valid.
    out_.nodes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const tinygltf::Node& n = gl_.nodes[i];
        ModelNode& node = out_.nodes[i];
        const std::string item = fmt::format("nodes[{}]", i);
        node.name = plainNodeName(n.name, static_cast<int>(i));
        if (n.mesh >= 0 && static_cast<std::size_t>(n.mesh) >= gl_.meshes.size()) {
            fail(item, fmt::format("mesh {} does not exist ({} meshes)", n.mesh, gl_.meshes.size()));
        }
        if (n.skin >= 0 && static_cast<std::size_t>(n.skin) >= gl_.skins.size()) {
            fail(item, fmt::format("skin {} does not exist ({} skins)", n.skin, gl_.skins.size()));
        }
        node.mesh = n.mesh;
        // A skin only means something together with a mesh, so without one it is dropped.
        node.skin = n.mesh >= 0 ? n.skin : -1;
        Vector3 t;
        Quaternion r = Quaternion::identity();
        Vector3 s = Vector3::one();
        if (n.matrix.size() == 16) {
            Matrix4x4 m;
            for (std::size_t k = 0; k < 16; ++k) {
                // Copied in file order, which in glTF is column by column.
                m.m[k] = static_cast<float>(n.matrix[k]);
            }
            if (!finite(m)) {
                fail(item, "the matrix is not finite");
            }
            decompose(m, t, r, s);
        } else {
            // A missing part keeps its default from above: no translation, no rotation, scale one.
            if (n.translation.size() == 3) {
                t = Vector3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                            static_cast<float>(n.translation[2]));
            }
            if (n.rotation.size() == 4) {
                r = Quaternion(static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                               static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3]));
            }
            if (n.scale.size() == 3) {
                s = Vector3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                            static_cast<float>(n.scale[2]));
            }
        }
        const float qn = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
        // Adding the parts lets one test cover all six: a NaN or an infinity in any of them makes
        // the sum not finite. A rotation of almost zero length is refused because it is divided by
        // its length below.
        if (!std::isfinite(t.x + t.y + t.z + s.x + s.y + s.z) || !std::isfinite(qn) || qn < 1e-6f) {
            fail(item, "the transform is not finite (or the rotation is zero)");
        }
        node.position = mirror(t);
        node.rotation = mirror(Quaternion(r.x / qn, r.y / qn, r.z / qn, r.w / qn));
        // The scale is not mirrored, because a diagonal matrix is unchanged when x is flipped on
        // both sides.
        node.scale = s;
        for (std::size_t c = 0; c < n.children.size(); ++c) {
            const int child = n.children[c];
            if (child < 0 || static_cast<std::size_t>(child) >= count) {
                fail(item, fmt::format("child {} does not exist ({} nodes)", child, count));
            }
            if (static_cast<std::size_t>(child) == i) {
                fail(item, "is its own child (a cycle in the node tree)");
            }
            ModelNode& cn = out_.nodes[static_cast<std::size_t>(child)];
            // This also catches a child listed twice by the same node, since the first mention has
            // already set its parent.
            if (cn.parent != -1) {
                fail(item, fmt::format("node {} already has the parent {} (a node has one parent)", child,
                                       cn.parent));
            }
            cn.parent = static_cast<int>(i);
            node.children.push_back(child);
        }
    }
    // Following parents from any node must reach a root within `count` steps.
    for (std::size_t i = 0; i < count; ++i) {
        int at = static_cast<int>(i);
        std::size_t steps = 0;
        while (at != -1) {
            at = out_.nodes[static_cast<std::size_t>(at)].parent;
            // A chain without a cycle visits each node at most once, so it ends within count
            // steps. Two nodes that are each other's child never reach -1, and step 3 of 2 reveals
            // them. Without this test the loop would not end.
            if (++steps > count) {
                fail(fmt::format("nodes[{}]", i), "lies on a cycle in the node tree");
            }
        }
    }
    // The roots: the default scene's nodes (or the first scene's), else every node without a parent.
    int sceneIndex = gl_.defaultScene >= 0 ? gl_.defaultScene : (gl_.scenes.empty() ? -1 : 0);
    // Only an index that is too high is left to refuse here; -1 stands for a file without scenes
    // and goes on to the fallback.
    if (sceneIndex >= static_cast<int>(gl_.scenes.size())) {
        fail(fmt::format("scene {} does not exist ({} scenes)", sceneIndex, gl_.scenes.size()));
    }
    if (sceneIndex >= 0) {
        std::set<int> seen;
        for (const int root : gl_.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
            const std::string item = fmt::format("scenes[{}]", sceneIndex);
            if (root < 0 || static_cast<std::size_t>(root) >= count) {
                fail(item, fmt::format("node {} does not exist ({} nodes)", root, count));
            }
            if (out_.nodes[static_cast<std::size_t>(root)].parent != -1) {
                fail(item, fmt::format("node {} is not a root (it has a parent)", root));
            }
            // A root that the scene lists twice is taken once, so its subtree is not added twice.
            if (seen.insert(root).second) {
                out_.roots.push_back(root);
            }
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            if (out_.nodes[i].parent == -1) {
                out_.roots.push_back(static_cast<int>(i));
            }
        }
    }
    // Names unique among siblings, so that paths find one node; then the paths.
    const auto uniqueNames = [&](const std::vector<int>& siblings) {
        std::set<std::string> used;
        for (const int s : siblings) {
            std::string& n = out_.nodes[static_cast<std::size_t>(s)].name;
            const std::string base = n;
            // The second "wheel" becomes "wheel#2" and the third "wheel#3". The loop goes on while
            // a name is taken, so a node that was already called "wheel#2" in the file cannot
            // collide either.
            for (int k = 2; !used.insert(n).second; ++k) {
                n = base + "#" + std::to_string(k);
            }
        }
    };
    uniqueNames(out_.roots);
    // Names have to be final before the walk below, because each path is made from them.
    for (ModelNode& n : out_.nodes) {
        uniqueNames(n.children);
    }
    // A depth-first walk with its own stack instead of recursion, so a deep tree cannot exhaust
    // the call stack. Pushing in reverse makes nodes come off in file order.
    std::vector<int> stack(out_.roots.rbegin(), out_.roots.rend());
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        ModelNode& n = out_.nodes[static_cast<std::size_t>(at)];
        // The parent was popped earlier, so its path is complete: "body" with the child "door"
        // gives "body/door". Nodes the walk never reaches keep an empty path, which readSkins and
        // readClips test for.
        n.path = n.parent == -1 ? n.name : out_.nodes[static_cast<std::size_t>(n.parent)].path + "/" + n.name;
        stack.insert(stack.end(), n.children.rbegin(), n.children.rend());
    }
}

void GlbReader::readSkins() {
    for (std::size_t i = 0; i < gl_.skins.size(); ++i) {
        const tinygltf::Skin& s = gl_.skins[i];
        const std::string item = fmt::format("skins[{}]", i);
        ModelSkin skin;
        skin.name = s.name;
        if (s.joints.empty()) {
            fail(item, "has no joints");
        }
        if (s.joints.size() > Model::MaxJoints) {
            fail(item, fmt::format("too many joints: {} (at most {})", s.joints.size(), Model::MaxJoints));
        }
        for (const int j : s.joints) {
            if (j < 0 || static_cast<std::size_t>(j) >= out_.nodes.size()) {
                fail(item, fmt::format("joint node {} does not exist ({} nodes)", j, out_.nodes.size()));
            }
            // A joint outside the scene has no path, so it is refused.
            if (out_.nodes[static_cast<std::size_t>(j)].path.empty()) {
                fail(item, fmt::format("joint node {} is not in the model's scene", j));
            }
            skin.joints.push_back(j);
        }
        // glTF lets a skin omit these matrices, and identity is what it then means.
        skin.inverseBindMatrices.assign(s.joints.size(), Matrix4x4::identity());
        if (s.inverseBindMatrices >= 0) {
            const std::string ibm = item + ".inverseBindMatrices";
            const std::vector<float> m = floats(s.inverseBindMatrices, {TINYGLTF_TYPE_MAT4}, false, ibm);
            // More matrices than joints are accepted and the extra ones ignored; fewer would leave
            // joints without data. 160 floats hold 10 matrices.
            if (m.size() / 16 < s.joints.size()) {
                fail(ibm, fmt::format("{} matrices for {} joints", m.size() / 16, s.joints.size()));
            }
            for (std::size_t j = 0; j < s.joints.size(); ++j) {
                Matrix4x4 x;
                std::copy_n(m.begin() + static_cast<std::ptrdiff_t>(j * 16), 16, x.m.begin());
                // Vertices and joint nodes are mirrored, so the matrices that lead from one to the
                // other have to be mirrored as well.
                skin.inverseBindMatrices[j] = mirror(x);
            }
        }
        out_.skins.push_back(std::move(skin));
    }
}

void GlbReader::readMeshes() {
    // The first node that draws a mesh with a skin decides which skin the mesh's joint numbers are
    // checked against at the end; -1 means no node draws it with one.
    meshSkin_.assign(gl_.meshes.size(), -1);
    for (const ModelNode& n : out_.nodes) {
        if (n.mesh >= 0 && n.skin >= 0 && meshSkin_[static_cast<std::size_t>(n.mesh)] == -1) {
            meshSkin_[static_cast<std::size_t>(n.mesh)] = n.skin;
        }
    }
    std::set<std::string> names;
    for (std::size_t mi = 0; mi < gl_.meshes.size(); ++mi) {
        const tinygltf::Mesh& gm = gl_.meshes[mi];
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<Color> colors;
        std::vector<SkinWeights> skin;
        std::vector<Submesh> parts;
        bool anyColor = false;
        bool anySkin = false;
        // The primitives of a mesh are joined into one vertex list and one index list, each with
        // its own range of indices. Colours and skin weights get one entry per vertex even where a
        // primitive has none, so the lists stay parallel.
        for (std::size_t pi = 0; pi < gm.primitives.size(); ++pi) {
            const tinygltf::Primitive& p = gm.primitives[pi];
            const std::string item = fmt::format("meshes[{}].primitives[{}]", mi, pi);
            if (p.mode != TINYGLTF_MODE_TRIANGLES) {
                fail(item, fmt::format("mode {} (only triangle lists are drawn)", p.mode));
            }
            const auto attribute = [&](const char* key) {
                auto it = p.attributes.find(key);
                return it == p.attributes.end() ? -1 : it->second;
            };
            const int position = attribute("POSITION");
            if (position < 0) {
                fail(item, "has no POSITION");
            }
            const std::vector<float> pos = floats(position, {TINYGLTF_TYPE_VEC3}, false, item + ".POSITION");
            const std::size_t n = pos.size() / 3;
            const std::size_t base = vertices.size();
            // Tested before anything is appended, so the mesh's vertex numbers stay within the
            // limit.
            if (base + n > Mesh::MaxVertices) {
                fail(item, fmt::format("more than {} vertices in the mesh", Mesh::MaxVertices));
            }
            const auto sameCount = [&](const std::vector<float>& v, std::size_t per, const char* what) {
                // per is the number of floats in an element: 4 positions need 4 * 3 = 12 normal
                // floats.
                if (v.size() != n * per) {
                    fail(item, fmt::format("{} has {} elements for {} positions", what, v.size() / per, n));
                }
            };
            std::vector<float> nor;
            if (const int a = attribute("NORMAL"); a >= 0) {
                nor = floats(a, {TINYGLTF_TYPE_VEC3}, false, item + ".NORMAL");
                sameCount(nor, 3, "NORMAL");
            }
            std::vector<float> uv;
            if (const int a = attribute("TEXCOORD_0"); a >= 0) {
                uv = floats(a, {TINYGLTF_TYPE_VEC2}, true, item + ".TEXCOORD_0");
                sameCount(uv, 2, "TEXCOORD_0");
            }
            std::vector<float> col;
            std::size_t colN = 0;
            if (const int a = attribute("COLOR_0"); a >= 0) {
                // The division below cannot be by zero, because an accessor with no elements is
                // refused when it is read.
                col = floats(a, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, true, item + ".COLOR_0");
                colN = col.size() / n;
                sameCount(col, colN, "COLOR_0");
                anyColor = true;
            }
            std::vector<std::uint32_t> joints;
            std::vector<float> weights;
            if (const int a = attribute("JOINTS_0"); a >= 0) {
                joints = uints(a, TINYGLTF_TYPE_VEC4, item + ".JOINTS_0");
                if (joints.size() != n * 4) {
                    fail(item,
                         fmt::format("JOINTS_0 has {} elements for {} positions", joints.size() / 4, n));
                }
                const int w = attribute("WEIGHTS_0");
                // Joint numbers say nothing without weights, so one without the other is an error;
                // weights alone are ignored.
                if (w < 0) {
                    fail(item, "has JOINTS_0 but no WEIGHTS_0");
                }
                weights = floats(w, {TINYGLTF_TYPE_VEC4}, true, item + ".WEIGHTS_0");
                sameCount(weights, 4, "WEIGHTS_0");
                anySkin = true;
            }
            Color factor = Color::white();
            if (p.material >= 0) {
                if (static_cast<std::size_t>(p.material) >= out_.materials.size()) {
                    fail(item, fmt::format("material {} does not exist ({} materials)", p.material,
                                           out_.materials.size()));
                }
                factor = factors_[static_cast<std::size_t>(p.material)];
            }
            for (std::size_t v = 0; v < n; ++v) {
                MeshVertex mv;
                mv.position = mirror(Vector3(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]));
                if (!nor.empty()) {
                    // Imported normals are brought to unit length, since the file's values are
                    // only checked for being finite.
                    mv.normal = mirror(Vector3(nor[v * 3], nor[v * 3 + 1], nor[v * 3 + 2])).normalized();
                }
                if (!uv.empty()) {
                    mv.uv = Vector2(uv[v * 2], uv[v * 2 + 1]);
                }
                vertices.push_back(mv);
                Color c = factor;
                if (colN >= 3) {
                    // Vertex colour and material factor are multiplied while both are linear, as
                    // glTF defines them, and gamma() is applied to the product. Converting each
                    // first would give another colour. A vertex alpha is not used.
                    c = Color(col[v * colN] * factor.r, col[v * colN + 1] * factor.g,
                              col[v * colN + 2] * factor.b, 1);
                }
                colors.push_back(c.gamma());
                SkinWeights sw;
                if (!joints.empty()) {
                    float sum = 0;
                    for (std::size_t k = 0; k < 4; ++k) {
                        // Negative weights count as zero.
                        sw.weights[k] = std::max(weights[v * 4 + k], 0.0f);
                        sum += sw.weights[k];
                        // A joint number matters only where its weight is above zero; an unused
                        // slot may hold anything and is stored as joint 0. Used numbers must fit
                        // the 16-bit field.
                        if (sw.weights[k] > 0 && joints[v * 4 + k] > 0xffff) {
                            fail(item, fmt::format("vertex {} names joint {}", v, joints[v * 4 + k]));
                        }
                        sw.joints[k] = static_cast<std::uint16_t>(sw.weights[k] > 0 ? joints[v * 4 + k] : 0);
                    }
                    if (sum <= 1e-6f) {
                        fail(item, fmt::format("vertex {} has no joint weight", v));
                    }
                    // Scales the weights to a sum of 1, as 0.5 and 0.25 become 0.667 and 0.333.
                    // The test above keeps this from dividing by almost zero.
                    for (float& w : sw.weights) {
                        w /= sum;
                    }
                }
                // Also pushed for a primitive without joints, to keep one entry per vertex.
                skin.push_back(sw);
            }
            const std::size_t first = indices.size();
            if (p.indices >= 0) {
                const std::vector<std::uint32_t> idx =
                    uints(p.indices, TINYGLTF_TYPE_SCALAR, item + ".indices");
                if (idx.size() % 3 != 0) {
                    fail(item, fmt::format("{} indices, not a multiple of 3", idx.size()));
                }
                for (std::size_t k = 0; k < idx.size(); ++k) {
                    // Checked against this primitive's own vertices before base is added;
                    // afterwards a bad index could land on another primitive's vertices.
                    if (idx[k] >= n) {
                        fail(item,
                             fmt::format("index {} (at {}) is out of range: the primitive has {} vertices",
                                         idx[k], k, n));
                    }
                }
                // The mirror turns the winding around.
                for (std::size_t k = 0; k < idx.size(); k += 3) {
                    // The last two corners change places: with base 10, the triangle 0, 1, 2 is
                    // stored as 10, 12, 11.
                    indices.insert(indices.end(), {static_cast<std::uint32_t>(base + idx[k]),
                                                   static_cast<std::uint32_t>(base + idx[k + 2]),
                                                   static_cast<std::uint32_t>(base + idx[k + 1])});
                }
            } else {
                if (n % 3 != 0) {
                    fail(item, fmt::format("{} vertices without indices, not a multiple of 3", n));
                }
                // Without an index list, each three vertices in a row form a triangle, with the
                // same swap of the last two.
                for (std::size_t k = 0; k < n; k += 3) {
                    indices.insert(indices.end(), {static_cast<std::uint32_t>(base + k),
                                                   static_cast<std::uint32_t>(base + k + 2),
                                                   static_cast<std::uint32_t>(base + k + 1)});
                }
            }
            if (indices.size() > Mesh::MaxIndices) {
                fail(item, fmt::format("more than {} indices in the mesh", Mesh::MaxIndices));
            }
            if (nor.empty()) {
                // Faceted normals, as the style is flat-shaded.
                for (std::size_t k = first; k < indices.size(); k += 3) {
                    MeshVertex& a = vertices[indices[k]];
                    MeshVertex& b = vertices[indices[k + 1]];
                    MeshVertex& c = vertices[indices[k + 2]];
                    // Uses mirrored positions and the swapped order, so the normal agrees with the
                    // stored winding. Its length is twice the triangle's area, so at a vertex
                    // shared by several triangles the larger ones weigh more.
                    const Vector3 fn = Vector3::cross(b.position - a.position, c.position - a.position);
                    a.normal += fn;
                    b.normal += fn;
                    c.normal += fn;
                }
                for (std::size_t v = base; v < vertices.size(); ++v) {
                    Vector3& nv = vertices[v].normal;
                    // A sum of zero length has no direction, for example after faces that cancel
                    // out; up stands in for it.
                    nv = nv.magnitude() > 0 ? nv.normalized() : Vector3::up();
                }
            }
            std::shared_ptr<const Material> mat =
                p.material >= 0 ? out_.materials[static_cast<std::size_t>(p.material)] : nullptr;
            const auto count = static_cast<std::uint32_t>(indices.size() - first);
            // Neighbouring primitives with the same material become one part, which saves a draw.
            // It works because their indices follow each other: 30 and 12 indices become one part
            // of 42.
            if (!parts.empty() && parts.back().material == mat) {
                parts.back().indexCount += count;
            } else {
                parts.push_back({static_cast<std::uint32_t>(first), count, mat});
            }
        }
        // If no primitive brought colours and the factors are white too, the list would change
        // nothing and is left out. The limit is a little under 1 to allow for rounding in gamma().
        if (!anyColor) {
            bool allWhite = true;
            for (const Color& c : colors) {
                allWhite = allWhite && c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f;
            }
            if (allWhite) {
                colors.clear();
            }
        }
        if (!anySkin) {
            skin.clear();
        }
        const int skinIndex = meshSkin_[mi];
        // Done once for the whole mesh, when the skin is known. readSkins has already run, so its
        // joint count can be compared with the joints that carry weight.
        if (anySkin && skinIndex >= 0) {
            const std::size_t jointCount = out_.skins[static_cast<std::size_t>(skinIndex)].joints.size();
            for (std::size_t v = 0; v < skin.size(); ++v) {
                for (std::size_t k = 0; k < 4; ++k) {
                    if (skin[v].weights[k] > 0 && skin[v].joints[k] >= jointCount) {
                        fail(fmt::format("meshes[{}]", mi),
                             fmt::format("vertex {} names joint {} but skin {} has {} joints", v,
                                         skin[v].joints[k], skinIndex, jointCount));
                    }
                }
            }
        }
        // A single part without a material says nothing that the mesh as a whole does not, so the
        // list is left empty.
        if (parts.size() == 1 && !parts.front().material) {
            parts.clear();
        }
        std::string meshName = gm.name.empty() ? "mesh" + std::to_string(mi) : gm.name;
        std::replace(meshName.begin(), meshName.end(), '/', '_');
        for (int k = 2; !names.insert(meshName).second; ++k) {
            meshName = (gm.name.empty() ? "mesh" + std::to_string(mi) : gm.name) + "#" + std::to_string(k);
        }
        out_.meshes.push_back(std::make_shared<Mesh>(name_ + "/" + meshName, std::move(vertices),
                                                     std::move(indices), std::move(colors), std::move(skin),
                                                     std::move(parts)));
    }
}

void GlbReader::readClips() {
    std::set<std::string> names;
    for (std::size_t ai = 0; ai < gl_.animations.size(); ++ai) {
        const tinygltf::Animation& ga = gl_.animations[ai];
        const std::string item = fmt::format("animations[{}]", ai);
        // Keyed by node, because glTF animates position, rotation and scale through separate
        // channels while the engine wants one track per node. The map also gives the tracks a
        // fixed order by node index.
        std::map<int, ClipTrack> tracks;
        float last = 0;
        for (std::size_t ci = 0; ci < ga.channels.size(); ++ci) {
            const tinygltf::AnimationChannel& ch = ga.channels[ci];
            const std::string citem = fmt::format("{}.channels[{}]", item, ci);
            if (ch.target_path == "weights") {
                continue; // morph targets are not drawn
            }
            if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= out_.nodes.size()) {
                fail(citem,
                     fmt::format("node {} does not exist ({} nodes)", ch.target_node, out_.nodes.size()));
            }
            // Tracks find their node by path, so a node outside the scene cannot be animated.
            if (out_.nodes[static_cast<std::size_t>(ch.target_node)].path.empty()) {
                fail(citem, fmt::format("node {} is not in the model's scene", ch.target_node));
            }
            if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= ga.samplers.size()) {
                fail(citem,
                     fmt::format("sampler {} does not exist ({} samplers)", ch.sampler, ga.samplers.size()));
            }
            const tinygltf::AnimationSampler& s = ga.samplers[static_cast<std::size_t>(ch.sampler)];
            const std::string sitem = fmt::format("{}.samplers[{}]", item, ch.sampler);
            const bool step = s.interpolation == "STEP";
            const bool cubic = s.interpolation == "CUBICSPLINE";
            // An empty interpolation is taken as LINEAR, glTF's default.
            if (!step && !cubic && s.interpolation != "LINEAR" && !s.interpolation.empty()) {
                fail(sitem, "unknown interpolation \"" + s.interpolation + "\"");
            }
            const std::vector<float> times = floats(s.input, {TINYGLTF_TYPE_SCALAR}, false, sitem + ".input");
            if (times.size() > Model::MaxKeys) {
                fail(sitem, fmt::format("{} keys (at most {})", times.size(), Model::MaxKeys));
            }
            for (std::size_t k = 0; k < times.size(); ++k) {
                // Times must rise strictly; two keys at the same time would leave a span of zero
                // length between them. NaN has already been refused by floats.
                if (times[k] < 0 || times[k] > AnimationClip::MaxLength ||
                    (k > 0 && times[k] <= times[k - 1])) {
                    fail(sitem + ".input",
                         fmt::format("key {} at {} s: times must rise from 0 to at most {} s", k, times[k],
                                     AnimationClip::MaxLength));
                }
            }
            // The clip lasts as long as its longest channel. There is at least one key, because
            // empty accessors are refused.
            last = std::max(last, times.back());
            const bool rotation = ch.target_path == "rotation";
            if (!rotation && ch.target_path != "translation" && ch.target_path != "scale") {
                fail(citem, "unknown target path \"" + ch.target_path + "\"");
            }
            // Only rotations may be stored as normalized integers; positions and scales must be
            // floats.
            const std::vector<float> values = floats(
                s.output, {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3}, rotation, sitem + ".output");
            const std::size_t per = rotation ? 4 : 3;
            const std::size_t perKey = cubic ? 3 : 1; // cubic keys hold in-tangent, value, out-tangent
            // Five cubic rotation keys need 5 * 4 * 3 = 60 floats.
            if (values.size() != times.size() * per * perKey) {
                fail(sitem, fmt::format("{} output values for {} keys", values.size() / per, times.size()));
            }
            ClipTrack& track = tracks[ch.target_node];
            track.path = out_.nodes[static_cast<std::size_t>(ch.target_node)].path;
            for (std::size_t k = 0; k < times.size(); ++k) {
                // Skips the in-tangent of a cubic key. For key 2 of a cubic position track this is
                // (2 * 3 + 1) * 3 = 21. Both tangents are dropped and only the value is kept.
                const float* v = &values[(k * perKey + (cubic ? 1 : 0)) * per];
                if (rotation) {
                    Quaternion q(v[0], v[1], v[2], v[3]);
                    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                    // Refused because the next step divides by the length; the stored rotation is
                    // always of unit length.
                    if (len < 1e-6f) {
                        fail(sitem + ".output", fmt::format("key {} is a zero rotation", k));
                    }
                    track.rotation.push_back(
                        {times[k], mirror(Quaternion(q.x / len, q.y / len, q.z / len, q.w / len))});
                } else if (ch.target_path == "translation") {
                    track.position.push_back({times[k], mirror(Vector3(v[0], v[1], v[2]))});
                } else {
                    // Scale is kept unmirrored, as in readNodes.
                    track.scale.push_back({times[k], Vector3(v[0], v[1], v[2])});
                }
            }
            (rotation                          ? track.rotationStep
             : ch.target_path == "translation" ? track.positionStep
                                               : track.scaleStep) = step;
        }
        std::string clipName = ga.name.empty() ? "clip" + std::to_string(ai) : ga.name;
        std::replace(clipName.begin(), clipName.end(), '/', '_');
        const std::string base = clipName;
        // Works like the node names: a second "run" becomes "run#2".
        for (int k = 2; !names.insert(clipName).second; ++k) {
            clipName = base + "#" + std::to_string(k);
        }
        std::vector<ClipTrack> list;
        for (auto& [node, track] : tracks) {
            list.push_back(std::move(track));
        }
        // Looked up by the final name, after slashes were replaced and a number was added, so the
        // option for a repeated clip must be given as "run#2". A clip that is not listed does not
        // loop.
        auto loop = options_.loop.find(clipName);
        // A one-key clip is a pose: give it a frame's length.
        const float length = std::max(last, 1.0f / 24.0f);
        out_.clips.push_back(std::make_shared<AnimationClip>(
            name_ + "/" + clipName, length, loop != options_.loop.end() && loop->second, std::move(list)));
    }
}

// The order matters: parse checks the views that the accessor reads rely on, materials need the
// textures, skins and clips need the node paths, and meshes need the factors, the nodes' skins and
// the joint counts. The result is moved out, so a reader serves for one call.
Model::Parts GlbReader::read() {
    checkContainer();
    parse();
    readTextures();
    readMaterials();
    readNodes();
    readSkins();
    readMeshes();
    readClips();
    return std::move(out_);
}

} // namespace engine
