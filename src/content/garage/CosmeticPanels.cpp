/*
 * Fills a garage card with item tiles and wires each tile to the component that answers its press.
 * A category's builder adds the grid to the card, makes tiles with ItemTile, attaches the
 * behaviour (through Purchase, or directly for wheels) and passes the tiles to Finish, which lays
 * them out. After that the grid's own Update rearranges them whenever the screen's shape calls for
 * another column count. A tile knows its goods by position, or by colour for paint, so the order
 * of the catalogue arrays and of the wheel list carries meaning.
 */
#include "content/garage/CosmeticPanels.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/garage/CosmeticCatalogue.h"
#include "content/race_ui/RaceUiKit.h"
#include "customisation/VX_ModApplier.h"
#include "customisation/VX_ModHandler.h"
#include "customisation/VX_UIModificationWheel.h"
#include "customisation/VX_UI_Color.h"
#include "customisation/VX_UI_Neon.h"
#include "customisation/VX_UI_SetDecal.h"
#include "customisation/VX_UI_Siren.h"
#include "customisation/VX_UI_Spoiler.h"
#include "customisation/VX_VehicleUpgrade_DecalManager.h"
#include "customisation/VX_Wheels.h"
#include "frontend/VX_UIButtonSound.h"
#include "platform/app/Screen.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace zx {

using namespace zx::raceui;
using pf::Color;
using pf::GameObject;
using pf::ImageKind;
using pf::TextAnchor;

namespace {

// Canvas units. Neighbouring tiles start 106 apart (98 + 8), across and down.
constexpr float kTile = 98.0f;
constexpr float kGap = 8.0f;
constexpr float kPad = 12.0f;
constexpr float kTitleHeight = 56.0f;
constexpr float kChooserHeight = 58.0f;
// Reference height of the canvas, matched on height: its width in canvas units follows the screen.
constexpr float kCanvasHeight = 720.0f;
// Below this canvas width (a 16:9 screen is 1280) the grid narrows to three columns.
constexpr float kWideCanvas = 1100.0f;

/// Keeps a panel's item buttons in a grid whose column count suits the screen's shape, and the
/// panel card the grid's size.
class XItemGrid final : public pf::Component {
    PF_COMPONENT(XItemGrid)
public:
    // In reading order: the position in this list decides the cell. A tile that no longer exists
    // keeps its cell, so the others do not move up.
    std::vector<pf::Ref<GameObject>> tiles;
    /// Canvas units above the first row (title, slot chooser).
    float top = kTitleHeight;
    int wideColumns = 4;
    int narrowColumns = 3;

    /// Places the tiles for `columns` columns and sizes the card.
    void Arrange(int columns) {
        // `columns` must be at least 1, since it divides below. Remembering it here keeps Update
        // from repeating the work every frame.
        _columns = columns;
        for (size_t i = 0; i < tiles.size(); ++i)
            if (GameObject* t = tiles[i].Get()) {
                // With four columns, tile 5 lands in column 1 of row 1, at x = 12 + 106 = 118 and
                // y = -(56 + 106) = -162 under a plain title. y is negative because tiles are
                // anchored to the card's top left corner.
                const int c = int(i) % columns, r = int(i) / columns;
                t->GetComponent<pf::RectTransform>()->anchoredPosition = {kPad + float(c) * (kTile + kGap),
                                                                          -(top + float(r) * (kTile + kGap))};
            }
        // Rounds up so a part-filled last row counts: nine tiles in four columns give (9 + 3) / 4
        // = 3 rows.
        const int rows = (int(tiles.size()) + columns - 1) / columns;
        auto* rt = gameObject()->GetComponent<pf::RectTransform>();
        // Each row brings a gap with it, so the one after the last row is taken off again before
        // the padding. Twelve paints in four columns come to 56 + 318 - 8 + 12 = 378 high; in
        // three columns, 484.
        rt->sizeDelta = {Width(columns), top + float(rows) * (kTile + kGap) - kGap + kPad};
    }
    // Card width for a column count: four columns give 24 + 392 + 24 = 440, three give 24 + 294 +
    // 16 = 334. Static, so that the decal slot chooser can be sized before a grid exists.
    static float Width(int columns) {
        return 2.0f * kPad + float(columns) * kTile + float(columns - 1) * kGap;
    }

    void Update() override {
        const int w = pf::Screen::width(), h = pf::Screen::height();
        // A 1920 x 1080 screen gives 1280 and the wide grid; 1024 x 768 gives 960 and the narrow
        // one. A height of zero would divide by zero, so it counts as 16:9.
        const float canvasWidth = h > 0 ? kCanvasHeight * float(w) / float(h) : 1280.0f;
        const int columns = canvasWidth >= kWideCanvas ? wideColumns : narrowColumns;
        if (columns != _columns) Arrange(columns);
    }
    void Reflect(pf::Reflector& r) override {
        r.Field("tiles", tiles);
        r.Field("top", top);
        r.Field("wideColumns", wideColumns);
        r.Field("narrowColumns", narrowColumns);
    }

private:
    // The count last arranged. Zero equals neither default column count, so a grid nobody has
    // arranged yet is laid out by its first Update.
    int _columns = 0;
};

/// Lights the decal slot chooser's button for the slot the decal buttons work on now.
class XDecalSlotMarks final : public pf::Component {
    PF_COMPONENT(XDecalSlotMarks)
public:
    pf::Ref<VX_ModHandler> mods;
    std::vector<pf::Ref<GameObject>> marks;

    void Update() override {
        // Stays -1 when the handler, the current applier or its decal manager is missing; no mark
        // has that position, so all of them go dark.
        int slot = -1;
        if (VX_ModHandler* h = mods.Get())
            if (VX_ModApplier* a = h->currentApplier.Get())
                if (VX_VehicleUpgrade_DecalManager* d = a->decalManager()) slot = d->selectedIndex;
        // Marks are matched to slots by position, so they must be added in slot order. The state
        // is read every frame rather than set by the buttons, which keeps the marks right after a
        // change of car too.
        for (size_t i = 0; i < marks.size(); ++i)
            if (GameObject* m = marks[i].Get())
                if (m->activeSelf() != (int(i) == slot)) m->SetActive(int(i) == slot);
    }
    void Reflect(pf::Reflector& r) override {
        r.Field("mods", mods);
        r.Field("marks", marks);
    }
};

// What a tile shows above its caption.
struct Look {
    ImageKind icon = ImageKind::Star;
    Color color = Color::White();
    bool swatch = false; ///< a disc of `color` instead of an icon
};

// Pointers to the parts of a tile just made, for wiring it up while the panel is built. What runs
// later, such as a click listener, keeps a Ref instead.
struct Tile {
    GameObject* go = nullptr;
    pf::Button* button = nullptr;
    GameObject* priceRow = nullptr;
    pf::Text* price = nullptr;
    GameObject* tick = nullptr;
};

// One item button: the price row comes first in the tile, so its amount is the tile's first text
// (the wheel buttons take their label that way).
Tile ItemTile(GameObject* grid, const std::string& name, const char* id, const char* caption,
              const Look& look) {
    Tile t;
    t.go = Rect(grid, name, {0, 1}, {kTile, kTile});
    pf::Image* face = Framed(t.go, ImageKind::Rounded, Color::Hex(0x22314D), 14.0f);
    face->gradient = true;
    face->gradientBottom = Color::Hex(0x16203A);
    t.button = t.go->AddComponent<pf::Button>();
    t.button->targetGraphic = face;
    t.button->selectedColor = kFocusTint;
    t.go->AddComponent<VX_UIButtonSound>();
    FocusRim(t.go, t.button);

    t.priceRow = Rect(t.go, "Price", {0.5f, 0}, {92, 22}, {0, 6});
    GameObject* coin = Rect(t.priceRow, "Coin", {0, 0.5f}, {18, 18}, {0, 0});
    // Decorations such as this one take no raycasts, so a press on them goes to the button
    // underneath.
    Shape(coin, ImageKind::Coin, kAccent)->raycastTarget = false;
    // Hangs to the right of the coin, so hiding the coin (an owned wheel) leaves the words.
    GameObject* amount = Rect(coin, "Amount", {1, 0.5f}, {72, 22}, {74, 0});
    t.price = Label(amount, "", kCaption - 2, TextAnchor::MiddleLeft, true);

    GameObject* art = Rect(t.go, "Art", {0.5f, 1}, {34, 34}, {0, -8});
    Shape(art, look.swatch ? ImageKind::Circle : look.icon, look.color)->raycastTarget = false;
    if (look.swatch) {
        // A light ring keeps black and navy swatches readable on the dark tile.
        GameObject* ring = Rect(t.go, "Ring", {0.5f, 1}, {38, 38}, {0, -6});
        Shape(ring, ImageKind::Ring, Color::Hex(0xFFFFFF, 0.5f))->raycastTarget = false;
    }
    GameObject* words = Rect(t.go, "Caption", {0.5f, 1}, {kTile - 10, 24}, {0, -44});
    // Without an id the caption is a product name, the same in every language.
    if (id && *id)
        Caption(words, id, caption, kCaption - 2, TextAnchor::MiddleCenter, true);
    else
        Label(words, caption, kCaption - 2, TextAnchor::MiddleCenter, true);

    t.tick = Rect(t.go, "Fitted", {1, 1}, {26, 26}, {-5, -5});
    Shape(t.tick, ImageKind::Circle, kAccent)->raycastTarget = false;
    Shape(Rect(t.tick, "Check", {0.5f, 0.5f}, {16, 16}), ImageKind::Check, Color::Hex(0x0B1220))
        ->raycastTarget = false;
    // Starts hidden; the component that receives it as `fittedMark` has charge of it from here on.
    t.tick->SetActive(false);
    return t;
}

// Attaches `B` and joins it to the tile's price row, amount and tick. `B` can be any component
// with these fields and a Press method. The returned pointer lets the caller set what the tile
// stands for (`index` or `color`), which must be done for each tile as nothing here does it.
template <class B> B* Purchase(const Tile& t, int price) {
    auto* b = t.go->AddComponent<B>();
    b->price = price;
    b->buyButton = t.priceRow;
    b->priceText = t.price;
    b->fittedMark = t.tick;
    b->purchaseSound = pf::AudioClips::Find("Purchase");
    pf::Ref<B> ref(b);
    // The listener holds a Ref and tests it, so a click after the component has gone does nothing.
    t.button->onClick.AddListener([ref] {
        if (B* p = ref.Get()) p->Press();
    });
    return b;
}

// Returns the panel itself: tiles become its direct children, and the grid component only
// positions them. Must come before Finish, which fetches that component without a null check.
GameObject* GridOf(GameObject* panel, float top) {
    auto* grid = panel->AddComponent<XItemGrid>();
    grid->top = top;
    return panel;
}

void Finish(GameObject* panel, const std::vector<GameObject*>& tiles) {
    auto* grid = panel->GetComponent<XItemGrid>();
    for (GameObject* t : tiles)
        grid->tiles.emplace_back(t);
    // Sizes the card at once, without waiting for a frame. On a narrow screen the first Update
    // then switches to three columns.
    grid->Arrange(grid->wideColumns);
}

void PaintPanel(GameObject* panel) {
    GameObject* grid = GridOf(panel, kTitleHeight);
    std::vector<GameObject*> tiles;
    for (size_t i = 0; i < cosmetics::kSwatches.size(); ++i) {
        const auto& s = cosmetics::kSwatches[i];
        Tile t = ItemTile(grid, "Paint " + std::to_string(i + 1), s.item.id, s.item.caption,
                          {ImageKind::Circle, s.color, true});
        // Paint is identified by the colour itself, not by a position, and this panel has no
        // "none" tile.
        Purchase<VX_UI_Color>(t, s.item.price)->color = s.color;
        tiles.push_back(t.go);
    }
    Finish(panel, tiles);
}

void NeonPanel(GameObject* panel) {
    GameObject* grid = GridOf(panel, kTitleHeight);
    std::vector<GameObject*> tiles;
    Tile none = ItemTile(grid, "Neon None", cosmetics::kNone.id, cosmetics::kNone.caption,
                         {ImageKind::Cross, kMuted});
    // -1 stands for "no part". The extra tile shifts the grid by one against the catalogue: red
    // has index 0 but sits second.
    Purchase<VX_UI_Neon>(none, 0)->index = -1;
    tiles.push_back(none.go);
    for (size_t i = 0; i < cosmetics::kNeons.size(); ++i) {
        const auto& n = cosmetics::kNeons[i];
        Tile t = ItemTile(grid, "Neon " + std::to_string(i + 1), n.item.id, n.item.caption,
                          {ImageKind::Circle, n.color, true});
        Purchase<VX_UI_Neon>(t, n.item.price)->index = int(i);
        tiles.push_back(t.go);
    }
    Finish(panel, tiles);
}

// Shared by the categories whose tiles differ only in caption and price and all show one icon. `N`
// comes from the catalogue array, so a new entry there gets its tile without a change here.
template <class B, size_t N>
void SelectionPanel(GameObject* panel, const char* prefix, const std::array<cosmetics::Item, N>& items,
                    ImageKind icon) {
    GameObject* grid = GridOf(panel, kTitleHeight);
    std::vector<GameObject*> tiles;
    Tile none = ItemTile(grid, std::string(prefix) + " None", cosmetics::kNone.id, cosmetics::kNone.caption,
                         {ImageKind::Cross, kMuted});
    Purchase<B>(none, 0)->index = -1;
    tiles.push_back(none.go);
    for (size_t i = 0; i < N; ++i) {
        Tile t = ItemTile(grid, std::string(prefix) + " " + std::to_string(i + 1), items[i].id,
                          items[i].caption, {icon, kAccent});
        Purchase<B>(t, items[i].price)->index = int(i);
        tiles.push_back(t.go);
    }
    Finish(panel, tiles);
}

void DecalPanel(GameObject* panel, pf::Ref<VX_ModHandler> mods) {
    // The slot chooser: which door the decal buttons below dress.
    auto* marks = panel->AddComponent<XDecalSlotMarks>();
    marks->mods = mods;
    // As wide as the three-column card (334), so it fits both layouts. The two 150-wide buttons
    // and their 12 of padding at either edge take 324, which leaves 10 between them.
    GameObject* chooser = Rect(panel, "Slots", {0.5f, 1}, {XItemGrid::Width(3), 46}, {0, -kTitleHeight});
    for (size_t s = 0; s < cosmetics::kDecalSlots.size(); ++s) {
        const auto& slot = cosmetics::kDecalSlots[s];
        // A copy for the listener to capture by value; the loop counter is gone by the time of a
        // click.
        const int index = int(s);
        pf::Button* b = MenuButton(chooser, std::string("Slot ") + cosmetics::kDecalSlotObjects[s],
                                   {s == 0 ? 0.0f : 1.0f, 0.5f}, {150, 44}, {s == 0 ? kPad : -kPad, 0},
                                   slot.id, slot.caption, [mods, index] {
                                       if (VX_ModHandler* h = mods.Get()) h->SetDecalIndex(index);
                                   });
        if (GameObject* label = b->gameObject()->Find("Label"))
            if (auto* text = label->GetComponent<pf::Text>()) text->fontSize = kCaption;
        GameObject* on = Rect(b->gameObject(), "On", {0.5f, 0}, {96, 4}, {0, 5});
        Shape(on, ImageKind::Rounded, kAccent, 2.0f)->raycastTarget = false;
        marks->marks.emplace_back(on);
    }
    // The tiles start at 56 + 58 = 114, below the chooser.
    GameObject* grid = GridOf(panel, kTitleHeight + kChooserHeight);
    std::vector<GameObject*> tiles;
    Tile none = ItemTile(grid, "Decal None", cosmetics::kNone.id, cosmetics::kNone.caption,
                         {ImageKind::Cross, kMuted});
    Purchase<VX_UI_SetDecal>(none, 0)->index = -1;
    tiles.push_back(none.go);
    for (size_t i = 0; i < cosmetics::kDecals.size(); ++i) {
        const auto& d = cosmetics::kDecals[i];
        // A hint of each artwork, in the decal positions.
        static constexpr ImageKind kArt[] = {ImageKind::Pause,  ImageKind::Flame,     ImageKind::Ring,
                                             ImageKind::Solid,  ImageKind::ArrowDown, ImageKind::Star,
                                             ImageKind::Circle, ImageKind::ArrowRight};
        // A decal added to the catalogue without a picture here stops the build instead of reading
        // past the array. Only the count is checked; the order has to be kept by hand.
        static_assert(std::size(kArt) == cosmetics::kDecals.size());
        Tile t = ItemTile(grid, "Decal " + std::to_string(i + 1), d.id, d.caption, {kArt[i], kAccent});
        Purchase<VX_UI_SetDecal>(t, d.price)->index = int(i);
        tiles.push_back(t.go);
    }
    Finish(panel, tiles);
}

// Wheel names are the product names on their sidewalls, the same in every language.
std::string WheelName(const std::string& templateName) {
    // "Wheel_Twin10" loses its six-character prefix and comes out as "TWIN 10". A name without the
    // prefix is used whole.
    std::string name = templateName.starts_with("Wheel_") ? templateName.substr(6) : templateName;
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A space goes in only where a run of digits begins, so "14" stays together. The `i > 0`
        // test also guards the look back at the previous character. The casts matter because the
        // <cctype> functions are undefined for negative char values.
        if (i > 0 && std::isdigit(static_cast<unsigned char>(c)) &&
            !std::isdigit(static_cast<unsigned char>(name[i - 1])))
            out += ' ';
        out += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

void WheelPanel(GameObject* panel) {
    GameObject* grid = GridOf(panel, kTitleHeight);
    std::vector<GameObject*> tiles;
    const VX_Wheels* wheels = VX_Wheels::Instance();
    // Read once, so the wheel list has to be filled before the panel is built. Without it there
    // are no tiles and the card shrinks to 56 - 8 + 12 = 60 high.
    const size_t n = wheels ? wheels->wheels.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        const std::string name = WheelName(wheels->wheels[i].wheel);
        Tile t = ItemTile(grid, "Wheel " + std::to_string(i + 1), nullptr, name.c_str(),
                          {ImageKind::Gear, Color::Hex(0xD8DEE8)});
        // Wired by hand because this component is pressed through OnClick and is given neither a
        // price nor the price row, so Purchase does not fit it.
        auto* w = t.go->AddComponent<VX_UIModificationWheel>();
        w->wheelIndex = int(i);
        w->fittedMark = t.tick;
        pf::Ref<VX_UIModificationWheel> ref(w);
        t.button->onClick.AddListener([ref] {
            if (VX_UIModificationWheel* p = ref.Get()) p->OnClick();
        });
        tiles.push_back(t.go);
    }
    Finish(panel, tiles);
}

} // namespace

// Call it once per panel: nothing from an earlier call is cleared. The panel needs a
// RectTransform, which Arrange uses unchecked. Only the decal panel uses `mods`.
void BuildCosmeticPanel(GameObject* panel, CosmeticPanel kind, pf::Ref<VX_ModHandler> mods) {
    switch (kind) {
    case CosmeticPanel::Paint:
        PaintPanel(panel);
        break;
    case CosmeticPanel::Wheels:
        WheelPanel(panel);
        break;
    case CosmeticPanel::Decals:
        DecalPanel(panel, mods);
        break;
    case CosmeticPanel::Spoilers:
        SelectionPanel<VX_UI_Spoiler>(panel, "Spoiler", cosmetics::kSpoilers, ImageKind::Car);
        break;
    case CosmeticPanel::Sirens:
        SelectionPanel<VX_UI_Siren>(panel, "Siren", cosmetics::kSirens, ImageKind::Speaker);
        break;
    case CosmeticPanel::Neons:
        NeonPanel(panel);
        break;
    }
}

} // namespace zx
