/*
 * Walks the shown minimaps and copies each one's pose, projection, screen rectangle and visible
 * markers into a plain view record for drawing.
 */
#include "engine/modules/RenderMinimaps.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicles/MapMarker.h"
#include "engine/vehicles/Minimap.h"

namespace engine {

std::vector<MinimapView> collectMinimaps() {
    std::vector<MinimapView> out;
    for (Minimap* m : Minimap::shownMinimaps()) {
        MinimapView v;
        // The minimap keeps its own transform above the view's centre, looking down with map-up as its up.
        v.position = m->transform().position();
        v.rotation = m->transform().rotation();
        v.orthographicSize = m->orthographicSize();
        // The far plane lies 1000 past the minimap's height; a height of 200 gives 1200.
        v.farClip = m->height() + 1000;
        v.screenRect = m->screenRect();
        v.backgroundColor = m->backgroundColor();
        if (const RectTransform* frame = m->frame(); frame && frame->laidOut()) {
            v.uiSlot = frame->drawSlot();
        }
        // A rectangle under 1 in either direction gives no view at all, so its markers are not
        // gathered either.
        if (v.screenRect.width < 1 || v.screenRect.height < 1) {
            continue;
        }
        for (const MinimapMarkerPlacement& p : m->visibleMarkers()) {
            v.markers.push_back({p.screen, p.sizePixels, p.color, p.rotationDegrees, p.icon});
        }
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace engine
