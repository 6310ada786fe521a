// The game's renderer lets go of the CPU arrays of what it uploaded: the meshes and textures are
// drawn from their GPU copies from then on, in later frames and in the next scene too, and what
// is left of them on the CPU (bounds, sections, counts, sizes) is still right. Needs an X server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/Backends.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "support/SystemLibraries.h"
#include "support/WindowFixture.h"

namespace {

using pf::Color;
using pf::Quaternion;

class UploadedCopies : public zxtest::WindowFixture {
protected:
    // The window fixture's set-up with the game's option: the copies go once uploaded.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!(display && *display)) GTEST_SKIP() << "no X server (run under xvfb-run to draw)";
        EngineFixture::SetUp();
        pf::VideoOptions options{false, 320, 240, false, 1};
        options.releaseUploadedCopies = true;
        auto video = pf::CreateVideoModule(options);
        if (!video) GTEST_SKIP() << "no window could be opened";
        engine->AddModule(std::move(video));
        zxtest::KeepSystemLibrariesLoaded();
        mesh = zxtest::GroundStrip(40.0f, 5.0f, "Strip");
        auto red = std::make_shared<pf::Texture>();
        red->name = "Red";
        red->Resize(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                red->SetPixel(x, y, 230, 20, 20);
        texture = red;
    }

    // The strip, textured red, seen from above its near end under a sun.
    void Build(const char* name) {
        LoadScene(
            [this](pf::Scene& s) {
                pf::RenderSettings::Reset();
                AddMainCamera(s, {0, 2.5f, -2}, Quaternion::Euler(30, 0, 0));
                s.CreateObject("Sun")->AddComponent<pf::Light>()->gameObject()->SetRotation(
                    Quaternion::Euler(50, 30, 0));
                auto* ground = s.CreateObject("Ground")->AddComponent<pf::MeshRenderer>();
                ground->material = pf::Material(pf::Material::Kind::Opaque, Color::White());
                ground->material.mainTexture = texture;
                ground->mesh = mesh;
            },
            name);
    }

    static bool RedInTheMiddle(const Frame& f) {
        const int r = f.at(f.w / 2, f.h / 2, 0), g = f.at(f.w / 2, f.h / 2, 1);
        return r > 60 && r > 3 * g;
    }

    std::shared_ptr<const pf::Mesh> mesh;
    std::shared_ptr<const pf::Texture> texture;
};

TEST_F(UploadedCopies, AreDrawnFromTheGpuAfterTheArraysGoInLaterFramesAndScenes) {
    const pf::Bounds bounds = mesh->bounds();
    const size_t triangles = mesh->triangleCount(), sections = mesh->sections().size();
    Build("First");
    const Frame first = Draw("first");
    EXPECT_TRUE(RedInTheMiddle(first));

    EXPECT_TRUE(mesh->released());
    EXPECT_TRUE(mesh->vertices.empty());
    EXPECT_TRUE(mesh->indices.empty());
    EXPECT_EQ(mesh->triangleCount(), triangles);
    EXPECT_EQ(mesh->sections().size(), sections);
    EXPECT_EQ(mesh->bounds().center, bounds.center);
    EXPECT_EQ(mesh->bounds().extents, bounds.extents);
    EXPECT_TRUE(texture->pixelsReleased);
    EXPECT_TRUE(texture->pixels.empty());
    EXPECT_EQ(texture->width, 8);

    // Nothing reads the arrays again: the next frames and a new scene with the same mesh and
    // texture draw the same picture.
    EXPECT_EQ(Draw("again").px, first.px);
    Build("Second");
    EXPECT_EQ(Draw("second").px, first.px);
}

// Another renderer (a test's window, say) could not upload a mesh let go of elsewhere: it says so
// and leaves it out rather than drawing garbage.
TEST_F(UploadedCopies, AReleasedMeshIsLeftOutWithALogLineWhereItWasNeverUploaded) {
    auto orphan = std::make_shared<pf::Mesh>(*mesh);
    orphan->name = "Orphan";
    orphan->ReleaseArrays();
    mesh = orphan;
    pf::LogCapture log;
    Build("Orphan");
    EXPECT_FALSE(RedInTheMiddle(Draw("orphan")));
    EXPECT_TRUE(log.Contains("mesh Orphan let go of its arrays"));
}

} // namespace
