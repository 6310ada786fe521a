#pragma once
#include <algorithm>
#include <vector>

namespace pf::render_detail {

// Live lists of render components, kept by their enable/disable hooks so the renderer never walks
// the scene tree. Ordered by enabling (Camera::main's "first" and light order depend on it).
// Never destroyed: template objects held by statics may be torn down after it at exit.
// Pooled objects (traffic cars) join their renderers and lights the first time they are switched
// on, mid-race: the lists start with room for a whole race scene with its pooled cars on (a long
// day-highway race has had over 500 mesh renderers live at once), so they do not grow then.
inline constexpr size_t kLiveRoom = 2048;
template <class T> std::vector<T*>& Live() {
    static auto* list = [] {
        auto* l = new std::vector<T*>();
        l->reserve(kLiveRoom);
        return l;
    }();
    return *list;
}
template <class T> void Join(T* t) {
    auto& l = Live<T>();
    if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
}
template <class T> void Leave(T* t) {
    auto& l = Live<T>();
    auto it = std::find(l.begin(), l.end(), t);
    if (it != l.end()) l.erase(it);
}

} // namespace pf::render_detail
