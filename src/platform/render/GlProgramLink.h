#pragma once
// Building a GL program in two halves. Asking the driver about a program waits for it to finish,
// which in a browser is a round trip to its GPU process: the programs handed over together
// (`StartLink`) and asked about after (`FinishLink`) cost one wait each, not three (two compiles
// and the link), and the driver works on the next while the first is asked about.
#include <string>

#include "platform/render/GlFunctions.h"

namespace pf {

struct PendingLink {
    GLuint program = 0, vs = 0, fs = 0;
};

/// Hands both shaders and the link to the driver; asks nothing.
PendingLink StartLink(const std::string& vertexSource, const std::string& fragmentSource);
/// The linked program, or 0 with `error` set to the failing shader's compile log (or the link's).
/// The shaders are let go either way.
GLuint FinishLink(const PendingLink& pending, std::string& error);

} // namespace pf
