#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {

/// What a control raises: runtime listeners (functions, added by code) and persistent calls
/// (a component and one of its named operations, as a scene's data wires a control). A copied
/// control keeps both; persistent targets inside a copied tree are remapped into the copy.
template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a function called on every raise, in the order added. `key` lets it be removed again.
    void AddListener(Listener fn, const void* key = nullptr) { _listeners.push_back({key, std::move(fn)}); }
    /// Removes the listeners added with `key`.
    void RemoveListener(const void* key) {
        std::erase_if(_listeners, [key](const Entry& e) { return e.key == key; });
    }
    /// Calls `target->Call(operation)` on every raise (after the runtime listeners).
    void AddPersistentCall(Component* target, std::string operation) {
        targets.emplace_back(target);
        operations.push_back(std::move(operation));
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size() + targets.size(); }

    void Invoke(Args... args) {
        // A listener may add or remove listeners (or destroy the control): work on a snapshot.
        auto snapshot = _listeners;
        for (auto& e : snapshot)
            e.fn(args...);
        auto calls = targets;
        auto ops = operations;
        for (size_t i = 0; i < calls.size() && i < ops.size(); ++i)
            if (Component* c = calls[i].Get()) c->Call(ops[i]);
    }

    /// Persistent calls, listed for copying and reflection.
    std::vector<Ref<Component>> targets;
    std::vector<std::string> operations;

private:
    struct Entry {
        const void* key;
        Listener fn;
    };
    std::vector<Entry> _listeners;
};

} // namespace pf
