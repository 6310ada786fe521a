/*
 * Keeps each enabled glow sprite in the live list shared by its type and hands its colour and size
 * to the reflector.
 */
#include "platform/render/Halo.h"

#include "platform/render/Registry.h"

namespace pf {

using render_detail::Join;
using render_detail::Leave;
using render_detail::Live;

const std::vector<Halo*>& Halo::all() {
    return Live<Halo>();
}
void Halo::OnEnable() {
    Join(this);
}
void Halo::OnDisable() {
    Leave(this);
}
void Halo::Reflect(Reflector& r) {
    r.Field("color", color);
    r.Field("size", size);
}

} // namespace pf
