#pragma once
// The persistent SDK root: carries the choice of configuration server for every SDK fetch (ads,
// analytics, cross-promotion). Lives from the first scene to the end of the process.
#include "game/ads/AdsEnums.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class TarvixAllPluginsDonotDestroy : public engine::Component {
public:
    // Scene data: which configuration server the SDK uses.
    DomainName _domianNameURL = DomainName::NONE;

    template <class D>
    static void describe(D& d) {
        d.field("_domianNameURL", &TarvixAllPluginsDonotDestroy::_domianNameURL);
    }

    // The registered root; when none is registered the loaded scenes are searched for one, which then
    // survives scene loads. Null when there is none.
    static TarvixAllPluginsDonotDestroy* instance();
    // The selected domain, NONE without a root object.
    static DomainName domain();

protected:
    void awake() override;
    void start() override;

private:
    inline static engine::Ref<TarvixAllPluginsDonotDestroy> _instance;
};

} // namespace game
