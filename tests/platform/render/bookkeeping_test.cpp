// The null renderer's bookkeeping: what game code reads from renderers, materials, cameras and
// lights must hold without a window.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/meshes/GeneratedMeshes.h"
#include "content/meshes/MeshBuilder.h"
#include "platform/app/Backends.h"
#include "platform/app/Screen.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "support/EngineFixture.h"

namespace {

using pf::Color;
using pf::GameObject;
using pf::Material;
using pf::MeshRenderer;
using pf::Quaternion;
using pf::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class RenderBookkeeping : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->AddModule(pf::CreateVideoModule({true, 1280, 720, false, 1}));
    }
};

TEST(MaterialTest, ColourPropertiesByName) {
    Material m;
    m.SetColor("_BaseColor", Color(0.2f, 0.4f, 0.6f, 0.5f));
    m.SetColor("_EmissionColor", Color(2.0f, 1.0f, 0.0f));
    m.SetColor("_RimColor", Color(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(m.GetColor("_BaseColor"), Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(m.GetColor("_Color"), m.GetColor("_BaseColor"))
        << "_Color is the legacy name of the base colour";
    EXPECT_EQ(m.color(), m.GetColor("_BaseColor"));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(2.0f, 1.0f, 0.0f)) << "emission may exceed 1";
    EXPECT_EQ(m.emissionColor(), Color(2.0f, 1.0f, 0.0f));
    EXPECT_EQ(m.GetColor("_RimColor"), Color(0.1f, 0.1f, 0.1f));
    EXPECT_TRUE(m.HasProperty("_RimColor"));

    pf::LogCapture log;
    EXPECT_FALSE(m.HasProperty("_Missing"));
    EXPECT_EQ(m.GetColor("_Missing"), Color::Black());
    EXPECT_EQ(log.Entries().size(), 1u) << "an unknown property is a developer-log warning, not a crash";

    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
}

TEST_F(RenderBookkeeping, CopiedRendererOwnsItsMaterial) {
    LoadScene([](pf::Scene& s) {
        auto* r = s.CreateObject("Car")->AddComponent<MeshRenderer>();
        r->mesh = zx::MakeCube();
        r->material.SetColor("_BaseColor", Color::Red());
    });
    GameObject* original = scene().Find("Car");
    GameObject* copy = pf::Instantiate(*original);
    copy->GetComponent<MeshRenderer>()->material.SetColor("_BaseColor", Color::Blue());
    EXPECT_EQ(original->GetComponent<MeshRenderer>()->material.GetColor("_BaseColor"), Color::Red())
        << "repainting one car must not repaint another";
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh, original->GetComponent<MeshRenderer>()->mesh)
        << "meshes are shared";
}

TEST(MeshRendererTest, FarAwayTheStandInOrNothingIsDrawn) {
    MeshRenderer r;
    r.mesh = zx::MakeWheel(0.33f, 0.22f, 5);
    EXPECT_EQ(r.meshAt(5000.0f), r.mesh) << "without a far distance the mesh is drawn at any distance";
    r.farMesh = zx::MakeFarWheel(0.33f, 0.22f);
    r.farDistance = 40.0f;
    EXPECT_LE(r.farMesh->indices.size() * 3, r.mesh->indices.size()) << "the stand-in is a third or less";
    EXPECT_EQ(r.meshAt(12.0f), r.mesh);
    EXPECT_EQ(r.meshAt(40.0f), r.mesh);
    EXPECT_EQ(r.meshAt(40.5f), r.farMesh);
    r.farMesh = nullptr;
    EXPECT_EQ(r.meshAt(40.5f), nullptr) << "a detail without a stand-in is left out";
    EXPECT_EQ(r.meshAt(39.0f), r.mesh);
    r.farMesh = zx::MakeFarWheel(0.33f, 0.22f);
    r.cullDistance = 120.0f;
    EXPECT_EQ(r.meshAt(120.0f), r.farMesh);
    EXPECT_EQ(r.meshAt(120.5f), nullptr) << "beyond the cull distance nothing is drawn";
}

TEST_F(RenderBookkeeping, BoundsFollowTheObjectAndItsParents) {
    LoadScene([](pf::Scene& s) {
        GameObject* parent = s.CreateObject("Parent");
        auto* r = parent->CreateChild("Box")->AddComponent<MeshRenderer>();
        r->mesh = zx::MakeCube();
        s.CreateObject("Empty")->AddComponent<MeshRenderer>();
    });
    GameObject* parent = scene().Find("Parent");
    GameObject* box = scene().Find("Parent/Box");
    auto* r = box->GetComponent<MeshRenderer>();
    ExpectNear(r->bounds().center, {0, 0, 0});
    ExpectNear(r->bounds().Size(), {1, 1, 1});

    box->SetLocalScale({2, 1, 4});
    parent->SetPosition({10, 0, -5});
    ExpectNear(r->bounds().center, {10, 0, -5});
    ExpectNear(r->bounds().Size(), {2, 1, 4});

    // A quarter turn about y swaps the footprint; 45 degrees widens it to the diagonal.
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(r->bounds().Size(), {4, 1, 2});
    box->SetLocalScale({1, 1, 1});
    parent->SetRotation(Quaternion::Euler(0, 45, 0));
    ExpectNear(r->bounds().Size(), {std::sqrt(2.0f), 1, std::sqrt(2.0f)});

    box->SetLocalPosition({0, 0, 3}); // 3 m along the parent's turned forward
    ExpectNear(r->bounds().center, {10 + 3 * std::sqrt(0.5f), 0, -5 + 3 * std::sqrt(0.5f)});

    auto* empty = scene().Find("Empty")->GetComponent<MeshRenderer>();
    scene().Find("Empty")->SetPosition({1, 2, 3});
    ExpectNear(empty->bounds().center, {1, 2, 3});
    ExpectNear(empty->bounds().Size(), {0, 0, 0});
}

TEST_F(RenderBookkeeping, LiveListsFollowActivationAndDestruction) {
    LoadScene([](pf::Scene& s) {
        for (const char* n : {"A", "B"})
            s.CreateObject(n)->AddComponent<MeshRenderer>()->mesh = zx::MakeCube();
    });
    GameObject* a = scene().Find("A");
    EXPECT_EQ(MeshRenderer::all().size(), 2u);
    a->SetActive(false);
    EXPECT_EQ(MeshRenderer::all().size(), 1u);
    a->SetActive(true);
    scene().Find("B")->GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_EQ(MeshRenderer::all().size(), 1u);
    pf::Destroy(a);
    StepFrames(1);
    EXPECT_TRUE(MeshRenderer::all().empty()) << "a destroyed renderer must not stay in the draw list";
}

TEST_F(RenderBookkeeping, MainCameraPrefersTheTaggedEnabledOne) {
    LoadScene([](pf::Scene& s) {
        s.CreateObject("Side")->AddComponent<pf::Camera>();
        s.CreateObject("Chase")->AddComponent<pf::Camera>()->taggedMain = true;
    });
    auto* chase = scene().Find("Chase")->GetComponent<pf::Camera>();
    auto* side = scene().Find("Side")->GetComponent<pf::Camera>();
    EXPECT_EQ(pf::Camera::main(), chase);
    chase->SetEnabled(false);
    EXPECT_EQ(pf::Camera::main(), side) << "without a tagged camera, the first enabled one";
    side->gameObject()->SetActive(false);
    EXPECT_EQ(pf::Camera::main(), nullptr);
}

TEST_F(RenderBookkeeping, CameraProjectsTheWorldOntoTheScreen) {
    pf::Screen::SetSize(1280, 720);
    LoadScene([](pf::Scene& s) { s.CreateObject("Cam")->AddComponent<pf::Camera>(); });
    auto* cam = pf::Camera::main();
    cam->gameObject()->SetPosition({0, 1, 0});
    Vector3 ahead = cam->WorldToScreenPoint({0, 1, 10});
    ExpectNear(ahead, {640, 360, 10}, 1e-2f);
    Vector3 right = cam->WorldToScreenPoint({2, 2, 10});
    EXPECT_GT(right.x, 640.0f) << "+x is to the right of a camera looking along +z";
    EXPECT_GT(right.y, 360.0f) << "screen y grows upwards";
}

TEST_F(RenderBookkeeping, SceneEnvironmentResetsOnEveryLoad) {
    int fogged = engine->AddScene("Fogged", [](pf::Scene&) {
        pf::RenderSettings::SetFog(true);
        pf::RenderSettings::SetFogColor(Color::Red());
    });
    int plain = engine->AddScene("Plain", [](pf::Scene&) {});
    engine->LoadSceneImmediate(fogged);
    EXPECT_TRUE(pf::RenderSettings::fog());
    engine->LoadSceneImmediate(plain);
    EXPECT_FALSE(pf::RenderSettings::fog()) << "a scene must not inherit the previous scene's fog";
    EXPECT_NE(pf::RenderSettings::fogColor(), Color::Red());
}

TEST_F(RenderBookkeeping, SunIsTheChosenOrTheBrightestDirectionalLight) {
    LoadScene([](pf::Scene& s) {
        auto* dim = s.CreateObject("Dim")->AddComponent<pf::Light>();
        dim->intensity = 0.3f;
        auto* bright = s.CreateObject("Bright")->AddComponent<pf::Light>();
        bright->intensity = 1.2f;
        auto* lamp = s.CreateObject("Lamp")->AddComponent<pf::Light>();
        lamp->type = pf::Light::Type::Point;
        lamp->intensity = 9.0f;
    });
    auto* dim = scene().Find("Dim")->GetComponent<pf::Light>();
    EXPECT_EQ(pf::RenderSettings::ResolveSun(), scene().Find("Bright")->GetComponent<pf::Light>());
    pf::RenderSettings::Get().sun = dim;
    EXPECT_EQ(pf::RenderSettings::ResolveSun(), dim);
    pf::Destroy(dim->gameObject());
    StepFrames(1);
    EXPECT_EQ(pf::RenderSettings::ResolveSun(), scene().Find("Bright")->GetComponent<pf::Light>())
        << "a destroyed sun must not be dereferenced";
}

TEST(RenderSettingsTest, FogAmountPerMode) {
    using Mode = pf::RenderSettings::FogMode;
    pf::RenderSettings::Reset();
    auto& rs = pf::RenderSettings::Get();
    EXPECT_EQ(pf::RenderSettings::FogAmount(1000.0f), 0.0f) << "fog off";
    rs.fog = true;
    struct Case {
        Mode mode;
        float start, end, density, distance, expected;
    } cases[] = {
        {Mode::Linear, 50, 150, 0, 10, 0.0f},
        {Mode::Linear, 50, 150, 0, 100, 0.5f},
        {Mode::Linear, 50, 150, 0, 400, 1.0f},
        {Mode::Linear, 80, 80, 0, 79, 0.0f}, // empty band: a hard edge, not a division by zero
        {Mode::Linear, 80, 80, 0, 81, 1.0f},
        {Mode::Exponential, 0, 0, 0.01f, 100, 1.0f - std::exp(-1.0f)},
        {Mode::ExponentialSquared, 0, 0, 0.01f, 100, 1.0f - std::exp(-1.0f)},
        {Mode::ExponentialSquared, 0, 0, 0.01f, 50, 1.0f - std::exp(-0.25f)},
    };
    for (const Case& c : cases) {
        rs.fogMode = c.mode;
        rs.fogStartDistance = c.start;
        rs.fogEndDistance = c.end;
        rs.fogDensity = c.density;
        EXPECT_NEAR(pf::RenderSettings::FogAmount(c.distance), c.expected, 1e-5f)
            << "mode " << int(c.mode) << " at " << c.distance;
    }
    pf::RenderSettings::Reset();
}

TEST(QualitySettingsTest, LevelsClampAndTradeCostForLooks) {
    pf::LogCapture log;
    pf::QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(pf::QualitySettings::GetQualityLevel(), 3);
    pf::QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(pf::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(log.Entries().size(), 2u);
    for (int i = 1; i < pf::QualitySettings::kLevelCount; ++i) {
        const auto &lo = pf::QualitySettings::level(i - 1), &hi = pf::QualitySettings::level(i);
        EXPECT_GE(hi.resolutionScale, lo.resolutionScale);
        EXPECT_GE(hi.pixelLightCount, lo.pixelLightCount);
        EXPECT_GE(hi.msaaSamples, lo.msaaSamples);
    }
    pf::QualitySettings::SetQualityLevel(1);
}

TEST(MeshTest, SectionsSplitTheIndicesAndBoxTheirOwnVertices) {
    zx::MeshBuilder b;
    b.EndSection(); // nothing added yet: no empty section
    b.Box({0, 0, 2}, {2, 2, 2});
    b.EndSection();
    b.EndSection();
    b.Box({0, 0, 10}, {2, 2, 4});
    b.Box({5, 0, 10}, {2, 2, 4}); // left open: the rest forms the last section
    auto m = b.Build("Sections");
    const auto& s = m->sections();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].firstIndex, 0u);
    EXPECT_EQ(s[0].indexCount, 36u);
    EXPECT_EQ(s[1].firstIndex, 36u);
    EXPECT_EQ(s[1].indexCount, 72u);
    ExpectNear(s[0].bounds.Min(), {-1, -1, 1});
    ExpectNear(s[0].bounds.Max(), {1, 1, 3});
    ExpectNear(s[1].bounds.Min(), {-1, -1, 8});
    ExpectNear(s[1].bounds.Max(), {6, 1, 12});

    // Indices cut behind the sections' back: the mesh falls back to one piece, with a log line.
    pf::Mesh cut = *m;
    cut.indices.resize(40);
    pf::LogCapture capture;
    cut.RecalculateBounds();
    EXPECT_TRUE(cut.sections().empty());
    EXPECT_TRUE(capture.Contains("drawn in one piece"));
}

TEST(SpotConeTest, OnlyBoxesWhollyOutsideTheConeAreLeftUnlit) {
    // A 60 degree beam from the origin along +z, as a car's headlights down the road.
    const pf::SpotCone cone =
        pf::SpotCone::Of({0, 0, 0}, Vector3::Forward(), Vector3::Right(), Vector3::Up(), 60.0f);
    struct Case {
        const char* what;
        Vector3 center, size;
        bool excluded;
    } cases[] = {
        {"on the axis ahead", {0, 0, 20}, {1, 1, 1}, false},
        {"behind the lamp", {0, 0, -5}, {2, 2, 2}, true},
        {"around the lamp", {0, 0, 0}, {2, 2, 2}, false},
        {"beside it, past the edge", {15, 0, 20}, {2, 2, 2}, true}, // edge at x = 11.5
        {"a corner reaching in", {12.9f, 0, 20}, {2, 2, 2}, false},
        {"above it", {0, 20, 10}, {4, 4, 4}, true},
        {"a field wider than the beam", {0, -1, 30}, {400, 0.2f, 10}, false},
        {"the field's stretch behind", {0, -1, -10}, {400, 0.2f, 10}, true},
        {"a strip beside the beam", {70, -1, 30}, {80, 0.2f, 10}, true}, // edge at x = 20.2
    };
    for (const Case& c : cases)
        EXPECT_EQ(cone.Excludes(pf::Bounds(c.center, c.size)), c.excluded) << c.what;

    // Never too eager: a box around any point inside the cone, whatever the cone's pose and
    // wherever the point lies in the box, is lit.
    for (int i = 0; i < 2000; ++i) {
        const Quaternion pose =
            Quaternion::Euler(float(i * 37 % 360), float(i * 91 % 360), float(i * 13 % 360));
        const float angle = 10.0f + float(i % 160);
        const Vector3 apex{float(i % 7) - 3.0f, 1.0f, float(i % 5)};
        const pf::SpotCone c = pf::SpotCone::Of(apex, pose * Vector3::Forward(), pose * Vector3::Right(),
                                                pose * Vector3::Up(), angle);
        // A point on the cone's boundary, at a random distance and turn about the axis.
        const float half = angle * 0.5f * pf::Mathf::kDeg2Rad * 0.999f, turn = float(i) * 2.4f;
        const Vector3 local{std::sin(half) * std::cos(turn), std::sin(half) * std::sin(turn), std::cos(half)};
        const Vector3 p = apex + pose * local * (1.0f + float(i % 30));
        const Vector3 offset{float(i % 9) * 0.22f - 0.88f, float(i % 11) * 0.17f - 0.85f,
                             float(i % 4) * 0.6f - 0.9f};
        EXPECT_FALSE(c.Excludes(pf::Bounds(p, {0.01f, 0.01f, 0.01f}))) << "case " << i;
        EXPECT_FALSE(c.Excludes(pf::Bounds(p + offset, {2, 2, 2}))) << "case " << i;
    }
}

TEST(GeneratedMeshTest, FacesPointOutwards) {
    // A face wound the wrong way is culled and leaves a hole: every shape's triangles must face
    // away from its centre.
    zx::CarMeshes car = zx::MakeCar(zx::BodyStyle(zx::CarBody::Sedan));
    zx::MeshBuilder cylinder, ellipsoid;
    cylinder.Cylinder({0, -1, 0}, 0.5f, 2.0f, 12);
    ellipsoid.Ellipsoid({0, 0, 0}, {2, 1, 1.5f}, 5, 8);
    std::shared_ptr<const pf::Mesh> meshes[] = {zx::MakeCube(), car.body, cylinder.Build("Cylinder"),
                                                ellipsoid.Build("Ellipsoid"), zx::MakeGround(10)};
    for (const auto& m : meshes) {
        Vector3 c = m->bounds().center;
        int outward = 0, total = 0;
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]],
                    d = m->vertices[m->indices[i + 2]];
            Vector3 n = Vector3::Cross(d - a, b - a);
            if (n.SqrMagnitude() < 1e-12f) continue;
            Vector3 centroid = (a + b + d) / 3.0f;
            ++total;
            // A flat ground has no inside: its faces must point up.
            bool out = m->name == "Ground" ? n.y > 0.0f : Vector3::Dot(n, centroid - c) >= 0.0f;
            if (out) ++outward;
        }
        ASSERT_GT(total, 0) << m->name;
        // The car's roof panel sits off-centre; otherwise every face of these closed shapes faces out.
        EXPECT_GT(double(outward) / total, 0.97) << m->name;
    }
}

TEST(GeneratedMeshTest, ADomeIsTheEllipsoidAboveItsBase) {
    // Hills are ellipsoids sunk into the ground: only what rises above the base is built, every
    // ring of it in sight, and its faces still point out of the whole ellipsoid.
    const Vector3 c{4, -6, 2}, radii{10, 8, 9};
    zx::MeshBuilder dome;
    dome.Ellipsoid(c, radii, 2, 8, -3.0f);
    auto m = dome.Build("Dome");
    EXPECT_EQ(m->indices.size(), size_t(3 * (8 + 2 * 8)));
    float lowest = 1e9f, highest = -1e9f;
    for (const Vector3& v : m->vertices) {
        lowest = std::min(lowest, v.y);
        highest = std::max(highest, v.y);
    }
    EXPECT_NEAR(lowest, -3.0f, 1e-4f);
    EXPECT_NEAR(highest, c.y + radii.y, 1e-4f);
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]],
                d = m->vertices[m->indices[i + 2]];
        Vector3 n = Vector3::Cross(d - a, b - a);
        EXPECT_GT(n.SqrMagnitude(), 1e-10f) << "triangle " << i / 3;
        EXPECT_GT(Vector3::Dot(n, (a + b + d) / 3.0f - c), 0.0f) << "triangle " << i / 3;
    }
}

TEST(GeneratedMeshTest, RoadAndFieldsComeInSectionsAlongTheirLength) {
    // A road piece is culled and lit per pixel row by row: its sections must cover every
    // triangle once, in order, each a short stretch (the kerbs run the whole way, thin).
    zx::RoadMeshes road = zx::MakeRoad(4, 3.5f, 60.0f, 1.2f);
    EXPECT_NEAR(road.sectionLength, 5.0f, 1e-4f);
    for (const auto& m : {road.asphalt, road.markings}) {
        const auto& s = m->sections();
        ASSERT_GE(s.size(), 12u) << m->name;
        uint32_t next = 0;
        int longOnes = 0;
        for (const auto& sec : s) {
            EXPECT_EQ(sec.firstIndex, next) << m->name;
            next += sec.indexCount;
            if (sec.bounds.Size().z > road.sectionLength + 4.0f) ++longOnes; // a dash may run on
        }
        EXPECT_EQ(next, m->indices.size()) << m->name;
        EXPECT_LE(longOnes, 1) << m->name;
    }
    // Trees, one section each, in order along the road so that runs of them draw together.
    zx::TreeMeshes trees = zx::MakeTrees(14.0f, 40.0f, 2.0f, 58.0f, 9, 5u);
    ASSERT_EQ(trees.near->sections().size(), 9u);
    ASSERT_EQ(trees.far->sections().size(), 9u);
    for (size_t i = 1; i < 9; ++i)
        EXPECT_LE(trees.near->sections()[i - 1].bounds.center.z,
                  trees.near->sections()[i].bounds.center.z + 3.0f);
}

TEST(GeneratedMeshTest, AsphaltPatchesVaryAcrossThePieceAndMatchWherePiecesMeet) {
    // Pieces follow each other end to end: a vertex at the far end must be shaded as the one at
    // the near end of the next, or every seam shows as a line across the road.
    const float length = 60.0f;
    const zx::RoadMeshes road = zx::MakeRoad(4, 3.5f, length, 1.2f);
    const pf::Mesh& m = *road.asphalt;
    ASSERT_EQ(m.colors.size(), m.vertices.size());
    std::map<int, uint32_t> nearEnd, farEnd;
    std::set<uint32_t> shades;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const pf::Vector3& p = m.vertices[i];
        if (std::fabs(p.y) > 1e-4f) continue; // the kerbs
        const int x = int(std::lround(p.x * 100.0f));
        if (std::fabs(p.z) < 1e-3f) nearEnd[x] = m.colors[i];
        if (std::fabs(p.z - length) < 1e-3f) farEnd[x] = m.colors[i];
        shades.insert(m.colors[i]);
    }
    ASSERT_GE(nearEnd.size(), 5u);
    EXPECT_EQ(nearEnd, farEnd);
    EXPECT_GT(shades.size(), 20u) << "patches, not one flat shade";
}

TEST(GeneratedMeshTest, LongSceneryComesInShortSectionsThatCanBeCulledApart) {
    // Barriers, hills and buildings reach far along the road: what lies behind the camera or the
    // interface's panels is left out a section at a time.
    struct Case {
        std::shared_ptr<const pf::Mesh> mesh;
        float longestSection; // along the road, metres
    };
    const zx::BuildingMeshes city = zx::MakeBuildings(-80.0f, 0.0f, 400.0f, 3u);
    const Case cases[] = {
        {zx::MakeBarrier(600.0f), zx::kMaxFoggedLength + 0.1f},
        {zx::MakeHills(230.0f, -100.0f, 800.0f, 5u), 2.0f * 95.0f * 0.9f + 0.1f},
        {city.walls, 26.0f + 0.1f},
        {city.windows, 26.0f},
    };
    for (const Case& c : cases) {
        const auto& s = c.mesh->sections();
        EXPECT_GE(s.size(), 8u) << c.mesh->name;
        uint32_t next = 0;
        for (const auto& sec : s) {
            EXPECT_EQ(sec.firstIndex, next) << c.mesh->name;
            next += sec.indexCount;
            EXPECT_LE(sec.bounds.Size().z, c.longestSection) << c.mesh->name;
        }
        EXPECT_EQ(next, c.mesh->indices.size()) << c.mesh->name;
    }
}

TEST(GeneratedMeshTest, LongSceneryComesInTrianglesShortEnoughToFogPerVertex) {
    // A triangle longer than this is fogged per pixel, at several times the price.
    auto longestEdge = [](const pf::Mesh& m) {
        float longest = 0.0f;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            for (int k = 0; k < 3; ++k)
                longest = std::max(longest, Vector3::Distance(m.vertices[m.indices[i + size_t(k)]],
                                                              m.vertices[m.indices[i + size_t(k + 1) % 3]]));
        return longest;
    };
    const zx::RoadMeshes race = zx::MakeRoad(4, 3.5f, 60.0f, 1.2f),
                         showcase = zx::MakeRoad(4, 3.5f, 100.0f, 1.2f);
    for (const auto& m :
         {race.asphalt, race.markings, showcase.asphalt, zx::MakeBarrier(60.0f), zx::MakeBarrier(600.0f)})
        EXPECT_LE(longestEdge(*m), zx::kMaxFoggedLength + 0.01f)
            << m->name << " of " << m->bounds().Size().z << " m";
}

TEST(GeneratedMeshTest, CoarserLevelsKeepTheShapeWithFewerTriangles) {
    // A pole of an ellipsoid adds no triangle of zero area: the shape stays closed without them.
    zx::MeshBuilder ellipsoid;
    ellipsoid.Ellipsoid({0, 0, 0}, {2, 1, 1.5f}, 5, 8);
    auto e = ellipsoid.Build("Ellipsoid");
    EXPECT_EQ(e->indices.size(), size_t(3 * 2 * 8 * (5 - 1)));
    for (size_t i = 0; i + 2 < e->indices.size(); i += 3) {
        Vector3 a = e->vertices[e->indices[i]], b = e->vertices[e->indices[i + 1]],
                d = e->vertices[e->indices[i + 2]];
        EXPECT_GT(Vector3::Cross(d - a, b - a).SqrMagnitude(), 1e-10f) << "triangle " << i / 3;
    }
    // Far trees come from the same draws as the near ones: the same band, a fraction of the cost.
    for (unsigned seed : {3u, 19u}) {
        zx::TreeMeshes trees = zx::MakeTrees(14.0f, 40.0f, 2.0f, 58.0f, 9, seed);
        pf::Bounds n = trees.near->bounds(), f = trees.far->bounds();
        EXPECT_LT(Vector3::Distance(n.center, f.center), 0.5f) << seed;
        EXPECT_LT(Vector3::Distance(n.extents, f.extents), 0.6f) << seed;
        EXPECT_LT(trees.far->indices.size() * 3, trees.near->indices.size() * 2) << seed;
    }
}

// A scene's sky and fog are its own: one loaded in the background while the menu shows must
// neither change the menu's nor lose its own when it takes over; a scene that sets none starts
// from the defaults.
TEST_F(RenderBookkeeping, AScenesEnvironmentIsItsOwnThoughItIsBuiltWhileAnotherRuns) {
    const Color menuSky = Color::Hex(0x0B1220), nightSky = Color::Hex(0x050A1A);
    const Color defaultSky = pf::RenderSettings::State{}.skyTopColor;
    auto sky = [](Color c, float fogEnd) {
        return [c, fogEnd](pf::Scene& s) {
            s.CreateObject("Root");
            pf::RenderSettings::Get().skyTopColor = c;
            pf::RenderSettings::Get().fogEndDistance = fogEnd;
        };
    };
    const int menu = engine->AddScene("Menu", sky(menuSky, 300.0f));
    engine->AddScene("Night", sky(nightSky, 450.0f));
    const int plain = engine->AddScene("Plain", [](pf::Scene& s) { s.CreateObject("Root"); });
    engine->LoadSceneImmediate(menu);
    EXPECT_EQ(pf::RenderSettings::Get().skyTopColor, menuSky);

    auto op = engine->LoadSceneAsync("Night");
    op->allowSceneActivation = false;
    StepFrames(3);
    ASSERT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(pf::RenderSettings::Get().skyTopColor, menuSky)
        << "the menu keeps its sky while the race waits";
    op->allowSceneActivation = true;
    StepFrames(1);
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(pf::RenderSettings::Get().skyTopColor, nightSky);
    EXPECT_FLOAT_EQ(pf::RenderSettings::Get().fogEndDistance, 450.0f);

    engine->LoadSceneImmediate(plain);
    EXPECT_EQ(pf::RenderSettings::Get().skyTopColor, defaultSky);
}

} // namespace
