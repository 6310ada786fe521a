/*
 * Lets a driver find widgets by path or caption, read their texts and press them with synthetic
 * pointers. A pointer command resolves its object, takes the centre of its rectangle, queues the
 * gesture on the running module and answers at once, before the gesture has played out. Held ties
 * a `down` to the later `up` for the same path. Errors go through Fail, and the code after each
 * check relies on Fail not returning.
 */
#include "platform/ui/UiAutomation.h"

#include <map>
#include <string>

#include "platform/app/Automation.h"
#include "platform/app/AutomationArgs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"

namespace pf {

namespace {

using nlohmann::json;
using namespace automation;

UiModule& Module() {
    UiModule* m = UiModule::current();
    if (!m) Fail("no interface module is running");
    return *m;
}

GameObject* Resolve(std::string_view path) {
    if (path.empty()) Fail("missing object path");
    GameObject* go = Automation::ResolvePath(path);
    if (!go) Fail("no object at '" + std::string(path) + "'");
    return go;
}

// Gives the centre in window pixels. Handlers that call this first may use the object's
// RectTransform without checking it again.
Vector2 CentreOf(GameObject& go, std::string_view path) {
    if (!go.activeInHierarchy()) Fail("'" + std::string(path) + "' is not active");
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) Fail("'" + std::string(path) + "' is not an interface object");
    return rt->ScreenRect().center();
}

// The target is what lies under the point when the command runs, so a driver can see that
// something else covers the widget. It is null when nothing is hit.
json PointerAnswer(Vector2 at) {
    GameObject* hit = EventSystem::RaycastTarget(at);
    return {{"x", at.x}, {"y", at.y}, {"target", hit ? json(hit->Path()) : json(nullptr)}};
}

// Pointer ids of `down PATH`, so `up PATH` releases the same finger.
std::map<std::string, int, std::less<>>& Held() {
    // Keyed by the path text exactly as given to `down`, so `up` must spell it the same way. The
    // transparent comparator allows lookups by string_view without building a string.
    static std::map<std::string, int, std::less<>> held;
    return held;
}

// An inactive object hides its whole branch, while a disabled text leaves out only itself and its
// children are still visited. Parents come before their children in the list.
void CollectTexts(GameObject& go, json& out) {
    if (!go.activeInHierarchy()) return;
    if (auto* t = go.GetComponent<Text>(); t && t->enabled())
        out.push_back({{"path", go.Path()}, {"text", t->text}});
    for (size_t i = 0; i < go.childCount(); ++i)
        CollectTexts(*go.GetChild(i), out);
}

// A button's caption: its own text or any active child's, as the player reads it.
bool HasCaption(const Button& b, std::string_view caption) {
    std::vector<Text*> texts;
    b.gameObject()->GetComponentsInChildren(texts);
    // Either the plain or the stored form of the text may match, and the whole caption must be
    // equal, not just a part of it.
    for (Text* t : texts)
        if (t->enabled() && (t->PlainText() == caption || t->text == caption)) return true;
    return false;
}

// The one active, interactable button whose caption is `caption`; an error for none or several.
Button& ButtonByCaption(std::string_view caption) {
    std::vector<Button*> found;
    // Without an engine the list stays empty and the caller gets the same error as for an unknown
    // caption.
    if (Engine::Exists())
        for (Button* b : Engine::Get().activeScene().FindObjectsOfType<Button>())
            if (b->IsInteractable() && HasCaption(*b, caption)) found.push_back(b);
    if (found.empty()) Fail("no active, interactable button reads '" + std::string(caption) + "'");
    if (found.size() > 1) {
        std::string paths;
        // The error lists the path of each match, so the driver can go on with a command that
        // takes a path.
        for (Button* b : found)
            paths += (paths.empty() ? "" : ", ") + b->gameObject()->Path();
        Fail(std::to_string(found.size()) + " buttons read '" + std::string(caption) + "': " + paths);
    }
    return *found[0];
}

} // namespace

void RegisterUiCommands() {
    Automation::Register("tap", [](std::string_view a) {
        GameObject* go = Resolve(a);
        Vector2 at = CentreOf(*go, a);
        Module().QueueTap(at);
        return PointerAnswer(at);
    });
    Automation::Register("down", [](std::string_view a) {
        GameObject* go = Resolve(a);
        Vector2 at = CentreOf(*go, a);
        // Checked before queueing: a second `down` would overwrite the stored id and leave the
        // first pointer with no way to be released.
        if (Held().count(a)) Fail("'" + std::string(a) + "' is already held down");
        // The right side is evaluated first, so no entry is left behind when no module is running.
        Held()[std::string(a)] = Module().QueueDown(at);
        return PointerAnswer(at);
    });
    Automation::Register("up", [](std::string_view a) {
        // The object is not resolved here, so a finger can be lifted even if its widget was
        // deactivated or destroyed while held.
        if (a.empty()) Fail("missing object path");
        auto it = Held().find(a);
        if (it == Held().end()) Fail("'" + std::string(a) + "' is not held down");
        bool ok = Module().QueueUp(it->second);
        // Erased before the failure is reported, so the path can be pressed again after a scene
        // change dropped its pointer.
        Held().erase(it);
        if (!ok) Fail("the pointer holding '" + std::string(a) + "' is gone (scene change)");
        return json::object();
    });
    Automation::Register("drag", [](std::string_view a) {
        auto w = Words(a);
        if (w.size() != 3) Fail("usage: drag PATH DX DY");
        double dx = ParseNumber(w[1], "DX"), dy = ParseNumber(w[2], "DY");
        GameObject* go = Resolve(w[0]);
        Vector2 from = CentreOf(*go, w[0]);
        // The offsets are in window pixels with y down: from a centre of (100, 50), DX 30 and DY
        // -20 end at (130, 30).
        Vector2 to{from.x + float(dx), from.y + float(dy)};
        Module().QueueDrag(from, to);
        // The target in the answer belongs to the start of the drag, not to its end.
        json answer = PointerAnswer(from);
        answer["toX"] = to.x;
        answer["toY"] = to.y;
        return answer;
    });
    Automation::Register("text", [](std::string_view a) {
        GameObject* go = Resolve(a);
        auto* t = go->GetComponent<Text>();
        if (!t) Fail("'" + std::string(a) + "' has no text");
        // Inactive objects are answered too, since CentreOf is not involved; `active` tells
        // whether the text's object is active and the component enabled.
        return json{{"text", t->text}, {"active", go->activeInHierarchy() && t->enabled()}};
    });
    Automation::Register("texts", [](std::string_view a) {
        if (!a.empty()) Fail("usage: texts");
        json list = json::array();
        if (Engine::Exists()) {
            Scene& s = Engine::Get().activeScene();
            for (size_t i = 0; i < s.rootCount(); ++i)
                CollectTexts(*s.GetRoot(i), list);
        }
        return json{{"texts", list}};
    });
    Automation::Register("tap-text", [](std::string_view a) {
        if (a.empty()) Fail("usage: tap-text TEXT");
        GameObject* go = ButtonByCaption(a).gameObject();
        // The button's path, not the caption, is passed on so that an error names the object.
        Vector2 at = CentreOf(*go, go->Path());
        Module().QueueTap(at);
        json answer = PointerAnswer(at);
        answer["path"] = go->Path();
        return answer;
    });
    // Where a widget is, for a driver that touches the screen itself (the browser tests).
    Automation::Register("where", [](std::string_view a) {
        GameObject* go = Resolve(a);
        Vector2 c = CentreOf(*go, a);
        Rect r = go->GetComponent<RectTransform>()->ScreenRect();
        return json{{"x", c.x}, {"y", c.y}, {"width", r.width}, {"height", r.height}, {"path", go->Path()}};
    });
    // Like `where`, but found by caption; nothing is queued.
    Automation::Register("where-text", [](std::string_view a) {
        if (a.empty()) Fail("usage: where-text TEXT");
        GameObject* go = ButtonByCaption(a).gameObject();
        Vector2 c = CentreOf(*go, go->Path());
        Rect r = go->GetComponent<RectTransform>()->ScreenRect();
        return json{{"x", c.x}, {"y", c.y}, {"width", r.width}, {"height", r.height}, {"path", go->Path()}};
    });
}

} // namespace pf
