#pragma once
// The renderer's private parts, shared by the files that implement it: shaders and vertex layouts
// (RendererShaders.cpp), textures and render targets (RendererTargets.cpp), what each view draws of
// the frame's scene, batched by texture (RendererBatch.cpp), the vertices sent or kept on the GPU
// and their upload (RendererGeometry.cpp), the scene passes (RendererPasses.cpp) and the UI pass
// (RendererUi.cpp). Only those files include it.

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Rect.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Sprite;
class Material;
class Mesh;
class Light;

struct Renderer::Impl {
    // World-space vertex of the batched scene geometry.
    struct SceneVertex {
        float px, py, pz;
        float nx, ny, nz;
        float u, v;
        float r, g, b, a;
        float lit;
    };
    // The skinning part of a scene vertex (a second stream beside SceneVertex): palette indices and
    // weights in 0..255; all weights 0 for static geometry.
    struct SkinVertex {
        std::uint16_t joints[4];
        std::uint8_t weights[4];
    };
    struct UiVertex {
        float x, y;
        float u, v;
        float r, g, b, a;
    };
    // Consecutive indices drawn with one texture.
    struct Run {
        GLuint texture = 0;
        std::size_t firstIndex = 0;
        std::size_t count = 0;
    };
    struct SceneLook {
        // Fog, sky and light of the live scenes; a scene without RenderSettings gets the defaults.
        RenderLook settings;
        const Light* light = nullptr;
        glm::vec3 lightDir{0.3f, -0.8f, 0.5f};
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
    };
    // One view of the scene this frame: a minimap into its own target, or a camera into its viewport
    // of the frame.
    struct View {
        glm::mat4 view{1};
        glm::mat4 viewProj{1};
        Vector3 position;
        const Camera* camera = nullptr;
        int minimap = -1;
        // Metres a pixel spans across a minimap (0 for cameras): what is narrower than a couple of
        // them on the map is left out.
        float metresPerPixel = 0;
        // A perspective camera's pixels across a metre one metre ahead (0 for minimaps and orthographic
        // cameras).
        float focal = 0;
        // Pixels of its target.
        int x = 0, y = 0, w = 1, h = 1;
    };
    // What every pass of one frame reads: its size, the scene's look, the views and the shadow map.
    struct Frame {
        Frame(int w, int h, const std::vector<MinimapView>& views) : width(w), height(h), minimaps(views) {}
        int width = 0;
        int height = 0;
        const std::vector<MinimapView>& minimaps;
        SceneLook look;
        std::vector<Camera*> cameras;
        // The minimaps' views, then the cameras' in drawing order (cameras without pixels have none).
        std::vector<View> views;
        // The camera the player looks through: the main one, else the first.
        const Camera* focusCamera = nullptr;
        Vector3 eye;
        // A light that casts shadows and a map to hold them; shadowsOn once something casts into a view.
        bool shadowsWanted = false;
        bool shadowsOn = false;
        glm::mat4 lightViewProj{1};
    };

    GLuint sceneProgram = 0, shadowProgram = 0, skyProgram = 0, uiProgram = 0;
    GLuint sceneVao = 0, sceneVbo = 0, sceneIbo = 0, skinVbo = 0;
    // This frame's joint palette: a texture buffer of 3x4 matrices (three RGBA32F texels each).
    GLuint jointBuffer = 0, jointTexture = 0;
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLuint emptyVao = 0;
    GLuint whiteTexture = 0, circleTexture = 0, atlasTexture = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    Target frame;
    std::vector<Target> minimapTargets;

    std::map<const Texture*, std::pair<std::shared_ptr<const Texture>, GLuint>> textures;
    std::map<std::string, GLuint> sprites;
    std::map<std::string, GLuint> svgSprites; // by "name@WxH"
    std::set<std::string> missingSprites;
    // Sprites made at run time from pixels (downloaded pictures), dropped once only this map holds them.
    std::map<const Texture*, std::pair<std::shared_ptr<const Texture>, GLuint>> runtimeSprites;
    std::filesystem::path spriteDir;

    // Geometry kept on the GPU between frames: the world-space vertices of mesh parts that are drawn
    // as they were the frame before (nothing moved, nothing changed) sit at the start of the scene's
    // vertex buffers; what moves is sent each frame behind them. Each part is checked against what
    // made its vertices, so a resident copy is never stale.
    struct PartKey {
        const void* renderer = nullptr;
        std::uint32_t firstIndex = 0;
        bool operator==(const PartKey&) const = default;
    };
    struct PartKeyHash {
        std::size_t operator()(const PartKey& k) const {
            return std::hash<const void*>()(k.renderer) ^ (std::size_t(k.firstIndex) * 0x9e3779b97f4a7c15ull);
        }
    };
    struct ResidentPart {
        // Held, so that no other mesh can take its address while the copy lives.
        std::shared_ptr<const Mesh> mesh;
        const Material* material = nullptr;
        // Static: the world-space placement baked in. Skinned: the model-space vertices name joints
        // from paletteBase on.
        glm::mat4 world{1};
        int paletteBase = -1;
        Color color;
        Vector2 uvScale, uvOffset;
        bool unlit = false;
        std::uint32_t firstVertex = 0, vertexCount = 0;
        // First vertex in the resident range; -1 while sent each frame.
        std::int64_t base = -1;
        std::uint64_t lastFrame = 0;
        // Frames drawn unchanged while sent (a part is kept once it has stood still for a while, so
        // one that moves every other frame, as physics steps fall, is not kept and dropped over and
        // over).
        std::uint32_t stillFrames = 0;
    };
    // Off: every vertex is sent every frame.
    bool keepGeometry = true;
    // Simplified index lists of mesh parts for views where they are small: vertices that fall in one
    // cell of a grid over the mesh's box (`1 << level` cells along its longest side) are merged, and
    // triangles that collapse are left out. Kept while used.
    bool simplify = true;
    struct LodKey {
        const Mesh* mesh = nullptr;
        std::uint32_t firstIndex = 0;
        int level = 0;
        bool operator==(const LodKey&) const = default;
    };
    struct LodKeyHash {
        std::size_t operator()(const LodKey& k) const {
            return std::hash<const void*>()(k.mesh) ^ (std::size_t(k.firstIndex) * 0x9e3779b97f4a7c15ull) ^
                   std::size_t(k.level);
        }
    };
    struct Lod {
        std::shared_ptr<const Mesh> mesh;
        // Relative to the part's first vertex; empty when simplifying saves too little.
        std::vector<std::uint32_t> indices;
        bool useful = false;
        std::uint64_t lastFrame = 0;
    };
    std::unordered_map<LodKey, Lod, LodKeyHash> lods;
    // The base the last part's indices were given.
    std::uint32_t lastBase = 0;
    std::unordered_map<PartKey, ResidentPart, PartKeyHash> residentParts;
    // A copy of the resident range (its size is the range in use; capacity: residentCapacity), and
    // its skinning (all zero for static parts).
    std::vector<SceneVertex> residentVertices;
    std::vector<SkinVertex> residentSkin;
    // Each skinned renderer keeps its joints' place in the palette from frame to frame, so its
    // resident vertices can name them.
    struct PaletteRange {
        const Mesh* mesh = nullptr;
        std::size_t first = 0, count = 0;
        std::uint64_t lastFrame = 0;
    };
    std::unordered_map<const void*, PaletteRange> paletteRanges;
    // Joints in the palette's ranges, and those in ranges since dropped.
    std::size_t paletteUsed = 0;
    std::size_t paletteHoles = 0;
    // The joints' place for this renderer (-1 when the palette is full).
    int paletteRangeFor(const void* renderer, const Mesh& mesh, std::size_t jointCount);
    std::size_t residentCapacity = 0;
    // Vertices of resident parts since dropped, and of parts that found no room this frame.
    std::size_t residentHoles = 0;
    std::size_t residentWanted = 0;
    // First resident vertex to send (SIZE_MAX: none); everything after a move of the range.
    std::size_t residentDirtyFrom = SIZE_MAX;
    bool residentMoved = true;
    // Vertices the scene's vertex buffers hold.
    std::size_t bufferCapacity = 0;
    std::uint64_t frameNumber = 0;
    // Drops parts unused for a while and lays the range out again when it is full or mostly holes.
    void maintainResidents();
    // Where this frame's sent vertices start.
    std::uint32_t streamBase() const { return static_cast<std::uint32_t>(residentCapacity + vertices.size()); }

    // This frame's geometry (the part sent this frame).
    std::vector<SceneVertex> vertices;
    std::vector<SkinVertex> skinVertices; // one per vertex
    std::vector<float> palette;           // 12 floats per joint
    std::vector<std::uint32_t> indices;
    // Per view (as Frame::views): what it draws of this frame's geometry.
    std::vector<std::vector<Run>> opaqueRuns;
    std::vector<std::vector<Run>> blendedRuns;
    std::vector<Run> shadowRuns;
    // Off: every renderer goes to every view and every caster to the shadow map.
    bool culling = true;
    std::vector<SceneVertex> particleVertices;
    std::vector<std::uint32_t> particleIndices;
    std::vector<UiVertex> uiVertices;
    std::vector<std::uint32_t> uiIndices;
    std::vector<Run> uiRuns;

    Stats* stats = nullptr;

    void drawElements(std::size_t first, std::size_t count) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
        ++stats->drawCalls;
        stats->triangles += static_cast<int>(count / 3);
    }

    // Shaders and vertex layouts (RendererShaders.cpp) -----------------------------------------------
    void createPrograms();
    // The attribute layout of SceneVertex on the bound vertex array.
    static void setupSceneAttributes();
    // The attribute layout of SkinVertex, from the bound array buffer.
    static void setupSkinAttributes();
    void createVertexArrays();
    void deletePrograms();

    // Textures and render targets (RendererTargets.cpp) ----------------------------------------------
    static GLuint makeTexture(int w, int h, const std::uint8_t* rgba, bool repeat, bool mipmaps);
    void createTextures(GlyphAtlas& glyphs);
    void createShadowMap();
    // (Re)allocates `t` at w x h; a colour texture when it is sampled later, else a render buffer.
    void ensureTarget(Target& t, int w, int h, bool colorTexture);
    void deleteTargetsAndTextures();

    // Scene batching (RendererBatch.cpp) -------------------------------------------------------------
    GLuint textureFor(const AssetRef<Texture>& t);
    // The sprite's pixels from the content folder, or 0 when it cannot be read (logged once).
    GLuint spriteTexture(const std::string& name);
    // A UI sprite's SVG drawn at `scale` times its size (cached per size; 0 when it cannot be drawn,
    // logged once).
    GLuint svgTexture(const Sprite& sprite, float scale);
    GLuint runtimeSpriteTexture(const std::shared_ptr<const Texture>& t);
    void dropUnusedRuntimeSprites();
    // What each view and the shadow map can show; opaque surfaces batched by texture (shadow casters
    // first, near to far within a texture), blended ones sorted far to near. Sets f.shadowsOn.
    void batchScene(Frame& f, Engine& engine);
    // One part of a mesh (its vertex range and index range) with `mat`; a skinned part keeps model
    // space positions and names its joints from `paletteBase` on (-1: static, moved to `world`).
    struct MeshPart {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        std::uint32_t firstIndex = 0, indexCount = 0;
        std::uint32_t firstVertex = 0, vertexCount = 0;
    };
    // Appends the part's vertices to `out` (and its skinning to `skinOut` when given).
    static void writeVertices(const MeshPart& part, const glm::mat4& world, const Color& color, int paletteBase,
                              std::vector<SceneVertex>& out, std::vector<SkinVertex>* skinOut);
    void appendIndices(const MeshPart& part, std::uint32_t base);
    void appendMesh(const MeshPart& part, const glm::mat4& world, const Color& color, int paletteBase);
    // A static part: drawn from its resident copy when it has one and nothing changed, else sent.
    bool sameAsKept(ResidentPart& r, const std::shared_ptr<const Mesh>& mesh, const MeshPart& part,
                    const glm::mat4& world, int paletteBase, const Color& color);
    void drawKept(ResidentPart& r, const MeshPart& part, const glm::mat4& world, const Color& color, int paletteBase);
    void appendStatic(const PartKey& key, const std::shared_ptr<const Mesh>& mesh, const MeshPart& part,
                      const glm::mat4& world, const Color& color);
    // A skinned part: drawn from its resident model-space copy, made the first time it is drawn.
    void appendSkinned(const PartKey& key, const std::shared_ptr<const Mesh>& mesh, const MeshPart& part,
                       const Color& color, int paletteBase);
    const Lod& lodFor(const std::shared_ptr<const Mesh>& mesh, const MeshPart& part, int level);
    template <class Fn>
    static void forEachPart(const Mesh& mesh, const Material* own, Fn fn);
    void uploadScene(); // RendererGeometry.cpp, with the vertex writing and the kept copies
    static void addRun(std::vector<Run>& runs, GLuint texture, std::size_t first, std::size_t count);

    // The passes of a frame, in order (RendererPasses.cpp, RendererUi.cpp) ----------------------------
    Frame beginFrame(int width, int height, const std::vector<MinimapView>& minimaps);
    void shadowPass(Frame& f);
    void minimapPass(const Frame& f);
    void cameraPass(const Frame& f);
    void uiPass(const Frame& f, GlyphAtlas& glyphs);
    void endFrame();

    // Pieces of the passes.
    void setSceneUniforms(const Frame& f, const glm::mat4& viewProj, const Vector3& camPos, bool fog);
    void drawSky(const Frame& f, const glm::mat4& viewProj);
    // Opaque, then blended scene geometry of view `v`, then particles facing the camera.
    void drawScene(const Frame& f, std::size_t v, bool fog, bool particles, bool sky);
    void drawParticles(const glm::mat4& view);
    void uiQuad(GLuint tex, const std::array<glm::vec2, 4>& p, const std::array<glm::vec2, 4>& uv,
                const Color& c);
    void uiRect(GLuint tex, const Rect& s, const Rect& uv, const Color& c);
    // While set, UI quads are cut to this rectangle of frame pixels (the masks around the item).
    std::optional<Rect> uiClip;
    void buildUi(const Frame& f, GlyphAtlas& glyphs);
    void sliced(GLuint tex, const Rect& s, const Sprite& sprite, float unit, const Color& c);
    // The minimaps whose UI draw slot lies in [fromSlot, toSlot).
    void buildMinimapQuads(const Frame& f, std::size_t fromSlot, std::size_t toSlot);
    void uploadGlyphs(GlyphAtlas& glyphs);
};

} // namespace engine
