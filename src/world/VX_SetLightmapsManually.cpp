/*
 * Pairs renderers purely by their place in the two child lists and stops at the shorter list, so
 * reordering a clone's children beforehand would hand out wrong placements.
 */
#include "world/VX_SetLightmapsManually.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

void VX_SetLightmapsManually::AlignLightmaps(const pf::GameObject& reference, pf::GameObject& target) {
    std::vector<pf::MeshRenderer*> from, to;
    reference.GetComponentsInChildren(from, true);
    target.GetComponentsInChildren(to, true);
    for (size_t i = 0; i < to.size() && i < from.size(); ++i) {
        to[i]->lightmapIndex = from[i]->lightmapIndex;
        to[i]->lightmapScaleOffset = from[i]->lightmapScaleOffset;
    }
}
