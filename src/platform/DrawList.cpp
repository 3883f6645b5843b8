#include "platform/DrawList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// An int as an unsigned key in the same order.
uint32_t IntKey(int v) { return static_cast<uint32_t>(v) ^ 0x80000000u; }

// A depth as an unsigned key, farther (greater) first. Both zeros are one depth, as they
// compare equal.
uint32_t DepthKey(float d) {
    if (d == 0) d = 0;
    // memcpy, not std::bit_cast: the browser build's library has no bit_cast yet.
    uint32_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    return ~ascending;
}

// The items of one layer and order, in the order they were added.
struct Bucket {
    uint64_t key;  // layer, then order
    uint32_t count = 0;
    uint32_t start = 0;
    uint32_t lastDepth = 0;
    bool byDepth = true;  // their depths came in order
};

// Past this many layer-and-order pairs the buckets cost more than they save.
constexpr size_t kMaxBuckets = 64;

// For lists of very many layer-and-order groups.
void SortAll(std::vector<DrawItem>& items) {
    const size_t n = items.size();
    // Layer and order, then depth and the place in the list (the sequence of adding).
    struct Key {
        uint64_t high, low;
        bool operator<(const Key& o) const { return high != o.high ? high < o.high : low < o.low; }
    };
    std::vector<Key> keys(n);
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& it = items[i];
        keys[i] = {(static_cast<uint64_t>(IntKey(it.layer)) << 32) | IntKey(it.order),
                   (static_cast<uint64_t>(DepthKey(it.depth)) << 32) | static_cast<uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end());
    std::vector<DrawItem> sorted;
    sorted.reserve(n);
    for (const Key& k : keys) sorted.push_back(items[static_cast<uint32_t>(k.low)]);
    items.swap(sorted);
}
}  // namespace

void DrawList::Sort() {
    const size_t n = items.size();
    if (n < 2) return;
    // Items come grouped by layer and order far more than interleaved at random (a chain's
    // marbles, the track, each canvas), and nearly all at one depth: share them out by
    // layer and order keeping the order they came in, then sort by depth only the groups
    // whose depths came out of order. The result is the order of a stable sort by layer,
    // order and depth, that is of the sequence as the last key.
    std::vector<Bucket> buckets;
    std::vector<uint64_t> keys;  // the buckets' keys, searched apart from the rest
    std::vector<uint32_t> depth(n);
    std::vector<uint8_t> bucketOf(n);
    size_t last = 0, before = 0;  // the buckets of the last two groups met
    bool inOrder = true;
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& it = items[i];
        const uint64_t key = (static_cast<uint64_t>(IntKey(it.layer)) << 32) | IntKey(it.order);
        depth[i] = DepthKey(it.depth);
        if (keys.empty() || keys[last] != key) {
            // A picture and its overlay alternate, object after object: try the other first.
            size_t found = keys.empty() || keys[before] != key ? 0 : before;
            if (keys.empty() || keys[found] != key) {
                found = 0;
                while (found < keys.size() && keys[found] != key) ++found;
            }
            if (!keys.empty() && key < keys[last]) inOrder = false;
            if (found == keys.size()) {
                if (keys.size() == kMaxBuckets) return SortAll(items);
                buckets.push_back({key});
                keys.push_back(key);
            } else {
                inOrder = false;  // a group met again after another
            }
            before = last;
            last = found;
        }
        Bucket& b = buckets[last];
        if (b.count > 0 && depth[i] < b.lastDepth) b.byDepth = inOrder = false;
        b.lastDepth = depth[i];
        ++b.count;
        bucketOf[i] = static_cast<uint8_t>(last);
    }
    if (inOrder) return;
    std::vector<uint32_t> rank(buckets.size());
    for (uint32_t k = 0; k < rank.size(); ++k) rank[k] = k;
    std::sort(rank.begin(), rank.end(), [&](uint32_t a, uint32_t b) { return buckets[a].key < buckets[b].key; });
    uint32_t start = 0;
    for (uint32_t k : rank) {
        buckets[k].start = start;
        start += buckets[k].count;
    }
    std::vector<uint32_t> order(n);
    {
        std::vector<uint32_t> next(buckets.size());
        for (size_t k = 0; k < buckets.size(); ++k) next[k] = buckets[k].start;
        for (uint32_t i = 0; i < n; ++i) order[next[bucketOf[i]]++] = i;
    }
    for (const Bucket& b : buckets)
        if (!b.byDepth)
            std::stable_sort(order.begin() + b.start, order.begin() + b.start + b.count,
                             [&](uint32_t x, uint32_t y) { return depth[x] < depth[y]; });
    std::vector<DrawItem> sorted;
    sorted.reserve(n);
    for (uint32_t i : order) sorted.push_back(items[i]);
    items.swap(sorted);
}


}  // namespace platform
