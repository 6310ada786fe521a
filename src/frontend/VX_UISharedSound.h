#pragma once

#include "session/VX_VelodashProperties.h"

namespace pf {
class AudioSource;
class Scene;
} // namespace pf

/// The interface's shared sounds (label slides, counting): one source per clip, named after the
/// clip and kept on the main camera, so many widgets animating at once play it once.
namespace VX_UISharedSound {

/// The scene's source for `clip`, made on the main camera the first time; nullptr without a camera.
pf::AudioSource* FindOrCreate(pf::Scene& scene, const VX_VelodashProperties::Clip& clip, bool loop,
                              bool playNow);

} // namespace VX_UISharedSound
