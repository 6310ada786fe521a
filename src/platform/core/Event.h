#pragma once
#include <functional>
#include <vector>

namespace pf {

/// A static game event. Listeners subscribe with a key (usually `this`) when enabled and
/// unsubscribe with the same key when disabled. Raising with no listeners does nothing; listeners
/// added or removed while it is raised take effect for the next raise.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    void Add(const void* key, Handler handler) { _listeners.push_back({key, std::move(handler), true}); }
    void Remove(const void* key) {
        for (auto& l : _listeners)
            if (l.key == key) l.live = false;
        if (_raising == 0) Compact();
    }
    bool HasListeners() const {
        for (auto& l : _listeners)
            if (l.live) return true;
        return false;
    }
    void Raise(Args... args) {
        ++_raising;
        size_t n = _listeners.size();
        for (size_t i = 0; i < n; ++i) {
            if (!_listeners[i].live) continue;
            Handler h = _listeners[i].handler; // the list may grow while the handler runs
            h(args...);
        }
        if (--_raising == 0) Compact();
    }
    void Clear() { _listeners.clear(); }

private:
    struct Listener {
        const void* key;
        Handler handler;
        bool live;
    };
    void Compact() {
        std::erase_if(_listeners, [](const Listener& l) { return !l.live; });
    }
    std::vector<Listener> _listeners;
    int _raising = 0;
};

} // namespace pf
