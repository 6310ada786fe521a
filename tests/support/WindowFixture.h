#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/meshes/MeshBuilder.h"
#include "platform/app/Backends.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderCommands.h"
#include "support/EngineFixture.h"
#include "support/SystemLibraries.h"

namespace zxtest {

/// A flat strip of ground along +z from 0 to `length`, 12 m wide, in quads `step` long, with uvs
/// from the position so that any step carries a texture alike.
inline std::shared_ptr<const pf::Mesh> GroundStrip(float length, float step, const char* name) {
    zx::MeshBuilder b;
    for (float z0 = 0.0f; z0 < length - 1e-3f; z0 += step) {
        const size_t first = b.vertexCount();
        b.Quad({-6, 0, z0}, {6, 0, z0}, {6, 0, z0 + step}, {-6, 0, z0 + step});
        b.PlanarUv(first, 0.25f);
    }
    return b.Build(name);
}

/// An engine drawing into a real 320 x 240 window, for tests that compare what the renderer
/// draws. Skipped without an X server.
class WindowFixture : public EngineFixture {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!(display && *display)) GTEST_SKIP() << "no X server (run under xvfb-run to draw)";
        EngineFixture::SetUp();
        auto video = pf::CreateVideoModule({false, 320, 240, false, 1});
        if (!video) GTEST_SKIP() << "no window could be opened";
        engine->AddModule(std::move(video));
        KeepSystemLibrariesLoaded();
    }

    /// The scene's main camera over a black background, at `position` looking along `rotation`.
    static pf::Camera* AddMainCamera(pf::Scene& s, const pf::Vector3& position,
                                     const pf::Quaternion& rotation) {
        auto* cam = s.CreateObject("Main Camera")->AddComponent<pf::Camera>();
        cam->taggedMain = true;
        cam->clearFlags = pf::Camera::ClearFlags::SolidColor;
        cam->backgroundColor = pf::Color::Black();
        cam->gameObject()->SetPosition(position);
        cam->gameObject()->SetRotation(rotation);
        return cam;
    }

    struct Frame {
        int w = 0, h = 0, draws = 0;
        std::vector<uint8_t> px; ///< RGBA, rows from the top
        int at(int x, int y, int channel) const {
            return int(px[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(channel)]);
        }
    };
    /// Two frames drawn, then the picture read back as a screenshot named `name` in the test's
    /// temporary folder.
    Frame Draw(const std::string& name) {
        StepFrames(2);
        Frame f;
        f.draws = pf::CurrentRenderStats() ? pf::CurrentRenderStats()->drawCalls : 0;
        const std::string path = (std::filesystem::path(::testing::TempDir()) / (name + ".png")).string();
        EXPECT_TRUE(pf::SaveScreenshot(path));
        EXPECT_TRUE(pf::ReadPngRgba(path, f.w, f.h, f.px));
        return f;
    }
};

} // namespace zxtest
