#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace pf {

/// Visits a component's named fields. One list of fields per component class serves copying
/// (references into a copied tree are remapped into the copy), the automation protocol's `get`
/// and `set`, and debugging. Components list their fields in `Component::Reflect`.
class Reflector {
public:
    virtual ~Reflector() = default;

    virtual void Visit(const char* name, bool& v) { (void)name, (void)v; }
    virtual void Visit(const char* name, int& v) { (void)name, (void)v; }
    virtual void Visit(const char* name, float& v) { (void)name, (void)v; }
    virtual void Visit(const char* name, double& v) { (void)name, (void)v; }
    virtual void Visit(const char* name, std::string& v) { (void)name, (void)v; }
    virtual void Visit(const char* name, Vector3& v) { (void)name, (void)v; }
    virtual void Visit(const char* name, Quaternion& v) { (void)name, (void)v; }
    virtual void Visit(const char* name, Color& v) { (void)name, (void)v; }
    /// A weak reference; `ref.id` may be rewritten (copy remapping).
    virtual void VisitRef(const char* name, RefBase& ref) { (void)name, (void)ref; }
    /// Called before and after the elements of a list field are visited.
    virtual void BeginList(const char* name, size_t size) { (void)name, (void)size; }
    virtual void EndList(const char* name) { (void)name; }

    template <class T> void Field(const char* name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            int i = static_cast<int>(value);
            Visit(name, i);
            value = static_cast<T>(i);
        } else if constexpr (std::is_base_of_v<RefBase, T>) {
            VisitRef(name, value);
        } else if constexpr (std::is_same_v<T, unsigned>) {
            int i = static_cast<int>(value);
            Visit(name, i);
            value = static_cast<unsigned>(i);
        } else {
            Visit(name, value);
        }
    }
    template <class T> void Field(const char* name, std::vector<T>& list) {
        BeginList(name, list.size());
        for (auto& e : list)
            Field(name, e);
        EndList(name);
    }
    template <class T, size_t N> void Field(const char* name, T (&arr)[N]) {
        BeginList(name, N);
        for (auto& e : arr)
            Field(name, e);
        EndList(name);
    }
};

} // namespace pf
