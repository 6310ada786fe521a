#pragma once
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

/// A curve through keys (x ascending), eased between neighbouring keys so it has no corners at
/// them and never overshoots them; flat beyond the first and last key. The engine's torque
/// curve (rpm -> torque) and the steering curve (km/h -> degrees) are such curves.
class DRV_Curve {
public:
    struct Key {
        float x = 0.0f;
        float y = 0.0f;
    };

    DRV_Curve() = default;
    DRV_Curve(std::initializer_list<Key> keys) : _keys(keys) {}

    /// Replaces the keys (kept in the order given; callers pass them with x ascending).
    void SetKeys(std::vector<Key> keys) { _keys = std::move(keys); }
    const std::vector<Key>& keys() const { return _keys; }
    bool empty() const { return _keys.empty(); }

    /// The curve's value at `x`; 0 for a curve without keys.
    float Evaluate(float x) const;

private:
    std::vector<Key> _keys;
};
