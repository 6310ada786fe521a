/*
 * Stores a surface's properties by name, sending the well-known names to dedicated fields and the
 * others to small lists searched in order. Setters overwrite an existing entry or append a new
 * one, so each name appears at most once and getters can stop at the first match. Keywords are a
 * separate list of unique strings that changes no colour or number here.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"

namespace pf {

namespace {
bool IsBase(std::string_view p) {
    // Three names for one field: a colour set as "_MainColor" reads back through "_Color" and
    // through color().
    return p == "_BaseColor" || p == "_Color" || p == "_MainColor";
}
bool IsEmission(std::string_view p) {
    return p == "_EmissionColor";
}
} // namespace

void Material::SetColor(std::string_view property, const Color& c) {
    if (IsBase(property)) {
        _baseColor = c;
        return;
    }
    if (IsEmission(property)) {
        _emission = c;
        return;
    }
    for (auto& p : _extraColors)
        if (p.name == property) {
            p.value = c;
            return;
        }
    // Reached only when no entry has this name. The name is copied into an owned string, so the
    // caller's view need not outlive the call.
    _extraColors.push_back({std::string(property), c});
}

Color Material::GetColor(std::string_view property) const {
    if (IsBase(property)) return _baseColor;
    if (IsEmission(property)) return _emission;
    for (auto& p : _extraColors)
        if (p.name == property) return p.value;
    Log::Warn("Render", "material " + name + " has no colour property " + std::string(property));
    return Color::Black();
}

bool Material::HasProperty(std::string_view property) const {
    if (IsBase(property) || IsEmission(property) || property == "_Smoothness" || property == "_Metallic")
        return true;
    for (auto& p : _extraColors)
        if (p.name == property) return true;
    for (auto& p : _floats)
        if (p.name == property) return true;
    return false;
}

void Material::SetFloat(std::string_view property, float v) {
    // Both names write the same field, so 0.8 stored as "_Glossiness" reads back as 0.8 from
    // "_Smoothness". The value is kept as given, without clamping to 0..1.
    if (property == "_Smoothness" || property == "_Glossiness") {
        smoothness = v;
        return;
    }
    if (property == "_Metallic") {
        metallic = v;
        return;
    }
    for (auto& p : _floats)
        if (p.name == property) {
            p.value = v;
            return;
        }
    _floats.push_back({std::string(property), v});
}

float Material::GetFloat(std::string_view property) const {
    if (property == "_Smoothness" || property == "_Glossiness") return smoothness;
    if (property == "_Metallic") return metallic;
    for (auto& p : _floats)
        if (p.name == property) return p.value;
    // Unlike GetColor, an unknown name gives no warning, so a caller cannot tell it from a stored
    // 0.
    return 0.0f;
}

void Material::EnableKeyword(std::string_view keyword) {
    // The check keeps keywords unique, so enabling one twice still takes a single DisableKeyword
    // to undo.
    if (!IsKeywordEnabled(keyword)) _keywords.emplace_back(keyword);
}
void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(_keywords, [&](const std::string& k) { return k == keyword; });
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    for (auto& k : _keywords)
        if (k == keyword) return true;
    return false;
}

} // namespace pf
