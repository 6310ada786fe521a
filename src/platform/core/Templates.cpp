/*
 * Maps each template name to a builder and the object tree made from it. Find builds the tree on
 * first lookup and stamps the entry with the current build number; SceneBuilding raises that
 * number, and ReleaseUnwanted drops trees with an older stamp. A new scene's lookups therefore
 * belong between those two calls.
 */
#include "platform/core/Templates.h"

#include <map>

#include "platform/core/Guard.h"
#include "platform/core/Log.h"

namespace pf {

namespace {

constexpr std::string_view kTag = "Templates";

struct Entry {
    TemplateLibrary::Builder builder;
    std::unique_ptr<GameObject> root;
    bool building = false;
    uint64_t wantedIn = 0; // the scene build that last looked it up
};
uint64_t gBuild = 0;
std::map<std::string, Entry, std::less<>>& Library() {
    static std::map<std::string, Entry, std::less<>> lib;
    return lib;
}
} // namespace

void TemplateLibrary::Register(std::string name, Builder builder) {
    auto& e = Library()[std::move(name)];
    if (e.root) return; // already built and possibly copied; keep what copies were made from
    e.builder = std::move(builder);
}

GameObject* TemplateLibrary::Find(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    ZX_FAIL_COND_V(it == lib.end(), nullptr, "no template named " + std::string(name));
    // Inserting into a std::map moves no entries, so this reference holds while the builder
    // registers or looks up other templates.
    Entry& e = it->second;
    e.wantedIn = gBuild;
    if (!e.root) {
        ZX_FAIL_COND_V(e.building, nullptr,
                       "template " + std::string(name) + " refers to itself while being built");
        e.building = true;
        e.root = std::unique_ptr<GameObject>(new GameObject(it->first, nullptr));
        if (e.builder) e.builder(*e.root);
        e.building = false;
    }
    return e.root.get();
}

bool TemplateLibrary::Has(std::string_view name) {
    return Library().count(name) > 0;
}

GameObject* TemplateLibrary::Create(std::string name) {
    auto& e = Library()[name];
    e.root = std::unique_ptr<GameObject>(new GameObject(std::move(name), nullptr));
    return e.root.get();
}

void TemplateLibrary::Clear() {
    Library().clear();
}

void TemplateLibrary::SceneBuilding() {
    ++gBuild;
}

void TemplateLibrary::ReleaseUnwanted() {
    // With gBuild at 4, a tree last looked up in build 3 goes and one stamped 4 stays. The entry
    // keeps its builder, so Find can rebuild.
    for (auto& [name, e] : Library())
        if (e.root && e.builder && !e.building && e.wantedIn != gBuild) e.root.reset();
}

} // namespace pf
