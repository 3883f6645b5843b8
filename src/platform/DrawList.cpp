#include "platform/DrawList.h"

#include <algorithm>
#include <numeric>

namespace platform {

void DrawList::Sort() {
    auto before = [this](uint32_t a, uint32_t b) {
        const DrawItem& x = items[a];
        const DrawItem& y = items[b];
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.order != y.order) return x.order < y.order;
        if (x.depth != y.depth) return x.depth > y.depth;
        return x.sequence < y.sequence;
    };
    std::vector<uint32_t> index(items.size());
    std::iota(index.begin(), index.end(), 0u);
    // Sequences are unique, so this is the order a stable sort would give.
    if (std::is_sorted(index.begin(), index.end(), before)) return;
    std::sort(index.begin(), index.end(), before);
    std::vector<DrawItem> sorted;
    sorted.reserve(items.size());
    for (uint32_t i : index) sorted.push_back(items[i]);
    items.swap(sorted);
}

}  // namespace platform
