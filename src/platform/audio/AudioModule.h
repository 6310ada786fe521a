#pragma once
#include <memory>

#include "platform/core/Engine.h"

namespace pf {

/// The audio backend: advances every enabled source's play position each frame (after late-frame
/// hooks, in real time) and mirrors the sources onto OpenAL voices when a device is open. Without
/// a device it keeps the same source state in silence. Made by `CreateAudioModule`.
class AudioModule : public EngineModule {
public:
    /// Whether OpenAL output is open (false: the silent null device).
    virtual bool deviceOpen() const = 0;
    /// OpenAL voices currently bound to sources.
    virtual int voicesInUse() const = 0;
    /// Advances sources by `realSeconds` and updates the output; `Render` calls it with the frame's
    /// real time.
    virtual void Update(float realSeconds) = 0;
};

} // namespace pf
