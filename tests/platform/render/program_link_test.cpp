// A program built in two halves (handed over, then asked about once) still tells a working
// program from a broken one, and says which stage broke and why. Needs an X server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/render/GlProgramLink.h"
#include "platform/render/GlRenderer.h"
#include "support/WindowFixture.h"

namespace {

class ProgramLink : public zxtest::WindowFixture {
protected:
    std::string Header() const {
        const char* version = reinterpret_cast<const char*>(pf::gl::GetString(GL_VERSION));
        const bool gles = version && std::strstr(version, "OpenGL ES");
        return gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    }
    std::string Vertex(const char* body) const {
        return Header() + "out vec3 vColor;\nvoid main() {" + body + "}\n";
    }
    std::string Fragment(const char* body) const {
        return Header() + "in vec3 vColor;\nout vec4 oColor;\nvoid main() {" + body + "}\n";
    }
};

TEST_F(ProgramLink, TellsWhichStageFailedAndWhy) {
    const char* goodVs = "vColor = vec3(1.0); gl_Position = vec4(0.0);";
    const char* goodFs = "oColor = vec4(vColor, 1.0);";
    struct Case {
        const char* what;
        std::string vs, fs;
        bool links;
    };
    const Case cases[] = {
        {"both stages sound", Vertex(goodVs), Fragment(goodFs), true},
        {"the vertex stage does not compile", Vertex("vColor = undeclaredThing;"), Fragment(goodFs), false},
        {"the fragment stage does not compile", Vertex(goodVs), Fragment("oColor = vec4(undeclaredThing);"),
         false},
        // Each stage compiles on its own; only the link finds one uniform of two types.
        {"the stages do not agree",
         Header() + "uniform float uShared;\nvoid main() { gl_Position = vec4(uShared); }\n",
         Header() +
             "uniform vec2 uShared;\nout vec4 oColor;\nvoid main() { oColor = vec4(uShared, 0.0, 1.0); }\n",
         false},
    };
    // All handed over first, as a lit pair is, then asked about.
    pf::PendingLink pending[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i)
        pending[i] = pf::StartLink(cases[i].vs, cases[i].fs);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string error;
        const GLuint program = pf::FinishLink(pending[i], error);
        if (cases[i].links) {
            EXPECT_NE(program, 0u);
            EXPECT_TRUE(error.empty()) << error;
            pf::gl::DeleteProgram(program);
        } else {
            EXPECT_EQ(program, 0u);
            EXPECT_FALSE(error.empty()) << "a failure must say why";
            if (i == 1 || i == 2) {
                EXPECT_NE(error.find("undeclaredThing"), std::string::npos) << error;
            }
        }
    }
}

} // namespace
