#pragma once
// A marker on pickups and traffic: the pickup kind (1 = magnet, 2 = diamond; a pickup without the
// marker is a coin) or the traffic kind.

#include "engine/core/Component.h"

namespace game {

class item_t : public engine::Component {
public:
    static constexpr int Magnet = 1;
    static constexpr int Diamond = 2;

    int item_type_number = 0;

    template <class D>
    static void describe(D& d) {
        d.field("item_type_number", &item_t::item_type_number);
    }
};

} // namespace game
