#pragma once
#include <cstdint>

/// Counts heap allocations made through operator new in the benchmark binary, so a benchmark can
/// report allocations per iteration. One definition of the replaced operators lives in
/// AllocCounter.cpp; every benchmark file shares it.
namespace bench {

uint64_t AllocationCount();

/// Allocations made while the scope was alive.
class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}
    uint64_t count() const { return AllocationCount() - start_; }

private:
    uint64_t start_;
};

} // namespace bench
