/*
 * Turns live NavMeshSource geometry into one Detour tile and runs a dtCrowd on it for the
 * registered agents. build() hashes geometry and settings into a key, takes the tile from the
 * cache or from rasterize(), and Impl::adopt makes mesh, query and crowd from it, so the three
 * exist together or not at all. Each update() rebuilds if dirty, follows transforms moved from
 * outside, passes speeds and stops to the crowd, steps it and hands over to the agents.
 * crowdIndex_ is an agent's slot in the current crowd, -1 without one; methods that use it
 * unchecked need a placed agent.
 */
#include "engine/nav/NavigationSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSource.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Sizes the stack buffers for path polygons and for corners, so a single query returns at most 256
// of each.
constexpr int kMaxPathPolys = 256;
// Part of every cache key: bumped whenever the build below would make a different mesh from the
// same input.
constexpr std::uint64_t kBuildVersion = 1;
// The one polygon flag in use: rasterize sets it on walkable polygons and the query filter asks
// for it, so searches pass over a polygon whose flags are 0.
constexpr unsigned short kWalkFlag = 1;

// Recast and Detour objects come from the libraries' own allocators and must go back through the
// matching free function; overload resolution picks it from the pointer type.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
template <class T>
using Owned = std::unique_ptr<T, RecastDeleter>;

Vector3 toVector(const float* p) {
    return {p[0], p[1], p[2]};
}

} // namespace

// The member order matters: members are destroyed in reverse, so crowd and query, which both point
// into the mesh, go before it.
struct NavigationSystem::Impl {
    Owned<dtNavMesh> mesh;
    Owned<dtNavMeshQuery> query;
    Owned<dtCrowd> crowd;
    dtQueryFilter filter;

    // Snaps a point to the closest walkable polygon within `extents` on each side. False without a
    // mesh or when nothing is in reach; ref and out are meaningful only when it returns true.
    bool nearest(const Vector3& p, const Vector3& extents, dtPolyRef& ref, float* out) const {
        if (!query) {
            return false;
        }
        const float pos[3] = {p.x, p.y, p.z};
        const float ext[3] = {extents.x, extents.y, extents.z};
        ref = 0;
        // Detour reports success even when the search box holds no polygon and then leaves ref at
        // 0, so both have to be checked.
        return dtStatusSucceed(query->findNearestPoly(pos, ext, &filter, &ref, out)) && ref != 0;
    }

    // Straight path corners between two mesh points; empty unless the end is reached.
    std::vector<Vector3> corners(dtPolyRef startRef, const float* start, dtPolyRef endRef,
                                 const float* end) const {
        dtPolyRef path[kMaxPathPolys];
        int count = 0;
        const dtStatus st =
            query->findPath(startRef, endRef, start, end, &filter, path, &count, kMaxPathPolys);
        // For an end that cannot be reached Detour still succeeds, with a path to the closest
        // polygon it got to and DT_PARTIAL_RESULT set. That counts as no path here.
        if (dtStatusFailed(st) || dtStatusDetail(st, DT_PARTIAL_RESULT) || count == 0) {
            return {};
        }
        return straight(start, end, path, count);
    }

    // Pulls a polygon path tight into its corner points, start and end included. Shared by
    // corners() for free queries and by remaining() for an agent's corridor; needs an existing
    // query.
    std::vector<Vector3> straight(const float* start, const float* end, const dtPolyRef* path,
                                  int count) const {
        float pts[kMaxPathPolys * 3];
        unsigned char flags[kMaxPathPolys];
        dtPolyRef refs[kMaxPathPolys];
        int n = 0;
        if (dtStatusFailed(
                query->findStraightPath(start, end, path, count, pts, flags, refs, &n, kMaxPathPolys))) {
            return {};
        }
        std::vector<Vector3> out;
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            out.push_back(toVector(&pts[i * 3]));
        }
        return out;
    }
    // Takes the tile data (also on failure) and makes mesh, query and crowd from it.
    const char* adopt(unsigned char* data, int size, const Settings& st) {
        // Everything is built in locals and moved into the members at the end, so a failure
        // halfway leaves the members as they were.
        Owned<dtNavMesh> m(dtAllocNavMesh());
        if (!m || dtStatusFailed(m->init(data, size, DT_TILE_FREE_DATA))) {
            // A failed init has not taken over the data, so it is freed here. Once init succeeds,
            // DT_TILE_FREE_DATA makes the mesh the owner, and the later failure below releases the
            // data by destroying m.
            dtFree(data);
            return "navigation mesh init";
        }
        Owned<dtNavMeshQuery> q(dtAllocNavMeshQuery());
        Owned<dtCrowd> c(dtAllocCrowd());
        // 2048 caps the nodes of one search; a route that runs out of them before the end comes
        // back partial, which corners() treats as no path. The crowd creates a query of its own
        // and does not share this one.
        if (!q || !c || dtStatusFailed(q->init(m.get(), 2048)) ||
            !c->init(st.maxAgents, st.agentRadius, m.get())) {
            return "query or crowd init";
        }
        mesh = std::move(m);
        query = std::move(q);
        crowd = std::move(c);
        return nullptr;
    }
};

namespace {

// What of the settings is baked into the mesh, with the build's own version.
std::uint64_t settingsKey(const NavigationSystem::Settings& st) {
    // maxAgents and searchExtents are left out because they affect the crowd and the lookups, not
    // the tile, so changing them keeps cached files usable. A new setting that rasterize() reads
    // has to be added here, or files built with another value would be taken as matching.
    const float baked[] = {st.agentRadius, st.agentHeight, st.agentClimb,
                           st.maxSlope,    st.cellSize,    st.cellHeight};
    std::uint64_t h = kBuildVersion * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(DT_NAVMESH_VERSION);
    for (float f : baked) {
        std::uint32_t bits;
        // Hashes the exact bit pattern, so even the smallest change of a setting gives another
        // key. The multiplication after each value makes the order count too.
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 0x100000001B3ull;
    }
    return h;
}

// Runs Recast on the geometry; on success `data` is Detour tile data (dtAlloc'd) and the result null,
// otherwise the result names the step that failed.
const char* rasterize(const NavigationSystem::Settings& st, const NavGeometry& geo, unsigned char*& data,
                      int& dataSize) {
    const int nv = geo.vertexCount();
    const int nt = geo.triangleCount();
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = st.cellSize;
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = st.maxSlope;
    // From here sizes are in cells, rounded so that the agent never gets more room than it has:
    // height and radius up, climb down. With cs 0.3 and ch 0.25, a radius of 0.5 is 1.67 and
    // becomes 2 cells, a climb of 0.4 is 1.6 and becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, so their real size follows cellSize: at 0.25, regions
    // under 64 cells (4 square units) are dropped when isolated, and those under 400 cells (25
    // square units) are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    rcCalcBounds(geo.verts.data(), nv, cfg.bmin, cfg.bmax);
    // Adds headroom for an agent above the highest geometry; a flat floor at y = 0 with
    // agentHeight 2 gets bounds from 0 to 2 instead of a volume without height.
    cfg.bmax[1] += st.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Owned<rcHeightfield> hf(rcAllocHeightfield());
    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    Owned<rcContourSet> cset(rcAllocContourSet());
    Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    // Starts as not walkable; rcMarkWalkableTriangles then raises the triangles that are flat
    // enough. The steep ones are still rasterized with the null area, so they block the space they
    // fill.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return "heightfield";
    }
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.verts.data(), nv, geo.tris.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nv, geo.tris.data(), areas.data(), nt, *hf,
                              cfg.walkableClimb)) {
        return "rasterize";
    }
    // These filters work on the heightfield's spans and must run before the compact heightfield is
    // made from them. The first one restores low steps within walkableClimb, such as kerbs, and
    // the next two remove ledges and places too low to stand in.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        return "compact heightfield";
    }
    // The compact heightfield holds its own copy of what is needed from here on, so the larger
    // structure is released before the remaining steps allocate.
    hf.reset();
    // Triangles are only surfaces: without this, the ground inside a closed solid stays walkable.
    // Marked before erosion so agents also keep their radius away from the obstacle.
    for (const NavGeometry::Solid& solid : geo.solids) {
        // The band reaches one cell below the solid and the climb plus one cell above it, so
        // rounding to cells does not leave its floor or top walkable. A solid from y = 0 to 1 with
        // ch 0.2 and climb 0.4 clears -0.2 to 1.6.
        const float low = solid.min.y - cfg.ch;
        const float high = solid.max.y + st.agentClimb + cfg.ch;
        if (solid.box) {
            const float bmin[3] = {solid.min.x, low, solid.min.z};
            const float bmax[3] = {solid.max.x, high, solid.max.z};
            rcMarkBoxArea(&ctx, bmin, bmax, RC_NULL_AREA, *chf);
        } else {
            // The outline holds x, y, z per point, hence the division by 3; its height is taken
            // from low and high, not from the points.
            rcMarkConvexPolyArea(&ctx, solid.outline.data(), static_cast<int>(solid.outline.size() / 3), low,
                                 high, RC_NULL_AREA, *chf);
        }
    }
    // The order is fixed: erosion changes which cells are walkable, the distance field is computed
    // from those cells, and rcBuildRegions needs the distance field. The border size is 0 because
    // the mesh is a single tile without neighbours.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return "regions";
    }
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        return "contours";
    }
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        return "polygon mesh";
    }
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        return "detail mesh";
    }
    // dtCreateNavMeshData would also refuse an empty mesh, but with a message that points to the
    // wrong cause.
    if (pmesh->npolys == 0) {
        return "polygon mesh (no walkable area left after the agent radius)";
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Recast leaves the flags to the caller. Without this step the filter's include flag would
        // match nothing and all lookups would fail.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour wants these three in world units, so they come from the settings and not from the
    // cell counts in cfg.
    p.walkableHeight = st.agentHeight;
    p.walkableRadius = st.agentRadius;
    p.walkableClimb = st.agentClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    // Box lookups such as findNearestPoly walk this tree instead of testing each polygon of the
    // tile.
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
        data = nullptr;
        return "navigation data (too many vertices?)";
    }
    return nullptr;
}

} // namespace

NavigationSystem::NavigationSystem(const Settings& settings)
    : settings_(settings), impl_(std::make_unique<Impl>()) {
    impl_->filter.setIncludeFlags(kWalkFlag);
}

// Agents may outlive the system, so they are told that their slot is gone along with the crowd.
NavigationSystem::~NavigationSystem() {
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
    }
}

NavigationSystem& NavigationSystem::install(Engine& engine) {
    return install(engine, Settings{});
}

// The first call decides: when a system is already installed it is returned unchanged and
// `settings` is ignored. Without a userDataDir no cache is set up and each build runs Recast.
NavigationSystem& NavigationSystem::install(Engine& engine, const Settings& settings) {
    if (NavigationSystem* existing = engine.service<NavigationSystem>()) {
        return *existing;
    }
    NavigationSystem& nav = engine.setService(std::make_unique<NavigationSystem>(settings));
    if (!engine.config().userDataDir.empty()) {
        nav.setCacheDirectory(engine.config().userDataDir / "cache" / "navmesh");
    }
    Engine* owner = &engine;
    // The service is looked up on each run instead of capturing `nav`, so the callback does not
    // hold on to a system that has since been removed or replaced.
    engine.addSystem(SystemPhase::Animate, SystemRank::Navigation, "navigation", [owner] {
        if (NavigationSystem* n = owner->service<NavigationSystem>()) {
            n->update(owner->clock().deltaTime());
        }
    });
    return nav;
}

NavigationSystem* NavigationSystem::find() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<NavigationSystem>() : nullptr;
}

// An empty path turns caching off. The current mesh stays; the change takes effect at the next
// build.
void NavigationSystem::setCacheDirectory(const std::filesystem::path& directory) {
    cache_ = directory.empty() ? nullptr : std::make_unique<NavMeshCache>(directory);
}

std::filesystem::path NavigationSystem::cacheDirectory() const {
    return cache_ ? cache_->directory() : std::filesystem::path{};
}

std::filesystem::path NavigationSystem::cacheFile(std::uint64_t key) const {
    return cache_ ? cache_->fileFor(key) : std::filesystem::path{};
}

dtCrowd* NavigationSystem::detourCrowd() const {
    return impl_->crowd.get();
}

bool NavigationSystem::hasMesh() const {
    return impl_->mesh != nullptr;
}

void NavigationSystem::ensureBuilt() {
    if (dirty_) {
        build();
    }
}

bool NavigationSystem::build() {
    // Cleared first, so a scene that cannot be built reports its error once and is not tried again
    // every frame, but only after the next markDirty.
    dirty_ = false;
    const auto started = std::chrono::steady_clock::now();
    // Agents keep their place across the rebuild but lose their paths.
    std::vector<std::pair<NavMeshAgent*, Vector3>> replace;
    // Positions are collected while the old crowd still exists; the indices are then cleared
    // because they mean nothing in the next one. If the build fails, the agents simply stay
    // unplaced.
    for (NavMeshAgent* a : agents_) {
        // With updatePosition the transform is where the agent is, or where game code just put it.
        replace.emplace_back(a, a->updatePosition_ ? a->transform().position() : a->nextPosition());
        a->crowdIndex_ = -1;
        a->hasDestination_ = false;
    }
    // Users go before what they use: crowd and query hold pointers to the mesh.
    impl_->crowd.reset();
    impl_->query.reset();
    impl_->mesh.reset();

    NavGeometry geo;
    for (NavMeshSource* s : findObjectsOfType<NavMeshSource>()) {
        if (s->isActiveAndEnabled()) {
            geo.add(*s);
        }
    }
    lastFromCache_ = false;
    if (geo.sources == 0) {
        // A scene without navigation: nothing to build, and nothing wrong.
        lastKey_ = 0;
        return false;
    }
    if (geo.walkableSources == 0) {
        Log::error("navigation mesh: no walkable NavMeshSource among the {} live sources; no mesh built",
                   geo.sources);
        lastKey_ = 0;
        return false;
    }
    // Seeding the geometry hash with the settings gives the same level a separate cache file for
    // each set of baked settings.
    lastKey_ = geo.hash(settingsKey(settings_));

    unsigned char* data = nullptr;
    int dataSize = 0;
    const char* failedStep = nullptr;
    if (cache_) {
        // On a hit the tile data belongs to this function until adopt takes it. A missing file is
        // the normal first run and is not logged.
        NavMeshCache::Loaded hit = cache_->load(lastKey_);
        if (hit.status == NavMeshCache::Status::Hit) {
            data = hit.data;
            dataSize = hit.size;
            lastFromCache_ = true;
        } else if (hit.status == NavMeshCache::Status::Invalid) {
            Log::warning("navigation mesh cache {} {}; building the mesh again",
                         cache_->fileFor(lastKey_).string(), hit.problem);
        }
    }
    if (!data) {
        failedStep = rasterize(settings_, geo, data, dataSize);
        ++recastBuilds_;
        if (!failedStep && cache_) {
            // Must come before adopt, which takes the data over and may free it. The result is
            // ignored because a failed write costs no more than another Recast run later.
            cache_->store(lastKey_, data, dataSize);
        }
    }
    if (!failedStep) {
        failedStep = impl_->adopt(data, dataSize, settings_);
        // The cache's own checks can pass and Detour still refuse the tile, so this falls back to
        // one fresh build. adopt has already released the cached data, hence no free here, and
        // lastFromCache_ implies that cache_ is set.
        if (failedStep && lastFromCache_) {
            Log::warning("navigation mesh cache {}: Detour refused the mesh ({}); building the mesh again",
                         cache_->fileFor(lastKey_).string(), failedStep);
            lastFromCache_ = false;
            failedStep = rasterize(settings_, geo, data, dataSize);
            ++recastBuilds_;
            if (!failedStep) {
                // Replaces the refused file under the same key, so the next load does not meet it
                // again.
                cache_->store(lastKey_, data, dataSize);
                failedStep = impl_->adopt(data, dataSize, settings_);
            }
        }
    }
    if (failedStep) {
        impl_->crowd.reset();
        impl_->query.reset();
        impl_->mesh.reset();
        lastFromCache_ = false;
        Log::error("navigation mesh: the {} step failed ({} vertices, {} triangles); no mesh built",
                   failedStep, geo.vertexCount(), geo.triangleCount());
        return false;
    }
    if (lastFromCache_) {
        Log::info("navigation mesh: loaded from {}", cache_->fileFor(lastKey_).string());
    }
    // Runs after adopt because place() needs the new crowd and query. An agent whose old position
    // is no longer near the mesh stays registered but unplaced.
    for (auto& [agent, at] : replace) {
        place(*agent, at);
    }
    lastBuildMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return true;
}

// Answers from the mesh as it stands; it does not start a pending rebuild, which is what
// ensureBuilt() is for.
std::optional<Vector3> NavigationSystem::nearestPoint(const Vector3& p) const {
    dtPolyRef ref = 0;
    float out[3];
    if (!impl_->nearest(p, settings_.searchExtents, ref, out)) {
        return std::nullopt;
    }
    return toVector(out);
}

std::vector<Vector3> NavigationSystem::pathCorners(const Vector3& from, const Vector3& to) const {
    dtPolyRef a = 0;
    dtPolyRef b = 0;
    float pa[3];
    float pb[3];
    // Both ends are snapped to the mesh first, so the corners begin and end at the snapped points,
    // not at `from` and `to`.
    if (!impl_->nearest(from, settings_.searchExtents, a, pa) ||
        !impl_->nearest(to, settings_.searchExtents, b, pb)) {
        return {};
    }
    return impl_->corners(a, pa, b, pb);
}

namespace {

// Length along a path's corners; none for a path that was not found.
std::optional<float> lengthAlong(const std::vector<Vector3>& corners) {
    // No corners means no path, which must stay distinct from a length of 0. Corners (0,0,0),
    // (3,0,0), (3,0,4) give 3 + 4 = 7.
    if (corners.empty()) {
        return std::nullopt;
    }
    float len = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        len += Vector3::distance(corners[i - 1], corners[i]);
    }
    return len;
}

} // namespace

std::optional<float> NavigationSystem::pathLength(const Vector3& from, const Vector3& to) const {
    return lengthAlong(pathCorners(from, to));
}

int NavigationSystem::placedAgentCount() const {
    int n = 0;
    for (const NavMeshAgent* a : agents_) {
        n += a->crowdIndex_ >= 0 ? 1 : 0;
    }
    return n;
}

void NavigationSystem::addAgent(NavMeshAgent& agent) {
    // Adding an agent twice keeps one entry but places it afresh. While a build is due or there is
    // no mesh, the agent is just listed, and the next successful build places everyone on the
    // list.
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) {
        agents_.push_back(&agent);
    }
    if (!dirty_ && hasMesh()) {
        place(agent, agent.transform().position());
    }
}

void NavigationSystem::removeAgent(NavMeshAgent& agent) {
    unplace(agent);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

// Puts the agent into the crowd at the mesh point closest to `near`, giving up any earlier slot
// and destination. On false the agent is in no crowd and keeps its transform.
bool NavigationSystem::place(NavMeshAgent& agent, const Vector3& near) {
    unplace(agent);
    agent.hasDestination_ = false;
    dtPolyRef ref = 0;
    float pos[3];
    if (!impl_->crowd || !impl_->nearest(near, settings_.searchExtents, ref, pos)) {
        return false;
    }
    dtCrowdAgentParams p{};
    p.radius = settings_.agentRadius;
    p.height = settings_.agentHeight;
    // Ranges scale with the body: a radius of 0.5 looks 6 units around for neighbours and walls
    // and 15 units ahead for path shortcuts.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.obstacleAvoidanceType = 3;
    p.separationWeight = 2;
    p.maxAcceleration = agent.acceleration_;
    p.maxSpeed = agent.speed_;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const int idx = impl_->crowd->addAgent(pos, &p);
    if (idx < 0) {
        Log::error("NavMeshAgent on \"{}\": the crowd is full ({} agents); not placed", agent.name(),
                   settings_.maxAgents);
        return false;
    }
    agent.crowdIndex_ = idx;
    if (agent.updatePosition_) {
        agent.transform().setPosition(toVector(pos));
        // Read back instead of copied from pos: syncMoved compares exactly, and any rounding
        // inside the transform would otherwise pass for a teleport.
        agent.writtenPosition_ = agent.transform().position();
    }
    applyParams(agent);
    return true;
}

void NavigationSystem::unplace(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && impl_->crowd) {
        impl_->crowd->removeAgent(agent.crowdIndex_);
    }
    agent.crowdIndex_ = -1;
}

// The stored destination is the snapped point, not the one asked for. True means the request was
// accepted; the path is worked out during later crowd updates, and pending() reports that phase.
// On false the previous destination stays.
bool NavigationSystem::requestMove(NavMeshAgent& agent, const Vector3& target) {
    dtPolyRef ref = 0;
    float pos[3];
    if (!impl_->nearest(target, settings_.searchExtents, ref, pos)) {
        return false;
    }
    if (!impl_->crowd->requestMoveTarget(agent.crowdIndex_, ref, pos)) {
        return false;
    }
    agent.destination_ = toVector(pos);
    agent.hasDestination_ = true;
    return true;
}

void NavigationSystem::resetMove(NavMeshAgent& agent) {
    impl_->crowd->resetMoveTarget(agent.crowdIndex_);
    agent.hasDestination_ = false;
}

// Copies the agent's current settings into its crowd slot and decides whether it stands still. It
// runs before every step, so an agent halted by its stopping distance moves again once the
// distance grows: with stoppingDistance 1.5, 1.2 left sets the maximum speed to 0 and 2.0 left
// restores it.
void NavigationSystem::applyParams(NavMeshAgent& agent) {
    const dtCrowdAgent* ag = impl_->crowd->getAgent(agent.crowdIndex_);
    dtCrowdAgentParams p = ag->params;
    bool halted = agent.stopped_;
    // While a request is pending the corridor does not yet lead to the new target, so its length
    // must not halt the agent.
    if (!halted && agent.stoppingDistance_ > 0 && hasTarget(agent) && !pending(agent)) {
        const std::optional<float> rem = remaining(agent);
        halted = rem && *rem <= agent.stoppingDistance_;
    }
    // The crowd limits each change of velocity to maxAcceleration times the step, so 0 would
    // freeze the velocity, including that of an agent meant to stop.
    p.maxAcceleration = std::max(agent.acceleration_, 0.001f);
    // Avoidance samples velocities up to the maximum speed, so it is off while halted.
    p.maxSpeed = halted ? 0.0f : agent.speed_;
    if (halted) {
        p.updateFlags = static_cast<unsigned char>(p.updateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE);
    } else {
        p.updateFlags = static_cast<unsigned char>(p.updateFlags | DT_CROWD_OBSTACLE_AVOIDANCE);
    }
    impl_->crowd->updateAgentParameters(agent.crowdIndex_, &p);
}

// Clears actual, avoidance-adjusted and desired velocity so the agent stops at once; a maximum
// speed of 0 alone would let it brake within its acceleration. This does not set stopped_, so
// unless applyParams finds a reason to halt, the next step sets it moving again.
void NavigationSystem::halt(NavMeshAgent& agent) {
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(agent.crowdIndex_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    applyParams(agent);
}

bool NavigationSystem::pending(const NavMeshAgent& agent) const {
    const unsigned char s = impl_->crowd->getAgent(agent.crowdIndex_)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavigationSystem::hasTarget(const NavMeshAgent& agent) const {
    const unsigned char s = impl_->crowd->getAgent(agent.crowdIndex_)->targetState;
    // Velocity steering is excluded because it has no end point to measure a distance to or to
    // resume after a teleport.
    return s != DT_CROWDAGENT_TARGET_NONE && s != DT_CROWDAGENT_TARGET_FAILED &&
           s != DT_CROWDAGENT_TARGET_VELOCITY;
}

// Walking distance along the corridor, not the straight line. There is no value until the path is
// ready, which callers must keep apart from 0, the value on arrival.
std::optional<float> NavigationSystem::remaining(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = impl_->crowd->getAgent(agent.crowdIndex_);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0) {
        return std::nullopt;
    }
    return lengthAlong(impl_->straight(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                       ag->corridor.getPathCount()));
}

Vector3 NavigationSystem::agentPosition(const NavMeshAgent& agent) const {
    return toVector(impl_->crowd->getAgent(agent.crowdIndex_)->npos);
}

Vector3 NavigationSystem::agentVelocity(const NavMeshAgent& agent) const {
    return toVector(impl_->crowd->getAgent(agent.crowdIndex_)->vel);
}

void NavigationSystem::syncMoved(NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0 || !agent.updatePosition_) {
        return;
    }
    const Vector3 now = agent.transform().position();
    // writtenPosition_ is what this system last wrote, so any difference comes from outside.
    if (now == agent.writtenPosition_) {
        return;
    }
    // A teleport: the agent goes where the transform is and carries on to its destination.
    const bool heading = agent.hasDestination_ && hasTarget(agent);
    const Vector3 destination = agent.destination_;
    if (!place(agent, now)) {
        Log::warning("NavMeshAgent on \"{}\": its transform was moved to ({}, {}, {}), away from the "
                     "navigation mesh; the agent left the mesh",
                     agent.name(), now.x, now.y, now.z);
        return;
    }
    if (heading) {
        requestMove(agent, destination);
    }
}

// Teleports are handled before the time check, so an agent moved while the clock stands still is
// on the mesh at its new place right away.
void NavigationSystem::update(float seconds) {
    ensureBuilt();
    if (!impl_->crowd) {
        return;
    }
    for (NavMeshAgent* a : agents_) {
        syncMoved(*a);
    }
    if (seconds <= 0) {
        return;
    }
    // All slots are brought up to date before the single crowd step, since the agents steer around
    // each other in it.
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ >= 0) {
            applyParams(*a);
        }
    }
    impl_->crowd->update(seconds, nullptr);
    for (NavMeshAgent* a : agents_) {
        // afterMove runs only once the whole crowd has moved, and not for agents that syncMoved
        // has just taken off the mesh.
        if (a->crowdIndex_ >= 0) {
            a->afterMove(seconds);
        }
    }
}

} // namespace engine
