#pragma once

namespace pf {
class GameObject;
}
class VX_ModHandler;

namespace zx {

/// Fills the garage's ENGINE panel (the handler's `upgradesClass`, a card with its title) with one
/// row per performance upgrade: power, handling, brakes, top speed and nitrous. Each row is one
/// button captioned with its category (so a tap, the confirm key or a pad picks it by name) that
/// buys the next step; it shows the level as five pips (nitrous "ON" / "OFF") and the price with
/// the coin, or "UPGRADED" once the category is at its end.
void BuildUpgradePanel(pf::GameObject& panel, VX_ModHandler& mods);

/// Coins for one step of each row, in row order.
inline constexpr int kUpgradePrices[5] = {900, 600, 500, 800, 1500};

} // namespace zx
