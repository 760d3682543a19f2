#pragma once
// Shortens the view on devices with little memory: below 2200 MB every camera's far clip becomes
// arrayI[0], below 1200 MB arrayI[1]; at 2200 MB and above nothing changes.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

#include <functional>
#include <vector>

namespace game {

class optimize_accDevice : public engine::Component {
public:
    static constexpr int LowMemoryMB = 2200;
    static constexpr int VeryLowMemoryMB = 1200;
    // The memory size in MB; the device's own unless a test replaces it.
    inline static std::function<int()> memorySize;

    std::vector<int> arrayI;
    std::vector<engine::Ref<engine::Camera>> cams_;

    template <class D>
    static void describe(D& d) {
        d.field("arrayI", &optimize_accDevice::arrayI);
        d.field("cams_", &optimize_accDevice::cams_);
        d.method("setFar", &optimize_accDevice::setFar);
    }

    void setFar(float f);

protected:
    void start() override;
};

} // namespace game
