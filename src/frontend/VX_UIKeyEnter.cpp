#include "frontend/VX_UIKeyEnter.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

void VX_UIKeyEnter::Start() {
    button = GetComponent<pf::Button>();
}

void VX_UIKeyEnter::Update() {
    pf::Button* b = button.Get();
    if (!b || !pf::Input::GetButtonDown(inputName)) return;
    // The focused control takes the same key from the event system; pressing it twice would undo
    // a toggle such as pause.
    if (inputName == "Submit" && pf::EventSystem::selected() == b) return;
    b->onClick.Invoke();
}

void VX_UIKeyEnter::Reflect(pf::Reflector& r) {
    r.Field("inputName", inputName);
    r.Field("button", button);
}
