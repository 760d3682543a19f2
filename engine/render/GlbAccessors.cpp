/*
 * Turns glTF accessors into vectors of floats or 32-bit unsigned integers, packed element after
 * element. Both readers check the types they were asked for, let accessorBytes check the layout
 * and hand back the first byte and the stride, then copy one component at a time. A null pointer
 * from it stands for an accessor without a buffer view, which reads as zeros. Buffer indices and
 * the views' own ranges are not tested here, so GlbReader::parse must have checked them before the
 * first read.
 */
#include "engine/render/GlbAccessors.h"

#include "engine/core/Asset.h"
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Types without a case here, such as signed 32-bit integers and doubles, give 0, which
// accessorBytes takes as unsupported.
std::size_t GlbAccessors::componentBytes(int componentType) {
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// Throws and never returns, which is why the checks that call it need no else branch.
void GlbAccessors::fail(const std::string& item, const std::string& problem) const {
    throw LoadError(fmt::format("{}: {}: {}", file_, item, problem));
}

const tinygltf::Accessor& GlbAccessors::accessor(int index, const std::string& item) const {
    if (index < 0 || static_cast<std::size_t>(index) >= gl_.accessors.size()) {
        fail(item, fmt::format("accessor {} does not exist ({} accessors)", index, gl_.accessors.size()));
    }
    return gl_.accessors[static_cast<std::size_t>(index)];
}

int GlbAccessors::componentsOf(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    // The one matrix type that is read; 2x2 and 3x3 matrices end in the default and are refused by
    // accessorBytes.
    case TINYGLTF_TYPE_MAT4:
        return 16;
    default:
        return 0;
    }
}

const std::uint8_t* GlbAccessors::accessorBytes(int index, const std::string& item, std::size_t& stride,
                                                std::size_t& elementBytes) const {
    const tinygltf::Accessor& a = accessor(index, item);
    const std::string where = fmt::format("{}: accessor {}", item, index);
    if (a.sparse.isSparse) {
        fail(where, "sparse accessors are not supported");
    }
    const std::size_t cb = componentBytes(a.componentType);
    const int n = componentsOf(a.type);
    if (cb == 0 || n == 0) {
        fail(where, fmt::format("unsupported component type {} or element type {}", a.componentType, a.type));
    }
    // Callers count on at least one element: GlbReader divides by the vertex count and takes the
    // last key time of a clip. The upper limit also bounds the vectors the readers allocate.
    if (a.count == 0 || a.count > Mesh::MaxIndices) {
        fail(where, fmt::format("{} elements (1..{})", a.count, Mesh::MaxIndices));
    }
    elementBytes = cb * static_cast<std::size_t>(n);
    // Elements are tightly packed unless the view gives a stride of its own; a byteStride of 0
    // means it gives none.
    stride = elementBytes;
    // Returns before any view is touched. The element size and count are already checked, so the
    // caller can fill its zeros.
    if (a.bufferView < 0) {
        return nullptr;
    }
    if (static_cast<std::size_t>(a.bufferView) >= gl_.bufferViews.size()) {
        fail(where,
             fmt::format("buffer view {} does not exist ({} views)", a.bufferView, gl_.bufferViews.size()));
    }
    const tinygltf::BufferView& v = gl_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.byteStride != 0) {
        stride = v.byteStride;
    }
    // A shorter stride would make neighbouring elements overlap.
    if (stride < elementBytes) {
        fail(where, fmt::format("stride {} is shorter than an element ({} bytes)", stride, elementBytes));
    }
    // The last element needs only its own bytes, not a full stride. Three float VEC3 at offset 4
    // with stride 16 need 4 + 16 * 2 + 12 = 48 bytes.
    const std::uint64_t needed =
        std::uint64_t(a.byteOffset) + std::uint64_t(stride) * (a.count - 1) + elementBytes;
    if (needed > v.byteLength) {
        fail(where, fmt::format("reads past its buffer view ({} bytes needed, the view has {})", needed,
                                v.byteLength));
    }
    // Indexing the buffer and adding the view's offset rely on GlbReader::parse having checked
    // both against the buffer's real size.
    return gl_.buffers[static_cast<std::size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
}

std::vector<float> GlbAccessors::floats(int index, std::initializer_list<int> types, bool allowIntegers,
                                        const std::string& item) const {
    const tinygltf::Accessor& a = accessor(index, item);
    if (std::find(types.begin(), types.end(), a.type) == types.end()) {
        fail(item, fmt::format("accessor {} has the wrong element type {}", index, a.type));
    }
    // Integers pass only if the caller allows them and the accessor is marked normalized. Unsigned
    // 32-bit ones are refused even then, as the switch below has no conversion for them.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT &&
        (!allowIntegers || !a.normalized || a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
        fail(item, fmt::format("accessor {} must hold floats{}", index,
                               allowIntegers ? " or normalized integers" : ""));
    }
    std::size_t stride = 0;
    std::size_t elementBytes = 0;
    const std::uint8_t* p = accessorBytes(index, item, stride, elementBytes);
    const int n = componentsOf(a.type);
    std::vector<float> out(a.count * static_cast<std::size_t>(n), 0.0f);
    if (!p) {
        return out;
    }
    for (std::size_t e = 0; e < a.count; ++e) {
        const std::uint8_t* el = p + e * stride;
        for (int c = 0; c < n; ++c) {
            float f = 0;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                // The bytes may lie at an address that is not aligned for a float, so they are
                // copied instead of read through a cast pointer.
                std::memcpy(&f, el + c * 4, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                f = static_cast<float>(el[c]) / 255.0f;
                break;
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                // Signed types have one more negative step than positive ones: -128 / 127 is about
                // -1.008, so it is clamped to -1.
                f = std::max(static_cast<float>(static_cast<std::int8_t>(el[c])) / 127.0f, -1.0f);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t u = 0;
                std::memcpy(&u, el + c * 2, 2);
                f = static_cast<float>(u) / 65535.0f;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t s = 0;
                std::memcpy(&s, el + c * 2, 2);
                f = std::max(static_cast<float>(s) / 32767.0f, -1.0f);
                break;
            }
            default:
                break;
            }
            // Stops NaN and infinity here, so callers can compare and sum the values without
            // testing them again.
            if (!std::isfinite(f)) {
                fail(item, fmt::format("accessor {} element {} is not a finite number", index, e));
            }
            // The output drops the stride: component 1 of element 2 of a VEC3 lands at 2 * 3 + 1 =
            // 7.
            out[e * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)] = f;
        }
    }
    return out;
}

std::vector<std::uint32_t> GlbAccessors::uints(int index, int type, const std::string& item) const {
    const tinygltf::Accessor& a = accessor(index, item);
    if (a.type != type) {
        fail(item, fmt::format("accessor {} has the wrong element type {}", index, a.type));
    }
    // Signed integers are refused instead of converted, since a negative index would turn into a
    // huge unsigned one.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        fail(item, fmt::format("accessor {} must hold unsigned integers", index));
    }
    std::size_t stride = 0;
    std::size_t elementBytes = 0;
    const std::uint8_t* p = accessorBytes(index, item, stride, elementBytes);
    const int n = componentsOf(a.type);
    std::vector<std::uint32_t> out(a.count * static_cast<std::size_t>(n), 0);
    if (!p) {
        return out;
    }
    const std::size_t cb = componentBytes(a.componentType);
    for (std::size_t e = 0; e < a.count; ++e) {
        for (int c = 0; c < n; ++c) {
            // Components lie side by side inside an element, while the stride separates elements:
            // with stride 8 and 2-byte components, component 3 of element 1 starts at byte 8 + 6 =
            // 14.
            const std::uint8_t* at = p + e * stride + static_cast<std::size_t>(c) * cb;
            std::uint32_t v = 0;
            if (cb == 1) {
                v = *at;
            } else if (cb == 2) {
                std::uint16_t u = 0;
                std::memcpy(&u, at, 2);
                v = u;
            } else {
                std::memcpy(&v, at, 4);
            }
            out[e * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)] = v;
        }
    }
    return out;
}

} // namespace engine
