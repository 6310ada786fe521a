#pragma once

namespace zx {

// The whole program behind main(): parses the command line, opens the backends and runs the engine loop.
int RunZorvex(int argc, char** argv);

} // namespace zx
