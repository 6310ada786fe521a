#pragma once

namespace zxtest {

/// Keeps every shared library loaded so far in memory until the process ends. The GL driver and
/// the libraries SDL and the driver open at run time (D-Bus, LLVM, X) are unloaded when the window
/// closes; the few blocks they keep for good would then be reported by LeakSanitizer from an
/// "unknown module", which no suppression can name. Pinned, they are reported under their own
/// names, and tests/lsan.supp suppresses those system libraries, never the game.
void KeepSystemLibrariesLoaded();

} // namespace zxtest
