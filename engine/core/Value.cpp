/*
 * Turns a call argument, or just its kind, into words for messages. The kind names also become
 * MethodInfo::paramType when an operation with a parameter is described.
 */
#include "engine/core/Value.h"

#include <fmt/format.h>

namespace engine {

std::string_view toString(ParamKind kind) {
    switch (kind) {
    case ParamKind::None:
        return "nothing";
    case ParamKind::Int:
        return "int";
    case ParamKind::Float:
        return "float";
    case ParamKind::Bool:
        return "bool";
    case ParamKind::String:
        return "string";
    case ParamKind::Object:
        return "object";
    }
    // Reached only by a value outside the enum, as the switch covers each ParamKind.
    return "?";
}

std::string Value::describe() const {
    switch (kind()) {
    case ParamKind::None:
        return "nothing";
    case ParamKind::Int:
        return fmt::format("{}", asInt());
    case ParamKind::Float:
        return fmt::format("{}", asFloat());
    case ParamKind::Bool:
        return asBool() ? "true" : "false";
    case ParamKind::String:
        // The quotes keep a string holding true apart from the bool, which prints bare.
        return fmt::format("\"{}\"", asString());
    case ParamKind::Object:
        return asObject() ? fmt::format("object \"{}\"", asObject()->name()) : "null";
    }
    return "?";
}

} // namespace engine
