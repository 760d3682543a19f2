#pragma once
// Typed reads of a glTF file's accessors, each checked against its buffer view and buffer before a
// byte is read; a bad one throws LoadError naming the file, the item and the accessor. Used by the
// model loader (GlbReader); nothing else includes it.

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

class GlbAccessors {
public:
    // `gl` must outlive this; `file` names it in errors.
    GlbAccessors(const tinygltf::Model& gl, std::string file) : gl_(gl), file_(std::move(file)) {}

    // An accessor's elements as floats (`components` per element; normalized integers become 0..1 or
    // -1..1, as glTF says). `types` lists the allowed element types (TINYGLTF_TYPE_*).
    std::vector<float> floats(int accessor, std::initializer_list<int> types, bool allowIntegers,
                              const std::string& item) const;
    // Unsigned integer elements (indices, joints).
    std::vector<std::uint32_t> uints(int accessor, int type, const std::string& item) const;

    // Components per element of a TINYGLTF_TYPE_* (0 when unknown).
    static int componentsOf(int type);
    // Bytes per component of a TINYGLTF_COMPONENT_TYPE_* (0 when unknown).
    static std::size_t componentBytes(int componentType);

private:
    [[noreturn]] void fail(const std::string& item, const std::string& problem) const;
    // The accessor, checked against its buffer view and buffer; returns its first byte (null when
    // the accessor has no buffer view, which glTF reads as zeros) and sets the stride.
    const std::uint8_t* accessorBytes(int index, const std::string& item, std::size_t& stride,
                                      std::size_t& elementBytes) const;
    const tinygltf::Accessor& accessor(int index, const std::string& item) const;

    const tinygltf::Model& gl_;
    std::string file_;
};

} // namespace engine
