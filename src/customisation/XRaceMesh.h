#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace pf {
class Mesh;
}

/// A part's leaner shape for the race. The race camera never comes closer to the car than about
/// seven metres and sees it mostly from behind; the garage's orbits it and frames it large. When
/// its object is enabled it gives the object's renderer `raceMesh` in a race scene and `fullMesh`
/// anywhere else (either may be empty, which keeps the renderer's mesh). Copies carry it, so a
/// wheel fitted from a template picks its own shape where it lands.
class XRaceMesh final : public pf::Component {
    PF_COMPONENT(XRaceMesh)
public:
    std::shared_ptr<const pf::Mesh> fullMesh, raceMesh;

    void OnEnable() override;
};
