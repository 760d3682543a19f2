/*
 * Holds the state shared by the ads, analytics and alert classes and drives it from one pump() per
 * engine update. Timed work is queued with after() and run by pump(), which then redraws the
 * overlay if it was marked as changed. Banners, the one active full-screen ad and alerts are plain
 * data; setters change that data and call refreshOverlay(), and rebuildOverlay() makes the UI
 * objects from it. install() must have run for the current engine before current() returns a
 * runtime.
 */
#include "engine/sdk/SdkRuntime.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Settings.h"
#include "engine/sdk/VideoState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

// Above every game canvas.
constexpr int OverlaySortOrder = 30000;

struct Anchor {
    Vector2 anchor;
    Vector2 pivot;
};

// The pivot equals the anchor, so a banner touches its edge from the inside: TopRight gives {1, 1}
// for both, which puts the banner's own top right corner on that of the screen.
Anchor anchorOf(AdPosition position) {
    switch (position) {
    case AdPosition::Top: return {{0.5f, 1}, {0.5f, 1}};
    case AdPosition::Bottom: return {{0.5f, 0}, {0.5f, 0}};
    case AdPosition::TopLeft: return {{0, 1}, {0, 1}};
    case AdPosition::TopRight: return {{1, 1}, {1, 1}};
    case AdPosition::BottomLeft: return {{0, 0}, {0, 0}};
    case AdPosition::BottomRight: return {{1, 0}, {1, 0}};
    case AdPosition::Center: break;
    }
    return {{0.5f, 0.5f}, {0.5f, 0.5f}};
}

std::string isoTimeNow() {
    const auto now = std::chrono::system_clock::now();
    // Only the part below a second is kept, since strftime() writes whole seconds: 1234567 ms
    // leaves 567, printed as .567.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    // UTC is needed for the Z at the end of the text to be true.
    gmtime_r(&t, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03d}Z", buffer, static_cast<int>(ms.count()));
}

RectTransform& element(const std::string& name, Transform& parent) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent, false);
    return go.addComponent<RectTransform>();
}

Text& label(RectTransform& parent, const std::string& text, int size) {
    RectTransform& rt = element("Label", parent.transform());
    // Anchors at opposite corners with a size delta of zero make the label fill its parent.
    rt.setAnchors({0, 0}, {1, 1});
    rt.setSizeDelta({0, 0});
    Text& t = rt.gameObject().addComponent<Text>();
    t.setText(text);
    t.setFont("DejaVuSans");
    t.setFontSize(size);
    t.setAlignment(TextAnchor::MiddleCenter);
    t.setColor(Color(1, 1, 1, 1));
    // The label covers its parent, so it must let clicks through to the button under it.
    t.setRaycastTarget(false);
    return t;
}

// The place serves as both anchor and pivot, so the offset is measured from the matching corner:
// {1, 1} with {-20, -20} leaves a gap of 20 units to the top and right edges.
Button& button(RectTransform& parent, const std::string& name, const std::string& caption, Anchor where,
               Vector2 offset, Vector2 size, std::function<void()> onClick) {
    RectTransform& rt = element(name, parent.transform());
    rt.setAnchors(where.anchor, where.anchor);
    rt.setPivot(where.pivot);
    rt.setAnchoredPosition(offset);
    rt.setSizeDelta(size);
    rt.gameObject().addComponent<Image>().setColor(Color(0.2f, 0.2f, 0.2f, 0.95f));
    Button& b = rt.gameObject().addComponent<Button>();
    b.onClick().addListener(std::move(onClick));
    label(rt, caption, 28);
    return b;
}

} // namespace

std::string_view toString(AnalyticsService service) {
    return service == AnalyticsService::Flurry ? "flurry" : "firebase";
}

// References to what is drawn now. The countdown is set only while a countdown ad is drawn, so
// pump() tests it before writing the text.
struct SdkRuntime::Overlay {
    Ref<GameObject> root;
    Ref<Text> countdown;
};

// The seed is read from config_ because the parameter has been moved from by then; this needs
// config_ to be declared before random_, as members are initialised in order of declaration.
SdkRuntime::SdkRuntime(Config config)
    : config_(std::move(config)), random_(config_.seed), video_(std::make_unique<VideoState>()),
      overlay_(std::make_unique<Overlay>()) {}

// Defined here because destroying the unique_ptr to Overlay needs the complete type.
SdkRuntime::~SdkRuntime() = default;

// A null section leaves the defaults in place. Anything but an object, or a key other than the two
// known ones, throws with the file name in the message, so a misspelt key is not passed over.
void SdkRuntime::readSection(const Json& section, const std::string& file, Config& into) {
    if (section.is_null()) {
        return;
    }
    if (!section.is_object()) {
        throw LoadError(file + ": sdk: must be an object");
    }
    for (auto it = section.begin(); it != section.end(); ++it) {
        if (it.key() == "ads") {
            into.ads = AdBehaviour::fromJson(it.value(), file + ": sdk.ads", false);
        } else if (it.key() == "video") {
            into.video = AdBehaviour::fromJson(it.value(), file + ": sdk.video", true);
        } else {
            throw LoadError(file + ": sdk." + it.key() + ": unknown key (ads, video)");
        }
    }
}

SdkRuntime& SdkRuntime::install(Engine& engine) {
    // A second call returns the first runtime, so pump() is not registered twice.
    if (SdkRuntime* existing = engine.service<SdkRuntime>()) {
        return *existing;
    }
    Config config;
    if (const auto* settings = engine.service<Settings>()) {
        readSection(settings->section("sdk"), settings->file(), config);
    }
    config.windowed = !engine.config().headless;
    config.dataDir = engine.config().userDataDir;
    config.seed = engine.config().seed;
    SdkRuntime& runtime = engine.setService(std::make_unique<SdkRuntime>(std::move(config)));
    engine.addSystem(SystemPhase::Update, SystemRank::Sdk, "sdk", [&runtime] { runtime.pump(); });
    return runtime;
}

SdkRuntime* SdkRuntime::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<SdkRuntime>() : nullptr;
}

void SdkRuntime::setWindowed(bool on) {
    config_.windowed = on;
    refreshOverlay();
}

// Unscaled time keeps ads and timers running while the game's own time is slowed or stopped.
double SdkRuntime::now() const {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->clock().unscaledTime() : 0.0;
}

// Negative delays count as 0. The rising order number keeps timers with the same due time in the
// order they were added.
void SdkRuntime::after(double realSeconds, std::function<void()> action) {
    timers_.push_back({now() + std::max(0.0, realSeconds), ++timerOrder_, std::move(action)});
}

// Due timers are moved out of the list before any runs, as an action may call after() and change
// timers_ during the loop. The overlay comes afterwards, so changes made by the actions are drawn
// in the same pass.
void SdkRuntime::pump() {
    const double t = now();
    // Only timers that exist now and are due run; ones they add wait for a later pass.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        // The tolerance absorbs rounding: a delay of 0.2 added at 0.1 is due at
        // 0.30000000000000004 and still runs when the clock reads 0.3.
        if (it->due <= t + 1e-9) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    // std::sort does not keep equal elements in order, so the order number decides ties.
    std::sort(due.begin(), due.end(),
              [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Timer& timer : due) {
        if (timer.action) {
            timer.action();
        }
    }
    if (overlayDirty_) {
        rebuildOverlay();
    }
    if (overlay_->countdown && fullScreen_.active && fullScreen_.request.countdown) {
        // Rounding up shows 5 for 4.2 seconds left and reaches 0 only when no time is left.
        overlay_->countdown->setText(fmt::format("Reward in {} s", static_cast<int>(std::ceil(countdownLeft()))));
    }
}

// A fill of 1 or more, or 0 or less, is decided without drawing a random number, so it does not
// shift the seeded sequence. Otherwise the draw lies in [0, 1): with a fill of 0.25, 0.1 fills and
// 0.25 does not.
bool SdkRuntime::rollFill(const AdBehaviour& behaviour) {
    if (behaviour.fill >= 1.0) {
        return true;
    }
    if (behaviour.fill <= 0.0) {
        return false;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < behaviour.fill;
}

// One ad may be up at a time; a request made meanwhile gets false and leaves the active ad
// untouched.
bool SdkRuntime::beginFullScreen(FullScreenRequest request) {
    if (fullScreen_.active) {
        return false;
    }
    fullScreen_.active = true;
    fullScreen_.kind = request.kind;
    fullScreen_.startedAt = now();
    fullScreen_.request = std::move(request);
    // Timers cannot be cancelled, so each carries the number of its show. If show 1 of 5 seconds
    // is skipped after 2 and show 2 starts, the timer of show 1 still fires but finds number 2 and
    // does nothing.
    const std::uint64_t generation = ++fullScreen_.generation;
    const FullScreenRequest& r = fullScreen_.request;
    // Headless nobody touches the ad; in a window only the countdown ends on its own.
    if (!config_.windowed || r.countdown) {
        // In a window a countdown that runs out always counts as completed; the configured outcome
        // applies only headless.
        const bool completes = config_.windowed || r.headlessOutcome == AdOutcome::Complete;
        after(r.seconds, [this, generation, completes] {
            if (fullScreen_.active && fullScreen_.generation == generation) {
                endFullScreen(completes);
            }
        });
    }
    refreshOverlay();
    return true;
}

void SdkRuntime::endFullScreen(bool completed) {
    if (!fullScreen_.active) {
        return;
    }
    // The request is taken out and the state cleared before onEnd runs, so the callback finds no
    // ad active and may begin another one.
    FullScreenRequest request = std::move(fullScreen_.request);
    fullScreen_.active = false;
    fullScreen_.kind.clear();
    fullScreen_.request = {};
    refreshOverlay();
    if (request.onEnd) {
        request.onEnd(completed);
    }
}

void SdkRuntime::endFullScreenOf(const void* owner) {
    if (fullScreen_.active && fullScreen_.request.owner == owner) {
        // The owner is going away: close without telling it.
        fullScreen_.request.onEnd = {};
        endFullScreen(false);
    }
}

bool SdkRuntime::closeFullScreen() {
    if (!fullScreen_.active) {
        return false;
    }
    // Closing a countdown early is a skip; closing an interstitial is its normal end.
    endFullScreen(!fullScreen_.request.countdown);
    return true;
}

bool SdkRuntime::skipFullScreen() {
    if (!fullScreen_.active) {
        return false;
    }
    endFullScreen(false);
    return true;
}

// A 5 second ad begun at 10.0 has 2.5 left at 12.5. The result stays at 0 once the time is over,
// and is 0 for an ad without a countdown.
double SdkRuntime::countdownLeft() const {
    if (!fullScreen_.active || !fullScreen_.request.countdown) {
        return 0;
    }
    return std::max(0.0, fullScreen_.request.seconds - (now() - fullScreen_.startedAt));
}

// The owner address is the key: a known owner has its entry replaced in place, so the banners keep
// their order, and a new one is appended.
void SdkRuntime::setBanner(const void* owner, std::string name, AdSizeDp size, AdPosition position, bool visible) {
    auto it = std::find_if(banners_.begin(), banners_.end(), [owner](const Banner& b) { return b.owner == owner; });
    Banner banner{owner, {std::move(name), size, position}, visible};
    if (it == banners_.end()) {
        banners_.push_back(std::move(banner));
    } else {
        *it = std::move(banner);
    }
    refreshOverlay();
}

void SdkRuntime::removeBanner(const void* owner) {
    const auto it =
        std::find_if(banners_.begin(), banners_.end(), [owner](const Banner& b) { return b.owner == owner; });
    if (it != banners_.end()) {
        banners_.erase(it);
        refreshOverlay();
    }
}

std::vector<ShownBanner> SdkRuntime::shownBanners() const {
    std::vector<ShownBanner> out;
    for (const Banner& b : banners_) {
        if (b.visible) {
            out.push_back(b.shown);
        }
    }
    return out;
}

void SdkRuntime::showAlert(std::string message) {
    // Must come before the move below, which takes the text out of message.
    Log::info("Alert: {}", message);
    alerts_.push_back(std::move(message));
    if (config_.windowed) {
        // Counts alerts waiting for OK. Headless there is nobody to dismiss them, so the message
        // is only logged and kept.
        ++alertsUp_;
        refreshOverlay();
    }
}

bool SdkRuntime::alertShowing() const {
    return alertsUp_ > 0;
}

bool SdkRuntime::dismissAlert() {
    if (alertsUp_ == 0) {
        return false;
    }
    --alertsUp_;
    refreshOverlay();
    return true;
}

// An empty path means that no data folder is set, and writeLine() then writes nothing.
std::filesystem::path SdkRuntime::analyticsFile(AnalyticsService service) const {
    if (config_.dataDir.empty()) {
        return {};
    }
    return config_.dataDir / (service == AnalyticsService::Flurry ? "analytics-flurry.jsonl"
                                                                  : "analytics-firebase.jsonl");
}

void SdkRuntime::recordAnalytics(AnalyticsService service, std::string_view event) {
    Engine* engine = Engine::currentOrNull();
    const std::int64_t frame = engine ? engine->clock().frameCount() : 0;
    // Kept in memory before the file is tried, so a failed write does not lose the event.
    analytics_.push_back({service, std::string(event), frame});
    Json line = Json::object();
    line["service"] = std::string(toString(service));
    // Event names come from the game and are written as they are; dump() keeps the line valid JSON
    // whatever they hold.
    line["event"] = std::string(event);
    line["time"] = isoTimeNow();
    line["frame"] = frame;
    // An indent of -1 keeps the object on one line, and line breaks in a name are escaped. Bytes
    // that are not valid UTF-8 are replaced, where the default handler would throw.
    writeLine(service, line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void SdkRuntime::writeLine(AnalyticsService service, const std::string& line) {
    const std::filesystem::path path = analyticsFile(service);
    if (path.empty()) {
        return;
    }
    std::ofstream& file = service == AnalyticsService::Flurry ? flurryFile_ : firebaseFile_;
    // Opened at the first event and then kept open; append mode preserves the lines of earlier
    // runs.
    if (!file.is_open()) {
        std::error_code ec;
        // The error code is not read, because a folder that could not be made shows up as a failed
        // open just below.
        std::filesystem::create_directories(config_.dataDir, ec);
        file.open(path, std::ios::app | std::ios::binary);
    }
    if (file.is_open()) {
        file << line << '\n';
        // Flushing each line brings a write error to light in the check below, not at some later
        // event.
        file.flush();
    }
    if (!file.is_open() || !file.good()) {
        if (!fileErrorLogged_) {
            Log::warning("analytics: cannot append to {}; events are kept in memory only", path.string());
            fileErrorLogged_ = true;
        }
        // Closing and clearing the error state lets the next event try to open the file again,
        // while the warning is given once for both services.
        file.close();
        file.clear();
    }
}

void SdkRuntime::refreshOverlay() {
    // Rebuilt in the next pass, so objects are only made and destroyed inside a frame (never while a
    // component holding an ad is being torn down).
    overlayDirty_ = true;
}

void SdkRuntime::rebuildOverlay() {
    overlayDirty_ = false;
    Engine* engine = Engine::currentOrNull();
    if (!engine) {
        return;
    }
    // The overlay is thrown away and built anew on each change, so there is no old element to keep
    // in step with the data.
    if (overlay_->root) {
        engine->destroy(*overlay_->root);
        overlay_->root = {};
        overlay_->countdown = {};
    }
    const bool anything = fullScreen_.active || alertsUp_ > 0 ||
                          std::any_of(banners_.begin(), banners_.end(), [](const Banner& b) { return b.visible; });
    // Drawing needs the UI module; an engine without it (tools, some tests) stays headless.
    if (!config_.windowed || !anything || !engine->types().find("Canvas") || !engine->service<UiSystem>()) {
        return;
    }

    GameObject& root = GameObject::create("SdkOverlay");
    // Banners and ads outlive the scene they were requested in, so their canvas must survive a
    // scene change.
    dontDestroyOnLoad(root);
    overlay_->root = Ref<GameObject>(&root);
    root.addComponent<RectTransform>();
    Canvas& canvas = root.addComponent<Canvas>();
    canvas.setSortOrder(OverlaySortOrder);
    canvas.setScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    // The sizes below are in units of this resolution: on a 1280x720 screen a 320 wide banner
    // takes a quarter of the width.
    canvas.setReferenceResolution({1280, 720});
    canvas.setMatchWidthOrHeight(0.5f);

    for (const Banner& b : banners_) {
        if (!b.visible) {
            continue;
        }
        RectTransform& rt = element("Banner " + b.shown.owner, root.transform());
        const Anchor a = anchorOf(b.shown.position);
        // Width 0 stretches the banner between the left and right edges: at Bottom the anchors
        // become {0, 0} and {1, 0}, and only the height of 50 is a fixed size.
        if (b.shown.size.width == 0) {
            rt.setAnchors({0, a.anchor.y}, {1, a.anchor.y});
            rt.setSizeDelta({0, static_cast<float>(b.shown.size.height)});
        } else {
            rt.setAnchors(a.anchor, a.anchor);
            rt.setSizeDelta({static_cast<float>(b.shown.size.width), static_cast<float>(b.shown.size.height)});
        }
        rt.setPivot(a.pivot);
        rt.gameObject().addComponent<Image>().setColor(Color(0.95f, 0.85f, 0.3f, 1));
        label(rt, "Test ad " + std::to_string(b.shown.size.width) + "x" + std::to_string(b.shown.size.height),
              18)
            .setColor(Color(0.1f, 0.1f, 0.1f, 1));
    }

    if (fullScreen_.active) {
        RectTransform& panel = element("FullScreenAd", root.transform());
        panel.setAnchors({0, 0}, {1, 1});
        panel.setSizeDelta({0, 0});
        panel.gameObject().addComponent<Image>().setColor(Color(0.05f, 0.05f, 0.1f, 0.97f));
        label(panel, fullScreen_.request.countdown ? "Test video ad" : "Test interstitial ad", 48);
        if (fullScreen_.request.countdown) {
            RectTransform& counter = element("Countdown", panel.transform());
            counter.setAnchors({0.5f, 0}, {0.5f, 0});
            counter.setPivot({0.5f, 0});
            counter.setAnchoredPosition({0, 60});
            counter.setSizeDelta({600, 60});
            // The text starts empty because pump() fills it straight after this rebuild.
            overlay_->countdown = Ref<Text>(&label(counter, "", 32));
            // The click only marks the overlay as changed, so the button is not destroyed while
            // its own handler is running.
            button(panel, "Skip", "Skip", {{1, 1}, {1, 1}}, {-20, -20}, {160, 64}, [this] { skipFullScreen(); });
        } else {
            button(panel, "Close", "X", {{1, 1}, {1, 1}}, {-20, -20}, {72, 72}, [this] { closeFullScreen(); });
        }
    }

    if (alertsUp_ > 0 && !alerts_.empty()) {
        RectTransform& dim = element("Alert", root.transform());
        dim.setAnchors({0, 0}, {1, 1});
        dim.setSizeDelta({0, 0});
        dim.gameObject().addComponent<Image>().setColor(Color(0, 0, 0, 0.5f));
        RectTransform& box = element("Box", dim.transform());
        box.setSizeDelta({640, 280});
        box.gameObject().addComponent<Image>().setColor(Color(0.95f, 0.95f, 0.95f, 1));
        RectTransform& message = element("Message", box.transform());
        message.setAnchors({0, 0.35f}, {1, 1});
        // The anchors cover the upper 65 % of the 280 high box, or 182 units, and the width is 640
        // - 40 = 600. The OK button reaches up to 24 + 64 = 88, below the 98 left free.
        message.setSizeDelta({-40, 0});
        label(message, alerts_.back(), 26).setColor(Color(0.1f, 0.1f, 0.1f, 1));
        button(box, "OK", "OK", {{0.5f, 0}, {0.5f, 0}}, {0, 24}, {180, 64}, [this] { dismissAlert(); });
    }
}

} // namespace engine
