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

    void Add(const void* key, Handler handler) { listeners_.push_back({key, std::move(handler), true}); }
    void Remove(const void* key) {
        for (auto& l : listeners_)
            if (l.key == key) l.live = false;
        if (raising_ == 0) Compact();
    }
    bool HasListeners() const {
        for (auto& l : listeners_)
            if (l.live) return true;
        return false;
    }
    void Raise(Args... args) {
        ++raising_;
        size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!listeners_[i].live) continue;
            Handler h = listeners_[i].handler; // the list may grow while the handler runs
            h(args...);
        }
        if (--raising_ == 0) Compact();
    }
    void Clear() { listeners_.clear(); }

private:
    struct Listener {
        const void* key;
        Handler handler;
        bool live;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Listener& l) { return !l.live; });
    }
    std::vector<Listener> listeners_;
    int raising_ = 0;
};

} // namespace pf
