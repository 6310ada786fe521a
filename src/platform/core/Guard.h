#pragma once
#include <string_view>

#include "platform/core/Log.h"

/// Guards for input the code cannot work with: when `cond` holds they log `msg` once as an error
/// under the tag `kTag` (a constant the using file or class names) with the file and line, and
/// return, so the caller carries on with a safe value instead of stopping the game.
///     ZX_FAIL_COND_V(index < 0, nullptr, "no slot " + std::to_string(index));
#define ZX_FAIL_COND(cond, msg)                                                                              \
    do {                                                                                                     \
        if (cond) [[unlikely]] {                                                                             \
            ::pf::Log::Failure(kTag, __FILE__, __LINE__, (msg));                                             \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)

#define ZX_FAIL_COND_V(cond, value, msg)                                                                     \
    do {                                                                                                     \
        if (cond) [[unlikely]] {                                                                             \
            ::pf::Log::Failure(kTag, __FILE__, __LINE__, (msg));                                             \
            return value;                                                                                    \
        }                                                                                                    \
    } while (false)
