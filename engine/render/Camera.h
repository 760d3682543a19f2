#pragma once
// A view of the scene. Cameras draw in `depth` order (lower first, later ones on top), each into its
// viewport (`rect`, fractions of the window, origin bottom-left). Perspective cameras use the full
// vertical fieldOfView in degrees (1..179); orthographic ones show orthographicSize metres above and
// below the centre. Clip planes are metres: 0 < near < far.
//
// The main camera is the first enabled camera on an active object tagged "MainCamera".

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::pair<CameraClearFlags, std::string_view> values[] = {
        {CameraClearFlags::Skybox, "Skybox"},
        {CameraClearFlags::SolidColor, "SolidColor"},
        {CameraClearFlags::DepthOnly, "DepthOnly"},
        {CameraClearFlags::Nothing, "Nothing"}};
};

// Fractions of the window, origin bottom-left.
struct ViewportRect {
    float x = 0;
    float y = 0;
    float width = 1;
    float height = 1;

    template <class D>
    static void describe(D& d) {
        d.field("x", &ViewportRect::x);
        d.field("y", &ViewportRect::y);
        d.field("width", &ViewportRect::width);
        d.field("height", &ViewportRect::height);
    }
};

class Camera final : public Component {
public:
    static constexpr std::string_view MainCameraTag = "MainCamera";

    // Null when none qualifies.
    static Camera* main();
    // Every enabled camera on an active object, in drawing order (depth, then creation order).
    static std::vector<Camera*> allCameras();

    float fieldOfView() const;
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const;
    void setNearClipPlane(float metres) { near_ = metres; }
    float farClipPlane() const;
    void setFarClipPlane(float metres) { far_ = metres; }
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    // Clamped into the window.
    ViewportRect rect() const;
    void setRect(const ViewportRect& r) { rect_ = r; }
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool on) { orthographic_ = on; }
    float orthographicSize() const { return orthographicSize_ > 0.0001f ? orthographicSize_ : 0.0001f; }
    void setOrthographicSize(float s) { orthographicSize_ = s; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& c) { backgroundColor_ = c; }

    // World to view (left-handed, +z ahead) and view to clip (depth -1..1).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix(float aspect) const;
    // Pixels from the bottom-left of a screen of screenWidth x screenHeight; z is the distance in front
    // of the camera in metres (negative behind it).
    Vector3 worldToScreenPoint(const Vector3& world, float screenWidth, float screenHeight) const;
    // The same on the UI's screen size (1280 x 720 without the UI module).
    Vector3 worldToScreenPoint(const Vector3& world) const;

    template <class D>
    static void describe(D& d) {
        d.field("fieldOfView", &Camera::fieldOfView_);
        d.field("nearClipPlane", &Camera::near_);
        d.field("farClipPlane", &Camera::far_);
        d.field("depth", &Camera::depth_);
        d.field("rect", &Camera::rect_);
        d.field("orthographic", &Camera::orthographic_);
        d.field("orthographicSize", &Camera::orthographicSize_);
        d.field("clearFlags", &Camera::clearFlags_);
        d.field("backgroundColor", &Camera::backgroundColor_);
    }

private:
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    float depth_ = 0;
    ViewportRect rect_;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
};

} // namespace engine
