/*
 * Turns each shown minimap into a plain view description holding camera placement, screen
 * rectangle and markers, built afresh on every call.
 */
#include "app/RenderMinimaps.h"

#include "engine/core/Transform.h"
#include "engine/vehicles/MapMarker.h"
#include "engine/vehicles/Minimap.h"

namespace app {

std::vector<engine::MinimapView> collectMinimaps() {
    std::vector<engine::MinimapView> out;
    for (engine::Minimap* m : engine::Minimap::shownMinimaps()) {
        engine::MinimapView v;
        // The minimap keeps its own transform above the view's centre, looking down with map-up as its up.
        v.position = m->transform().position();
        v.rotation = m->transform().rotation();
        v.orthographicSize = m->orthographicSize();
        // The far plane grows with the height: a minimap at height 200 gets 1200.
        v.farClip = m->height() + 1000;
        v.screenRect = m->screenRect();
        v.backgroundColor = m->backgroundColor();
        // Less than a pixel either way shows nothing, so the view is dropped before its markers
        // are gathered.
        if (v.screenRect.width < 1 || v.screenRect.height < 1) {
            continue;
        }
        for (const engine::MinimapMarkerPlacement& p : m->visibleMarkers()) {
            v.markers.push_back({p.screen, p.sizePixels, p.color, p.rotationDegrees, p.icon});
        }
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace app
