#pragma once
#include "platform/math/Vector3.h"

/// One frame's driving inputs as the input manager hands them to a car.
struct DRV_Inputs {
    float throttleInput = 0.0f;  ///< 0..1
    float brakeInput = 0.0f;     ///< 0..1
    float steerInput = 0.0f;     ///< -1 (left) .. 1 (right)
    float clutchInput = 0.0f;    ///< 0..1
    float handbrakeInput = 0.0f; ///< 0..1
    float boostInput = 0.0f;     ///< 0..1, nitrous button
    int gearInput = 0;           ///< requested gear for manual gearboxes
    float orbitX = 0.0f;         ///< orbit-camera deltas (not used by the game)
    float orbitY = 0.0f;
    pf::Vector2 scroll;
};
