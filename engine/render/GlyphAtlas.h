#pragma once
// Text for the UI: fonts through SDL2_ttf (DejaVu Sans unless the content folder has fonts/NAME.ttf),
// each glyph rendered once per pixel size into one RGBA atlas (white, coverage in alpha), and layout
// of a text into glyph quads inside a rectangle: alignment, word wrap and vertical truncation.
// A small white block at the atlas origin lets solid rectangles share the atlas texture.
//
// Sizes are pixels, 1..MaxPixelSize. When the atlas is full it is cleared before the next layout.

#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class GlyphAtlas {
public:
    static constexpr int Size = 2048;
    static constexpr int MaxPixelSize = 512;

    struct Quad {
        // Pixels, top-left origin.
        Rect screen;
        // Atlas texture coordinates, 0..1, v down.
        Rect uv;
    };
    struct Layout {
        std::vector<Quad> quads;
        int lines = 0;
        // Width of the widest line and height of the lines, pixels.
        float width = 0;
        float height = 0;
        // The pixel size used (smaller than asked when best fit shrank it).
        int pixelSize = 0;
    };
    struct Options {
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;
        bool truncate = true;
        // Above 0: best fit, shrinking the text down to this pixel size until it fits whole.
        int minPixelSize = 0;
    };

    explicit GlyphAtlas(std::filesystem::path contentDir);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // False when no font could be opened at all (text is then not drawn).
    bool available() const { return available_; }
    Layout layout(const std::string& font, int pixelSize, const std::string& utf8, const Rect& box,
                  const Options& options);

    // Atlas pixels (Size x Size RGBA, rows top down) and the rows changed since the last markClean.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool dirty() const { return dirtyMin_ <= dirtyMax_; }
    int dirtyMinRow() const { return dirtyMin_; }
    int dirtyMaxRow() const { return dirtyMax_; }
    void markClean();
    // Texture coordinates of the white block's centre.
    static constexpr float WhiteU = 2.0f / Size;
    static constexpr float WhiteV = 2.0f / Size;
    // Bumped whenever the atlas is cleared (glyphs laid out earlier are stale).
    int generation() const { return generation_; }

    // UTF-8 to code points; malformed bytes become U+FFFD.
    static std::vector<char32_t> decodeUtf8(const std::string& text);

private:
    struct Glyph {
        float u = 0, v = 0, w = 0, h = 0; // atlas pixels
        float advance = 0;
        bool inAtlas = false;
    };
    struct Face {
        TTF_Font* font = nullptr;
        int lineSkip = 0;
        int ascent = 0;
        int height = 0;
        std::map<char32_t, Glyph> glyphs;
    };
    // Code points [begin, end) of one line and its width in pixels.
    struct Line {
        std::size_t begin, end;
        float width;
    };
    Face* face(const std::string& name, int pixelSize);
    // Lines broken at newlines and, when they pass maxWidth, at spaces; a word wider than a line is
    // cut (brokeWord).
    std::vector<Line> breakLines(Face& face, const std::vector<char32_t>& text, float maxWidth, bool& brokeWord);
    const Glyph& glyph(Face& face, char32_t ch);
    std::filesystem::path fontPath(const std::string& name);
    void clear();
    float advance(Face& f, char32_t prev, char32_t ch);

    std::filesystem::path contentDir_;
    bool available_ = false;
    bool ttfStarted_ = false;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
    std::map<std::string, std::string> warnedFonts_;
    std::vector<std::uint8_t> pixels_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    int dirtyMin_ = 0, dirtyMax_ = Size - 1;
    int generation_ = 0;
};

} // namespace engine
