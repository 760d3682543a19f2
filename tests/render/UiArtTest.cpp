// The UI pictures under data/ui/ rasterise with SDL2_image at their stated size, and every sliced
// one's border leaves a stretchable middle: a transparent rounded corner, an opaque fill in the
// middle and edges that repeat along their length (so stretching them shows no seam).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path kUi = fs::path(K9_CONTENT_DIR) / "ui";

// Owns a picture converted to RGBA32, which puts the bytes in the order red, green, blue, alpha on
// any platform. When loading fails s stays null, so a test has to check it before calling at.
// Copying is deleted because two owners would free the same surface.
struct Surface {
    SDL_Surface* s = nullptr;
    explicit Surface(const fs::path& p) {
        SDL_Surface* raw = IMG_Load(p.string().c_str());
        if (raw) {
            // The conversion makes a new surface, so the loaded one is freed separately.
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    // RGBA bytes at (x, y)
    const std::uint8_t* at(int x, int y) const {
        // Rows are pitch bytes apart, which can be more than w * 4. Nothing checks the range of x
        // and y.
        return static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    }
};

TEST(UiArt, SlicedPicturesHaveSaneBordersAndShapes) {
    int sliced = 0;
    for (const auto& e : fs::directory_iterator(kUi)) {
        const std::string name = e.path().filename().string();
        // The suffix is 11 characters long. Shorter names are ruled out first, since size() - 11
        // would wrap around and substr would throw.
        if (name.size() < 11 || name.substr(name.size() - 11) != ".slice.json") continue;
        SCOPED_TRACE(name);
        ++sliced;
        std::ifstream in(e.path());
        const auto j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded());
        const int w = j.at("width"), h = j.at("height");
        const auto& b = j.at("border");
        const int l = b.at("left"), t = b.at("top"), r = b.at("right"), bo = b.at("bottom");
        EXPECT_GT(l, 0);
        EXPECT_GT(t, 0);
        // With a width of 64 and borders of 20 on both sides, columns 20 to 43 are left to
        // stretch.
        ASSERT_LT(l + r, w) << "no stretchable middle across";
        ASSERT_LT(t + bo, h) << "no stretchable middle down";

        // "panel.slice.json" leads to "panel.svg" beside it.
        const fs::path svg = kUi / (name.substr(0, name.size() - 11) + ".svg");
        Surface img(svg);
        ASSERT_NE(img.s, nullptr) << svg << ": " << IMG_GetError();
        // Has to stop the test on a mismatch: the loops below take their limits from the JSON and
        // would otherwise read outside the picture.
        ASSERT_EQ(img.s->w, w);
        ASSERT_EQ(img.s->h, h);
        EXPECT_LT(img.at(0, 0)[3], 40) << "the corner should be rounded off";
        const std::uint8_t* mid = img.at(w / 2, h / 2);
        EXPECT_GT(mid[3], 0) << "the middle is empty";
        // the middle band repeats: every column of it equals the middle column, and likewise rows
        for (int y = 0; y < h; ++y) {
            // Compares within one row, so a gradient from top to bottom passes here. Red and alpha
            // may differ by 3: a middle value of 120 accepts 117 to 123.
            for (int x = l; x < w - r; ++x) {
                const std::uint8_t* p = img.at(x, y);
                const std::uint8_t* q = img.at(w / 2, y);
                ASSERT_NEAR(p[0], q[0], 3) << "column " << x << " row " << y;
                ASSERT_NEAR(p[3], q[3], 3) << "column " << x << " row " << y;
            }
        }
        for (int x = 0; x < w; ++x) {
            // The same check turned round, on green and alpha: between the top and bottom borders
            // a column has to keep the value it has at half height.
            for (int y = t; y < h - bo; ++y) {
                const std::uint8_t* p = img.at(x, y);
                const std::uint8_t* q = img.at(x, h / 2);
                ASSERT_NEAR(p[1], q[1], 3) << "row " << y << " column " << x;
                ASSERT_NEAR(p[3], q[3], 3) << "row " << y << " column " << x;
            }
        }
    }
    // 4 panels + 4 buttons x 3 states + 1 frame + 3 fills = 20.
    EXPECT_GE(sliced, 20) << "four panels, four buttons in three states, a bar frame and three fills";
}

TEST(UiArt, IconsAreSquareAndDrawn) {
    const std::set<std::string> need = {"coin", "lock", "star", "pause", "play", "settings", "music_on", "music_off",
                                        "sound_on", "sound_off", "video", "close", "arrow_left", "arrow_right",
                                        "arrow_up", "arrow_down", "health", "time", "home", "retry", "check",
                                        "shop", "paw", "trophy", "gift", "info"};
    for (const auto& n : need) {
        SCOPED_TRACE(n);
        Surface img(kUi / ("icon_" + n + ".svg"));
        ASSERT_NE(img.s, nullptr) << IMG_GetError();
        EXPECT_EQ(img.s->w, 64);
        EXPECT_EQ(img.s->h, 64);
        int opaque = 0;
        // A pixel counts as drawn when its alpha is above 128. Of the 4096 pixels, more than 409
        // and fewer than 3686 have to be.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) opaque += img.at(x, y)[3] > 128;
        EXPECT_GT(opaque, 64 * 64 / 10) << "hardly anything drawn";
        EXPECT_LT(opaque, 64 * 64 * 9 / 10) << "no transparent surround";
    }
}

}  // namespace
