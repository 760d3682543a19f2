/*
 * Counts enter and exit events to know how many colliders are inside, and recolours the mesh from
 * that count at start and after each event.
 */
#include "app/demo/SandboxTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace app {

void SandboxTrigger::start() {
    show();
}

void SandboxTrigger::onTriggerEnter(engine::Collider& other) {
    ++inside_;
    ++enters_;
    engine::Log::info("sandbox: \"{}\" entered \"{}\"", other.gameObject().path(), gameObject().path());
    show();
}

void SandboxTrigger::onTriggerExit(engine::Collider& other) {
    // Held at zero: from -1, the next enter would give 0 and show the zone as empty.
    inside_ = inside_ > 0 ? inside_ - 1 : 0;
    ++exits_;
    engine::Log::info("sandbox: \"{}\" left \"{}\"", other.gameObject().path(), gameObject().path());
    show();
}

void SandboxTrigger::show() {
    if (auto* r = getComponent<engine::MeshRenderer>()) {
        r->setColor(inside_ > 0 ? occupiedColor : emptyColor);
    }
}

} // namespace app
