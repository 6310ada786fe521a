#include "app/ZorvexApp.h"

namespace zx {
int RunZorvex(int, char**) { return 0; }
}  // namespace zx
