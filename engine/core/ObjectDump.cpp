/*
 * Reads a live object through the reflected fields of its components and gives either nested JSON
 * or flat text. The text form takes its header values from the JSON form, called without children,
 * but walks the components itself, because it also lists fields named like a header key and adds
 * their declared limits.
 */
#include "engine/core/ObjectDump.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace engine {

Json dumpObject(const GameObject& go, bool children) {
    WriteContext ctx;
    const Transform& t = go.transform();
    Json out = {{"name", go.name()},
                {"tag", go.tag()},
                {"layer", go.layer()},
                {"active", go.activeSelf()},
                {"position", FieldCodec<Vector3>::write(t.localPosition(), ctx)},
                {"rotation", FieldCodec<Quaternion>::write(t.localRotation(), ctx)},
                {"scale", FieldCodec<Vector3>::write(t.localScale(), ctx)}};
    Json components = Json::array();
    for (const Component* c : go.components()) {
        // The transform is in the component list too, but its values already stand in the header
        // as position, rotation and scale.
        if (c == &t) {
            continue;
        }
        Json entry = {{"type", c->type().name()}, {"enabled", c->enabled()}};
        for (const auto& field : c->type().fields()) {
            // A field named like a header key cannot stand in a component's entry (the loader reads
            // the key as the header); "set" overrides reach it.
            if (field->name() != "type" && field->name() != "enabled") {
                entry[field->name()] = field->write(*c, ctx);
            }
        }
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    // An object without children gets no "children" key, not an empty array.
    if (children && t.childCount() > 0) {
        Json list = Json::array();
        for (const Transform* child : t.children()) {
            list.push_back(dumpObject(child->gameObject(), true));
        }
        out["children"] = std::move(list);
    }
    return out;
}

std::string dumpObjectText(const GameObject& go) {
    const Json dump = dumpObject(go, false);
    std::string out;
    // The list fixes the order of the lines. Each key must be one that dumpObject writes, since
    // the dump is const and cannot gain a missing entry.
    for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale"}) {
        out += std::string(key) + ": " + dump[key].dump() + "\n";
    }
    WriteContext ctx;
    for (const Component* c : go.components()) {
        if (c == &go.transform()) {
            continue;
        }
        out += "\n" + c->type().name() + (c->enabled() ? "" : " (disabled)") + "\n";
        for (const auto& field : c->type().fields()) {
            out += "  " + field->name() + ": " + field->write(*c, ctx).dump();
            // Fields without limits give empty text and so get no trailing spaces.
            if (const std::string limits = field->limits().text(); !limits.empty()) {
                out += "  " + limits;
            }
            out += "\n";
        }
    }
    return out;
}

} // namespace engine
