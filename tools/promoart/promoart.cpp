// Draws the pictures of the devserver's three sample apps: an icon (256 x 256 PNG), an interstitial
// (1280 x 720 JPEG) and a banner (640 x 100 JPEG) each. The art is SVG written here, rasterised with
// SDL2_image; the titles are set with SDL2_ttf in DejaVu Sans Bold.
//
//   k9promoart OUTPUT_DIR            writes OUTPUT_DIR/{Icons,Interstitials,Banner}/<package>.{png,jpg}
//   k9promoart --sprites SPRITE_DIR  writes the displays' own sprites (badge, close button, pill)
//
// Run it again after changing the art, and commit what it writes (tools/devserver/site/CrossPromotion
// and data/sprites).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// One app's texts, palette and drawing. Each member is a string and apps() fills them by position,
// so exchanging two colours still compiles and shows up only in the pictures. Package becomes the
// output file's name; title and tagline go to text() and never enter the SVG.
struct App {
    std::string package;
    std::string title;
    std::string tagline;
    // The icon's gradient runs from light to main inside a dark border, the banner's from dark to
    // main, and the interstitial's title plate uses dark. The vehicle strings repeat these colours
    // as literals, so changing one here doesn't repaint the vehicle.
    std::string dark, main, light; // the app's colours, dark to light
    std::string sky1, sky2;        // interstitial sky, zenith and horizon
    // Fills the interstitial from y = 520 to the bottom edge.
    std::string ground;
    // The vehicle drawn in a 200 x 120 box (ground line at y = 112), as SVG elements.
    std::string vehicle;
};

// Centred on the origin, so a translate alone puts the hub where it's wanted.
const std::string wheel = R"(<circle r="15" fill="#2B2D33"/><circle r="7" fill="#C9CDD4"/>)";

// x and y give the hub in the vehicle's own box, not the picture: wheelAt(40, 104) covers x 25 to
// 55 and y 89 to 119. Scaling comes later, when vehicleAt() wraps the whole vehicle.
std::string wheelAt(int x, int y) {
    return "<g transform=\"translate(" + std::to_string(x) + " " + std::to_string(y) + ")\">" + wheel +
           "</g>";
}

// SVG paints in document order, so within each vehicle string later elements cover earlier ones.
// The order of the returned list is the order main() writes the files.
std::vector<App> apps() {
    // The wheels are appended last so that they lie over the body's lower edge. The ladder's rungs
    // likewise follow its rail, and both use y 36 to 46, so they have to move together.
    App fire{
        "com.k9patrol.firetruck", "Fire Truck Rescue", "Race to the fire, save the town!", "#8E2A1E",
        "#D64933", "#F28C28", "#F6B36B", "#FCE3C0", "#6FAE4F",
        // Cab on the right, ladder on top, light bar, hose reel.
        R"(<rect x="8" y="52" width="130" height="50" rx="6" fill="#D64933" stroke="#8E2A1E" stroke-width="3"/>
                <path d="M138 102 L138 40 Q138 32 146 32 L172 32 Q180 32 184 40 L194 64 L194 102 Z"
                      fill="#D64933" stroke="#8E2A1E" stroke-width="3"/>
                <path d="M148 40 L170 40 L182 64 L148 64 Z" fill="#8FC3E0" stroke="#5A8FB0" stroke-width="2"/>
                <rect x="150" y="22" width="22" height="10" rx="3" fill="#4F9BE8"/>
                <rect x="161" y="22" width="11" height="10" rx="3" fill="#F2C230"/>
                <rect x="14" y="36" width="120" height="10" rx="3" fill="#DADDE2" stroke="#8A8F99" stroke-width="2"/>
                <path d="M22 36 L22 46 M38 36 L38 46 M54 36 L54 46 M70 36 L70 46 M86 36 L86 46 M102 36 L102 46 M118 36 L118 46"
                      stroke="#8A8F99" stroke-width="2"/>
                <rect x="16" y="62" width="112" height="8" fill="#F4F1EA"/>
                <circle cx="48" cy="86" r="10" fill="#F4F1EA" stroke="#8E2A1E" stroke-width="3"/>
                <rect x="188" y="82" width="8" height="8" fill="#FFF1D6"/>)" +
            wheelAt(40, 104) + wheelAt(100, 104) + wheelAt(166, 104)};
    // The checker is a dark band, y 72 to 82, with two rows of light 10 x 5 cells on it. The upper
    // row starts at x = 12 and the lower at x = 22, both stepping by 20, which makes the cells
    // alternate. Moving the band means moving both rows.
    App taxi{
        "com.k9patrol.citytaxi", "City Taxi Driver", "Pick up fares, beat the clock!", "#9C7A12", "#F2C230",
        "#FFE27A", "#6FA8DC", "#CFE3F2", "#4A4D55",
        // A rounded saloon with a roof sign and a checker stripe.
        R"(<path d="M10 100 L10 74 Q10 62 24 60 L52 56 L74 30 Q80 24 90 24 L136 24 Q146 24 152 32 L170 56 L184 60
                        Q196 64 196 76 L196 100 Z" fill="#F2C230" stroke="#9C7A12" stroke-width="3"/>
                <path d="M80 34 L108 34 L108 56 L62 56 Z" fill="#8FC3E0" stroke="#5A8FB0" stroke-width="2"/>
                <path d="M114 34 L140 34 Q146 34 150 40 L160 56 L114 56 Z" fill="#8FC3E0" stroke="#5A8FB0" stroke-width="2"/>
                <rect x="92" y="12" width="36" height="12" rx="3" fill="#F4F1EA" stroke="#9C7A12" stroke-width="2"/>
                <rect x="12" y="72" width="182" height="10" fill="#2B2D33"/>
                <path d="M12 72 h10 v5 h-10 Z M32 72 h10 v5 h-10 Z M52 72 h10 v5 h-10 Z M72 72 h10 v5 h-10 Z
                         M92 72 h10 v5 h-10 Z M112 72 h10 v5 h-10 Z M132 72 h10 v5 h-10 Z M152 72 h10 v5 h-10 Z
                         M172 72 h10 v5 h-10 Z M22 77 h10 v5 h-10 Z M42 77 h10 v5 h-10 Z M62 77 h10 v5 h-10 Z
                         M82 77 h10 v5 h-10 Z M102 77 h10 v5 h-10 Z M122 77 h10 v5 h-10 Z M142 77 h10 v5 h-10 Z
                         M162 77 h10 v5 h-10 Z M182 77 h10 v5 h-10 Z" fill="#F4F1EA"/>
                <rect x="186" y="64" width="10" height="6" rx="2" fill="#FFF1D6"/>
                <rect x="10" y="64" width="8" height="6" rx="2" fill="#D64933"/>)" +
            wheelAt(50, 102) + wheelAt(158, 102)};
    // The road wheels are plain circles inside the tread, so wheelAt() isn't used here. The barrel
    // starts at x = 120, under the turret's edge at 136, and is drawn first so the turret hides
    // the joint.
    App tank{
        "com.k9patrol.tankarena", "Tank Arena", "Roll out, aim true, hold the line!", "#24502A", "#3F7F3A",
        "#8BC26A", "#9DB7C9", "#E4E9DD", "#A88D5E",
        // Treads, hull, turret and barrel.
        R"(<rect x="14" y="82" width="172" height="30" rx="15" fill="#3A3D44" stroke="#202227" stroke-width="3"/>
                <circle cx="34" cy="97" r="9" fill="#8A8F99"/><circle cx="64" cy="97" r="9" fill="#8A8F99"/>
                <circle cx="94" cy="97" r="9" fill="#8A8F99"/><circle cx="124" cy="97" r="9" fill="#8A8F99"/>
                <circle cx="154" cy="97" r="9" fill="#8A8F99"/>
                <path d="M8 84 L26 62 L176 62 L194 84 Z" fill="#3F7F3A" stroke="#24502A" stroke-width="3"/>
                <rect x="120" y="40" width="80" height="10" rx="4" fill="#2F5F2C" stroke="#24502A" stroke-width="2"/>
                <path d="M62 62 Q66 34 100 32 Q132 34 136 62 Z" fill="#4E9447" stroke="#24502A" stroke-width="3"/>
                <circle cx="86" cy="46" r="5" fill="#F2C230"/>
                <rect x="40" y="66" width="120" height="5" fill="#8BC26A"/>)"};
    // Copies the three into the vector; main() keeps that temporary alive for its whole loop.
    return {fire, taxi, tank};
}

// Width and height equal the viewBox, so one SVG unit is one pixel as long as rasterise() is given
// the same size. The body goes in unescaped and must already be valid SVG.
std::string svgDocument(int w, int h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">" +
           body + "</svg>";
}

// The scale applies first and the shift second, so x and y are picture pixels for the box's top
// left corner. With (300, 230) and 3.6, the box point (100, 112) lands at (660, 633.2).
std::string vehicleAt(const App& app, double x, double y, double scale) {
    // std::to_string writes a double with six decimals and the C locale's decimal mark. SVG needs
    // a point there, which the default locale gives.
    return "<g transform=\"translate(" + std::to_string(x) + " " + std::to_string(y) + ") scale(" +
           std::to_string(scale) + ")\">" + app.vehicle + "</g>";
}

// The border's 8 pixel stroke is centred on a rectangle inset by 4, so it reaches exactly to the
// picture's edge. Outside the rounded corners nothing is painted, and the icon stays transparent
// there.
std::string iconSvg(const App& app) {
    // At scale 1 the 200 wide vehicle placed at x = 28 is centred on 128, in line with the disc
    // and the shadow. The shadow comes before the vehicle so that the vehicle stands on top of it.
    const std::string body =
        "<defs><linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
        "stop-color=\"" +
        app.light + "\"/><stop offset=\"1\" stop-color=\"" + app.main +
        "\"/></linearGradient></defs>"
        "<rect x=\"4\" y=\"4\" width=\"248\" height=\"248\" rx=\"52\" fill=\"url(#bg)\" stroke=\"" +
        app.dark +
        "\" stroke-width=\"8\"/>"
        "<circle cx=\"128\" cy=\"128\" r=\"92\" fill=\"#FFFFFF\" fill-opacity=\"0.28\"/>"
        "<ellipse cx=\"128\" cy=\"186\" rx=\"92\" ry=\"10\" fill=\"#000000\" fill-opacity=\"0.25\"/>" +
        vehicleAt(app, 28, 70, 1.0);
    return svgDocument(256, 256, body);
}

// Paints back to front: sky, sun, skyline, ground, shadow, vehicle, then the plate and pill that
// main() letters afterwards. The plate and pill positions are tied to the text coordinates there,
// so change them together.
std::string interstitialSvg(const App& app) {
    // The vehicle is 200 * 3.6 = 720 wide from x = 300, so its middle is 660, the shadow's centre.
    // The skyline closes at y = 520, where the ground begins.
    const std::string body =
        "<defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
        "stop-color=\"" +
        app.sky1 + "\"/><stop offset=\"1\" stop-color=\"" + app.sky2 +
        "\"/></linearGradient></defs>"
        "<rect width=\"1280\" height=\"720\" fill=\"url(#sky)\"/>"
        "<circle cx=\"1060\" cy=\"210\" r=\"70\" fill=\"#FFF1D6\" fill-opacity=\"0.9\"/>"
        // A low town skyline behind.
        "<path d=\"M0 520 L0 430 L90 430 L90 380 L170 380 L170 450 L250 450 L250 340 L330 340 L330 460 "
        "L420 460 L420 400 L520 400 L520 470 L620 470 L620 360 L700 360 L700 450 L800 450 L800 410 L900 410 "
        "L900 470 L980 470 L980 380 L1060 380 L1060 450 L1160 450 L1160 420 L1280 420 L1280 520 Z\" "
        "fill=\"#8FA7B8\" fill-opacity=\"0.55\"/>"
        "<rect y=\"520\" width=\"1280\" height=\"200\" fill=\"" +
        app.ground +
        "\"/>"
        "<rect y=\"512\" width=\"1280\" height=\"10\" fill=\"#000000\" fill-opacity=\"0.15\"/>"
        "<ellipse cx=\"660\" cy=\"600\" rx=\"400\" ry=\"26\" fill=\"#000000\" fill-opacity=\"0.25\"/>" +
        vehicleAt(app, 300, 230, 3.6) +
        // Title plate, filled in by the text pass.
        "<rect x=\"40\" y=\"36\" width=\"840\" height=\"150\" rx=\"24\" fill=\"" + app.dark +
        "\" fill-opacity=\"0.88\"/>"
        "<rect x=\"1090\" y=\"36\" width=\"150\" height=\"60\" rx=\"30\" fill=\"#3DBB5B\" stroke=\"#23793A\" "
        "stroke-width=\"4\"/>";
    return svgDocument(1280, 720, body);
}

// The vehicle at scale 0.36 is 72 wide, from x = 14 to 86, inside the tile that spans 10 to 90.
// The title starts to the right of that tile, and the pill's centre, 516 + 110 / 2 = 571, is where
// main() centres its label.
std::string bannerSvg(const App& app) {
    // The gradient id "bg" is also used by the icon; the two don't clash because each is a
    // separate document.
    const std::string body =
        "<defs><linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" "
        "stop-color=\"" +
        app.dark + "\"/><stop offset=\"1\" stop-color=\"" + app.main +
        "\"/></linearGradient></defs>"
        "<rect width=\"640\" height=\"100\" fill=\"url(#bg)\"/>"
        "<rect x=\"10\" y=\"10\" width=\"80\" height=\"80\" rx=\"18\" fill=\"" +
        app.light + "\" stroke=\"#FFFFFF\" stroke-width=\"3\"/>" + vehicleAt(app, 14, 24, 0.36) +
        "<rect x=\"516\" y=\"28\" width=\"110\" height=\"44\" rx=\"22\" fill=\"#3DBB5B\" stroke=\"#FFFFFF\" "
        "stroke-width=\"3\"/>";
    return svgDocument(640, 100, body);
}

// Returns a new surface that the caller must free, or null on failure. Callers pass the size the
// document was built with.
SDL_Surface* rasterise(const std::string& svg, int w, int h) {
    // The stream reads the string's own bytes without copying them, so svg has to outlive the
    // load. It does, even as a temporary argument.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    // The sized SVG loader leaves the stream open, so it's closed here before the result is
    // tested, which covers the failure path too.
    SDL_RWclose(rw);
    if (!s) {
        std::cerr << "k9promoart: SVG: " << IMG_GetError() << "\n";
        return nullptr;
    }
    // Gives text() and save() one known format with an alpha channel, whatever the loader
    // produced. The conversion makes a second surface, hence the free of the first; it can itself
    // return null, which callers treat like a failed load.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// White text with a dark outline, its left edge at x (or centred on x), its top at y.
void text(SDL_Surface* target, const std::string& fontPath, int size, const std::string& line, int x, int y,
          bool centred, SDL_Color fill = {255, 255, 255, 255}) {
    // Opened and closed within each call, so no font is left when main() reaches TTF_Quit().
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
    if (!font) {
        std::cerr << "k9promoart: font: " << TTF_GetError() << "\n";
        return;
    }
    // The outline grows with the type size by integer division: 72 gives 5, 34 gives 2, and 19
    // gives 1. The lower bound keeps an outline at sizes under 14.
    const int outline = std::max(1, size / 14);
    TTF_SetFontOutline(font, outline);
    // The same line is rendered twice, first fattened in the dark colour and then plain in the
    // fill colour. The outline setting belongs to the font, so it must be reset to 0 between the
    // two.
    SDL_Surface* back = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{20, 24, 32, 255});
    TTF_SetFontOutline(font, 0);
    SDL_Surface* front = TTF_RenderUTF8_Blended(font, line.c_str(), fill);
    if (back && front) {
        // Centring uses the outlined surface, the wider of the two. If it were 90 wide and x were
        // 1165, it would start at 1120.
        const int left = centred ? x - back->w / 2 : x;
        SDL_Rect b{left, y, back->w, back->h};
        SDL_BlitSurface(back, nullptr, target, &b);
        // The outlined surface has an extra margin of outline pixels on each side, so the plain
        // one moves in by that much both ways to sit in its middle. The dark surface must be
        // blitted first or it would cover the fill.
        SDL_Rect f{left + outline, y + outline, front->w, front->h};
        SDL_BlitSurface(front, nullptr, target, &f);
    }
    // SDL_FreeSurface accepts null, so this also serves when only one of the renderings succeeded.
    SDL_FreeSurface(back);
    SDL_FreeSurface(front);
    TTF_CloseFont(font);
}

// The extension picks the format: ".png" keeps transparency, which the icon's corners and the
// sprites need, and anything else becomes a JPEG at quality 88. The surface remains the caller's
// to free.
bool save(SDL_Surface* s, const std::filesystem::path& file) {
    // Creates missing parent folders and accepts those that already exist, so a first run can
    // start from an empty place.
    std::filesystem::create_directories(file.parent_path());
    const bool ok = file.extension() == ".png" ? IMG_SavePNG(s, file.c_str()) == 0
                                               : IMG_SaveJPG(s, file.c_str(), 88) == 0;
    if (!ok) {
        std::cerr << "k9promoart: cannot write " << file << ": " << IMG_GetError() << "\n";
    } else {
        std::cout << "wrote " << file.string() << " (" << s->w << "x" << s->h << ")\n";
    }
    return ok;
}

// The displays' sprites: white or tinted shapes the scene's images colour.
bool sprites(const std::filesystem::path& dir, const std::string& bold) {
    bool ok = true;
    // Rasterises, letters if needed, saves and frees one sprite. A failure clears ok but doesn't
    // stop the sprites after it. The shapes stay slightly inside their canvas, such as 1 to 127 of
    // 128, leaving room for smooth edges.
    const auto one = [&](const std::string& name, int w, int h, const std::string& body) {
        if (SDL_Surface* s = rasterise(svgDocument(w, h, body), w, h)) {
            // The name is both the file name and the test for lettering, so renaming the badge
            // means changing it here as well.
            if (name == "CrossPromoBadge") {
                text(s, bold, 22, "NEW", w / 2 - 1, 6, true);
            }
            // save() stands first because && would skip it once ok is false, and the remaining
            // files would not be written.
            ok = save(s, dir / (name + ".png")) && ok;
            SDL_FreeSurface(s);
        } else {
            ok = false;
        }
    };
    // A pill that images tint (buttons).
    one("CrossPromoPill", 128, 64, R"(<rect x="1" y="1" width="126" height="62" rx="31" fill="#FFFFFF"/>)");
    // The "new" badge on the icon.
    one("CrossPromoBadge", 96, 44,
        R"(<rect x="2" y="2" width="92" height="40" rx="20" fill="#D64933" stroke="#FFFFFF" stroke-width="3"/>)");
    // The close control: a navy disc with a white cross.
    one("CrossPromoClose", 64, 64,
        R"(<circle cx="32" cy="32" r="29" fill="#0F2A57" stroke="#FFFFFF" stroke-width="4"/>
           <path d="M21 21 L43 43 M43 21 L21 43" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round"/>)");
    // A rounded frame for the pictures.
    one("CrossPromoFrame", 96, 96, R"(<rect x="1" y="1" width="94" height="94" rx="18" fill="#FFFFFF"/>)");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // The count is tested before argv[1] is read. Exit codes are 2 for wrong usage, 1 for a failed
    // start or picture, and 0 for success.
    const bool spriteMode = argc == 3 && std::string(argv[1]) == "--sprites";
    if (argc != 2 && !spriteMode) {
        std::cerr << "Usage: k9promoart OUTPUT_DIR | k9promoart --sprites SPRITE_DIR\n";
        return 2;
    }
    const std::filesystem::path out = argv[spriteMode ? 2 : 1];
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // No SDL subsystem is requested, since all drawing is on surfaces in memory and no window is
    // opened. IMG_Init returns a mask of the formats it started, so its failure test is for zero,
    // unlike the other two.
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0) {
        std::cerr << "k9promoart: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    if (spriteMode) {
        const bool done = sprites(out, bold);
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
        return done ? 0 : 1;
    }
    // Stays true only while each picture succeeds; one failure still lets the rest be written and
    // then sets the exit code.
    bool ok = true;
    for (const App& app : apps()) {
        // The icon carries no lettering, so it goes straight from rasterising to disk.
        if (SDL_Surface* icon = rasterise(iconSvg(app), 256, 256)) {
            ok = save(icon, out / "Icons" / (app.package + ".png")) && ok;
            SDL_FreeSurface(icon);
        } else {
            ok = false;
        }
        if (SDL_Surface* inter = rasterise(interstitialSvg(app), 1280, 720)) {
            // Both lines sit on the plate, which spans x 40 to 880 and y 36 to 186. Nothing
            // measures or wraps them, so a longer title or tagline needs a check against that
            // width.
            text(inter, bold, 72, app.title, 72, 50, false);
            text(inter, bold, 34, app.tagline, 76, 130, false, SDL_Color{255, 226, 150, 255});
            // 1165 is the middle of the green pill: 1090 + 150 / 2.
            text(inter, bold, 30, "FREE", 1165, 46, true);
            ok = save(inter, out / "Interstitials" / (app.package + ".jpg")) && ok;
            SDL_FreeSurface(inter);
        } else {
            ok = false;
        }
        if (SDL_Surface* banner = rasterise(bannerSvg(app), 640, 100)) {
            // Starts beyond the tile, which ends at x = 90, and should end before the pill at x =
            // 516; text() doesn't clip to that space.
            text(banner, bold, 30, app.title, 106, 14, false);
            text(banner, bold, 19, app.tagline, 108, 56, false, SDL_Color{255, 226, 150, 255});
            text(banner, bold, 22, "PLAY", 571, 36, true);
            ok = save(banner, out / "Banner" / (app.package + ".jpg")) && ok;
            SDL_FreeSurface(banner);
        } else {
            ok = false;
        }
    }
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
