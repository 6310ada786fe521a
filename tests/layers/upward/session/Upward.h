#pragma once
// The include check's own proof: a session header reaching up into the world must fail it.
#include "platform/core/Component.h"
#include "world/VX_TrafficPooling.h"
