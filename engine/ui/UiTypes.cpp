/*
 * Adds the UI component classes to the type registry it is given, each under a fixed string.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

// The strings are part of the scene data format: changing one breaks the scenes that use it, while
// a C++ class can be renamed freely as long as its string stays.
void registerUiTypes(TypeRegistry& types) {
    types.add<RectTransform>("RectTransform");
    types.add<Canvas>("Canvas");
    types.add<Image>("Image");
    types.add<Text>("Text");
    types.add<Button>("Button");
    types.add<Slider>("Slider");
    types.add<Scrollbar>("Scrollbar");
    types.add<ScrollRect>("ScrollRect");
    types.add<RectMask>("RectMask");
    types.add<GridLayoutGroup>("GridLayoutGroup");
    types.add<OnScreenJoystick>("OnScreenJoystick");
    types.add<OnScreenButton>("OnScreenButton");
}

} // namespace engine
