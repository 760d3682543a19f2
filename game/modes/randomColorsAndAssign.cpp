/*
 * Works on the direct children of this object, each taken as one car. awake() pairs them with
 * paths by child order, and start() builds the coloured materials and then shares them out. The
 * two passes use separate settings, so routes can be switched off while colours still apply. Child
 * order in the scene decides which car gets which route.
 */
#include "game/modes/randomColorsAndAssign.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicles/PathMover.h"
#include "engine/vehicles/WaypointPath.h"

#include <memory>

namespace game {
namespace {

void assign(engine::Transform* car, engine::WaypointPath* path, int start) {
    engine::PathMover* mover = car ? car->gameObject().getComponent<engine::PathMover>() : nullptr;
    // A child without a PathMover, or a path object without a WaypointPath, is passed over and
    // keeps what it had.
    if (mover && path) {
        mover->setPath(path);
        mover->setStartPoint(start);
    }
}

} // namespace

void randomColorsAndAssign::awake() {
    if (!assignPATH || !waypointsParent) {
        return;
    }
    // With 12 cars, 6 paths and threshHH 6, path 2 goes to car 2 at startingPointAsd and to car 8
    // at startingPointAsd2. With more than 6 paths the two groups overlap and the later turn wins:
    // car 6 first gets path 0, then path 6.
    for (int i = 0; i < waypointsParent->childCount(); ++i) {
        auto* path = waypointsParent->child(i)->gameObject().getComponent<engine::WaypointPath>();
        if (i < transform().childCount()) {
            assign(transform().child(i), path, startingPointAsd);
        }
        if (i + threshHH >= 0 && i + threshHH < transform().childCount()) {
            assign(transform().child(i + threshHH), path, startingPointAsd2);
        }
    }
}

void randomColorsAndAssign::start() {
    // A positive arraySize also guarantees that the random pick below has at least one material to
    // choose from.
    if (!matToSearch || arraySize <= 0) {
        return;
    }
    if (static_cast<size_t>(arraySize) > arrayColors.size()) {
        engine::Log::warning("randomColorsAndAssign on '{}': arraySize {} but {} colours; the rest keep '{}'",
                             gameObject().name(), arraySize, arrayColors.size(), matToSearch->name());
    }
    colorMats.clear();
    for (int k = 0; k < arraySize; ++k) {
        // Each colour gets its own material, so matToSearch itself is never recoloured. Entries
        // beyond arrayColors are still added, because the pick below indexes up to arraySize.
        auto m = std::make_shared<engine::Material>(matToSearch->name() + " " + std::to_string(k));
        m->copyPropertiesFrom(*matToSearch);
        if (static_cast<size_t>(k) < arrayColors.size()) {
            m->setColor(arrayColors[static_cast<size_t>(k)]);
        }
        colorMats.push_back(std::move(m));
    }
    for (int c = 0; c < transform().childCount(); ++c) {
        engine::Transform* car = transform().child(c);
        // With new1 set, children that have no PathMover are left unpainted.
        if (new1 && !car->gameObject().getComponent<engine::PathMover>()) {
            continue;
        }
        // Must come before child(0) is used below.
        if (car->childCount() == 0) {
            continue;
        }
        // Picked once per car, outside the renderer loop, so all the named parts of one car match.
        // Cars with the same pick share one material.
        const auto& pick = colorMats[static_cast<size_t>(engine::Random::range(0, arraySize))];
        for (auto* r : car->child(0)->gameObject().getComponentsInChildren<engine::MeshRenderer>(true)) {
            for (const std::string& name : rNames) {
                if (r->gameObject().name() == name) {
                    r->setSharedMaterial(pick);
                }
            }
        }
    }
}

} // namespace game
