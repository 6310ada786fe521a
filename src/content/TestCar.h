#pragma once

namespace zx {

/// Name of the generated test car template.
inline constexpr const char* kTestCarTemplate = "TestCar";

/// Registers the "TestCar" template (built on first lookup): a 1350 kg rear-driven car on four
/// ray-cast wheels with its controller, centre of mass, hood-camera anchor and an empty "Body"
/// for the look. Safe to call more than once.
void RegisterTestCar();

} // namespace zx
