#pragma once
#include <algorithm>
#include <vector>

namespace pf::render_detail {

// Live lists of render components, kept by their enable/disable hooks so the renderer never walks
// the scene tree. Ordered by enabling (Camera::main's "first" and light order depend on it).
// Never destroyed: template objects held by statics may be torn down after it at exit.
template <class T>
std::vector<T*>& Live() {
    static auto* list = new std::vector<T*>();
    return *list;
}
template <class T>
void Join(T* t) {
    auto& l = Live<T>();
    if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
}
template <class T>
void Leave(T* t) {
    auto& l = Live<T>();
    auto it = std::find(l.begin(), l.end(), t);
    if (it != l.end()) l.erase(it);
}

} // namespace pf::render_detail
