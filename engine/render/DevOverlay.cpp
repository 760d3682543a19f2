/*
 * Runs a Dear ImGui window with frame timings, render counts and an object inspector, drawn over
 * the OpenGL output. Input events arrive first and may leave a pending click; the next draw
 * resolves that click into a selected object by casting a ray through the main camera. The list in
 * the window changes the same selection, and its dump is shown below. Frame times are recorded
 * separately into a ring that the draw unrolls for the graph. While the overlay is hidden or its
 * backends did not start, events and drawing are ignored.
 */
#include "engine/render/DevOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDump.h"
#include "engine/core/Transform.h"
#include "engine/math/GlmInterop.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

DevOverlay::DevOverlay(SDL_Window* window, void* glContext) : window_(window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // A null name stops ImGui from loading and saving its window layout in an ini file.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::error("render: the developer overlay cannot start");
        return;
    }
    started_ = true;
}

DevOverlay::~DevOverlay() {
    // The backends keep their state in the ImGui context, so they shut down before it is
    // destroyed. The context exists even when starting failed, so it is destroyed in either case.
    if (started_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

bool DevOverlay::processEvent(const SDL_Event& event) {
    if (!visible_ || !started_) {
        return false;
    }
    // ImGui sees the event first, whether or not the overlay goes on to claim it.
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    // A left press outside ImGui's windows selects in the scene. It is only stored here and
    // resolved by draw(); a second press before then replaces the first.
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && !io.WantCaptureMouse) {
        // In window points; turned into pixels when the frame is drawn.
        pendingPick_ = true;
        pickX_ = static_cast<float>(event.button.x);
        pickY_ = static_cast<float>(event.button.y);
        return true;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

void DevOverlay::recordFrame(float seconds, int fixedSteps) {
    frameMs_[static_cast<std::size_t>(head_)] = seconds * 1000.0f;
    // After the step, head_ is the slot to be overwritten next, which is also the oldest entry.
    head_ = (head_ + 1) % HistoryLength;
    lastFixedSteps_ = fixedSteps;
}

// Casts a ray from the near to the far plane under the point and returns the object whose bounding
// box it enters first, or null. The point is measured from the top-left in the same units as width
// and height. Boxes are tested, not triangles, so a click near a mesh can still select it.
GameObject* DevOverlay::pick(float x, float y, float width, float height) {
    const Camera* cam = Camera::main();
    if (!cam || width <= 0 || height <= 0) {
        return nullptr;
    }
    const ViewportRect vr = cam->rect();
    const float vw = width * vr.width, vh = height * vr.height;
    if (vw <= 0 || vh <= 0) {
        return nullptr;
    }
    // Screen to normalised device coordinates of the camera's viewport (+y up).
    const float nx = ((x - width * vr.x) / vw) * 2 - 1;
    // The point's y runs downwards, so it is flipped first: with a full viewport of height 720, y
    // 180 gives (540 / 720) * 2 - 1 = 0.5.
    const float ny = ((height - y - height * vr.y) / vh) * 2 - 1;
    const glm::mat4 inv =
        glm::inverse(toGlm(cam->projectionMatrix(vw / vh)) * toGlm(cam->worldToCameraMatrix()));
    // Clip depths -1 and 1 are the near and far planes, matching the projection. Dividing by w
    // afterwards turns each result into a world point.
    const glm::vec4 a = inv * glm::vec4(nx, ny, -1, 1);
    const glm::vec4 b = inv * glm::vec4(nx, ny, 1, 1);
    const glm::vec3 origin = glm::vec3(a) / a.w;
    const glm::vec3 dir = glm::vec3(b) / b.w - origin;
    GameObject* best = nullptr;
    float bestT = INFINITY;
    // Boxes of what is drawn: meshes, and skinned meshes at their bind pose.
    std::vector<std::pair<const Mesh*, const Transform*>> boxes;
    for (MeshRenderer* r : findObjectsOfType<MeshRenderer>()) {
        if (r->isActiveAndEnabled() && r->mesh()) {
            boxes.emplace_back(r->mesh().get(), &r->transform());
        }
    }
    for (SkinnedMeshRenderer* r : findObjectsOfType<SkinnedMeshRenderer>()) {
        if (r->isActiveAndEnabled() && r->mesh()) {
            boxes.emplace_back(r->mesh().get(), &r->transform());
        }
    }
    for (const auto& [mesh, tr] : boxes) {
        const Transform& t = *tr;
        // Moving the ray into the mesh's space lets a rotated object be tested as an axis-aligned
        // box.
        const glm::mat4 toLocal =
            glm::inverse(toGlm(Matrix4x4::trs(t.position(), t.rotation(), t.lossyScale())));
        const glm::vec3 o = glm::vec3(toLocal * glm::vec4(origin, 1));
        // A w of 0 leaves translation out of the direction. It is not normalised, so t means the
        // same world position for every box and hits can be compared.
        const glm::vec3 d = glm::vec3(toLocal * glm::vec4(dir, 0));
        // Slabs of the local bounding box, with t along the world ray (0 near plane .. 1 far plane).
        const Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
        // Starting from 0..1 rejects boxes wholly before the near plane or past the far one.
        float t0 = 0, t1 = 1;
        bool hit = true;
        for (int k = 0; k < 3 && hit; ++k) {
            // The padding, in local units, gives flat meshes such as a plane some thickness to
            // hit.
            const float pad = 1e-3f;
            // A ray parallel to this slab would divide by almost zero; it can hit only if its
            // origin already lies between the two faces.
            if (std::abs(d[k]) < 1e-9f) {
                hit = o[k] >= lo[k] - pad && o[k] <= hi[k] + pad;
                continue;
            }
            float ta = (lo[k] - pad - o[k]) / d[k];
            float tb = (hi[k] + pad - o[k]) / d[k];
            // A ray heading down the axis meets the high face first. Ignoring padding, faces -1
            // and 1 with o 3 and d -4 give ta 1 and tb 0.5, swapped to enter at 0.5 and leave at
            // 1.
            if (ta > tb) {
                std::swap(ta, tb);
            }
            // The ray is inside the box only where all three slab intervals overlap, so the latest
            // entry must not pass the earliest exit.
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            hit = t0 <= t1;
        }
        // On a tie the earlier box wins, so plain meshes come before skinned ones.
        if (hit && t0 < bestT) {
            bestT = t0;
            best = &t.gameObject();
        }
    }
    return best;
}

void DevOverlay::draw(Engine& engine, const Renderer::Stats& stats) {
    if (!visible_ || !started_) {
        return;
    }
    if (pendingPick_) {
        pendingPick_ = false;
        int w = 1, h = 1;
        // The window size is in the same units as the mouse position, so no display scale is
        // needed. The minimum of 1 below keeps the size positive.
        SDL_GetWindowSize(window_, &w, &h);
        // A click that hits nothing leaves the earlier selection in place.
        if (GameObject* go = pick(pickX_, pickY_, static_cast<float>(std::max(w, 1)),
                                  static_cast<float>(std::max(h, 1)))) {
            picked_ = Ref<GameObject>(go);
        }
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    ImGui::Begin("Developer (F3)");
    // The ring starts at head_.
    std::array<float, HistoryLength> ordered{};
    for (int i = 0; i < HistoryLength; ++i) {
        ordered[static_cast<std::size_t>(i)] =
            frameMs_[static_cast<std::size_t>((head_ + i) % HistoryLength)];
    }
    // The unrolled array runs from oldest to newest, so the last element is the latest frame.
    const float last = ordered.back();
    const float worst = *std::max_element(ordered.begin(), ordered.end());
    const float mean = std::accumulate(ordered.begin(), ordered.end(), 0.0f) / HistoryLength;
    ImGui::Text("frame %.2f ms (mean %.2f, worst %.2f)", last, mean, worst);
    // The graph's top is at least 40 ms, so small jitter is not magnified; a 60 ms spike raises it
    // to 60.
    ImGui::PlotLines("##frames", ordered.data(), HistoryLength, 0, nullptr, 0.0f, std::max(40.0f, worst),
                     // The plot takes a width in pixels: a negative one (meaning "fill" elsewhere in the
                     // library) draws a sliver.
                     ImVec2(std::max(ImGui::GetContentRegionAvail().x, 100.0f), 80));
    ImGui::Text("fixed steps this frame: %d", lastFixedSteps_);
    ImGui::Text("draw calls: %d   triangles: %d", stats.drawCalls, stats.triangles);
    ImGui::Text("mesh renderers: %d   cameras: %d   UI items: %d", stats.meshRenderers, stats.cameras,
                stats.uiItems);
    ImGui::Text("objects: %zu   scene %d", engine.objectCount(), engine.activeSceneIndex());
    ImGui::Separator();
    ImGui::TextUnformatted("Inspector: click an object in the view, or pick it here");
    char filter[128] = {};
    // At most 127 bytes are copied into the zeroed buffer, which leaves a terminator at the end.
    std::copy_n(filter_.begin(), std::min(filter_.size(), sizeof filter - 1), filter);
    if (ImGui::InputText("filter", filter, sizeof filter)) {
        filter_ = filter;
    }
    ImGui::BeginChild("objects", ImVec2(0, 150), true);
    for (GameObject* go : engine.liveObjects()) {
        const std::string path = go->path();
        if (!filter_.empty() && path.find(filter_) == std::string::npos) {
            continue;
        }
        // Objects can share a path, and ImGui derives widget identity from the label, so the
        // pointer keeps their rows distinct.
        ImGui::PushID(go);
        if (ImGui::Selectable(path.c_str(), picked_.get() == go)) {
            picked_ = Ref<GameObject>(go);
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
    // Read after the list, so a row clicked in this frame is dumped at once.
    if (GameObject* go = picked_.get()) {
        const std::string dump = dumpObjectText(*go);
        ImGui::BeginChild("dump", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
        ImGui::TextUnformatted(dump.c_str(), dump.c_str() + dump.size());
        ImGui::EndChild();
    }
    ImGui::End();
    // Render ends the ImGui frame and builds the draw data that the next line reads.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace engine
