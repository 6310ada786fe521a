/*
 * Holds the one callback through which the renderer obtains the interface's draw list.
 */
#include "platform/ui/UiDrawList.h"

namespace pf {

namespace {
UiDrawSource gSource = nullptr;
} // namespace

void SetUiDrawSource(UiDrawSource source) {
    gSource = source;
}
UiDrawSource GetUiDrawSource() {
    return gSource;
}

} // namespace pf
