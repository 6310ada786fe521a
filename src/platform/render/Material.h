#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

namespace pf {

/// How a renderer's surface is drawn. Colours are authored as sRGB (like the colour pickers of an
/// authoring tool); lighting happens in linear light.
class Material {
public:
    enum class Kind {
        Opaque,      ///< lit, depth-written
        Transparent, ///< lit, blended by the base colour's alpha, drawn back to front after opaques
        Emissive,    ///< unlit: base colour plus emission (lamps, light lenses, neon)
    };

    Material() = default;
    explicit Material(Kind k, const Color& base = Color::White()) : kind(k), _baseColor(base) {}

    Kind kind = Kind::Opaque;
    std::string name;
    /// Optional texture multiplied with the base colour; its uv scale and offset.
    std::shared_ptr<const Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    /// 0 matte .. 1 glossy: the size and strength of the sun's highlight.
    float smoothness = 0.3f;
    /// 0 dielectric .. 1 metal: metals tint their highlight and reflect the sky.
    float metallic = 0.0f;

    /// Sets a colour property. "_BaseColor" (alias "_Color") and "_EmissionColor" drive the look;
    /// other names are kept so game code can read back what it stored.
    void SetColor(std::string_view property, const Color& c);
    /// The colour property; an unknown name reads black (and logs once per name).
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;

    const Color& color() const { return _baseColor; }
    void SetBaseColor(const Color& c) { _baseColor = c; }
    const Color& emissionColor() const { return _emission; }

    /// Shader keywords such as "_EMISSION". Emission is always applied; the keyword is kept for
    /// code that checks it.
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

private:
    Color _baseColor = Color::White();
    Color _emission = Color::Black();
    struct ColorProperty {
        std::string name;
        Color value;
    };
    std::vector<ColorProperty> _extraColors;
    struct FloatProperty {
        std::string name;
        float value;
    };
    std::vector<FloatProperty> _floats;
    std::vector<std::string> _keywords;
};

} // namespace pf
