/*
 * Lays a demonstration interface over the showcase road: a top bar, a card of sample lines in
 * several languages, a card of controls and a looping badge. BuildShowcasePanel makes the canvas
 * and a single audio source, then passes both to the section builders, so the source must exist
 * before any button is built. Small helpers shape cards, pills and toggles from the shared race
 * interface kit. At run time the buttons play a clip through that source, the slider rewrites its
 * number and the animator moves the badge.
 */
#include "content/ShowcasePanel.h"

#include <string>
#include <utility>

#include "content/race_ui/RaceUiKit.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace zx {

namespace {

using namespace pf;

// Opaque, so the road behind a card is never shaded.
constexpr Color kPanel = Color::Hex(0x0F172A);
constexpr Color kPanelEdge = Color::Hex(0x334155, 0.9f);
// Colours the card titles, the coin and the coin icon. The volume fill and the first half of the
// top bar title repeat the same value on their own, so a change here does not reach them.
constexpr Color kAccent = Color::Hex(0xFFC940);
constexpr Color kMuted = Color::Hex(0x94A3B8);

using raceui::Rect;
using raceui::Shape;

// The cards are opaque, so their text needs no outline to read.
Text* Label(GameObject* go, std::string text, float size, TextAnchor align, bool bold = false,
            Color color = Color::White()) {
    return raceui::Label(go, std::move(text), size, align, bold, color, raceui::LabelLook::Plain);
}

GameObject* Card(GameObject* parent, std::string name, Vector2 anchor, Vector2 size, Vector2 pos,
                 std::string title) {
    // A hairline edge under the body lifts the card off the road behind it.
    GameObject* edge =
        Rect(parent, name + "Edge", anchor, {size.x + 2, size.y + 2}, {pos.x + (anchor.x - 0.5f) * 2, pos.y});
    // Created before the body so that it lies behind it. Its corner radius is one more than the
    // body's, which keeps the hairline even round the corners.
    Image* rim = Shape(edge, ImageKind::Rounded, kPanelEdge, 22);
    rim->raycastTarget = false;
    rim->fillCenter = false;
    GameObject* card = Rect(parent, std::move(name), anchor, size, pos);
    Shape(card, ImageKind::Rounded, kPanel, 21);
    GameObject* head = card->CreateChild("Title");
    auto* rt = head->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    // The anchors stretch the heading across the card, so -48 is a margin of 24 on either side:
    // 500 wide on a card of 548.
    rt->sizeDelta = {-48, 44};
    rt->anchoredPosition = {0, -18};
    Label(head, std::move(title), 26, TextAnchor::MiddleLeft, true, kAccent);
    return card;
}

// Does nothing without a source. An unknown name is logged and leaves the source as it was;
// otherwise the clip is swapped in before Play. The buttons share one source, so a new press takes
// it over from the last sound.
void PlayClip(AudioSource* src, const char* clipName) {
    if (!src) return;
    AudioClipPtr clip = AudioClips::Find(clipName);
    if (!clip) {
        Log::Warn("Showcase", std::string("no sound named ") + clipName);
        return;
    }
    src->clip = clip;
    src->Play();
}

// Position is measured from the parent's top left corner to the pill's own, so y is negative going
// down. The listener keeps clip as a bare pointer, which must outlive the button; the callers pass
// string literals.
Button* PillButton(GameObject* parent, std::string name, Vector2 pos, Vector2 size, std::string caption,
                   ImageKind icon, Color top, Color bottom, AudioSource* sounds, const char* clip) {
    GameObject* go = Rect(parent, std::move(name), {0, 1}, size, pos);
    go->GetComponent<RectTransform>()->pivot = {0, 1};
    // Half the height as corner radius gives fully round ends.
    Image* bg = Shape(go, ImageKind::Rounded, top, size.y * 0.5f);
    bg->gradient = true;
    bg->gradientBottom = bottom;
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = bg;
    b->onClick.AddListener([sounds, clip] { PlayClip(sounds, clip); });
    float iconSize = size.y * 0.5f;
    GameObject* ic = Rect(go, "Icon", {0, 0.5f}, {iconSize, iconSize}, {24, 0});
    // The icon ignores the pointer, so a press on it reaches the pill behind.
    Shape(ic, icon, Color::White())->raycastTarget = false;
    GameObject* label = go->CreateChild("Label");
    auto* rt = label->AddComponent<RectTransform>();
    // The caption starts after the icon and a gap: at height 60 the icon is 30, so the left inset
    // is 24 + 30 + 12 = 66, leaving 100 units of a pill 180 wide.
    rt->StretchToParent(24 + iconSize + 12, 0, 14, 0);
    Text* t = Label(label, std::move(caption), 22, TextAnchor::MiddleLeft, true);
    t->shadow = true;
    t->shadowColor = {0, 0, 0, 0.35f};
    t->shadowOffset = {0, -1.5f};
    return b;
}

// Builds a box, a check mark and a caption under one root that carries the Toggle.
Toggle* CheckToggle(GameObject* parent, std::string name, Vector2 pos, std::string caption, bool on) {
    GameObject* go = Rect(parent, std::move(name), {0, 1}, {170, 40}, pos);
    go->GetComponent<RectTransform>()->pivot = {0, 1};
    // Invisible, but it spans the whole 170 by 40 root, so a tap on the caption counts as well as
    // one on the box.
    Image* hit = Shape(go, ImageKind::Solid, Color::Clear());
    GameObject* box = Rect(go, "Box", {0, 0.5f}, {34, 34}, {0, 0});
    Image* boxImg = Shape(box, ImageKind::Rounded, Color::Hex(0x1E293B), 9);
    GameObject* check = Rect(box, "Check", {0.5f, 0.5f}, {30, 30}, {});
    Image* mark = Shape(check, ImageKind::Check, Color::Hex(0x34D399));
    mark->raycastTarget = false;
    GameObject* label = Rect(go, "Label", {0, 0.5f}, {126, 40}, {46, 0});
    Label(label, std::move(caption), 20, TextAnchor::MiddleLeft);
    auto* t = go->AddComponent<Toggle>();
    t->targetGraphic = boxImg;
    t->graphic = mark;
    // Set after graphic, so the toggle already has its mark when it takes the starting state, and
    // without notifying, since this is not a change made by the player.
    t->SetIsOnWithoutNotify(on);
    (void)hit;
    return t;
}

// The card is set 14 units below the middle: on a 720 high canvas its top is at 94, clear of the
// 72 high top bar.
void BuildLanguages(GameObject* canvas) {
    GameObject* card = Card(canvas, "Languages", {0, 0.5f}, {548, 560}, {24, -14}, "Eleven languages");
    static const std::pair<const char*, const char*> kLines[] = {
        {"English", "Ready? Tap the gas and race!"},
        {"Español", "¡Pulsa y corre! Año de récords"},
        {"中文", "准备好了吗？点击油门开始比赛"},
        {"Русский", "Готовы? Жмите газ — вперёд!"},
        {"Deutsch", "Bereit? Größte Straßenjagd!"},
        {"Română", "Începe cursa în oraș și câștigă țintă"},
        {"Português", "Pronto? Acelere — ação total!"},
        {"한국어", "준비됐나요? 탭하여 레이스 시작"},
        {"Türkçe", "İleri! Güçlü araç, yağmurda hızlı öncü sürüş"},
        {"Français", "Prêt ? Touchez pour démarrer la course"},
        {"Italiano", "Pronto? Tocca per iniziare, più veloce!"},
    };
    // Rows are 40 high and 43 apart. The eleventh starts at -502 and ends at -542, inside the
    // card's 560; a twelfth would run out of the bottom, and the heading states the number too.
    float y = -72;
    for (auto& [lang, line] : kLines) {
        GameObject* row = card->CreateChild(std::string("Line") + lang);
        auto* rt = row->AddComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {-48, 40};
        rt->anchoredPosition = {0, y};
        std::string text = std::string("<color=#7DD3FC>") + lang + "</color>  " + line;
        Text* t = Label(row, std::move(text), 20, TextAnchor::MiddleLeft);
        // Each sample must stay on its one row: with wrapping off, a line too long for the width
        // shrinks from 20 to no less than 14.
        t->wordWrap = false;
        t->bestFit = true;
        t->minFontSize = 14;
        y -= 43;
    }
}

// Places everything by hand on a card 420 wide with margins of 24. The pills fill two columns, 24
// to 204 and 216 to 396, with gaps of 12 both ways.
void BuildControls(GameObject* canvas, AudioSource* sounds) {
    GameObject* card = Card(canvas, "Controls", {1, 0.5f}, {420, 560}, {-24, -14}, "Controls");
    PillButton(card, "Play", {24, -76}, {180, 60}, "Play", ImageKind::Play, Color::Hex(0x4ADE80),
               Color::Hex(0x059669), sounds, "ButtonClick");
    PillButton(card, "Horn", {216, -76}, {180, 60}, "Horn", ImageKind::Speaker, Color::Hex(0xFDBA74),
               Color::Hex(0xEA580C), sounds, "Horn");
    PillButton(card, "Nitrous", {24, -148}, {180, 60}, "Boost", ImageKind::Flame, Color::Hex(0x93C5FD),
               Color::Hex(0x2563EB), sounds, "NitrousHiss");
    Button* locked = PillButton(card, "Locked", {216, -148}, {180, 60}, "Locked", ImageKind::Lock,
                                Color::Hex(0xCBD5E1), Color::Hex(0x64748B), sounds, "ButtonClick");
    // Built like the other pills, sound included, and only then disabled, to show that state.
    locked->interactable = false;

    // Volume slider: a track, its fill and a round handle.
    GameObject* caption = Rect(card, "VolumeCaption", {0, 1}, {200, 30}, {24, -234});
    Label(caption, "Volume", 20, TextAnchor::MiddleLeft, false, kMuted);
    GameObject* valueGo = Rect(card, "VolumeValue", {1, 1}, {100, 30}, {-24, -234});
    // This starting text has to agree with the slider's starting value below, which is set without
    // a notification and so does not write it.
    Text* valueText = Label(valueGo, "70", 20, TextAnchor::MiddleRight, true);
    GameObject* track = Rect(card, "Volume", {0.5f, 1}, {372, 16}, {0, -272});
    Shape(track, ImageKind::Rounded, Color::Hex(0x1E293B), 8);
    GameObject* fill = track->CreateChild("Fill");
    auto* fillRt = fill->AddComponent<RectTransform>();
    fillRt->StretchToParent();
    Image* fillImg = Shape(fill, ImageKind::Rounded, Color::Hex(0xFFC940), 8);
    fillImg->gradient = true;
    fillImg->gradientBottom = Color::Hex(0xF59E0B);
    fillImg->raycastTarget = false;
    GameObject* handle = track->CreateChild("Handle");
    auto* handleRt = handle->AddComponent<RectTransform>();
    // Both anchors sit on the track's left end at mid height, the starting point from which the
    // slider moves the handle. At 34 units it stands 9 above and below the 16 high track.
    handleRt->anchorMin = {0, 0.5f};
    handleRt->anchorMax = {0, 0.5f};
    handleRt->sizeDelta = {34, 34};
    Shape(handle, ImageKind::Circle, Color::White())->raycastTarget = false;
    auto* slider = track->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 100;
    // Whole steps mean that the int conversion in the listener below drops nothing.
    slider->wholeNumbers = true;
    slider->fillRect = fillRt;
    slider->handleRect = handleRt;
    slider->targetGraphic = handle->GetComponent<Image>();
    // Comes after the limits, so that 70 is taken against 0 to 100.
    slider->SetValueWithoutNotify(70);
    slider->onValueChanged.AddListener([valueText](float v) { valueText->text = std::to_string(int(v)); });

    // One starts on and the other off, so both states can be seen at once.
    CheckToggle(card, "Music", {24, -306}, "Music", true);
    CheckToggle(card, "Vibration", {216, -306}, "Vibration", false);

    // Nitrous bar: a flame and a rounded fill.
    GameObject* flame = Rect(card, "FlameIcon", {0, 1}, {34, 34}, {24, -372});
    Shape(flame, ImageKind::Flame, Color::Hex(0x60A5FA));
    GameObject* bar = Rect(card, "NitrousBar", {0, 1}, {326, 22}, {70, -378});
    Shape(bar, ImageKind::Rounded, Color::Hex(0x1E293B), 11);
    GameObject* barFill = bar->CreateChild("Fill");
    barFill->AddComponent<RectTransform>()->StretchToParent();
    Image* bf = Shape(barFill, ImageKind::Rounded, Color::Hex(0x7DD3FC), 11);
    bf->gradient = true;
    bf->gradientBottom = Color::Hex(0x2563EB);
    // The image is cut to a share of its width while its rectangle still spans the bar: 0.65 of
    // 326 shows about 212 units. The volume fill differs, as its rectangle is handed to the
    // slider.
    bf->fillMethod = FillMethod::Horizontal;
    bf->fillAmount = 0.65f;

    // Every generated icon, in a row of tiles.
    static const ImageKind kIcons[] = {ImageKind::ArrowLeft, ImageKind::ArrowRight, ImageKind::Pause,
                                       ImageKind::Camera,    ImageKind::Gear,       ImageKind::Coin,
                                       ImageKind::Star,      ImageKind::Home,       ImageKind::Restart,
                                       ImageKind::Car,       ImageKind::Cross,      ImageKind::Ring};
    // The 12 has to match the length of kIcons. Six tiles make a row, 62 apart: index 7 falls in
    // the second row at x 29 + 62 = 91, y -428 - 62 = -490.
    for (int i = 0; i < 12; ++i) {
        float x = 29 + float(i % 6) * 62, y = -428 - float(i / 6) * 62;
        GameObject* tile = Rect(card, "Icon" + std::to_string(i), {0, 1}, {52, 52}, {x, y});
        Shape(tile, ImageKind::Rounded, Color::Hex(0x1E293B), 14);
        GameObject* ic = Rect(tile, "Glyph", {0.5f, 0.5f}, {34, 34}, {});
        // Index 5 is the coin, the one glyph in the accent colour; reordering kIcons means
        // changing this number.
        Shape(ic, kIcons[i], i == 5 ? kAccent : Color::Hex(0xE2E8F0))->raycastTarget = false;
    }
}

// The bar stretches over the canvas width and fades to nothing at its lower edge. Its contents sit
// 4 units above the middle, towards the denser part.
void BuildTopBar(GameObject* canvas, AudioSource* sounds) {
    GameObject* bar = canvas->CreateChild("TopBar");
    auto* rt = bar->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 72};
    Image* bg = Shape(bar, ImageKind::Solid, Color::Hex(0x020617, 0.55f));
    bg->gradient = true;
    bg->gradientBottom = Color::Hex(0x020617, 0.0f);

    GameObject* coinPill = Rect(bar, "Coins", {0, 0.5f}, {190, 46}, {24, 4});
    Shape(coinPill, ImageKind::Rounded, Color::Hex(0x0F172A, 0.85f), 23);
    GameObject* coin = Rect(coinPill, "Coin", {0, 0.5f}, {34, 34}, {8, 0});
    Shape(coin, ImageKind::Coin, kAccent);
    GameObject* amount = Rect(coinPill, "Amount", {0, 0.5f}, {130, 40}, {52, 0});
    Label(amount, "12 450", 24, TextAnchor::MiddleLeft, true);

    GameObject* title = Rect(bar, "Title", {0.5f, 0.5f}, {500, 60}, {0, 4});
    Text* t = Label(title, "<color=#FFC940>ZOR</color>VEX", 40, TextAnchor::MiddleCenter, true);
    t->outline = true;
    t->outlineColor = {0, 0, 0, 0.8f};
    t->outlineWidth = 1.5f;

    // Counts leftwards from the right edge, so the first entry is the outermost: -24, -86, -148.
    // The step of 62 is the 50 unit button and a gap of 12.
    float x = -24;
    for (auto [name, icon] : {std::pair{"Pause", ImageKind::Pause}, std::pair{"Camera", ImageKind::Camera},
                              std::pair{"Settings", ImageKind::Gear}}) {
        GameObject* go = Rect(bar, name, {1, 0.5f}, {50, 50}, {x, 4});
        Image* bgc = Shape(go, ImageKind::Circle, Color::Hex(0x0F172A, 0.85f));
        auto* b = go->AddComponent<Button>();
        b->targetGraphic = bgc;
        b->onClick.AddListener([sounds] { PlayClip(sounds, "ButtonClick"); });
        GameObject* ic = Rect(go, "Icon", {0.5f, 0.5f}, {28, 28}, {});
        Shape(ic, icon, Color::White())->raycastTarget = false;
        x -= 62;
    }
}

// The x of 64 follows from the card sizes: at width 1280 the left card ends at 572 and the right
// one begins at 836, so the middle of the gap is 704, or 640 + 64. The cards hang on the side
// edges, so this holds at other widths, but not if a card is resized.
void BuildBadge(GameObject* canvas) {
    // The near-miss badge slides up and fades in and out on a loop, as in a race.
    // Centred in the gap between the two cards, where the road shows.
    GameObject* badge = Rect(canvas, "NearMissBadge", {0.5f, 0}, {236, 52}, {64, 60});
    Image* bg = Shape(badge, ImageKind::Rounded, Color::Hex(0xF43F5E), 28);
    bg->gradient = true;
    bg->gradientBottom = Color::Hex(0xBE123C);
    bg->raycastTarget = false;
    GameObject* label = badge->CreateChild("Label");
    label->AddComponent<RectTransform>()->StretchToParent();
    Text* t = Label(label, "NEAR MISS <color=#FFE08A>+250</color>", 22, TextAnchor::MiddleCenter, true);
    t->shadow = true;
    auto* anim = badge->AddComponent<Animator>();
    UiAnimationClip& clip = anim->AddClip("Pop");
    clip.loop = true;
    clip.animatePosition = clip.animateScale = clip.animateAlpha = true;
    // Each key holds time, position, scale and opacity. The positions replace the one given to
    // Rect, so a move of the badge must be made in every key. It overshoots to 1.05, holds until
    // 2.2, fades out while rising to 76, then drops back to 40 unseen; the last key equals the
    // first, so the loop shows no jump.
    clip.keys = {{0.0f, {64, 40}, {0.8f, 0.8f}, 0.0f}, {0.35f, {64, 60}, {1.05f, 1.05f}, 1.0f},
                 {0.5f, {64, 60}, {1.0f, 1.0f}, 1.0f}, {2.2f, {64, 60}, {1.0f, 1.0f}, 1.0f},
                 {2.6f, {64, 76}, {1.0f, 1.0f}, 0.0f}, {3.2f, {64, 40}, {0.8f, 0.8f}, 0.0f}};
    // Keeps the badge moving even when game time is slowed or stopped.
    anim->useUnscaledTime = true;
    anim->defaultClip = "Pop";
}

} // namespace

void BuildShowcasePanel(Scene& scene) {
    GameObject* canvas = scene.CreateObject("ShowcaseUI");
    canvas->AddComponent<RectTransform>();
    auto* c = canvas->AddComponent<Canvas>();
    // The positions and sizes in the builders are in units of this layout; the match of 0.5 weighs
    // width and height equally when the screen has another shape.
    c->referenceResolution = {1280, 720};
    c->matchWidthOrHeight = 0.5f;
    c->sortingOrder = 10;

    GameObject* soundsGo = canvas->CreateChild("UiSounds");
    auto* sounds = soundsGo->AddComponent<AudioSource>();
    // No clip is assigned until a button is pressed, so there is nothing to play at the start. A
    // spatial blend of 0 keeps the sound independent of the camera's place.
    sounds->playOnAwake = false;
    sounds->spatialBlend = 0.0f;

    BuildTopBar(canvas, sounds);
    BuildLanguages(canvas);
    BuildControls(canvas, sounds);
    BuildBadge(canvas);
}

} // namespace zx
