/*
 * Gives the automation protocol its basic commands. A handler splits and checks its arguments with
 * the AutomationArgs helpers, acts on the engine, scene, prefs, input or clock, and returns a JSON
 * object. Bad input leaves through Fail, whose Automation::Error ends the handler at once, so a
 * pref or time scale out of range is refused before it is stored. The commands frames, wait,
 * wait-real and load call Engine::Frame from inside the handler, so their answer comes after those
 * frames have run. For get, a JsonReflector walks the component's fields.
 */
#include "platform/app/CoreCommands.h"

#include <cmath>
#include <limits>

#include "platform/app/AutomationArgs.h"
#include "platform/app/Backends.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/prefs/Prefs.h"

namespace pf {

namespace {

using nlohmann::json;
using namespace automation;

// Long enough for any test script; a wait longer than this is a mistake, not a plan.
constexpr double kMaxWaitSeconds = 3600.0;
constexpr long long kMaxFrames = 1'000'000;

json Vec(const Vector3& v) {
    return json::array({v.x, v.y, v.z});
}

// Turns a missing path or object into an error answer, so callers may use the result without a
// null check.
GameObject* Resolve(std::string_view path) {
    if (path.empty()) Fail("missing object path");
    GameObject* go = Automation::ResolvePath(path);
    if (!go) Fail("no object at '" + std::string(path) + "'");
    return go;
}

// Collects every reflected field of a component as JSON, lists as arrays.
class JsonReflector final : public Reflector {
public:
    json out = json::object();
    void Visit(const char* n, bool& v) override { Put(n, v); }
    void Visit(const char* n, int& v) override { Put(n, v); }
    // JSON has no spelling for infinity or NaN, so such a value is answered as null.
    void Visit(const char* n, float& v) override { Put(n, std::isfinite(v) ? json(v) : json(nullptr)); }
    void Visit(const char* n, double& v) override { Put(n, std::isfinite(v) ? json(v) : json(nullptr)); }
    void Visit(const char* n, std::string& v) override { Put(n, v); }
    void Visit(const char* n, Vector3& v) override { Put(n, Vec(v)); }
    void Visit(const char* n, Quaternion& v) override { Put(n, json::array({v.x, v.y, v.z, v.w})); }
    void Visit(const char* n, Color& v) override { Put(n, json::array({v.r, v.g, v.b, v.a})); }
    // A reference is answered by name: a GameObject's own, or that of the object a component sits
    // on. Two components on one object therefore look the same here. Null stands for an unset
    // reference, a component without an object, and a target that is neither kind.
    void VisitRef(const char* n, RefBase& r) override {
        Object* o = r.GetObject();
        json v = nullptr;
        if (auto* go = dynamic_cast<GameObject*>(o))
            v = go->name;
        else if (auto* c = dynamic_cast<Component*>(o))
            v = c->gameObject() ? json(c->gameObject()->name) : json(nullptr);
        Put(n, v);
    }
    void BeginList(const char* n, size_t) override { _lists.push_back({n, json::array()}); }
    // The finished array is popped before it is stored, so that Put sees the enclosing list, if
    // there is one, and otherwise writes the array into `out` under its name. Elements visited in
    // between were appended without their own names: a list "a" holding 1 and 2 becomes "a": [1,
    // 2].
    void EndList(const char*) override {
        auto [name, arr] = std::move(_lists.back());
        _lists.pop_back();
        Put(name.c_str(), std::move(arr), true);
    }

private:
    void Put(const char* n, json v, bool closingList = false) {
        if (!_lists.empty() && !closingList)
            _lists.back().second.push_back(std::move(v));
        else if (!_lists.empty())
            _lists.back().second.push_back(std::move(v));
        else
            out[n] = std::move(v);
    }
    std::vector<std::pair<std::string, json>> _lists;
};

// Reads the store afresh, so a set command answers with what is held now, not with what was typed.
// An absent key has neither type nor value. The last return relies on string being the one
// alternative left; std::get would throw on another.
json PrefAnswer(std::string_view key) {
    auto v = Prefs::GetRaw(key);
    if (!v) return {{"key", key}, {"present", false}};
    if (auto* i = std::get_if<int32_t>(&*v))
        return {{"key", key}, {"present", true}, {"type", "int"}, {"value", *i}};
    if (auto* f = std::get_if<float>(&*v))
        return {{"key", key}, {"present", true}, {"type", "float"}, {"value", *f}};
    return {{"key", key}, {"present", true}, {"type", "string"}, {"value", std::get<std::string>(*v)}};
}

// Splits "KEY rest of line" keeping the rest verbatim (texts keep their spaces).
std::pair<std::string_view, std::string_view> KeyAndRest(std::string_view args) {
    // Just the first space separates: "name  Ann " gives the key "name" and the rest " Ann ", its
    // other spaces intact. Without a space the whole text is the key and the rest is empty.
    size_t sp = args.find(' ');
    if (sp == std::string_view::npos) return {args, {}};
    std::string_view rest = args.substr(sp + 1);
    return {args.substr(0, sp), rest};
}

// A quit request ends the run early, so the frame number in the answer tells how far it really
// got. With n = 0 no frame runs and the answer is the current clock.
json RunFrames(long long n, double dt) {
    for (long long i = 0; i < n && !Engine::Get().quitRequested(); ++i)
        Engine::Get().Frame(dt);
    return {{"frame", Time::frameCount()}, {"time", Time::time()}};
}

} // namespace

// Handlers take `dt` by value because they are kept and called after this function has returned.
void RegisterCoreCommands(double dt) {
    Automation::Register("frames", [dt](std::string_view a) {
        auto w = Words(a);
        if (w.size() != 1) Fail("usage: frames N");
        long long n = ParseInt(w[0], "frame count");
        if (n < 0 || n > kMaxFrames) Fail("frame count must be between 0 and " + std::to_string(kMaxFrames));
        return RunFrames(n, dt);
    });
    Automation::Register("wait", [dt](std::string_view a) {
        auto w = Words(a);
        if (w.size() != 1) Fail("usage: wait SECONDS");
        double s = ParseNumber(w[0], "seconds");
        if (s < 0 || s > kMaxWaitSeconds) Fail("seconds must be between 0 and 3600");
        // The 1e-9 in the loop below absorbs rounding. Ten steps of 0.1 add up to
        // 0.9999999999999999 in a double, and a bare comparison with 1 would then run an eleventh
        // frame.
        double start = Time::time();
        double realStart = Time::unscaledTime();
        // Game time stands still at time scale 0: give up after as much real time as asked for,
        // plus a minute, instead of hanging the script.
        while (Time::time() - start < s - 1e-9 && !Engine::Get().quitRequested()) {
            // A slow scale can end here too: "wait 5" at scale 0.05 needs 100 real seconds but
            // gives up once more than 65 have passed.
            if (Time::unscaledTime() - realStart > s + 60.0)
                Fail("game time did not advance (time scale " + std::to_string(Time::timeScale()) + ")");
            Engine::Get().Frame(dt);
        }
        return json{{"frame", Time::frameCount()}, {"time", Time::time()}};
    });
    Automation::Register("wait-real", [dt](std::string_view a) {
        auto w = Words(a);
        if (w.size() != 1) Fail("usage: wait-real SECONDS");
        double s = ParseNumber(w[0], "seconds");
        if (s < 0 || s > kMaxWaitSeconds) Fail("seconds must be between 0 and 3600");
        double start = Time::unscaledTime();
        // Unscaled time goes on at time scale 0, so this wait needs no give-up limit and can be
        // used while the game is paused.
        while (Time::unscaledTime() - start < s - 1e-9 && !Engine::Get().quitRequested())
            Engine::Get().Frame(dt);
        return json{{"frame", Time::frameCount()}, {"realTime", Time::unscaledTime()}};
    });
    Automation::Register("scene", [](std::string_view a) {
        if (!a.empty()) Fail("usage: scene");
        Scene& s = Engine::Get().activeScene();
        return json{{"index", s.buildIndex()}, {"name", s.name()}};
    });
    Automation::Register("load", [dt](std::string_view a) {
        auto w = Words(a);
        if (w.size() != 1) Fail("usage: load N|NAME");
        Engine& e = Engine::Get();
        int index = -1;
        // A number is tried first, so a scene whose name is all digits is reached by its index and
        // not by that name. Text that fails to parse is looked up as a name, and the range check
        // below covers both.
        try {
            index = int(ParseInt(w[0], "scene"));
        } catch (const Automation::Error&) {
            index = e.SceneIndex(w[0]);
        }
        if (index < 0 || index >= e.sceneCount())
            Fail("no scene '" + std::string(w[0]) + "' in the build list");
        e.LoadScene(index);
        e.Frame(dt); // the switch happens at the end of a frame
        return json{{"index", e.activeScene().buildIndex()}, {"name", e.activeScene().name()}};
    });
    Automation::Register("find", [](std::string_view a) {
        GameObject* go = Resolve(a);
        return json{{"name", go->name},
                    {"active", go->activeInHierarchy()},
                    {"activeSelf", go->activeSelf()},
                    {"position", Vec(go->position())}};
    });
    Automation::Register("objects", [](std::string_view a) {
        json names = json::array();
        // Without a path the scene's roots are listed, otherwise the object's direct children;
        // neither goes deeper.
        if (a.empty()) {
            Scene& s = Engine::Get().activeScene();
            for (size_t i = 0; i < s.rootCount(); ++i)
                names.push_back(s.GetRoot(i)->name);
        } else {
            GameObject* go = Resolve(a);
            for (size_t i = 0; i < go->childCount(); ++i)
                names.push_back(go->GetChild(i)->name);
        }
        return json{{"children", names}};
    });
    Automation::Register("get", [](std::string_view a) {
        auto w = Words(a);
        if (w.size() < 2 || w.size() > 3) Fail("usage: get PATH COMPONENT [FIELD]");
        GameObject* go = Resolve(w[0]);
        // The first component with a matching type name answers; later ones of the same type on
        // this object are not reached.
        for (size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (w[1] != c->TypeName()) continue;
            JsonReflector r;
            c->Reflect(r);
            // Written after Reflect, so it replaces a reflected field that is also called
            // "enabled".
            r.out["enabled"] = c->enabled();
            if (w.size() == 2) return json{{"fields", r.out}};
            std::string field(w[2]);
            if (!r.out.contains(field)) Fail(std::string(w[1]) + " has no field '" + field + "'");
            return json{{"value", r.out[field]}};
        }
        Fail("'" + go->name + "' has no " + std::string(w[1]));
    });
    // Verbatim: a text written with set-string keeps its trailing spaces.
    Automation::RegisterVerbatim("pref", [](std::string_view a) {
        auto [verb, rest] = KeyAndRest(a);
        if (verb == "get" || verb == "delete") {
            auto w = Words(rest);
            if (w.size() != 1) Fail("usage: pref " + std::string(verb) + " KEY");
            // Deleting comes before the answer is read, so the answer shows the key's state
            // afterwards.
            if (verb == "delete") Prefs::DeleteKey(w[0]);
            return PrefAnswer(w[0]);
        }
        if (verb == "set-int" || verb == "set-float" || verb == "set-string") {
            // The key ends at the first space, so a second space after the verb leaves it empty
            // and gives the usage error. With set-string, a key alone stores an empty text.
            auto [key, value] = KeyAndRest(rest);
            if (key.empty()) Fail("usage: pref " + std::string(verb) + " KEY VALUE");
            if (verb == "set-string") {
                Prefs::SetString(key, value);
            } else {
                auto w = Words(value);
                if (w.size() != 1) Fail("usage: pref " + std::string(verb) + " KEY VALUE");
                if (verb == "set-int") {
                    long long v = ParseInt(w[0], "value");
                    // Checked while still 64 bits wide: cast directly, 2147483648 would be stored
                    // as -2147483648.
                    if (v < INT32_MIN || v > INT32_MAX) Fail("value does not fit a 32-bit integer");
                    Prefs::SetInt(key, int32_t(v));
                } else {
                    double v = ParseNumber(w[0], "value");
                    // Beyond the float range the cast would store an infinity.
                    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
                        Fail("value does not fit a 32-bit float");
                    Prefs::SetFloat(key, float(v));
                }
            }
            return PrefAnswer(key);
        }
        Fail("usage: pref get|set-int|set-float|set-string|delete KEY [VALUE]");
    });
    Automation::Register("timescale", [](std::string_view a) {
        auto w = Words(a);
        if (w.size() > 1) Fail("usage: timescale [SCALE]");
        if (w.size() == 1) {
            double s = ParseNumber(w[0], "scale");
            if (s < 0 || s > 100) Fail("scale must be between 0 and 100");
            Time::SetTimeScale(float(s));
        }
        return json{{"timescale", Time::timeScale()}};
    });
    Automation::Register("key", [](std::string_view a) {
        // Key names may hold spaces ("Left Shift"): the last word is the direction.
        size_t sp = a.rfind(' ');
        // "Left Shift down" splits into "Left Shift" and "down".
        if (sp == std::string_view::npos) Fail("usage: key NAME down|up");
        std::string_view name = a.substr(0, sp), dir = a.substr(sp + 1);
        if (dir != "down" && dir != "up") Fail("usage: key NAME down|up");
        Input::SetKey(name, dir == "down");
        return json{{"key", name}, {"down", dir == "down"}};
    });
    Automation::Register("screenshot", [](std::string_view a) {
        if (a.empty()) Fail("usage: screenshot PATH.png");
        // The length test must come first: for a shorter path size() - 4 wraps around and substr
        // would throw std::out_of_range, not an Automation::Error. The match is case-sensitive, so
        // ".PNG" is refused.
        if (a.size() < 4 || a.substr(a.size() - 4) != ".png") Fail("the screenshot path must end in .png");
        if (!SaveScreenshot(std::string(a))) Fail("no frame to capture (headless run or no renderer)");
        return json{{"path", a}};
    });
}

} // namespace pf
