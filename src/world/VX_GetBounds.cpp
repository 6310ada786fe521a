/*
 * Merges renderer boxes and returns the middle of the result.
 */
#include "world/VX_GetBounds.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

pf::Vector3 VX_GetBounds::GetBoundsCenter(const pf::GameObject& obj) {
    std::vector<pf::MeshRenderer*> renderers;
    obj.GetComponentsInChildren(renderers, true);
    if (renderers.empty()) return pf::Vector3::Zero();
    // Starting from a real box keeps the world origin from being drawn into the result.
    pf::Bounds box = renderers.front()->bounds();
    for (size_t i = 1; i < renderers.size(); ++i)
        box.Encapsulate(renderers[i]->bounds());
    return box.center;
}
