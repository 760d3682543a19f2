// Meshes, textures, materials, cameras and text layout: everything of the render module that needs
// no GL context.

#include "app/AppTypes.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <optional>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using engine::Json;
using engine::LoadError;
using engine::Mesh;
using engine::Vector3;

// Gives a fresh, empty folder under the system's temp directory. The process id in the path keeps
// test programs that run at the same time apart. Whatever an earlier call with the same name left
// there is deleted first, so call it once and keep the path if the files in it are still needed.
std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("k9-render-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the same checks over each built-in shape: whole triangles, indices in range, bounds as in
// the table, and normals. An ASSERT that fails ends the whole test, not just the current shape,
// and SCOPED_TRACE puts the shape's name into the failure text.
TEST(RenderMesh, PrimitivesAreClosedWithOutwardUnitNormalsAndTheDocumentedSize) {
    struct Case {
        const char* name;
        Vector3 min;
        Vector3 max;
    };
    const Case cases[] = {
        {"Cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"Plane", {-5, 0, -5}, {5, 0, 5}},
        {"Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = Mesh::builtIn(c.name);
        ASSERT_TRUE(mesh);
        ASSERT_FALSE(mesh->indices().empty());
        EXPECT_EQ(mesh->indices().size() % 3, 0u);
        // An index equal to the vertex count is already one past the end, hence strictly less
        // than. This runs before anything else relies on the mesh's geometry.
        for (std::uint32_t i : mesh->indices()) {
            ASSERT_LT(i, mesh->vertices().size());
        }
        // k walks x, y and z. Both corners are compared, so a shape of the right size that is off
        // centre fails too; the capsule, for example, must reach from -1 to 1 in y, not from 0 to
        // 2.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh->boundsMin()[k], c.min[k], 1e-3f);
            EXPECT_NEAR(mesh->boundsMax()[k], c.max[k], 1e-3f);
        }
        // Normals are unit length and point away from the centre (the plane's point up).
        for (const engine::MeshVertex& v : mesh->vertices()) {
            ASSERT_NEAR(v.normal.magnitude(), 1, 1e-3f);
            // The plane lies in y = 0 around the origin, so the dot product of an upward normal
            // and a vertex position is 0 there and could not tell up from down. Its normals are
            // therefore compared with +y directly.
            if (std::string(c.name) == "Plane") {
                ASSERT_NEAR(v.normal.y, 1, 1e-5f);
            } else if (v.position.magnitude() > 1e-3f) {
                // The shapes are centred on the origin, so a position doubles as the direction
                // outwards: the cube corner (0.5, 0.5, 0.5) with normal (0, 1, 0) gives 0.5. The
                // small negative limit allows for rounding, and a vertex at the origin itself is
                // skipped because it has no direction.
                ASSERT_GE(Vector3::dot(v.normal, v.position), -1e-4f)
                    << v.position.x << "," << v.position.y << "," << v.position.z;
            }
        }
    }
    // An unknown name yields a null mesh, not an exception, so callers have to test the result.
    EXPECT_FALSE(Mesh::builtIn("Teapot"));
}

TEST(RenderMesh, DataMeshComputesMissingNormalsAndReadsUvs) {
    // The indices list corner 2 before corner 1. With 0, 1, 2 the same triangle would face the
    // other way and its computed normal would be (0, -1, 0).
    const Json doc = Json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0,2,1],
                                     "uvs": [[0,0],[1,0],[0,1]]})");
    auto mesh = Mesh::fromJson(doc, "Tri", "tri.json");
    ASSERT_EQ(mesh->vertexCount(), 3);
    // (0,0,1) x (1,0,0) winding: cross((0,0,1), (1,0,0)) = (0, 1, 0).
    EXPECT_NEAR(mesh->vertices()[0].normal.y, 1, 1e-5f);
    // The third vertex keeps the v of 1 written in the data, so reading does not flip the texture
    // coordinates.
    EXPECT_FLOAT_EQ(mesh->vertices()[2].uv.y, 1);
}

TEST(RenderMesh, BadMeshFilesNameTheFileAndTheEntry) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Every entry pairs a mesh document with the part of the message that must point at its
    // mistake. With three vertices the valid indices are 0 to 2, so 3 is the first one too many,
    // and -1 must be reported as such and not turn into a huge unsigned number.
    const Case cases[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"indices": [0, 1, 2]})", "\"vertices\" is missing"},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1]})", "not a multiple of 3"},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1, 3]})",
         "indices[2] must be a vertex number 0..2"},
        {R"({"vertices": [[0,0,0],[1,0],[0,1,0]], "indices": [0, 1, 2]})",
         "vertices[1]: expected an array of 3"},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1, 2], "uvs": [[0,0]]})",
         "\"uvs\" holds 1 entries for 3 vertices"},
        {R"({"vertices": [], "indices": [], "colour": 1})", "unknown key \"colour\""},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, -1, 2]})", "indices[1]"},
    };
    // Only a LoadError is caught: another exception type would escape and fail the test. The
    // message must hold both the file name given as the third argument and the entry, since a user
    // has nothing else to find the mistake by.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Mesh::fromJson(Json::parse(c.json), "Bad", "meshes/Bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("meshes/Bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A name that climbs out of the folder is an error, while an ordinary name without a file is
    // just a null result. Callers can thus tell a bad reference from an absent mesh.
    EXPECT_THROW(Mesh::load(scratch("mesh"), "../escape"), LoadError);
    EXPECT_FALSE(Mesh::load(scratch("mesh"), "Absent"));
}

TEST(RenderScreenshot, ThePicturesFolderFollowsTheEnvironmentThenUserDirsThenHome) {
    const auto dir = scratch("pictures");
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "home" / "Pictures");
    // $HOME is written literally into the file, and the expected paths below contain the real home
    // folder, so picturesDir has to expand it. The temporary stream closes at the end of the
    // statement, which puts the text on disk before it is read.
    std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // The environment belongs to the whole process, so the old values are kept for the tests that
    // run afterwards. They are copied into strings because a pointer from getenv may go stale
    // after a setenv, and nullopt keeps "unset" apart from "set but empty".
    std::vector<Saved> saved;
    for (const char* name : {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    const std::string home = (dir / "home").string();
    // The rows go down the order of preference. An absolute variable wins even though the
    // user-dirs file exists; a relative one is passed over in favour of that file, just like an
    // unset one; and without the file the Pictures folder under HOME is left. The "fallback"
    // argument must not come out in any of them.
    const struct {
        const char* env;        // XDG_PICTURES_DIR, null: unset
        bool userDirs;          // XDG_CONFIG_HOME points at the file above
        std::string expected;
    } cases[] = {
        {"/srv/shots", true, "/srv/shots"},
        {"relative/shots", true, home + "/Bilder"},
        {nullptr, true, home + "/Bilder"},
        {nullptr, false, home + "/Pictures"},
    };
    for (const auto& c : cases) {
        c.env ? ::setenv("XDG_PICTURES_DIR", c.env, 1) : ::unsetenv("XDG_PICTURES_DIR");
        ::setenv("XDG_CONFIG_HOME", (c.userDirs ? dir / "config" : dir / "none").c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        // EXPECT and not ASSERT: a failed ASSERT would return from the test at once and skip the
        // loop below that restores the environment.
        EXPECT_EQ(engine::Screenshot::picturesDir("fallback").string(), c.expected) << (c.env ? c.env : "unset");
    }
    for (const Saved& s : saved) {
        s.value ? ::setenv(s.name, s.value->c_str(), 1) : ::unsetenv(s.name);
    }
}

TEST(RenderTexture, DecodesPngAndRefusesGarbageAndHugeHeadersBeforeDecoding) {
    const auto dir = scratch("texture");
    // A 3x2 picture through the screenshot writer, read back.
    std::vector<std::uint8_t> px(3 * 2 * 4);
    // The bytes run 0, 10, 20 up to 230, all different and all within a byte. Swapped channels,
    // flipped rows or a changed alpha would therefore show up in the comparison below.
    for (std::size_t i = 0; i < px.size(); ++i) {
        px[i] = static_cast<std::uint8_t>(i * 10);
    }
    // writePng reports failure as text, so an empty string means the file was written. The rest of
    // the test reads that file, hence the ASSERT.
    ASSERT_EQ(engine::Screenshot::writePng(dir / "Small.png", 3, 2, px), "");
    auto t = engine::Texture::load(dir, "Small");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->pixels(), px);

    const std::vector<std::uint8_t> garbage(100, 0xAB);
    EXPECT_THROW(engine::Texture::decode(garbage, "G", "garbage"), LoadError);
    // A valid PNG signature claiming 100000 x 100000 pixels is refused from the header alone.
    std::vector<std::uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0,    0,    13,
                                      'I',  'H', 'D', 'R', 0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0};
    // Width and height are both 0x000186A0, which is 65536 + 34464 = 100000. The data stops right
    // after them, so a message that quotes this size can only come from reading the header.
    try {
        engine::Texture::decode(huge, "H", "huge.png");
        ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("100000x100000"), std::string::npos) << e.what();
    }
    // A truncated PNG names the file.
    std::ifstream in(dir / "Small.png", std::ios::binary);
    // The empty braces become a default istreambuf_iterator, which marks the end of the stream, so
    // the whole file is read.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    bytes.resize(bytes.size() / 2);
    EXPECT_THROW(engine::Texture::decode(bytes, "T", "truncated.png"), LoadError);
}

// Bytes whose start passes for a JPEG header but that the JPEG reader refuses must not be decoded as
// whatever else SDL2_image recognises in them: an SVG would be drawn at the size it declares, which
// the pixel limit never checked.
TEST(RenderTexture, DecodesOnlyTheFormatItsHeaderWasCheckedAs) {
    const std::vector<std::uint8_t> jpegStart = {0xFF, 0xD8, 0xFF, 0xC0, 0x01, 0x11, 0x08,
                                                 0x01, 0x01, 0x01, 0x01, 0x03, ' '};
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='257' height='257'>"
                            "<rect width='257' height='257' fill='red'/></svg>";
    // The picture that follows the JPEG start is complete and valid on its own, so a decoder that
    // guesses the format from the content could succeed with it.
    std::vector<std::uint8_t> bytes = jpegStart;
    bytes.insert(bytes.end(), svg.begin(), svg.end());
    try {
        engine::Texture::decode(bytes, "S", "svg.jpg");
        ADD_FAILURE() << "an SVG behind a JPEG header was decoded";
    } catch (const LoadError& e) {
        // The wording matters: this is the error for a failed decode, not the one about picture
        // size. It shows that the header check let the bytes pass and that the decoder then
        // refused them.
        EXPECT_NE(std::string(e.what()).find("svg.jpg: cannot decode the picture"), std::string::npos)
            << e.what();
    }
}

// A 64 x 32 JPEG made here, in memory.
std::vector<std::uint8_t> smallJpeg() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 80, 40));
    // A memory stream cannot grow, so the buffer has to be big enough beforehand. The raw picture
    // is 64 * 32 * 4 = 8192 bytes, and 65536 leaves ample room for the compressed one.
    std::vector<std::uint8_t> out(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 tells SDL_image not to close the stream, because its position is still needed
    // afterwards; 90 is the JPEG quality.
    IMG_SaveJPG_RW(surface, rw, 0, 90);
    // The write position after saving is the length of the JPEG. It has to be read before the
    // stream is closed, and cutting the buffer to it keeps unused zero bytes from following the
    // picture.
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return out;
}

TEST(RenderTexture, CutJpegAndPicturesOverTheCallersPixelLimitAreRefused) {
    const std::vector<std::uint8_t> whole = smallJpeg();
    EXPECT_EQ(engine::Texture::decode(whole, "J", "whole.jpg")->width(), 64);
    // The decoder would grey out the missing part without a word.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 2 / 3));
    EXPECT_THROW(engine::Texture::decode(cut, "J", "cut.jpg"), LoadError);
    // The limit counts pixels and is inclusive: 64 * 32 = 2048 is accepted with a limit of 2048,
    // and refused below with 2047.
    EXPECT_EQ(engine::Texture::decode(whole, "J", "fits.jpg", 64 * 32)->height(), 32);
    try {
        engine::Texture::decode(whole, "J", "big.jpg", 64 * 32 - 1);
        ADD_FAILURE() << "a picture over the pixel limit was decoded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("big.jpg: picture size 64x32"), std::string::npos) << e.what();
    }
}

class RenderAssets : public ::testing::Test {
protected:
    // The folder is new for each test, so material names can be reused between tests. Only the
    // folder is registered here: the tests write their material files afterwards and before the
    // first get that asks for them.
    void SetUp() override {
        dir_ = scratch("assets");
        std::filesystem::create_directories(dir_ / "materials");
        engine::registerRenderAssets(assets_, dir_);
    }
    void material(const std::string& name, const std::string& json) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when the registry reads it.
        std::ofstream(dir_ / "materials" / (name + ".json")) << json;
    }
    std::filesystem::path dir_;
    engine::AssetRegistry assets_;
};

TEST_F(RenderAssets, MaterialsCopyFromOthersAndResolveTextures) {
    // The child replaces only the colour, so texture, scale and unlit must arrive from this
    // material. The child's alpha of 0.5 is what makes it transparent; the opaque red here would
    // not.
    material("Base", R"({"color": "#ff0000", "texture": "Grid", "textureScale": [4, 2], "unlit": true})");
    material("Child", R"({"copyFrom": "Base", "color": [0, 1, 0, 0.5]})");
    auto child = assets_.get<engine::Material>("Child");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->color(), engine::Color(0, 1, 0, 0.5f));
    EXPECT_TRUE(child->transparent());
    ASSERT_TRUE(child->mainTexture());
    EXPECT_EQ(child->mainTexture()->name(), "Grid");
    EXPECT_EQ(child->mainTextureScale(), engine::Vector2(4, 2));
    EXPECT_TRUE(child->unlit());
    // The test writes no file for "Default" or "Capsule", nor for the "Grid" texture above: these
    // names resolve without anything in the content folder.
    EXPECT_TRUE(assets_.get<engine::Material>("Default"));
    EXPECT_TRUE(assets_.get<engine::Mesh>("Capsule"));
}

TEST_F(RenderAssets, BadMaterialsAreErrorsNamingFileAndKey) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"color": "orange"})", "field \"color\""},
        {R"({"texture": "NoSuchPicture"})", "no texture named \"NoSuchPicture\""},
        {R"({"copyFrom": "Nobody"})", "no material named \"Nobody\""},
        {R"({"shininess": 3})", "field \"shininess\": unknown key"},
        {R"({"textureScale": [1]})", "field \"textureScale\""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Each case gets a name of its own, Bad0, Bad1 and so on. No case can meet a file or
        // registry entry of the one before, and the file name in the message proves which material
        // was blamed, also when the thing missing is a texture or another material.
        const std::string name = "Bad" + std::to_string(n++);
        material(name, c.json);
        try {
            assets_.get<engine::Material>(name);
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(name + ".json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A needs B and B needs A. Loading has to notice that A is already being resolved, since following
// copyFrom blindly would recurse until the stack runs out.
TEST_F(RenderAssets, MaterialCycleIsAnErrorNotARecursion) {
    material("A", R"({"copyFrom": "B"})");
    material("B", R"({"copyFrom": "A"})");
    try {
        assets_.get<engine::Material>("A");
        ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("copies itself"), std::string::npos) << e.what();
    }
}

class RenderComponents : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each one starts with its own Engine. The
    // component types are registered in the constructor, before a test body can add a component.
    RenderComponents() : engine_(engine::EngineConfig{K9_CONTENT_DIR, scratch("components"), 1, true}) {
        app::registerAppTypes(engine_.types());
    }
    engine::Engine engine_;
};

TEST_F(RenderComponents, OwnMaterialCopyChangesOnlyItsRenderer) {
    auto shared = std::make_shared<engine::Material>("Shared");
    shared->setColor(engine::Color::red());
    engine::GameObject& a = engine::GameObject::create("A");
    engine::GameObject& b = engine::GameObject::create("B");
    auto& ra = a.addComponent<engine::MeshRenderer>();
    auto& rb = b.addComponent<engine::MeshRenderer>();
    ra.setSharedMaterial(shared);
    rb.setSharedMaterial(shared);
    // material() hands out a material belonging to this renderer alone, so the change reaches
    // neither the shared object nor the other renderer using it. Changing the shared material
    // itself would be the way to recolour both.
    ra.material().setColor(engine::Color::blue());
    EXPECT_EQ(ra.drawMaterial().color(), engine::Color::blue());
    EXPECT_EQ(rb.drawMaterial().color(), engine::Color::red());
    EXPECT_EQ(shared->color(), engine::Color::red());
    // A renderer with no material draws the default one.
    engine::GameObject& c = engine::GameObject::create("C");
    EXPECT_EQ(c.addComponent<engine::MeshRenderer>().drawMaterial().color(), engine::Color::white());
}

TEST_F(RenderComponents, MainCameraIsTheEnabledOneTaggedMainCamera) {
    engine::GameObject& other = engine::GameObject::create("Other");
    other.addComponent<engine::Camera>().setDepth(-1);
    // There is a camera, but without the tag it does not count as the main one, not even as a last
    // resort.
    EXPECT_EQ(engine::Camera::main(), nullptr);
    engine::GameObject& first = engine::GameObject::create("First");
    first.setTag("MainCamera");
    auto& disabled = first.addComponent<engine::Camera>();
    // This one has the tag and comes first, so a search that ignores the enabled flag would return
    // it instead of the second.
    disabled.setEnabled(false);
    engine::GameObject& second = engine::GameObject::create("Second");
    second.setTag("MainCamera");
    auto& cam = second.addComponent<engine::Camera>();
    cam.setDepth(2);
    EXPECT_EQ(engine::Camera::main(), &cam);
    // Drawing order follows depth.
    const auto all = engine::Camera::allCameras();
    // Three cameras were created, but the disabled one is left out. The others are sorted by
    // depth, -1 before 2.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->gameObject().name(), "Other");
    EXPECT_EQ(all[1], &cam);
    // Switching off the object takes its camera out as well. What remains is a tagged camera that
    // is disabled and an enabled one without the tag, so there is no main camera.
    second.setActive(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST_F(RenderComponents, WorldToScreenPointMatchesTheProjection) {
    engine::GameObject& go = engine::GameObject::create("Cam");
    auto& cam = go.addComponent<engine::Camera>();
    go.transform().setPosition({0, 0, -10});
    // Straight ahead lands in the centre, 10 m in front.
    Vector3 p = cam.worldToScreenPoint({0, 0, 0}, 800, 600);
    EXPECT_NEAR(p.x, 400, 1e-3f);
    EXPECT_NEAR(p.y, 300, 1e-3f);
    EXPECT_NEAR(p.z, 10, 1e-4f);
    // At the top edge of a 60-degree view: tan(30) * 10 m up.
    p = cam.worldToScreenPoint({0, std::tan(30.0f * 3.14159265f / 180) * 10, 0}, 800, 600);
    // The point is tan(30) * 10 = 5.77 m up, half the height of the view at that distance, and it
    // lands at y = 600. Screen y therefore grows upwards from the bottom edge. The camera's
    // settings are untouched so far, so this also pins the default 60-degree perspective.
    EXPECT_NEAR(p.y, 600, 0.05f);
    // +x is to the right on screen.
    EXPECT_GT(cam.worldToScreenPoint({1, 0, 0}, 800, 600).x, 400);
    cam.setOrthographic(true);
    // The orthographic size is half the height of the view: with 5, a point 5 m above the centre
    // is at the top edge, however far away it is.
    cam.setOrthographicSize(5);
    p = cam.worldToScreenPoint({0, 5, 0}, 800, 600);
    EXPECT_NEAR(p.y, 600, 0.05f);
}

TEST(RenderText, Utf8DecodingReplacesMalformedBytes) {
    using engine::GlyphAtlas;
    EXPECT_EQ(GlyphAtlas::decodeUtf8("a\xE2\x82\xAC"), (std::vector<char32_t>{U'a', 0x20AC}));
    // A sequence cut short gives one replacement character per byte, two here, and not one for the
    // whole sequence.
    EXPECT_EQ(GlyphAtlas::decodeUtf8("\xE2\x82"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(GlyphAtlas::decodeUtf8("\xC0"), (std::vector<char32_t>{0xFFFD}));
    // Only the last character is checked. What counts is that decoding picks up again after the
    // bad bytes and does not swallow the x.
    EXPECT_EQ(GlyphAtlas::decodeUtf8("\xED\xA0\x80x").back(), U'x'); // a UTF-16 surrogate is not a character
}

TEST(RenderText, LayoutWrapsAtSpacesTruncatesAndAligns) {
    engine::GlyphAtlas atlas(K9_CONTENT_DIR);
    ASSERT_TRUE(atlas.available());
    using Opt = engine::GlyphAtlas::Options;
    const engine::Rect wide(0, 0, 1000, 200);
    const auto one = atlas.layout("DejaVuSans", 20, "hello world", wide, Opt{});
    EXPECT_EQ(one.lines, 1);
    EXPECT_EQ(one.quads.size(), 10u); // the space has no glyph
    const float lineWidth = one.width;

    // Narrower than the text: two lines, the second starting at the left edge.
    const engine::Rect narrow(0, 0, lineWidth * 0.75f, 200);
    // Three quarters of the line is too little for both words but enough for either one, so the
    // break has to fall at the space.
    const auto two = atlas.layout("DejaVuSans", 20, "hello world", narrow, Opt{});
    EXPECT_EQ(two.lines, 2);
    EXPECT_LE(two.width, narrow.width);
    // Layout coordinates grow downwards, so the second line has the larger y. This is the opposite
    // of Camera::worldToScreenPoint.
    EXPECT_GT(two.quads.back().screen.y, two.quads.front().screen.y);
    // Without wrapping it stays on one line.
    EXPECT_EQ(
        atlas.layout("DejaVuSans", 20, "hello world", narrow, Opt{engine::TextAnchor::UpperLeft, false, true})
            .lines,
        1);
    // Too short for two lines: truncated to one; overflow keeps both.
    const engine::Rect shortBox(0, 0, lineWidth * 0.75f, 30);
    // A height of 30 holds one line at size 20 but not two. The default options both wrap and
    // truncate; the braces in the next check keep wrapping (second value) and turn truncating off
    // (third value), so the second line stays although it leaves the box.
    EXPECT_EQ(atlas.layout("DejaVuSans", 20, "hello world", shortBox, Opt{}).lines, 1);
    EXPECT_EQ(atlas
                  .layout("DejaVuSans", 20, "hello world", shortBox,
                          Opt{engine::TextAnchor::UpperLeft, true, false})
                  .lines,
              2);
    // Newlines always break.
    EXPECT_EQ(atlas.layout("DejaVuSans", 20, "a\nb\nc", wide, Opt{}).lines, 3);
    // Right alignment ends the line at the right edge.
    const auto right =
        atlas.layout("DejaVuSans", 20, "hello", wide, Opt{engine::TextAnchor::MiddleRight, true, true});
    // Guards front() and back() below, which must not be called on an empty vector.
    ASSERT_FALSE(right.quads.empty());
    // The tolerance covers the gap between a glyph's picture and the end of its line. The vertical
    // check below is looser still, because the middle of the letter h is not exactly the middle of
    // the line: half of 200 is 100, give or take 8.
    EXPECT_NEAR(right.quads.back().screen.x + right.quads.back().screen.width, 1000, 6);
    EXPECT_NEAR(right.quads.front().screen.y + right.quads.front().screen.height / 2, 100, 8);
}

TEST(RenderText, BestFitShrinksATextUntilItFitsWholeAndNeverBelowItsMinimum) {
    engine::GlyphAtlas atlas(K9_CONTENT_DIR);
    ASSERT_TRUE(atlas.available());
    using Opt = engine::GlyphAtlas::Options;
    const std::string footer = "F3: developer overlay    F11: fullscreen    F12: screenshot";
    // The box is far wider than the text, so this measures the uncut line: its width sizes the box
    // below, and its glyph count is the yardstick for whether words were lost.
    const auto whole = atlas.layout("DejaVuSans", 20, footer, engine::Rect(0, 0, 5000, 100), Opt{});
    const float fullWidth = whole.width;
    const std::size_t glyphs = whole.quads.size();
    // Room for one line of about two thirds of it: plain wrapping cuts the last words off.
    const engine::Rect box(0, 0, fullWidth * 0.7f, 26);
    const auto cut = atlas.layout("DejaVuSans", 20, footer, box, Opt{});
    EXPECT_EQ(cut.lines, 1);
    EXPECT_LT(cut.quads.size(), glyphs) << "some words are dropped";

    // Giving a minimum size is what allows shrinking; the layout above, without one, stayed at 20
    // and dropped words. The size actually used comes back in pixelSize.
    const auto fitted = atlas.layout("DejaVuSans", 20, footer, box, Opt{.minPixelSize = 8});
    EXPECT_LT(fitted.pixelSize, 20);
    EXPECT_GE(fitted.pixelSize, 8);
    EXPECT_EQ(fitted.quads.size(), glyphs) << "every glyph of the text is shown";
    // Half a pixel of slack for rounding.
    EXPECT_LE(fitted.width, box.width + 0.5f);
    EXPECT_LE(fitted.height, box.height + 0.5f);
    // The largest size that fits: one pixel more does not.
    const auto bigger = atlas.layout("DejaVuSans", fitted.pixelSize + 1, footer, box, Opt{});
    // No minimum is given for this layout, so it cannot shrink back and has to drop words. That
    // shows the fitted size was the largest possible and not merely one that works.
    EXPECT_LT(bigger.quads.size(), glyphs);

    // A text that fits stays at its size; one that cannot fit stops at the minimum.
    EXPECT_EQ(atlas.layout("DejaVuSans", 20, "F3", box, Opt{.minPixelSize = 8}).pixelSize, 20);
    // A box of 40 by 10 is hopeless for this text. Shrinking still ends at 8 and does not go on to
    // an unreadable size.
    EXPECT_EQ(atlas.layout("DejaVuSans", 20, footer, engine::Rect(0, 0, 40, 10), Opt{.minPixelSize = 8}).pixelSize,
              8);
}

TEST(RenderText, UnknownFontFallsBackWithOneWarning) {
    // The sink has to exist before the first layout, or the warning would be logged before anyone
    // listens.
    engine::CaptureSink log;
    engine::GlyphAtlas atlas(K9_CONTENT_DIR);
    const engine::Rect box(0, 0, 500, 100);
    EXPECT_FALSE(atlas.layout("NoSuchFont", 18, "abc", box, {}).quads.empty());
    // The same call again on the same atlas: the text is still drawn with the fallback font, but
    // the count below must stay at 1. Layout may run every frame, and a warning each time would
    // flood the log.
    EXPECT_FALSE(atlas.layout("NoSuchFont", 18, "abc", box, {}).quads.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "no font \"NoSuchFont\""), 1) << log.text();
    // A name that tries to leave the fonts folder is not opened.
    EXPECT_FALSE(atlas.layout("../../etc/passwd", 18, "abc", box, {}).quads.empty());
}

} // namespace
