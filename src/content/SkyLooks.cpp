#include "content/SkyLooks.h"

#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace zx {

namespace {
using pf::Color;

// In SkyLookId order.
const SkyLook kLooks[] = {
    // ShowcaseDay
    {Color::Hex(0x2C6CC0),
     Color::Hex(0xC4D9EC),
     Color::Hex(0x6F6A62),
     Color::Hex(0xC4D9EC),
     70.0f,
     560.0f,
     Color::Hex(0x8EA6C8),
     Color::Hex(0x6A604E),
     1.0f,
     1.0f,
     0.0f,
     Color::Hex(0xFFF0D8),
     1.35f,
     {32, 72, 0}},
    // ShowcaseNight
    {Color::Hex(0x03060F),
     Color::Hex(0x1B2439),
     Color::Hex(0x07080B),
     Color::Hex(0x161D2E),
     40.0f,
     380.0f,
     Color::Hex(0x2A3550),
     Color::Hex(0x121214),
     1.0f,
     0.7f,
     1.0f,
     Color::Hex(0x9DB0D8),
     0.22f,
     {35, -40, 0}},
    // RaceDay
    {Color::Hex(0x2C6CC0),
     Color::Hex(0xC4D9EC),
     Color::Hex(0x6F6A62),
     Color::Hex(0xC4D9EC),
     70.0f,
     380.0f,
     Color::Hex(0x8EA6C8),
     Color::Hex(0x6A604E),
     1.0f,
     1.0f,
     0.0f,
     Color::Hex(0xFFF0D8),
     1.35f,
     {40, 50, 0}},
    // RaceNight: a moonlit night rather than a black one: the ambient keeps the road, the rails
    // and the cars readable between the lamps, and the fog is a blue haze the lamps glow through.
    {Color::Hex(0x050A1A),
     Color::Hex(0x26324E),
     Color::Hex(0x0A0C12),
     Color::Hex(0x1E2840),
     45.0f,
     340.0f,
     Color::Hex(0x6878A2),
     Color::Hex(0x2A2C34),
     1.0f,
     0.7f,
     0.9f,
     Color::Hex(0xA8BCE6),
     0.38f,
     {35, -40, 0}},
    // RaceDusk: no stars, the evening sky is still too bright for them.
    {Color::Hex(0x2B2F5E),
     Color::Hex(0xF09A5C),
     Color::Hex(0x3A2E2A),
     Color::Hex(0xC98A6A),
     60.0f,
     360.0f,
     Color::Hex(0xA492AC),
     Color::Hex(0x5A4A40),
     1.0f,
     1.4f,
     0.0f,
     Color::Hex(0xFFB070),
     0.9f,
     {8, -70, 0}},
    // Studio: sky, fog and the camera's clear colour are one colour, so the floor fades out with
    // no horizon; the studio's own lights do the lighting.
    {Color::Hex(0x0B1220),
     Color::Hex(0x0B1220),
     Color::Hex(0x0B1220),
     Color::Hex(0x0B1220),
     12.0f,
     34.0f,
     Color::Hex(0x3A4A66),
     Color::Hex(0x151820),
     0.9f,
     0.0f,
     0.0f,
     Color::White(),
     1.0f,
     {50, 0, 0}},
};
static_assert(std::size(kLooks) == size_t(SkyLookId::Studio) + 1, "one look per id");
} // namespace

const SkyLook& GetSkyLook(SkyLookId id) {
    return kLooks[size_t(id)];
}

void ApplySkyLook(const SkyLook& look, pf::Light* sun) {
    pf::RenderSettings::State& rs = pf::RenderSettings::Get();
    rs.skyTopColor = look.skyTop;
    rs.skyHorizonColor = look.skyHorizon;
    rs.skyGroundColor = look.skyGround;
    rs.fog = true;
    rs.fogMode = pf::RenderSettings::FogMode::Linear;
    rs.fogColor = look.fog;
    rs.fogStartDistance = look.fogStart;
    rs.fogEndDistance = look.fogEnd;
    rs.ambientSkyColor = look.ambientSky;
    rs.ambientGroundColor = look.ambientGround;
    rs.ambientIntensity = look.ambientIntensity;
    rs.sunSize = look.sunSize;
    rs.starIntensity = look.starIntensity;
    if (!sun) return;
    sun->color = look.sunColor;
    sun->intensity = look.sunIntensity;
    sun->gameObject()->SetRotation(pf::Quaternion::Euler(look.sunEuler.x, look.sunEuler.y, look.sunEuler.z));
}

} // namespace zx
