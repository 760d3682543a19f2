#include "app/AppTypes.h"

#include "app/demo/DemoSpinner.h"
#include "app/demo/DemoTicker.h"
#include "engine/core/TypeRegistry.h"

namespace app {

void registerAppTypes(engine::TypeRegistry& types) {
    types.add<DemoSpinner>("demoSpinner");
    types.add<DemoTicker>("demoTicker");
}

} // namespace app
