#pragma once
// The rewards panel inside the cash panel: a one-time free claim (offer 0) and bundles paid after a
// number of completed videos (offer 1: every third video, offer 2: every sixth). Videos pay only on a
// completed view.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class rewardsByVideos : public engine::Component {
public:
    inline static const std::string FirstTimeKey = "first_time_198452";
    inline static const std::string ClaimKey = "claimer1";
    static constexpr int Set = 10;
    static constexpr int Bundle1Videos = 3;
    static constexpr int Bundle2Videos = 6;

    std::string ppVids = "ppVids";
    // {1, videos left for bundle 1, 0}, rebuilt on every refresh.
    std::vector<int> arrayIntVids{0, 0, 0};
    // Element 0 is the free-claim button.
    std::vector<engine::Ref<engine::GameObject>> buttons;
    // Element 0: the free-claim label; element 1: the bundle label.
    std::vector<engine::Ref<engine::Text>> texts_;

    template <class D>
    static void describe(D& d) {
        using C = rewardsByVideos;
        d.field("ppVids", &C::ppVids);
        d.field("arrayIntVids", &C::arrayIntVids);
        d.field("buttons", &C::buttons);
        d.field("texts_", &C::texts_);
        d.method("functionVideo", &C::functionVideo);
        d.method("watchVideoTime", &C::watchVideoTime);
        d.method("resumeFromVideo", &C::resumeFromVideo);
        d.method("oneTimeOnly", &C::oneTimeOnly);
        d.method("refresh", &C::refresh);
    }

    // Button handler: offer 0 is claimed at once (no video), the others need a completed video.
    void functionVideo(int i);
    void watchVideoTime(int i);
    // Grants offer i after its video (or the free claim).
    void resumeFromVideo(int i);
    void oneTimeOnly();
    void refresh();

    // The key of bundle n's counter ("ppVids" + n).
    std::string counterKey(int bundle) const;

protected:
    void start() override;

private:
    void grantBundle(int offer, int bundle, int videos);
};

} // namespace game
