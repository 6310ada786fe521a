#pragma once

namespace pf {
class GameObject;
}

/// Baked lighting for copies: a clone of a road piece does not inherit the template's lightmap
/// placement, so the pool hands it over by hand.
class VX_SetLightmapsManually {
public:
    /// Gives target renderer i (hierarchy order, inactive ones included) the lightmap index and
    /// scale-and-offset of reference renderer i. Both trees are expected to match (a template
    /// and its clone); extra target renderers are left as they are.
    static void AlignLightmaps(const pf::GameObject& reference, pf::GameObject& target);
};
