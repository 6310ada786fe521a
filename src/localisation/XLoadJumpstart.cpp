/*
 * Decides at scene start between choosing a language and going straight on. An empty stored
 * language leads to the language panel, which then waits for `XJumpStartNow`; otherwise a timed
 * routine calls that same method.
 */
#include "localisation/XLoadJumpstart.h"

#include "localisation/XLanguage.h"
#include "localisation/XSceneLoadingScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void XLoadJumpstart::Start() {
    // The leading `::` is needed because the member `XLanguage` hides the class of that name here.
    // The value is read before "English" is stored, so the field stays empty on a first start.
    XOptionsLanguage = ::XLanguage::Stored();
    if (XOptionsLanguage.empty()) {
        // The very first start: English until the player picks one on the language panel. Any
        // later start keeps the player's choice.
        ::XLanguage::Store("English");
        StartRoutine(XOptionsCoroutine());
    } else {
        StartRoutine(XLoadGameCoroutine());
    }
}

pf::Routine XLoadJumpstart::XOptionsCoroutine() {
    co_await pf::WaitSeconds(3.0);
    // Each panel is looked up after the wait, and one that is not there is skipped.
    if (pf::GameObject* welcome = XWelcomePanel.Get()) welcome->SetActive(false);
    if (pf::GameObject* languages = XLanguage.Get()) languages->SetActive(true);
}

pf::Routine XLoadJumpstart::XLoadGameCoroutine() {
    co_await pf::WaitSeconds(2.0);
    XJumpStartNow();
}

void XLoadJumpstart::XJumpStartNow() {
    if (auto* loader = GetComponent<XSceneLoadingScreen>())
        loader->LoadScene();
    else
        pf::Log::Warn("XLoadJumpstart", gameObject()->Path() + " has no scene-load component");
}

bool XLoadJumpstart::Call(std::string_view operation) {
    if (operation == "XJumpStartNow") {
        XJumpStartNow();
        return true;
    }
    return false;
}

void XLoadJumpstart::Reflect(pf::Reflector& r) {
    r.Field("XWelcomePanel", XWelcomePanel);
    r.Field("XLanguage", XLanguage);
    r.Field("XOptionsLanguage", XOptionsLanguage);
}
