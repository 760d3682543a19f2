/*
 * Turns a material's JSON document into a shared, read-only Material. load reads the file, then
 * fromJson applies the material named by copyFrom and after it the document's own keys. Other
 * materials and textures are reached only through the two lookup callbacks, and a lookup that
 * finds nothing ends the load with an error.
 */
#include "engine/render/Material.h"

#include "engine/core/FieldCodec.h"
#include "engine/data/DataReader.h"

#include <fmt/format.h>


namespace engine {

// A property added to the class has to be added here too, or copyFrom will silently drop it.
void Material::copyPropertiesFrom(const Material& other) {
    color_ = other.color_;
    mainTexture_ = other.mainTexture_;
    offset_ = other.offset_;
    scale_ = other.scale_;
    unlit_ = other.unlit_;
}

std::shared_ptr<const Material> Material::fromJson(const Json& doc, const std::string& name,
                                                   const std::string& file, const FindTexture& textures,
                                                   const FindMaterial& materials) {
    if (!doc.is_object()) {
        throw LoadError(file + ": expected an object");
    }
    auto m = std::make_shared<Material>(name);
    ReadContext ctx;
    ctx.file = file;
    // Applied ahead of the loop so the document's own keys win wherever copyFrom stands among
    // them.
    if (auto it = doc.find("copyFrom"); it != doc.end()) {
        ReadContext::FieldScope scope(ctx, "copyFrom");
        std::string other;
        FieldCodec<std::string>::read(other, *it, ctx);
        // Refused before the lookup, so materials is not asked for the material still being built.
        if (other == name) {
            ctx.fail("a material cannot copy itself");
        }
        AssetRef<Material> from = materials(other);
        if (!from) {
            ctx.fail("no material named \"" + other + "\"");
        }
        m->copyPropertiesFrom(*from);
    }
    for (const auto& [key, value] : doc.items()) {
        ReadContext::FieldScope scope(ctx, key);
        if (key == "copyFrom") {
            continue;
        }
        if (key == "color") {
            FieldCodec<Color>::read(m->color_, value, ctx);
        } else if (key == "texture") {
            // An explicit null removes a texture inherited through copyFrom; leaving the key out
            // keeps it.
            if (value.is_null()) {
                m->mainTexture_.reset();
                continue;
            }
            std::string tex;
            FieldCodec<std::string>::read(tex, value, ctx);
            m->mainTexture_ = textures(tex);
            if (!m->mainTexture_) {
                ctx.fail("no texture named \"" + tex + "\"");
            }
        } else if (key == "textureOffset") {
            FieldCodec<Vector2>::read(m->offset_, value, ctx);
        } else if (key == "textureScale") {
            FieldCodec<Vector2>::read(m->scale_, value, ctx);
        } else if (key == "unlit") {
            FieldCodec<bool>::read(m->unlit_, value, ctx);
        } else {
            ctx.fail("unknown key");
        }
    }
    return m;
}

std::shared_ptr<const Material> Material::load(const std::filesystem::path& dir, const std::string& name,
                                               const FindTexture& textures, const FindMaterial& materials) {
    std::string file;
    const std::optional<Json> doc = DataReader::readNamedFile(dir, name, "material", file);
    // A missing file gives null while a faulty document throws, so callers can tell the two apart.
    if (!doc) {
        return nullptr;
    }
    return fromJson(*doc, name, file, textures, materials);
}

std::shared_ptr<const Material> Material::defaultMaterial() {
    return std::make_shared<Material>("Default");
}

} // namespace engine
