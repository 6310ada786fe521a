#pragma once
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
}
class VX_ModHandler;

namespace zx {

/// The garage's cosmetic categories that have a panel of item buttons.
enum class CosmeticPanel { Paint, Wheels, Decals, Spoilers, Sirens, Neons };

/// Canvas units of the category panels' edge to the screen's, and of their top below the screen's
/// top (clear of the logo and the coins).
inline constexpr float kPanelMargin = 20.0f;
inline constexpr float kPanelTop = 110.0f;

/// Fills `panel` (a card anchored at the screen's top right) with the item buttons of `kind`:
/// each with a caption, its price next to a coin (gone once owned) and a tick while it is the
/// one fitted to the car on show. A press fits an owned item and buys one that is not (a wheel
/// bought is fitted by the next press). The buttons sit in a grid of four columns, three on
/// screens narrower than 16:9 so the car stays in view, and the card takes the grid's size. The
/// decal panel also has the slot chooser (left door, right door), which works through `mods`.
void BuildCosmeticPanel(pf::GameObject* panel, CosmeticPanel kind, pf::Ref<VX_ModHandler> mods);

} // namespace zx
