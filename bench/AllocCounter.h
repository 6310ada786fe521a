#pragma once
#include <cstddef>
#include <cstdint>

/// Counts heap allocations made through operator new in the benchmark binary, so a benchmark can
/// report allocations per iteration. One definition of the replaced operators lives in
/// AllocCounter.cpp; every benchmark file shares it.
namespace bench {

uint64_t AllocationCount();

/// Called with the size of every counted allocation, from inside operator new (so it must not
/// allocate through it); nullptr switches it off. For finding where a stray allocation comes from.
using AllocationHook = void (*)(std::size_t bytes);
void SetAllocationHook(AllocationHook hook);

/// Allocations made while the scope was alive.
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    uint64_t count() const { return AllocationCount() - _start; }

private:
    uint64_t _start;
};

} // namespace bench
