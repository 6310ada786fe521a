#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/StableSort.h"

namespace {

// Cameras of equal depth and canvases of equal order must keep the order they were made in.
TEST(StableSortSmall, OrdersByKeyAndKeepsTiesInPlace) {
    using Item = std::pair<int, char>; // key, identity
    struct Case {
        std::vector<Item> in, out;
    };
    const Case cases[] = {
        {{}, {}},
        {{{1, 'a'}}, {{1, 'a'}}},
        {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {0, 'd'}, {1, 'e'}},
         {{0, 'd'}, {1, 'b'}, {1, 'e'}, {2, 'a'}, {2, 'c'}}},
        {{{5, 'a'}, {5, 'b'}, {5, 'c'}}, {{5, 'a'}, {5, 'b'}, {5, 'c'}}},
    };
    for (const Case& c : cases) {
        std::vector<Item> v = c.in;
        pf::StableSortSmall(v.begin(), v.end(),
                            [](const Item& a, const Item& b) { return a.first < b.first; });
        EXPECT_EQ(v, c.out);
    }
}

} // namespace
