#pragma once
#include <array>

#include "platform/math/Color.h"

/// What the garage sells besides performance: the paint swatches, neon colours, spoilers, sirens
/// and decals with their captions and prices. The cars are fitted with the models in this order
/// and the garage's buttons offer them in the same order, so a position means the same to both.
namespace zx::cosmetics {

struct Item {
    const char* id;      ///< caption id of the text table
    const char* caption; ///< what shows without a row
    int price;           ///< coins
};

struct Swatch {
    Item item;
    pf::Color color;
};

/// Twelve body colours, cheap everyday ones first.
inline constexpr std::array<Swatch, 12> kSwatches = {{
    {{"XCOLOR RED", "RED", 1500}, pf::Color::Hex(0xD01818)},
    {{"XCOLOR ORANGE", "ORANGE", 1500}, pf::Color::Hex(0xF2721C)},
    {{"XCOLOR YELLOW", "YELLOW", 1500}, pf::Color::Hex(0xF5C518)},
    {{"XCOLOR LIME", "LIME", 2000}, pf::Color::Hex(0x8BD42A)},
    {{"XCOLOR GREEN", "GREEN", 2000}, pf::Color::Hex(0x1E8C4A)},
    {{"XCOLOR CYAN", "CYAN", 2000}, pf::Color::Hex(0x1CB8D0)},
    {{"XCOLOR BLUE", "BLUE", 1500}, pf::Color::Hex(0x1E4FD8)},
    {{"XCOLOR PURPLE", "PURPLE", 2500}, pf::Color::Hex(0x7B2FC0)},
    {{"XCOLOR PINK", "PINK", 2500}, pf::Color::Hex(0xF0509A)},
    {{"XCOLOR WHITE", "WHITE", 1000}, pf::Color::Hex(0xF2F2F2)},
    {{"XCOLOR SILVER", "SILVER", 3000}, pf::Color::Hex(0xA8AEB6)},
    {{"XCOLOR BLACK", "BLACK", 3000}, pf::Color::Hex(0x16181C)},
}};

/// The neon colours in the neon manager's positions: 0 red, 1 green, 2 blue, 3 yellow, 4 orange,
/// 5 white (the positions its colour keys are stored by).
inline constexpr std::array<Swatch, 6> kNeons = {{
    {{"XCOLOR RED", "RED", 4000}, pf::Color::Hex(0xFF2A3A)},
    {{"XCOLOR GREEN", "GREEN", 4000}, pf::Color::Hex(0x2AFF6A)},
    {{"XCOLOR BLUE", "BLUE", 4000}, pf::Color::Hex(0x2A7BFF)},
    {{"XCOLOR YELLOW", "YELLOW", 4500}, pf::Color::Hex(0xFFE02A)},
    {{"XCOLOR ORANGE", "ORANGE", 4500}, pf::Color::Hex(0xFF8A1E)},
    {{"XCOLOR WHITE", "WHITE", 5000}, pf::Color::Hex(0xE8F0FF)},
}};

enum class SpoilerKind { Lip, DuckTail, Wing, TallWing };
inline constexpr std::array<Item, 4> kSpoilers = {{
    {"XSPOILER LIP", "LIP", 3000},
    {"XSPOILER DUCK TAIL", "DUCK TAIL", 4500},
    {"XSPOILER WING", "WING", 6000},
    {"XSPOILER TALL WING", "TALL WING", 8000},
}};

enum class SirenKind { LightBar, Grille };
inline constexpr std::array<Item, 2> kSirens = {{
    {"XSIREN LIGHT BAR", "LIGHT BAR", 7500},
    {"XSIREN GRILLE", "GRILLE", 5000},
}};

/// Decal materials by position.
inline constexpr std::array<Item, 8> kDecals = {{
    {"XDECAL STRIPES", "STRIPES", 2000},
    {"XDECAL FLAMES", "FLAMES", 3500},
    {"XDECAL NUMBER", "NUMBER", 2500},
    {"XDECAL CHECKER", "CHECKER", 3000},
    {"XDECAL BOLT", "BOLT", 3000},
    {"XDECAL STARS", "STARS", 2500},
    {"XDECAL SPLASH", "SPLASH", 3500},
    {"XDECAL CHEVRONS", "CHEVRONS", 2500},
}};

/// The decal slots of every car, by the object names their keys end in.
inline constexpr std::array<Item, 2> kDecalSlots = {{
    {"XDECAL LEFT DOOR", "LEFT DOOR", 0},
    {"XDECAL RIGHT DOOR", "RIGHT DOOR", 0},
}};
inline constexpr std::array<const char*, 2> kDecalSlotObjects = {"DecalLeft", "DecalRight"};

/// "No part": the first button of the neon, spoiler, siren and decal panels.
inline constexpr Item kNone = {"XNONE", "NONE", 0};

} // namespace zx::cosmetics
