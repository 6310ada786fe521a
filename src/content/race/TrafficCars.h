#pragma once
#include <string>
#include <vector>

namespace zx::race {

/// One kind of traffic vehicle: its template name and how many of it a location's pool holds.
struct TrafficKind {
    const char* name;
    int frequence;
};

/// Registers the traffic templates (built on first lookup): "Sedan", "Hatchback", "SUV", "Van",
/// "Pickup", "Taxi", "Bus" and "Lorry", each with head, brake and signal lamps, spinning wheels,
/// an engine loop and a base top speed. Safe to call more than once.
void RegisterTrafficTemplates();

/// The usual highway mix, 40 vehicles in all.
const std::vector<TrafficKind>& DefaultTrafficMix();

} // namespace zx::race
