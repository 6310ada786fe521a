#include "platform/render/UiDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/UiDrawList.h"

namespace pf {

namespace {

uint64_t MixBits(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

uint64_t HashBytes(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (bytes >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        h = MixBits(h, v);
        p += 8;
        bytes -= 8;
    }
    uint64_t v = 0;
    std::memcpy(&v, p, bytes);
    return MixBits(h, v ^ bytes);
}

// Whole pixels of a coordinate, for any float: a broken layout's NaN reads as 0 and huge values
// stop at a billion instead of overflowing the conversion.
int FloorPx(float v) {
    if (!(v > -1e9f && v < 1e9f)) return v > 0 ? 1000000000 : v < 0 ? -1000000000 : 0;
    return int(std::floor(v));
}
int CeilPx(float v) {
    if (!(v > -1e9f && v < 1e9f)) return v > 0 ? 1000000000 : v < 0 ? -1000000000 : 0;
    return int(std::ceil(v));
}

} // namespace

UiDamage::PixelRect UiDamage::ClipOf(const UiDrawCommand& c, const PixelRect& within) {
    if (c.clipW < 0) return within;
    if (c.clipW <= 0 || c.clipH <= 0) return {};
    return {std::max(within.x0, FloorPx(c.clipX)), std::max(within.y0, FloorPx(c.clipY)),
            std::min(within.x1, CeilPx(c.clipX + c.clipW)), std::min(within.y1, CeilPx(c.clipY + c.clipH))};
}

void UiDamage::Update(const UiDrawList& list, int width, int height, int screenAge) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != _width || height != _height) {
        _width = width;
        _height = height;
        _cols = (width + kTilePixels - 1) / kTilePixels;
        _rows = (height + kTilePixels - 1) / kTilePixels;
        size_t tiles = size_t(_cols) * size_t(_rows);
        _hash.assign(tiles, 0);
        _lastHash.assign(tiles, 0);
        _opaqueTile.assign(tiles, 0);
        _shownFrames.assign(tiles, 0);
        _copyTile.assign(tiles, 0);
        _touched.assign(tiles, PixelRect{});
        // One rectangle per run of tiles in a row at worst, before they are merged or collapsed.
        for (auto* v : {&_damaged, &_blended, &_opaque, &_opaqueToCopy, &_sceneShows})
            v->reserve(tiles / 2 + 1);
        _valid = false;
    }
    _hash.swap(_lastHash);
    std::fill(_hash.begin(), _hash.end(), 0);
    std::fill(_opaqueTile.begin(), _opaqueTile.end(), 0);
    std::fill(_touched.begin(), _touched.end(), PixelRect{});
    _commandBounds.clear();
    if (_commandBounds.capacity() < list.commands.size()) _commandBounds.reserve(list.commands.size() * 2);

    const PixelRect screen{0, 0, _width, _height};
    for (const UiDrawCommand& c : list.commands) {
        PixelRect bounds;
        const PixelRect clip = ClipOf(c, screen);
        const size_t end = std::min<size_t>(size_t(c.firstIndex) + c.indexCount, list.indices.size());
        if (clip.empty() || c.firstIndex >= end) {
            _commandBounds.push_back(bounds);
            continue;
        }
        uint64_t state = MixBits(reinterpret_cast<uintptr_t>(c.texture), c.blend);
        if (c.texture) {
            state = MixBits(state, c.texture->version);
            state = MixBits(state, uint64_t(uint32_t(c.texture->width)) << 32 | uint32_t(c.texture->height));
        }
        state = HashBytes(state, &c.clipX, sizeof(float) * 4);
        for (size_t i = c.firstIndex; i + 2 < end; i += 3) {
            const UiVertex* v[3] = {};
            bool bad = false;
            for (int k = 0; k < 3; ++k) {
                uint32_t idx = list.indices[i + size_t(k)];
                if (idx >= list.vertices.size())
                    bad = true;
                else
                    v[k] = &list.vertices[idx];
            }
            if (bad) continue;
            float minX = std::min({v[0]->x, v[1]->x, v[2]->x}), maxX = std::max({v[0]->x, v[1]->x, v[2]->x});
            float minY = std::min({v[0]->y, v[1]->y, v[2]->y}), maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
            // Conservative: a pixel belongs to the triangle when its centre does, so the floor and
            // ceiling of the corners hold every pixel it can touch.
            PixelRect r{std::max(clip.x0, FloorPx(minX)), std::max(clip.y0, FloorPx(minY)),
                        std::min(clip.x1, CeilPx(maxX)), std::min(clip.y1, CeilPx(maxY))};
            if (r.empty()) continue;
            uint64_t h = state;
            for (const UiVertex* p : v)
                h = HashBytes(h, p, sizeof(UiVertex));
            for (int ty = r.y0 / kTilePixels; ty <= (r.y1 - 1) / kTilePixels; ++ty)
                for (int tx = r.x0 / kTilePixels; tx <= (r.x1 - 1) / kTilePixels; ++tx) {
                    const size_t index = size_t(ty) * size_t(_cols) + size_t(tx);
                    uint64_t& t = _hash[index];
                    t = MixBits(t, h) | 1; // never 0: 0 is a tile nothing touches
                    PixelRect& b = _touched[index];
                    b = b.empty() ? r
                                  : PixelRect{std::min(b.x0, r.x0), std::min(b.y0, r.y0),
                                              std::max(b.x1, r.x1), std::max(b.y1, r.y1)};
                }
            if (bounds.empty()) bounds = r;
            bounds = {std::min(bounds.x0, r.x0), std::min(bounds.y0, r.y0), std::max(bounds.x1, r.x1),
                      std::max(bounds.y1, r.y1)};
        }
        _commandBounds.push_back(bounds);
    }

    for (const UiOccluder& o : list.occluders) {
        // Tiles made only of pixels wholly inside: safe whatever the rasteriser does at the edges.
        const int cx0 = CeilPx(o.x0), cy0 = CeilPx(o.y0);
        const int cx1 = FloorPx(o.x1), cy1 = FloorPx(o.y1);
        const int T = kTilePixels;
        for (int ty = std::max(0, (cy0 + T - 1) / T); ty < _rows && std::min((ty + 1) * T, _height) <= cy1;
             ++ty)
            for (int tx = std::max(0, (cx0 + T - 1) / T); tx < _cols && std::min((tx + 1) * T, _width) <= cx1;
                 ++tx)
                _opaqueTile[size_t(ty) * size_t(_cols) + size_t(tx)] = 1;
    }

    // A tile the drawable already shows needs no copy when the picture it holds was finished no
    // earlier than the tile's content last changed. Blended tiles mix with the scene beneath and
    // are laid again every frame.
    const bool wasValid = _valid;
    for (size_t t = 0; t < _hash.size(); ++t) {
        const bool opaque = _hash[t] != 0 && _opaqueTile[t];
        const uint32_t shown = wasValid && opaque && _hash[t] == _lastHash[t] ? _shownFrames[t] : 0;
        _copyTile[t] = opaque && !(screenAge > 0 && shown >= uint32_t(screenAge));
        _shownFrames[t] = opaque ? std::min<uint32_t>(shown, 1u << 30) + 1 : 0;
    }

    if (!_valid) {
        _damaged.assign(1, screen);
        if (screen.empty()) _damaged.clear();
        _valid = true;
    } else {
        Collect(TileSet::Damaged, _damaged);
    }
    Collect(TileSet::Blended, _blended);
    Collect(TileSet::Opaque, _opaque);
    Collect(TileSet::OpaqueToCopy, _opaqueToCopy);
}

bool UiDamage::InSet(TileSet which, int index) const {
    switch (which) {
    case TileSet::Damaged:
        return _hash[size_t(index)] != _lastHash[size_t(index)];
    case TileSet::Blended:
        return _hash[size_t(index)] != 0 && !_opaqueTile[size_t(index)];
    case TileSet::Opaque:
        return _hash[size_t(index)] != 0 && _opaqueTile[size_t(index)];
    case TileSet::OpaqueToCopy:
        return _copyTile[size_t(index)] != 0;
    case TileSet::SceneShows:
        return !InSet(TileSet::Opaque, index);
    }
    return false;
}

UiDamage::PixelRect UiDamage::TileRect(TileSet which, int tx, int ty) const {
    const PixelRect tile{tx * kTilePixels, ty * kTilePixels, std::min((tx + 1) * kTilePixels, _width),
                         std::min((ty + 1) * kTilePixels, _height)};
    if (which != TileSet::Blended) return tile;
    const PixelRect& b = _touched[size_t(ty) * size_t(_cols) + size_t(tx)];
    return {std::max(tile.x0, b.x0), std::max(tile.y0, b.y0), std::min(tile.x1, b.x1),
            std::min(tile.y1, b.y1)};
}

// Runs of tiles along each row, grown downwards while the next row has a run of the same extent:
// a panel's edge or a line of text comes out as one rectangle.
void UiDamage::Collect(TileSet which, std::vector<PixelRect>& out) const {
    out.clear();
    size_t open = 0; // rectangles from here on ended at the previous row and may grow
    for (int ty = 0; ty < _rows; ++ty) {
        const size_t rowStart = out.size();
        const int y1 = std::min((ty + 1) * kTilePixels, _height);
        for (int tx = 0; tx < _cols;) {
            if (!InSet(which, ty * _cols + tx)) {
                ++tx;
                continue;
            }
            PixelRect run = TileRect(which, tx, ty);
            int end = tx + 1;
            // Neighbours join while they continue the run at the same height.
            for (; end < _cols && InSet(which, ty * _cols + end); ++end) {
                const PixelRect next = TileRect(which, end, ty);
                if (next.x0 != run.x1 || next.y0 != run.y0 || next.y1 != run.y1) break;
                run.x1 = next.x1;
            }
            bool grown = false;
            for (size_t i = open; i < rowStart; ++i)
                if (out[i].x0 == run.x0 && out[i].x1 == run.x1 && out[i].y1 == run.y0) {
                    out[i].y1 = run.y1;
                    grown = true;
                    break;
                }
            if (!grown) out.push_back(run);
            tx = end;
        }
        // Only rectangles that reach this row's bottom can grow into the next.
        size_t keep = open;
        for (size_t i = open; i < out.size(); ++i)
            if (out[i].y1 != y1) std::swap(out[keep++], out[i]);
        open = keep;
    }
    if (which == TileSet::Damaged && out.size() > size_t(kMaxDamageRects)) {
        PixelRect all = out[0];
        for (const PixelRect& r : out)
            all = {std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1),
                   std::max(all.y1, r.y1)};
        out.assign(1, all);
    }
}

int64_t UiDamage::Area(const std::vector<PixelRect>& rects) {
    int64_t n = 0;
    for (const PixelRect& r : rects)
        n += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
    return n;
}

} // namespace pf
