/*
 * Turns calls made on a component into requests to the scene that holds its object, which keeps
 * the routines and timed calls. With no owner, a request has no effect beyond a warning from
 * StartRoutine. Switching on or off stores the flag first and reaches the scene only when hooks
 * may run.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace pf {

namespace {
// Static, because name() hands out a reference that must outlive the call.
const std::string& NoName() {
    static const std::string empty;
    return empty;
}
} // namespace

const std::string& Component::name() const {
    return _owner ? _owner->name : NoName();
}

bool Component::isActiveAndEnabled() const {
    return _live;
}

void Component::SetEnabled(bool on) {
    if (_enabled == on) return;
    _enabled = on;
    // Until Awake has run, or once destruction has begun, the switch changes the flag alone.
    if (!_owner || !_owner->HooksLive() || !_awoken || _destroying) return;
    if (on && !_live)
        _owner->scene()->MakeLive(*this);
    else if (!on && _live)
        _owner->scene()->MakeDead(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!_owner || !_owner->HooksLive()) {
        Log::Warn("Routine", "cannot start a routine on inactive object " + name());
        return 0;
    }
    return _owner->scene()->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    // Id 0, which StartRoutine returns when it refuses, is ignored.
    if (_owner && _owner->scene() && id) _owner->scene()->StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (_owner && _owner->scene()) _owner->scene()->StopRoutines(*this);
}

void Component::Invoke(std::string_view operation, float delaySeconds) {
    if (_owner && _owner->scene()) _owner->scene()->Schedule(*this, operation, delaySeconds, -1.0);
}

// A period of 0 or less becomes -1.0, the value Invoke passes, so the operation runs once.
void Component::InvokeRepeating(std::string_view operation, float delaySeconds, float periodSeconds) {
    if (_owner && _owner->scene())
        _owner->scene()->Schedule(*this, operation, delaySeconds,
                                  periodSeconds > 0.0f ? periodSeconds : -1.0);
}

void Component::CancelInvoke(std::string_view operation) {
    if (_owner && _owner->scene()) _owner->scene()->CancelScheduled(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
    return _owner && _owner->scene() && _owner->scene()->IsScheduled(*this, operation);
}

} // namespace pf
