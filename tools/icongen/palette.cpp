// Indexed PNG: a median-cut palette over the picture's premultiplied colors, refined by a few
// rounds of nearest-color averaging, then Floyd-Steinberg error diffusion at reduced strength
// (full strength speckles flat areas and undoes much of the size gain).
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "icongen/image.h"

namespace icongen {

namespace {

constexpr int kColors = 256;
constexpr float kDither = 0.6f;

using Rgba = std::array<float, 4>;  // premultiplied, 0..255

struct Bucket {
  Rgba sum{};
  double count = 0;
  Rgba mean() const {
    return {float(sum[0] / count), float(sum[1] / count), float(sum[2] / count), float(sum[3] / count)};
  }
};

// 5 bits of each color channel and 4 of alpha.
std::uint32_t key_of(const Rgba& c) {
  auto q = [](float v, int bits) { return std::uint32_t(std::clamp(int(v + 0.5f), 0, 255)) >> (8 - bits); };
  return q(c[0], 5) << 14 | q(c[1], 5) << 9 | q(c[2], 5) << 4 | q(c[3], 4);
}

float distance(const Rgba& a, const Rgba& b) {
  float d = 0;
  for (int i = 0; i < 4; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return d;
}

std::vector<Rgba> median_cut(std::vector<Bucket> buckets, int colors) {
  struct Box {
    std::size_t begin, end;
    float spread;
    int axis;
  };
  auto measure = [&](Box& box) {
    Rgba lo{255, 255, 255, 255}, hi{0, 0, 0, 0};
    double weight = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      Rgba m = buckets[i].mean();
      for (int a = 0; a < 4; ++a) lo[a] = std::min(lo[a], m[a]), hi[a] = std::max(hi[a], m[a]);
      weight += buckets[i].count;
    }
    box.axis = 0;
    for (int a = 1; a < 4; ++a)
      if (hi[a] - lo[a] > hi[box.axis] - lo[box.axis]) box.axis = a;
    // Boxes holding many pixels over a wide range split first; the root keeps large flat areas exact.
    float range = hi[box.axis] - lo[box.axis];
    box.spread = box.end - box.begin > 1 ? range * range * float(std::sqrt(weight)) : -1.f;
  };
  std::vector<Box> boxes{{0, buckets.size(), 0, 0}};
  measure(boxes[0]);
  while (int(boxes.size()) < colors) {
    auto widest =
        std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.spread < b.spread; });
    if (widest->spread <= 0) break;
    Box box = *widest;
    std::sort(buckets.begin() + std::ptrdiff_t(box.begin), buckets.begin() + std::ptrdiff_t(box.end),
              [&](const Bucket& a, const Bucket& b) { return a.mean()[box.axis] < b.mean()[box.axis]; });
    double total = 0, run = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) total += buckets[i].count;
    std::size_t cut = box.begin + 1;
    for (std::size_t i = box.begin; i < box.end - 1; ++i) {
      run += buckets[i].count;
      cut = i + 1;
      if (run >= total * 0.5) break;
    }
    Box low{box.begin, cut, 0, 0}, high{cut, box.end, 0, 0};
    measure(low);
    measure(high);
    *widest = low;
    boxes.push_back(high);
  }
  std::vector<Rgba> palette;
  for (const Box& box : boxes) {
    Bucket all;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      for (int a = 0; a < 4; ++a) all.sum[a] += buckets[i].sum[a];
      all.count += buckets[i].count;
    }
    palette.push_back(all.mean());
  }
  return palette;
}

// The entry of palette[begin, end) closest to c.
int nearest(const std::vector<Rgba>& palette, int begin, int end, const Rgba& c) {
  int best = begin;
  float best_d = distance(palette[std::size_t(begin)], c);
  for (int i = begin + 1; i < end; ++i) {
    float d = distance(palette[std::size_t(i)], c);
    if (d < best_d) best_d = d, best = i;
  }
  return best;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put_u32(out, std::uint32_t(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, std::uint32_t(crc32(0, out.data() + start, uInt(data.size() + 4))));
}

}  // namespace

std::vector<std::uint8_t> encode_png_indexed(const Image& image) {
  const std::size_t n = std::size_t(image.width) * std::size_t(image.height);
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != n * 4) return {};
  std::vector<Rgba> px(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = &image.rgba[i * 4];
    const float a = p[3] / 255.f;
    px[i] = {p[0] * a, p[1] * a, p[2] * a, float(p[3])};
  }

  // Palette entry 0 is fully transparent, so clear pixels cost nothing and never pick up a tint.
  // Solid pixels and see-through ones (edges, shadows) get palettes of their own: a shared entry
  // would leave the inside of a shape faintly transparent.
  std::unordered_map<std::uint32_t, Bucket> histogram[2];
  for (const Rgba& c : px) {
    if (c[3] < 1.f) continue;
    Bucket& b = histogram[c[3] >= 255.f][key_of(c)];
    for (int a = 0; a < 4; ++a) b.sum[a] += c[a];
    b.count += 1;
  }
  std::vector<Bucket> buckets[2];
  for (int solid = 0; solid < 2; ++solid) {
    // The map's order is not fixed; sorting by key keeps the output the same from run to run.
    std::vector<std::pair<std::uint32_t, Bucket>> sorted(histogram[solid].begin(), histogram[solid].end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, b] : sorted) buckets[solid].push_back(b);
  }
  // The see-through pixels are few and mostly the shadow; a quarter of the entries is plenty.
  const int see_through = buckets[0].empty() ? 0 : std::min<int>(int(buckets[0].size()), (kColors - 1) / 4);
  const int budget[2] = {see_through, kColors - 1 - see_through};
  std::vector<Rgba> palette{{0, 0, 0, 0}};
  int first[2] = {1, 1}, last[2] = {1, 1};
  for (int solid = 0; solid < 2; ++solid) {
    first[solid] = int(palette.size());
    if (!buckets[solid].empty() && budget[solid] > 0) {
      std::vector<Rgba> cut = median_cut(buckets[solid], budget[solid]);
      // A few rounds of moving each entry to the mean of the buckets nearest it.
      for (int round = 0; round < 3; ++round) {
        std::vector<Bucket> acc(cut.size());
        for (const Bucket& b : buckets[solid]) {
          Bucket& to = acc[std::size_t(nearest(cut, 0, int(cut.size()), b.mean()))];
          for (int a = 0; a < 4; ++a) to.sum[a] += b.sum[a];
          to.count += b.count;
        }
        for (std::size_t i = 0; i < cut.size(); ++i)
          if (acc[i].count > 0) cut[i] = acc[i].mean();
      }
      if (solid)
        for (Rgba& c : cut) c[3] = 255.f;
      palette.insert(palette.end(), cut.begin(), cut.end());
    }
    last[solid] = int(palette.size());
  }

  // Map with error diffusion of color only; clear pixels stay clear and pass no error on.
  std::vector<std::uint8_t> indices(n, 0);
  std::vector<Rgba> error_now(std::size_t(image.width) + 2), error_next(std::size_t(image.width) + 2);
  std::unordered_map<std::uint32_t, int> cache;
  for (int y = 0; y < image.height; ++y) {
    std::fill(error_next.begin(), error_next.end(), Rgba{});
    for (int x = 0; x < image.width; ++x) {
      const std::size_t i = std::size_t(y) * std::size_t(image.width) + std::size_t(x);
      if (px[i][3] < 1.f) continue;
      const int solid = px[i][3] >= 255.f;
      if (first[solid] == last[solid]) continue;
      Rgba want = px[i];
      for (int a = 0; a < 3; ++a) want[a] = std::clamp(want[a] + error_now[std::size_t(x) + 1][a], 0.f, want[3]);
      const std::uint32_t key = std::uint32_t(int(want[0])) << 24 | std::uint32_t(int(want[1])) << 16 |
                                std::uint32_t(int(want[2])) << 8 | std::uint32_t(int(want[3]));
      auto hit = cache.find(key);
      const int index = hit != cache.end()
                            ? hit->second
                            : cache.emplace(key, nearest(palette, first[solid], last[solid], want)).first->second;
      indices[i] = std::uint8_t(index);
      const Rgba& got = palette[std::size_t(index)];
      for (int a = 0; a < 3; ++a) {
        const float e = (want[a] - got[a]) * kDither;
        error_now[std::size_t(x) + 2][a] += e * 7.f / 16.f;
        error_next[std::size_t(x)][a] += e * 3.f / 16.f;
        error_next[std::size_t(x) + 1][a] += e * 5.f / 16.f;
        error_next[std::size_t(x) + 2][a] += e * 1.f / 16.f;
      }
    }
    std::swap(error_now, error_next);
  }

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, std::uint32_t(image.width));
  put_u32(header, std::uint32_t(image.height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indices, palette, deflate, no filter, no interlace
  put_chunk(out, "IHDR", header);
  std::vector<std::uint8_t> plte, trns;
  for (const Rgba& c : palette) {
    const float a = c[3];
    for (int k = 0; k < 3; ++k)
      plte.push_back(std::uint8_t(std::lround(a > 0 ? std::min(255.f, c[k] * 255.f / a) : 0.f)));
    trns.push_back(std::uint8_t(std::lround(a)));
  }
  while (!trns.empty() && trns.back() == 255) trns.pop_back();
  put_chunk(out, "PLTE", plte);
  if (!trns.empty()) put_chunk(out, "tRNS", trns);
  // Indices rarely gain from row filters; every row goes unfiltered.
  std::vector<std::uint8_t> raw;
  raw.reserve(n + std::size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), indices.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(image.width)),
               indices.begin() + std::ptrdiff_t(std::size_t(y + 1) * std::size_t(image.width)));
  }
  std::vector<std::uint8_t> packed(compressBound(uLong(raw.size())));
  uLongf packed_size = uLongf(packed.size());
  if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), 9) != Z_OK) return {};
  packed.resize(packed_size);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace icongen
