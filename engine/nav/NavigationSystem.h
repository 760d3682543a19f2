#pragma once
// The navigation module's engine service: builds the navigation mesh from the live NavMeshSource
// components and moves the NavMeshAgent components on it as one crowd, once per frame with scaled
// deltaTime (the "navigation" system, in the animate phase). The mesh is rebuilt lazily, before its
// next use, whenever a source was enabled, disabled or changed (so a newly loaded scene gets its
// mesh at the first agent call or frame). Game code uses the components; this class is for the
// engine, tests and benchmarks.
//
// Built meshes are cached on disk (NavMeshCache), keyed by a hash of the source geometry and of the
// settings baked into the mesh: building the same scene again loads the file instead of running
// Recast. An unusable cache file is logged and replaced by a fresh build.

#include "engine/math/Vector3.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Engine;
class NavMeshAgent;
class NavMeshCache;

} // namespace engine

class dtCrowd;

namespace engine {

class NavigationSystem {
public:
    // Fixed for every agent and baked into the mesh. Lengths in metres, angles in degrees.
    struct Settings {
        float agentRadius = 0.5f; // > 0; mesh edges keep this far from walls and obstacles
        float agentHeight = 2.0f; // > 0; minimum free height above walkable ground
        float agentClimb = 0.4f;  // >= 0; highest step walked up
        float maxSlope = 45.0f;   // 0..90; steeper ground is not walkable
        float cellSize = 0.25f;   // > 0; horizontal voxel size (smaller: finer and slower)
        float cellHeight = 0.2f;  // > 0; vertical voxel size
        int maxAgents = 256;      // > 0; agents beyond this are not placed (error logged)
        // Half extents of the box searched for the nearest mesh point (destinations, placement).
        Vector3 searchExtents{5, 5, 5};
    };

    explicit NavigationSystem(const Settings& settings);
    ~NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // Adds the service and its system to the engine; returns the existing one when already there.
    // Its mesh cache is `<userDataDir>/cache/navmesh`.
    static NavigationSystem& install(Engine& engine);
    static NavigationSystem& install(Engine& engine, const Settings& settings);
    // The current engine's service, or null when the module is not installed.
    static NavigationSystem* find();

    const Settings& settings() const { return settings_; }

    // Builds the mesh now from the live sources; agents are placed again at the nearest mesh point
    // with no path. False (with a logged error) when there is no walkable geometry or the build
    // fails; there is then no mesh.
    bool build();
    // Builds when sources changed since the last build.
    void ensureBuilt();
    void markDirty() { dirty_ = true; }
    bool hasMesh() const;
    // Milliseconds the last build took.
    double lastBuildMilliseconds() const { return lastBuildMs_; }
    // Whether the last mesh came from the cache rather than from Recast.
    bool lastBuildFromCache() const { return lastFromCache_; }
    // Key of the last build's geometry and settings (0 before any geometry was seen).
    std::uint64_t lastBuildKey() const { return lastKey_; }
    // Meshes Recast built since the service started (cache loads not counted).
    int recastBuildCount() const { return recastBuilds_; }

    // Where built meshes are cached; empty turns the cache off. Created when first written.
    void setCacheDirectory(const std::filesystem::path& directory);
    std::filesystem::path cacheDirectory() const;
    // The cache file of `key`; empty when the cache is off.
    std::filesystem::path cacheFile(std::uint64_t key) const;

    // Moves the agents by `seconds` of game time and writes their poses; nothing at <= 0.
    void update(float seconds);

    // Nearest mesh point within `searchExtents` of `p`, if any.
    std::optional<Vector3> nearestPoint(const Vector3& p) const;
    // Length of the shortest path on the mesh between the points nearest `from` and `to`; empty
    // when either has no mesh point or `to` cannot be reached.
    std::optional<float> pathLength(const Vector3& from, const Vector3& to) const;
    // Corners of that path, start and end included; empty when it does not exist.
    std::vector<Vector3> pathCorners(const Vector3& from, const Vector3& to) const;
    // Agents currently placed in the crowd.
    int placedAgentCount() const;
    // The crowd behind the agents (null without a mesh): for benchmarks that drive it directly.
    dtCrowd* detourCrowd() const;

private:
    friend class NavMeshAgent;
    struct Impl;

    // Agent side: registration while live, and the crowd operations behind the component.
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    bool place(NavMeshAgent& agent, const Vector3& near);
    void unplace(NavMeshAgent& agent);
    bool requestMove(NavMeshAgent& agent, const Vector3& target);
    void resetMove(NavMeshAgent& agent);
    void applyParams(NavMeshAgent& agent);
    bool pending(const NavMeshAgent& agent) const;
    bool hasTarget(const NavMeshAgent& agent) const;
    std::optional<float> remaining(const NavMeshAgent& agent) const;
    Vector3 agentPosition(const NavMeshAgent& agent) const;
    Vector3 agentVelocity(const NavMeshAgent& agent) const;
    void halt(NavMeshAgent& agent);
    // Follows a transform that game code moved since the agent last wrote it.
    void syncMoved(NavMeshAgent& agent);

    Settings settings_;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<NavMeshCache> cache_;
    std::vector<NavMeshAgent*> agents_;
    bool dirty_ = true;
    double lastBuildMs_ = 0;
    bool lastFromCache_ = false;
    std::uint64_t lastKey_ = 0;
    int recastBuilds_ = 0;
};

} // namespace engine
