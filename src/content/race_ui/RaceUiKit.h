#pragma once
#include <functional>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pf {
class Button;
class Selectable;
class GameObject;
class Slider;
class Toggle;
} // namespace pf

/// The race screens' look: one palette, one type scale and the few widget shapes they are built
/// from. Sizes are canvas units of a 1280x720 reference matched on height, so they keep their
/// physical size on every phone in landscape.
namespace zx::raceui {

// Palette: dark translucent panels so white figures read over a bright sky and a night road.
inline constexpr pf::Color kPanel = pf::Color::Hex(0x0B1220, 0.82f);
/// Cards that open over other cards (pause menu, options) hide what lies below them.
inline constexpr pf::Color kPanelOpaque = pf::Color::Hex(0x0B1220, 0.97f);
inline constexpr pf::Color kDim = pf::Color::Hex(0x000000, 0.6f);
inline constexpr pf::Color kAccent = pf::Color::Hex(0xDFF704); // the title's yellow
inline constexpr pf::Color kBlue = pf::Color::Hex(0x0489FB);   // the title's blue
inline constexpr pf::Color kMuted = pf::Color::Hex(0xB8C4D9);
inline constexpr pf::Color kControl = pf::Color::Hex(0x0B1220, 0.5f);
inline constexpr pf::Color kDanger = pf::Color::Hex(0xFF4D4D);
/// The thin light rim round panels and controls: what outlines them on a night road.
inline constexpr pf::Color kEdge = pf::Color::Hex(0xFFFFFF, 0.28f);
inline constexpr float kEdgeWidth = 2.0f;
/// A focused button brightens a little; its rim turns the accent colour (see FocusRim).
inline constexpr pf::Color kFocusTint{1.25f, 1.25f, 1.25f, 1.0f};
inline constexpr pf::Color kNitro = pf::Color::Hex(0x38BDF8);

// Type scale.
inline constexpr float kCaption = 20.0f;
inline constexpr float kBody = 26.0f;
inline constexpr float kButtonText = 28.0f;
inline constexpr float kFigure = 40.0f;
inline constexpr float kTitle = 44.0f;
inline constexpr float kHuge = 140.0f;

/// A child with a rectangle anchored (anchors and pivot) at `anchor` of its parent.
pf::GameObject* Rect(pf::GameObject* parent, std::string name, pf::Vector2 anchor, pf::Vector2 size,
                     pf::Vector2 pos = {});
/// A child stretched over its parent with insets.
pf::GameObject* Fill(pf::GameObject* parent, std::string name, float inset = 0.0f);
pf::Image* Shape(pf::GameObject* go, pf::ImageKind kind, pf::Color color, float radius = 16.0f);
/// A shape with a light rim: `go` draws the rim, a child "Face" inset by the rim's width draws
/// `color`. Returns the face (a control's target graphic, so a press tints the face).
pf::Image* Framed(pf::GameObject* go, pf::ImageKind kind, pf::Color color, float radius = 16.0f);
/// Lights the rim that Framed gave `go` while `control` has the keyboard and pad focus.
void FocusRim(pf::GameObject* go, pf::Selectable* control);
/// How a label stands out from what lies behind it.
enum class LabelLook {
    /// Over the road and the sky: outlined for contrast, on one line, shrunk to fit its rectangle.
    Outlined,
    /// On an opaque card that is its own backdrop: plain, wrapped, at the size asked.
    Plain,
};
/// A text on `go`, outlined for contrast unless `look` says otherwise.
pf::Text* Label(pf::GameObject* go, std::string text, float size, pf::TextAnchor align, bool bold = false,
                pf::Color color = pf::Color::White(), LabelLook look = LabelLook::Outlined);
/// A caption from the text table: `id` is its XTexterR5 id, `text` what shows without one.
pf::Text* Caption(pf::GameObject* go, const char* id, std::string text, float size, pf::TextAnchor align,
                  bool bold = true, pf::Color color = pf::Color::White());
/// A rounded card, translucent unless `opaque`.
pf::GameObject* Card(pf::GameObject* parent, std::string name, pf::Vector2 anchor, pf::Vector2 size,
                     pf::Vector2 pos = {}, bool opaque = false);
/// A menu button with a caption; `onClick` runs on a tap or the confirm key.
pf::Button* MenuButton(pf::GameObject* parent, std::string name, pf::Vector2 anchor, pf::Vector2 size,
                       pf::Vector2 pos, const char* id, std::string text, std::function<void()> onClick,
                       bool primary = false);
/// A choice of an options screen (a control scheme, a quality level): a toggle that shows when it
/// is on, pressed through a button so the options screen decides its state. 150 × 56.
pf::Toggle* Choice(pf::GameObject* parent, const char* name, pf::Vector2 anchor, pf::Vector2 pos,
                   const char* id, const char* text, std::function<void(pf::Toggle*)> press);
/// A round icon button of the race screen; kept out of keyboard focus (keys drive the car there).
pf::Button* IconButton(pf::GameObject* parent, std::string name, pf::Vector2 anchor, pf::Vector2 size,
                       pf::Vector2 pos, pf::ImageKind icon, std::function<void()> onClick);

} // namespace zx::raceui
