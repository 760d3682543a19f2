/*
 * Builds one page of models at a time from a list made once in start(). readEntries() merges the
 * catalogue with the .glb files found, and showPage() destroys the old page, then makes a
 * turntable, a scaled model and a name plate per entry and records them in shown_. update() turns
 * those models and moves their clips on; a key or the timer goes back through showPage(). Plates
 * are positioned in a step of their own because it needs a camera, and labelsPlaced_ keeps that
 * step pending until it has run.
 */
#include "app/demo/ModelGallery.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/DataReader.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace app {

namespace fs = std::filesystem;
using engine::Vector3;

// Leaves entries_ in display order: ranked catalogue entries, then unlisted files by name. The
// directory scan runs whether or not the catalogue was there or could be read, so either source
// alone can fill the gallery.
void ModelGallery::readEntries() {
    entries_.clear();
    const fs::path dir = engine::Engine::current().config().contentDir / "models";
    std::error_code ec;
    try {
        if (fs::is_regular_file(dir / "models.json", ec)) {
            const engine::Json doc = engine::DataReader::readFile(dir / "models.json");
            const engine::DataReader root(doc, (dir / "models.json").string());
            const engine::DataReader list = root.has("models") ? root.at("models") : root;
            const std::size_t n = list.expectArray(0, 10000);
            for (std::size_t i = 0; i < n; ++i) {
                const engine::DataReader e = list.at(i);
                const std::string name = e.requiredString("name");
                entries_.push_back({name, e.string("label", name), e.string("kind", "")});
            }
        }
    } catch (const engine::LoadError& e) {
        engine::Log::error("model gallery: {}", e.what());
        // Drops what was read before the error, so a half-read catalogue does not mix with the
        // files added below.
        entries_.clear();
    }
    // Characters first, then vehicles, props, buildings and tiles; catalogue order within a kind.
    static const std::vector<std::string> order = {"dog",  "person", "car",      "bike",
                                                   "tank", "prop",   "building", "tile"};
    // A kind that is not in the list gets rank 8, one past "tile", and sorts last. The sort has to
    // be stable to keep catalogue order within a rank.
    const auto rank = [](const std::string& kind) {
        const auto it = std::find(order.begin(), order.end(), kind);
        return static_cast<int>(it - order.begin());
    };
    std::stable_sort(entries_.begin(), entries_.end(),
                     [&](const Entry& a, const Entry& b) { return rank(a.kind) < rank(b.kind); });
    // Files the catalogue does not list are shown too, by their file name.
    std::vector<std::string> files;
    // With the error code passed, a missing directory gives an empty loop instead of an exception.
    // Iteration order is unspecified, hence the sort after it.
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        if (f.path().extension() == ".glb") {
            files.push_back(f.path().stem().string());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        if (std::none_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == f; })) {
            entries_.push_back({f, f, ""});
        }
    }
}

int ModelGallery::pageCount() const {
    // Rounds up: 17 entries at 8 a page give (17 + 7) / 8 = 3. An empty list still counts as one
    // page, which keeps the modulo in showPage() from dividing by zero.
    const int perPage = std::max(columns * rows, 1);
    return std::max(1, (static_cast<int>(entries_.size()) + perPage - 1) / perPage);
}

void ModelGallery::start() {
    readEntries();
    showPage(0);
}

// The ref called spinner holds the turntable's base and the one called label holds the plate: the
// two roots under which showPage() parented the rest.
void ModelGallery::clear() {
    for (Shown& s : shown_) {
        if (s.spinner) {
            engine::Engine::current().destroy(*s.spinner);
        }
        if (s.label) {
            engine::Engine::current().destroy(*s.label);
        }
    }
    shown_.clear();
}

void ModelGallery::showPage(int page) {
    const int pages = pageCount();
    // Wraps both ways: with 3 pages, -1 becomes 2 and 3 becomes 0. The added term is needed
    // because % keeps the sign of a negative page.
    page_ = ((page % pages) + pages) % pages;
    pageTime_ = 0;
    clear();
    engine::Engine& eng = engine::Engine::current();
    const int perPage = std::max(columns * rows, 1);
    for (int k = 0; k < perPage; ++k) {
        const std::size_t index = static_cast<std::size_t>(page_ * perPage + k);
        if (index >= entries_.size()) {
            break;
        }
        const Entry& entry = entries_[index];
        // With 4 columns, 2 rows and a spacing of 3.6, x runs from -5.4 to 5.4; slot 0 sits at y
        // 2.88 and slot 4 at y 0, so a page fills from the top row down.
        const int col = k % columns;
        const int row = k / columns;
        // Rows stack upwards on a wall of shelves facing the camera (-z).
        const Vector3 at((static_cast<float>(col) - static_cast<float>(columns - 1) * 0.5f) * spacing,
                         static_cast<float>(rows - 1 - row) * spacing * 0.8f, 0);
        Shown s;
        engine::GameObject* base = nullptr;
        if (turntable) {
            engine::Engine::Placement place;
            place.position = at;
            base = &eng.instantiate(*turntable, place);
            base->setName("Turntable " + entry.name);
            base->setActive(true);
        } else {
            base = &engine::GameObject::create("Turntable " + entry.name);
            base->transform().setPosition(at);
        }
        // The model hangs on this child, so update() can turn it while the base stays still.
        engine::GameObject& spinner = engine::GameObject::create("Spinner " + entry.name);
        spinner.transform().setParent(&base->transform(), false);
        s.spinner = engine::Ref<engine::GameObject>(base);
        float height = 0;
        // A model that fails to load costs only itself: the slot keeps its base and label, s.model
        // stays empty and the page goes on.
        try {
            engine::GameObject* original =
                eng.sceneSource() ? eng.sceneSource()->prefab(entry.name) : nullptr;
            if (original) {
                engine::Engine::Placement place;
                place.parent = &spinner.transform();
                engine::GameObject& model = eng.instantiate(*original, place);
                model.setName(entry.name);
                // Bounds at the bind pose, in the model's own space.
                constexpr float big = std::numeric_limits<float>::max();
                // Starts as an inverted box, so the first point replaces both corners. If no mesh
                // is found, lo.x stays above hi.x, which skips the scaling and leaves height at 0.
                Vector3 lo(big, big, big), hi(-big, -big, -big);
                const auto world = [](const engine::Transform& t) {
                    return engine::Matrix4x4::trs(t.position(), t.rotation(), t.lossyScale());
                };
                // Going to world space and back cancels the placement on the turntable, so the box
                // does not depend on the slot.
                const engine::Matrix4x4 fromWorld = world(model.transform()).inverse();
                const auto grow = [&](const engine::Mesh& mesh, const engine::Transform& t) {
                    const engine::Matrix4x4 toModel = fromWorld * world(t);
                    const Vector3 a = mesh.boundsMin(), b = mesh.boundsMax();
                    // A rotated part can have its extremes at any corner, so all eight are tried.
                    // The bits of c pick the sides: c = 5 takes b.x, a.y, b.z.
                    for (int c = 0; c < 8; ++c) {
                        const Vector3 p = toModel.multiplyPoint3x4(
                            Vector3(c & 1 ? b.x : a.x, c & 2 ? b.y : a.y, c & 4 ? b.z : a.z));
                        lo = Vector3::min(lo, p);
                        hi = Vector3::max(hi, p);
                    }
                };
                for (auto* r : model.getComponentsInChildren<engine::MeshRenderer>()) {
                    if (r->mesh()) {
                        grow(*r->mesh(), r->transform());
                    }
                }
                for (auto* r : model.getComponentsInChildren<engine::SkinnedMeshRenderer>()) {
                    if (r->mesh()) {
                        grow(*r->mesh(), r->transform());
                    }
                }
                if (lo.x <= hi.x) {
                    const Vector3 size = hi - lo;
                    height = size.y;
                    // The 0.01 floor avoids dividing by zero for a box without size. With fit at
                    // 2.4, a 4.8 m model gets scale 0.5, while a 0.03 m one would need 80 and is
                    // held at 20.
                    const float longest = std::max({size.x, size.y, size.z, 0.01f});
                    const float scale = std::clamp(fit / longest, 0.05f, 20.0f);
                    model.transform().setLocalScale(Vector3(scale, scale, scale));
                    // Centred on the turntable, standing on it.
                    const Vector3 centre = (lo + hi) * 0.5f;
                    // centre and lo are in the model's unscaled units but the position is in the
                    // parent's, hence the factor. Centring on the parent's vertical axis lets the
                    // model turn in place.
                    model.transform().setLocalPosition(Vector3(-centre.x, -lo.y, -centre.z) * scale);
                }
                s.model = engine::Ref<engine::GameObject>(&model);
            }
        } catch (const engine::LoadError& e) {
            engine::Log::error("model gallery: {}", e.what());
        }
        if (labels) {
            // A plate under the turntable with the name on it.
            engine::GameObject& plate = engine::GameObject::create("Plate " + entry.name);
            auto& prt = plate.addComponent<engine::RectTransform>();
            plate.transform().setParent(&labels->transform(), false);
            prt.setPivot({0.5f, 1});
            prt.setSizeDelta({0, 34});
            auto& back = plate.addComponent<engine::Image>();
            // The UI art's navy panel when there is one, else a plain navy plate.
            auto panel = engine::Engine::current().assets().get<engine::Sprite>("panel_navy");
            if (panel && !panel->border().empty()) {
                back.setSprite(panel);
                back.setImageType(engine::ImageType::Sliced);
            } else {
                back.setColor(engine::Color(0.06f, 0.16f, 0.34f, 0.85f));
            }
            back.setRaycastTarget(false);
            engine::GameObject& label = engine::GameObject::create("Label " + entry.name);
            auto& rt = label.addComponent<engine::RectTransform>();
            label.transform().setParent(&plate.transform(), false);
            rt.setAnchors({0, 0}, {1, 1});
            rt.setSizeDelta({-8, -6});
            auto& text = label.addComponent<engine::Text>();
            text.setRaycastTarget(false);
            // The real height where the name leaves room for it.
            text.setText(height > 0 && entry.label.size() <= 18
                             ? fmt::format("{}  {:.1f} m", entry.label, height)
                             : entry.label);
            text.setFont("Comfortaa-Bold");
            text.setFontSize(18);
            text.setAlignment(engine::TextAnchor::MiddleCenter);
            text.setColor(engine::Color::white());
            s.label = engine::Ref<engine::GameObject>(&plate);
        }
        // Neighbours start on different clips, so a row of people does not move in step.
        s.clip = k - 1;
        shown_.push_back(std::move(s));
        // Works on the stored element, since s has been moved from and the new index must stay in
        // shown_. The index is raised before use, so with 3 clips slots 0 to 3 start on clips 0,
        // 1, 2 and 0.
        nextClip(shown_.back(), true);
    }
    if (title) {
        title->setText(
            fmt::format("Model gallery   {} / {}   ({} models)   < >", page_ + 1, pages, entries_.size()));
    }
    // The new plates have no anchors yet. Without a camera the flag stays false and update() tries
    // again each frame.
    labelsPlaced_ = false;
    placeLabels();
}

void ModelGallery::placeLabels() {
    const engine::Camera* cam = camera.get();
    if (!cam) {
        return;
    }
    const engine::UiSystem* ui = engine::UiSystem::current();
    const float w = ui ? static_cast<float>(ui->screenWidth()) : 1280.0f;
    const float h = ui ? static_cast<float>(ui->screenHeight()) : 720.0f;
    for (Shown& s : shown_) {
        if (!s.spinner || !s.label) {
            continue;
        }
        // Under the turntable's front edge; as wide as a cell at that depth.
        const Vector3 base = s.spinner->transform().position();
        const Vector3 left =
            cam->worldToScreenPoint(base + Vector3(-spacing * 0.45f, -0.15f, -fit * 0.5f), w, h);
        const Vector3 right =
            cam->worldToScreenPoint(base + Vector3(spacing * 0.45f, -0.15f, -fit * 0.5f), w, h);
        // Both anchors take left.y, which keeps the plate level when the two points project to
        // different heights.
        auto* rt = s.label->getComponent<engine::RectTransform>();
        rt->setAnchorMin({left.x / w, left.y / h});
        rt->setAnchorMax({right.x / w, left.y / h});
    }
    labelsPlaced_ = true;
}

// Steps to the following clip and wraps to 0 after the last. A model without clips keeps its old
// index, which is why update() checks the range before using it.
void ModelGallery::nextClip(Shown& s, bool first) {
    auto* anim = s.model ? s.model->getComponent<engine::Animation>() : nullptr;
    if (!anim || anim->clips.empty()) {
        return;
    }
    s.clip = (s.clip + 1) % static_cast<int>(anim->clips.size());
    s.clipTime = 0;
    const std::string& name = anim->clips[static_cast<std::size_t>(s.clip)]->name();
    if (first) {
        anim->play(name);
    } else {
        anim->crossFade(name, 0.2f);
    }
}

void ModelGallery::update() {
    const float dt = engine::Time::deltaTime();
    if (engine::Input::getKeyDown(engine::KeyCode::RightArrow) ||
        engine::Input::getKeyDown(engine::KeyCode::PageDown)) {
        nextPage();
        return;
    }
    if (engine::Input::getKeyDown(engine::KeyCode::LeftArrow) ||
        engine::Input::getKeyDown(engine::KeyCode::PageUp)) {
        previousPage();
        return;
    }
    pageTime_ += dt;
    // A pageSeconds of 0 or less turns the timer off. A page change by key also restarts the
    // count, as showPage() resets it.
    if (pageSeconds > 0 && pageTime_ >= pageSeconds && pageCount() > 1) {
        nextPage();
        return;
    }
    if (!labelsPlaced_) {
        placeLabels();
    }
    for (Shown& s : shown_) {
        if (!s.spinner) {
            continue;
        }
        if (s.model) {
            s.model->transform().parent()->rotate(Vector3(0, turnDegreesPerSecond * dt, 0));
        }
        auto* anim = s.model ? s.model->getComponent<engine::Animation>() : nullptr;
        if (anim && s.clip >= 0 && s.clip < static_cast<int>(anim->clips.size())) {
            s.clipTime += dt;
            // At the default clipSeconds of 2.5, a 1 s clip gets 2.5 s and a 4 s clip gets 4.6 s.
            const float length = anim->clips[static_cast<std::size_t>(s.clip)]->length();
            // Loops play a few rounds; one-shots play out and hold a moment.
            if (s.clipTime >= std::max(clipSeconds, length + 0.6f)) {
                nextClip(s, false);
            }
        }
    }
}

} // namespace app
