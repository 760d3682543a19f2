/*
 * Turns UTF-8 text into textured quads, drawing each glyph once into a shared RGBA pixel buffer
 * and reusing the picture afterwards. layout() decodes the text, gets a font from face(), breaks
 * the text with breakLines() and emits quads; both measuring and drawing go through glyph(), which
 * fills the buffer in rows from the top. Pictures share one pen position and one range of changed
 * rows, which markClean() empties. clear() drops the pictures of all faces together and raises
 * generation_, so quads laid out earlier no longer match the buffer.
 */
#include "engine/render/GlyphAtlas.h"

#include "engine/core/Log.h"
#include "engine/data/TextAsset.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Side in pixels of the opaque white square that clear() puts in the top left corner; glyphs are
// packed after it.
constexpr int WhiteBlock = 4;
// Empty pixels kept after each glyph and each row, so filtered sampling at a glyph's edge does not
// pick up its neighbour.
constexpr int Padding = 1;
// One font at two sizes counts as two faces, because the cache key is name and size.
constexpr std::size_t MaxFaces = 48;
const char* const SystemFontDir = "/usr/share/fonts/truetype/dejavu";
const char* const DisplayFontDir = "/usr/share/fonts/truetype/comfortaa";

} // namespace

// If SDL_ttf cannot start, ttfStarted_ is not set here and face() then answers null, which makes
// layout() return without quads. Otherwise the default font is opened at 16 px as a probe for
// available_.
GlyphAtlas::GlyphAtlas(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)), pixels_(std::size_t(Size) * Size * 4, 0) {
    if (TTF_Init() != 0) {
        Log::error("text: SDL2_ttf cannot start: {}", TTF_GetError());
        return;
    }
    ttfStarted_ = true;
    clear();
    available_ = face("DejaVuSans", 16) != nullptr;
    if (!available_) {
        Log::error(
            "text: no font can be opened (looked for DejaVuSans in {}/fonts and {}); texts are not drawn",
            contentDir_.string(), SystemFontDir);
    }
}

// Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last. An entry may hold a
// null font, left by a failed open.
GlyphAtlas::~GlyphAtlas() {
    for (auto& [key, f] : faces_) {
        if (f->font) {
            TTF_CloseFont(f->font);
        }
    }
    faces_.clear();
    if (ttfStarted_) {
        TTF_Quit();
    }
}

// Restarts the packing without closing fonts. The cached glyphs have to go along with the pixels,
// since their u and v would point at wiped or reused places; glyph() draws them again on demand.
void GlyphAtlas::clear() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    for (int y = 0; y < WhiteBlock; ++y) {
        for (int x = 0; x < WhiteBlock; ++x) {
            std::memset(&pixels_[(std::size_t(y) * Size + x) * 4], 255, 4);
        }
    }
    for (auto& [key, f] : faces_) {
        f->glyphs.clear();
    }
    // The first row starts right of the white square, and its height starts at 4, so a second row
    // begins at row 5 or lower and cannot overwrite the square.
    penX_ = WhiteBlock + Padding;
    penY_ = 0;
    rowHeight_ = WhiteBlock;
    // The whole buffer changed, so every row is marked; both ends of the range are inclusive.
    dirtyMin_ = 0;
    dirtyMax_ = Size - 1;
    ++generation_;
}

// An empty range is stored inside out, with min above max, so the std::min and std::max in glyph()
// give the right rows for the first new glyph.
void GlyphAtlas::markClean() {
    dirtyMin_ = Size;
    dirtyMax_ = -1;
}

// Looks in the content folder first, so a font there wins over an installed one of the same name.
// An empty path means not found. The error_code overloads make a missing folder count as no file
// instead of throwing.
std::filesystem::path GlyphAtlas::fontPath(const std::string& name) {
    if (isPlainName(name)) {
        std::error_code ec;
        const auto own = contentDir_ / "fonts" / (name + ".ttf");
        if (std::filesystem::is_regular_file(own, ec)) {
            return own;
        }
        const auto system = std::filesystem::path(SystemFontDir) / (name + ".ttf");
        if (name.starts_with("DejaVu") && std::filesystem::is_regular_file(system, ec)) {
            return system;
        }
        // The display font of titles and buttons (Debian's fonts-comfortaa, SIL Open Font Licence 1.1).
        const auto display = std::filesystem::path(DisplayFontDir) / (name + ".ttf");
        if (name.starts_with("Comfortaa") && std::filesystem::is_regular_file(display, ec)) {
            return display;
        }
    }
    return {};
}

// Returns null when no usable font can be opened. The pointer stays good only until a later call
// empties faces_, so don't keep it across calls that may open another size.
GlyphAtlas::Face* GlyphAtlas::face(const std::string& requested, int pixelSize) {
    if (!ttfStarted_) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    std::string name = requested.empty() ? std::string("DejaVuSans") : requested;
    auto path = fontPath(name);
    if (path.empty()) {
        // Warns once per name, as layout() may ask for the same absent font again and again.
        if (!warnedFonts_.contains(name)) {
            warnedFonts_[name] = "DejaVuSans";
            Log::warning("text: no font \"{}\" (fonts/{}.ttf in the content folder); using DejaVuSans", name,
                         name);
        }
        // The replaced name also goes into the key, so an unknown font at 20 px shares the face of
        // DejaVuSans at 20 px.
        name = "DejaVuSans";
        path = fontPath(name);
        if (path.empty()) {
            return nullptr;
        }
    }
    const auto key = std::make_pair(name, pixelSize);
    // A failed open is cached too, with a null font, so it is neither retried nor logged again
    // while the entry stays.
    if (auto it = faces_.find(key); it != faces_.end()) {
        return it->second->font ? it->second.get() : nullptr;
    }
    if (faces_.size() >= MaxFaces) {
        // Many distinct sizes (an animated font size): start over rather than grow without bound.
        for (auto& [k, f] : faces_) {
            if (f->font) {
                TTF_CloseFont(f->font);
            }
        }
        faces_.clear();
        // The closed faces' pictures still fill the buffer; this frees their room and tells
        // holders of old quads through generation_.
        clear();
    }
    auto f = std::make_unique<Face>();
    f->font = TTF_OpenFont(path.string().c_str(), pixelSize);
    if (!f->font) {
        Log::error("text: cannot open {} at {} px: {}", path.string(), pixelSize, TTF_GetError());
    } else {
        f->lineSkip = TTF_FontLineSkip(f->font);
        f->ascent = TTF_FontAscent(f->font);
        f->height = TTF_FontHeight(f->font);
    }
    Face* out = f->font ? f.get() : nullptr;
    faces_[key] = std::move(f);
    return out;
}

// Returns the cached glyph or measures and draws it now. A glyph without a picture, such as a
// space or one that found no room, is cached as well and still moves the pen by its advance.
const GlyphAtlas::Glyph& GlyphAtlas::glyph(Face& f, char32_t ch) {
    if (auto it = f.glyphs.find(ch); it != f.glyphs.end()) {
        return it->second;
    }
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(f.font, static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &adv) == 0) {
        g.advance = static_cast<float>(adv);
    }
    if (ch != U' ' && ch != U'\t') {
        SDL_Surface* s =
            TTF_RenderGlyph32_Blended(f.font, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
        // In this format the bytes lie in memory as R, G, B, A on a little-endian machine, which
        // is why alpha is read at offset 3 below.
        SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        if (s) {
            SDL_FreeSurface(s);
        }
        if (rgba && rgba->w > 0 && rgba->h > 0 && rgba->w < Size && rgba->h < Size) {
            // Starts a new row below the tallest glyph of the current one when the glyph and its
            // padding would cross the right edge.
            if (penX_ + rgba->w + Padding > Size) {
                penX_ = 0;
                penY_ += rowHeight_ + Padding;
                rowHeight_ = 0;
            }
            if (penY_ + rgba->h <= Size) {
                SDL_LockSurface(rgba);
                for (int y = 0; y < rgba->h; ++y) {
                    // Rows are stepped by pitch, not by width times 4, since SDL may pad the end
                    // of a row.
                    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
                    std::uint8_t* dst = &pixels_[(std::size_t(penY_ + y) * Size + penX_) * 4];
                    for (int x = 0; x < rgba->w; ++x) {
                        dst[x * 4 + 0] = 255;
                        dst[x * 4 + 1] = 255;
                        dst[x * 4 + 2] = 255;
                        // Only the coverage is taken from the rendered glyph; the colour stays
                        // white, so transparent edge pixels bring no dark fringe when filtered.
                        dst[x * 4 + 3] = src[x * 4 + 3];
                    }
                }
                SDL_UnlockSurface(rgba);
                g.u = static_cast<float>(penX_);
                g.v = static_cast<float>(penY_);
                g.w = static_cast<float>(rgba->w);
                g.h = static_cast<float>(rgba->h);
                g.inAtlas = true;
                dirtyMin_ = std::min(dirtyMin_, penY_);
                // The last row is inclusive: a glyph 20 high at penY_ 5 touches rows 5 to 24.
                dirtyMax_ = std::max(dirtyMax_, penY_ + rgba->h - 1);
                penX_ += rgba->w + Padding;
                rowHeight_ = std::max(rowHeight_, rgba->h);
            }
        }
        if (rgba) {
            SDL_FreeSurface(rgba);
        }
    }
    return f.glyphs[ch] = g;
}

// Pen movement for ch, including kerning against prev; prev 0 means the start of a line, where no
// kerning applies. layout() adds the same two amounts when placing quads, so drawn lines match the
// measured width.
float GlyphAtlas::advance(Face& f, char32_t prev, char32_t ch) {
    float a = glyph(f, ch).advance;
    if (prev != 0) {
        a += static_cast<float>(
            TTF_GetFontKerningSizeGlyphs32(f.font, static_cast<Uint32>(prev), static_cast<Uint32>(ch)));
    }
    return a;
}

// Broken input never fails: a bad byte yields U+FFFD and decoding resumes at the very next byte.
// E2 82 AC gives U+20AC, while E2 followed by a plain A gives U+FFFD and then A.
std::vector<char32_t> GlyphAtlas::decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        // The high bits of the first byte give the sequence length; 0 marks a continuation byte or
        // another byte that cannot start one.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = s[i + static_cast<std::size_t>(k)];
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Surrogate halves and values above 10FFFF are not valid characters, even when their bytes
        // are well formed.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Splits at newlines, then wraps each paragraph greedily at its last space. Lines are half-open
// ranges into text. With advances of 10 and maxWidth 35, "aa bb" overflows at the first b and
// gives [0, 2) and [3, 5), each 20 wide; the space belongs to neither. brokeWord reports that a
// word had to be cut.
std::vector<GlyphAtlas::Line> GlyphAtlas::breakLines(Face& face, const std::vector<char32_t>& text, float maxWidth,
                                                     bool& brokeWord) {
    Face* f = &face;
    std::vector<Line> lines;
    brokeWord = false;
    std::size_t start = 0;
    // The test is <= so that a trailing newline still yields a last, empty line, and empty text
    // yields one line.
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != U'\n') {
            ++end;
        }
        // Wrap [start, end).
        std::size_t lineStart = start;
        float width = 0;
        std::size_t lastSpace = SIZE_MAX;
        float widthAtSpace = 0;
        char32_t prev = 0;
        for (std::size_t i = start; i < end; ++i) {
            const float a = advance(*f, prev, text[i]);
            if (text[i] == U' ') {
                lastSpace = i;
                widthAtSpace = width;
            }
            // The second condition keeps at least one character on a line, so a character wider
            // than maxWidth still gets placed.
            if (width + a > maxWidth && i > lineStart) {
                if (lastSpace != SIZE_MAX && lastSpace > lineStart) {
                    lines.push_back({lineStart, lastSpace, widthAtSpace});
                    lineStart = lastSpace + 1;
                } else {
                    lines.push_back({lineStart, i, width});
                    lineStart = i;
                    brokeWord = true;
                }
                // Measure again from the new line start up to i.
                width = 0;
                // The first character of a line has no kerning partner, so widths are summed anew
                // instead of subtracting the part already emitted.
                prev = 0;
                lastSpace = SIZE_MAX;
                for (std::size_t k = lineStart; k < i; ++k) {
                    width += advance(*f, prev, text[k]);
                    prev = text[k];
                }
                const float again = advance(*f, prev, text[i]);
                if (text[i] == U' ') {
                    lastSpace = i;
                    widthAtSpace = width;
                }
                width += again;
                prev = text[i];
                continue;
            }
            width += a;
            prev = text[i];
        }
        lines.push_back({lineStart, end, width});
        if (end >= text.size()) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

GlyphAtlas::Layout GlyphAtlas::layout(const std::string& fontName, int pixelSize, const std::string& utf8,
                                      const Rect& box, const Options& options) {
    Layout out;
    if (utf8.empty() || pixelSize < 1) {
        return out;
    }
    // A full atlas is cleared here, between layouts, so no quad of this layout points at stale glyphs.
    if (penY_ + MaxPixelSize * 2 > Size) {
        clear();
    }
    Face* f = face(fontName, pixelSize);
    if (!f) {
        return out;
    }
    const std::vector<char32_t> text = decodeUtf8(utf8);
    // Best fit: the largest size from the asked one down to the smallest allowed at which every line
    // shows and no word is cut.
    const float maxWidth = options.wrap ? std::max(box.width, 1.0f) : INFINITY;
    bool brokeWord = false;
    std::vector<Line> lines = breakLines(*f, text, maxWidth, brokeWord);
    out.pixelSize = pixelSize;
    // Half a pixel of slack absorbs rounding: three lines of 20 fit a box 59.5 high.
    const auto fits = [&](Face& candidate, const std::vector<Line>& broken, bool cut) {
        const float lineHeight = static_cast<float>(std::max(candidate.lineSkip, 1));
        float widest = 0;
        for (const Line& line : broken) {
            widest = std::max(widest, line.width);
        }
        return !cut && lineHeight * static_cast<float>(broken.size()) <= box.height + 0.5f &&
               widest <= box.width + 0.5f;
    };
    // Binary search over the smaller sizes, assuming that if one size fits, smaller ones do too.
    // For 10 to 19 it tries 14 first, then 17 if that fits or 11 if not. When nothing fits, the
    // smallest allowed size is used anyway.
    if (options.minPixelSize > 0 && options.minPixelSize < pixelSize && !fits(*f, lines, brokeWord)) {
        int low = options.minPixelSize;
        int high = pixelSize - 1;
        int chosen = options.minPixelSize;
        while (low <= high) {
            const int mid = (low + high) / 2;
            Face* trial = face(fontName, mid);
            if (!trial) {
                break;
            }
            bool cut = false;
            const std::vector<Line> tried = breakLines(*trial, text, maxWidth, cut);
            if (fits(*trial, tried, cut)) {
                chosen = mid;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        // Looked up again because trials may have emptied faces_; the lines are broken again so
        // that font, size and lines agree.
        if (Face* best = face(fontName, chosen)) {
            f = best;
            out.pixelSize = chosen;
            lines = breakLines(*f, text, maxWidth, brokeWord);
        }
    }
    const float lineHeight = static_cast<float>(std::max(f->lineSkip, 1));
    std::size_t shown = lines.size();
    if (options.truncate) {
        // Only whole lines are shown: a box 50 high with lines of 20 shows floor(50.5 / 20) = 2.
        shown = std::min(shown, static_cast<std::size_t>(std::floor((box.height + 0.5f) / lineHeight)));
    }
    out.lines = static_cast<int>(shown);
    out.height = lineHeight * static_cast<float>(shown);
    const float hf = horizontalFactor(options.alignment);
    const float vf = verticalFactor(options.alignment);
    const float top = box.y + (box.height - out.height) * vf;
    // All face() calls are done by now, and glyph() does not clear the atlas, so quads gathered
    // here stay valid together. Line starts are rounded to whole pixels to keep glyphs sharp.
    for (std::size_t li = 0; li < shown; ++li) {
        const Line& line = lines[li];
        out.width = std::max(out.width, line.width);
        float pen = std::round(box.x + (box.width - line.width) * hf);
        const float y = std::round(top + lineHeight * static_cast<float>(li));
        char32_t prev = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (prev != 0) {
                pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f->font, static_cast<Uint32>(prev),
                                                                         static_cast<Uint32>(text[i])));
            }
            const Glyph& g = glyph(*f, text[i]);
            if (g.inAtlas) {
                // The target rectangle is in pixels, while the source is divided by Size to give
                // texture coordinates from 0 to 1.
                out.quads.push_back(
                    {Rect(pen, y, g.w, g.h), Rect(g.u / Size, g.v / Size, g.w / Size, g.h / Size)});
            }
            pen += g.advance;
            prev = text[i];
        }
    }
    return out;
}

} // namespace engine
