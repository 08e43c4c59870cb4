// STAND-IN: colour tables of the vector quantiser, with the final interface,
// until the picture codecs are built. generatevq is a deterministic median cut
// over the distinct colours: a table of at most n distinct colours is kept
// exactly (representatives in order of first appearance), and every colour is
// indexed to its nearest representative.
#include <algorithm>
#include <new>
#include <vector>

#include "zu_bitmap.h"
#include "zu_bitmap_pixel.h"
#include "zu_mem.h"

struct zu_tvqtable {
    std::vector<zu_tdrawcolor> colors;
    std::vector<int32_t> indices;
};

namespace {
struct weighted {
    zu_tdrawcolor c;
    int64_t count;
};

int32_t channel(const zu_tdrawcolor& c, int32_t k) { return k == 0 ? c.a : k == 1 ? c.r : k == 2 ? c.g : c.b; }

bool samecolor(const zu_tdrawcolor& x, const zu_tdrawcolor& y)
{
    return x.a == y.a && x.r == y.r && x.g == y.g && x.b == y.b;
}
}  // namespace

zu_tvqtable* zu_bitmap_newvqtable(int32_t)
{
    void* mem = zu_mem_allocdebug(sizeof(zu_tvqtable), ZU_BITMAP_SRC, __LINE__);
    return mem ? new (mem) zu_tvqtable() : nullptr;
}

void zu_bitmap_freevqtable(zu_tvqtable* table)
{
    if (!table) return;
    table->~zu_tvqtable();
    zu_mem_deallocdebug(table, ZU_BITMAP_SRC, __LINE__);
}

void zu_bitmap_addvqblock(zu_tvqtable* table, int32_t count)
{
    if (!table || count <= 0) return;
    table->colors.resize(table->colors.size() + static_cast<size_t>(count), zu_tdrawcolor{0, 0, 0, 0});
    table->indices.resize(table->colors.size(), 0);
}

void zu_bitmap_setvqcolor(zu_tvqtable* table, int32_t i, int32_t, int32_t, int32_t alpha, int32_t red, int32_t green,
                          int32_t blue)
{
    if (!table || i < 0 || static_cast<size_t>(i) >= table->colors.size()) return;
    table->colors[static_cast<size_t>(i)] = {alpha, red, green, blue};
}

void zu_bitmap_getvqcolor(zu_tvqtable* table, int32_t i, int32_t, int32_t, int32_t* alpha, int32_t* red,
                          int32_t* green, int32_t* blue)
{
    zu_tdrawcolor c{0, 0, 0, 0};
    if (table && i >= 0 && static_cast<size_t>(i) < table->colors.size()) c = table->colors[static_cast<size_t>(i)];
    if (alpha) *alpha = c.a;
    if (red) *red = c.r;
    if (green) *green = c.g;
    if (blue) *blue = c.b;
}

int32_t zu_bitmap_getvqindex(zu_tvqtable* table, int32_t i)
{
    if (!table || i < 0 || static_cast<size_t>(i) >= table->indices.size()) return 0;
    return table->indices[static_cast<size_t>(i)];
}

void zu_bitmap_generatevq(zu_tvqtable* table, zu_tvqtable* result, int32_t n)
{
    if (!table || !result || n <= 0) return;
    // Distinct colours in order of first appearance, with their counts.
    std::vector<weighted> distinct;
    {
        std::vector<std::pair<uint32_t, size_t>> keys;
        keys.reserve(table->colors.size());
        for (size_t i = 0; i < table->colors.size(); i++) {
            const zu_tdrawcolor& c = table->colors[i];
            keys.push_back({(uint32_t(c.a & 255) << 24) | (uint32_t(c.r & 255) << 16) | (uint32_t(c.g & 255) << 8) |
                                uint32_t(c.b & 255),
                            i});
        }
        std::stable_sort(keys.begin(), keys.end(), [](auto& x, auto& y) { return x.first < y.first; });
        std::vector<std::pair<size_t, int64_t>> firsts;  // first position, count
        for (size_t i = 0; i < keys.size();) {
            size_t j = i;
            while (j < keys.size() && keys[j].first == keys[i].first) j++;
            firsts.push_back({keys[i].second, static_cast<int64_t>(j - i)});
            i = j;
        }
        std::sort(firsts.begin(), firsts.end());
        for (auto& f : firsts) distinct.push_back({table->colors[f.first], f.second});
    }
    std::vector<zu_tdrawcolor> reps;
    if (distinct.size() <= static_cast<size_t>(n)) {
        for (auto& d : distinct) reps.push_back(d.c);
    } else {
        // Median cut: split the box with the widest channel range at its
        // weighted median until there are n boxes.
        std::vector<std::vector<weighted>> boxes{distinct};
        while (boxes.size() < static_cast<size_t>(n)) {
            size_t pick = 0;
            int32_t pickrange = -1, pickchannel = 0;
            for (size_t i = 0; i < boxes.size(); i++) {
                if (boxes[i].size() < 2) continue;
                for (int32_t k = 0; k < 4; k++) {
                    int32_t lo = 255, hi = 0;
                    for (auto& w : boxes[i]) {
                        lo = std::min(lo, channel(w.c, k));
                        hi = std::max(hi, channel(w.c, k));
                    }
                    if (hi - lo > pickrange) {
                        pickrange = hi - lo;
                        pick = i;
                        pickchannel = k;
                    }
                }
            }
            if (pickrange <= 0) break;
            auto& box = boxes[pick];
            std::stable_sort(box.begin(), box.end(), [&](const weighted& x, const weighted& y) {
                return channel(x.c, pickchannel) < channel(y.c, pickchannel);
            });
            int64_t total = 0;
            for (auto& w : box) total += w.count;
            int64_t acc = 0;
            size_t cut = 1;
            for (size_t i = 0; i + 1 < box.size(); i++) {
                acc += box[i].count;
                cut = i + 1;
                if (acc * 2 >= total) break;
            }
            std::vector<weighted> upper(box.begin() + static_cast<std::ptrdiff_t>(cut), box.end());
            box.resize(cut);
            boxes.push_back(std::move(upper));
        }
        for (auto& box : boxes) {
            int64_t total = 0, sa = 0, sr = 0, sg = 0, sb = 0;
            for (auto& w : box) {
                total += w.count;
                sa += w.c.a * w.count;
                sr += w.c.r * w.count;
                sg += w.c.g * w.count;
                sb += w.c.b * w.count;
            }
            reps.push_back({static_cast<int32_t>(sa / total), static_cast<int32_t>(sr / total),
                            static_cast<int32_t>(sg / total), static_cast<int32_t>(sb / total)});
        }
    }
    result->colors.assign(static_cast<size_t>(n), zu_tdrawcolor{0, 0, 0, 0});
    result->indices.assign(static_cast<size_t>(n), 0);
    for (size_t i = 0; i < reps.size(); i++) result->colors[i] = reps[i];
    // Index every colour to its nearest representative.
    for (size_t i = 0; i < table->colors.size(); i++) {
        const zu_tdrawcolor& c = table->colors[i];
        int32_t best = 0;
        int64_t bestdist = INT64_MAX;
        for (size_t k = 0; k < reps.size(); k++) {
            if (samecolor(reps[k], c)) {
                best = static_cast<int32_t>(k);
                break;
            }
            const int64_t da = reps[k].a - c.a, dr = reps[k].r - c.r, dg = reps[k].g - c.g, db = reps[k].b - c.b;
            const int64_t dist = da * da + dr * dr + dg * dg + db * db;
            if (dist < bestdist) {
                bestdist = dist;
                best = static_cast<int32_t>(k);
            }
        }
        table->indices[i] = best;
    }
}
