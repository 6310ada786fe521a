#include "customisation/XRaceMesh.h"

#include "platform/render/MeshRenderer.h"
#include "session/VX_GamePlayHandler.h"

void XRaceMesh::OnEnable() {
    pf::MeshRenderer* r = GetComponent<pf::MeshRenderer>();
    if (!r) return;
    // Only a race scene has a session.
    const auto& shape = VX_GamePlayHandler::Instance() ? raceMesh : fullMesh;
    if (shape) r->mesh = shape;
}
