#pragma once
// The model gallery (scene 93): every model of data/models/ on a turntable, a page of them at a time,
// each turning, its clips playing one after another, its name on a label under it. Pages change on a
// timer and with the arrow keys (or Page Up / Page Down).
//
// The list and the names come from the art build's catalogue (data/models/models.json: "name",
// "label"), else from the .glb files in name order. Each model is scaled to fit its cell (its real
// height is on the label), so a coin and a fire engine both read.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace app {

class ModelGallery final : public engine::Component {
public:
    int columns = 4;
    int rows = 2;
    // Metres between turntable centres.
    float spacing = 3.6f;
    // The longest side a model is scaled to, metres.
    float fit = 2.4f;
    float pageSeconds = 10;
    float turnDegreesPerSecond = 35;
    // Each clip plays at least this long before the next one.
    float clipSeconds = 2.5f;
    engine::Ref<engine::Camera> camera;
    // Labels are made under this (a stretched rectangle of a screen canvas).
    engine::Ref<engine::RectTransform> labels;
    engine::Ref<engine::Text> title;
    // A template for the turntables (a disc with its MeshRenderer); none: no turntable.
    engine::Ref<engine::GameObject> turntable;

    template <class D>
    static void describe(D& d) {
        d.field("columns", &ModelGallery::columns);
        d.field("rows", &ModelGallery::rows);
        d.field("spacing", &ModelGallery::spacing);
        d.field("fit", &ModelGallery::fit);
        d.field("pageSeconds", &ModelGallery::pageSeconds);
        d.field("turnDegreesPerSecond", &ModelGallery::turnDegreesPerSecond);
        d.field("clipSeconds", &ModelGallery::clipSeconds);
        d.field("camera", &ModelGallery::camera);
        d.field("labels", &ModelGallery::labels);
        d.field("title", &ModelGallery::title);
        d.field("turntable", &ModelGallery::turntable);
        d.method("nextPage", &ModelGallery::nextPage);
        d.method("previousPage", &ModelGallery::previousPage);
    }

    struct Entry {
        std::string name;
        std::string label;
        std::string kind;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    int pageCount() const;
    int page() const { return page_; }
    void showPage(int page);
    void nextPage() { showPage(page_ + 1); }
    void previousPage() { showPage(page_ - 1); }

protected:
    void start() override;
    void update() override;

private:
    struct Shown {
        engine::Ref<engine::GameObject> spinner;
        engine::Ref<engine::GameObject> model;
        engine::Ref<engine::GameObject> label;
        int clip = -1;
        float clipTime = 0;
    };
    void readEntries();
    void clear();
    void placeLabels();
    void nextClip(Shown& s, bool first);

    std::vector<Entry> entries_;
    std::vector<Shown> shown_;
    int page_ = -1;
    float pageTime_ = 0;
    bool labelsPlaced_ = false;
};

} // namespace app
