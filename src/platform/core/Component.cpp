#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace pf {

namespace {
const std::string& NoName() {
    static const std::string empty;
    return empty;
}
} // namespace

const std::string& Component::name() const {
    return owner_ ? owner_->name : NoName();
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || !owner_->HooksLive() || !awoken_ || destroying_) return;
    if (on && !live_)
        owner_->scene()->MakeLive(*this);
    else if (!on && live_)
        owner_->scene()->MakeDead(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->HooksLive()) {
        Log::Warn("Routine", "cannot start a routine on inactive object " + name());
        return 0;
    }
    return owner_->scene()->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (owner_ && owner_->scene() && id) owner_->scene()->StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (owner_ && owner_->scene()) owner_->scene()->StopRoutines(*this);
}

void Component::Invoke(std::string_view operation, float delaySeconds) {
    if (owner_ && owner_->scene()) owner_->scene()->Schedule(*this, operation, delaySeconds, -1.0);
}

void Component::InvokeRepeating(std::string_view operation, float delaySeconds, float periodSeconds) {
    if (owner_ && owner_->scene())
        owner_->scene()->Schedule(*this, operation, delaySeconds,
                                  periodSeconds > 0.0f ? periodSeconds : -1.0);
}

void Component::CancelInvoke(std::string_view operation) {
    if (owner_ && owner_->scene()) owner_->scene()->CancelScheduled(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
    return owner_ && owner_->scene() && owner_->scene()->IsScheduled(*this, operation);
}

} // namespace pf
