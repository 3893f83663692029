/*
 * Turns glTF bytes back into pictures without a GPU. The node tree is flattened into a list of
 * triangles with the press already blended in, which are then projected, depth-tested and shaded
 * per pixel into a buffer twice the output size, and averaged down. Colours stay linear until that
 * last step, where they become sRGB bytes. Finished images can be tiled into a labelled sheet and
 * are encoded as PNG. The reader relies on the layout that the toy writer produces: 16-bit
 * indices, packed float attributes and nodes placed by translation only.
 */
#include "modelgen/preview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include <tiny_gltf.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "modelgen/geom.h"
#include "platform/render/png.h"

namespace modelgen {

namespace {

struct Vertex {
  V3 p, n;
};

// Carries its own copies of the vertices, already moved to their place in the toy, so drawing
// needs nothing more from the model. The colour is linear.
struct Tri {
  Vertex v[3];
  V3 colour;
};

// Returns a pointer into the model's own buffer, valid only while the model lives. T must match
// the stored component type and the elements must be tightly packed, as no stride is applied.
// `count` is in elements, so a position counts once, not three times.
template <typename T>
const T* accessor_data(const tinygltf::Model& m, int index, size_t& count) {
  const tinygltf::Accessor& a = m.accessors[index];
  const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
  count = a.count;
  return reinterpret_cast<const T*>(m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset);
}

// Walks the tree depth first, adding each node's translation to that of its parents. Rotation and
// scale of a node are not applied. `weight` goes to every mesh that has a morph target.
void collect(const tinygltf::Model& m, int node_index, V3 offset, double weight, std::vector<Tri>& out) {
  const tinygltf::Node& node = m.nodes[node_index];
  V3 at = offset;
  if (node.translation.size() == 3) at = at + V3{node.translation[0], node.translation[1], node.translation[2]};
  if (node.mesh >= 0) {
    for (const tinygltf::Primitive& p : m.meshes[node.mesh].primitives) {
      size_t n = 0, nn = 0, ni = 0;
      const float* pos = accessor_data<float>(m, p.attributes.at("POSITION"), n);
      const uint16_t* idx = accessor_data<uint16_t>(m, p.indices, ni);
      // Without normals in the file, smooth ones from the triangles, as the game's loader does.
      std::vector<float> smooth;
      const float* nrm = nullptr;
      if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
        nrm = accessor_data<float>(m, it->second, nn);
      } else {
        std::vector<V3> acc(n, V3{0, 0, 0});
        for (size_t t = 0; t + 2 < ni; t += 3) {
          V3 a{pos[idx[t] * 3], pos[idx[t] * 3 + 1], pos[idx[t] * 3 + 2]};
          V3 b{pos[idx[t + 1] * 3], pos[idx[t + 1] * 3 + 1], pos[idx[t + 1] * 3 + 2]};
          V3 c{pos[idx[t + 2] * 3], pos[idx[t + 2] * 3 + 1], pos[idx[t + 2] * 3 + 2]};
          // Left unnormalised on purpose of the sum: its length is twice the triangle's area, so
          // large triangles weigh more in the shared vertex normal.
          V3 f = cross(b - a, c - a);
          for (int k = 0; k < 3; ++k) acc[idx[t + k]] = acc[idx[t + k]] + f;
        }
        for (const V3& v : acc) {
          V3 u = normalize(v);
          smooth.insert(smooth.end(), {static_cast<float>(u.x), static_cast<float>(u.y), static_cast<float>(u.z)});
        }
        // Taken only after the vector is full, since growing it could move its storage. `smooth`
        // lives outside this branch because `nrm` is read until the end of the primitive.
        nrm = smooth.data();
      }
      const float* dp = nullptr;
      const float* dn = nullptr;
      // At weight 0 the deltas would add nothing, so the pointers stay null and `vertex` skips the
      // blend.
      if (!p.targets.empty() && weight != 0) {
        size_t c = 0;
        dp = accessor_data<float>(m, p.targets[0].at("POSITION"), c);
        dn = accessor_data<float>(m, p.targets[0].at("NORMAL"), c);
      }
      const auto& f = m.materials[p.material].pbrMetallicRoughness.baseColorFactor;
      V3 colour{f[0], f[1], f[2]};
      auto vertex = [&](uint16_t i) {
        V3 q{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
        V3 k{nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]};
        if (dp) {
          // Morph targets store differences, so a weight of 1 gives the fully pressed shape. The
          // blended normal is no longer of unit length and is normalised on return.
          q = q + V3{dp[i * 3], dp[i * 3 + 1], dp[i * 3 + 2]} * weight;
          k = k + V3{dn[i * 3], dn[i * 3 + 1], dn[i * 3 + 2]} * weight;
        }
        return Vertex{q + at, normalize(k)};
      };
      for (size_t t = 0; t + 2 < ni; t += 3)
        out.push_back({{vertex(idx[t]), vertex(idx[t + 1]), vertex(idx[t + 2])}, colour});
    }
  }
  for (int c : node.children) collect(m, c, at, weight, out);
}

// The clamp comes first because highlights can push a channel above 1, which would not fit in a
// byte. Linear 0.5 becomes about 0.735, stored as 188.
double to_srgb(double c) {
  c = clamp(c, 0, 1);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Expects unit vectors for `n` and `view`. The base colour is scaled by the diffuse light, while
// highlight and rim are added as white on top.
V3 shade(V3 base, V3 n, V3 view) {
  const V3 key = normalize(V3{-0.45, 0.62, 0.72}), fill = normalize(V3{0.7, -0.25, 0.55});
  // Wrapped diffuse light, which fades out a little past the edge that a plain dot product would
  // leave dark: a dot of 1 gives 1, 0 gives 0.2, and -0.25 or less gives 0.
  double wrap_key = std::max(0.0, (dot(n, key) + 0.25) / 1.25);
  double wrap_fill = std::max(0.0, (dot(n, fill) + 0.25) / 1.25);
  double sky = 0.5 + 0.5 * n.y;
  double ambient = 0.22 + 0.1 * sky;
  V3 half = normalize(key + view);
  double highlight = std::pow(std::max(0.0, dot(n, half)), 48) * 0.35;
  // Zero where the surface faces the camera, rising to 0.18 where it is seen edge-on.
  double rim = std::pow(1 - std::max(0.0, dot(n, view)), 3) * 0.18;
  double light = ambient + wrap_key * 0.78 + wrap_fill * 0.22;
  return base * light + V3{1, 1, 1} * (highlight + rim);
}

}  // namespace

bool render_preview(const std::vector<unsigned char>& glb, const PreviewOptions& o, Image& out, std::string& error) {
  tinygltf::Model m;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  if (!loader.LoadBinaryFromMemory(&m, &err, &warn, glb.data(), static_cast<unsigned>(glb.size()))) {
    error = "the glTF binary does not load: " + err;
    return false;
  }
  if (m.scenes.empty() || m.scenes[0].nodes.empty()) {
    error = "the glTF binary has no scene";
    return false;
  }
  std::vector<Tri> tris;
  collect(m, m.scenes[0].nodes[0], {0, 0, 0}, o.weight, tris);

  const int ss = 2;
  const int w = o.size * ss, h = o.size * ss;
  // Chosen so that a point at z = 0 and x = 1.18 lands on the image border: 1.18 / 6 * focal = 0.5
  // * w.
  const double distance = 6.0, focal = distance / 1.18 * 0.5 * w;
  double ct = std::cos(o.tilt * kPi / 180), st = std::sin(o.tilt * kPi / 180);
  // The half turn comes before the tilt, so the tilt is about the same screen axis for front and
  // back views. `turn` must apply the same rotations, or the light would not follow the shape.
  auto place = [&](V3 p) {
    if (o.back) p = {-p.x, p.y, -p.z};
    return V3{p.x, p.y * ct - p.z * st, p.y * st + p.z * ct};
  };
  auto turn = [&](V3 n) {
    if (o.back) n = {-n.x, n.y, -n.z};
    return V3{n.x, n.y * ct - n.z * st, n.y * st + n.z * ct};
  };
  std::vector<double> depth(static_cast<size_t>(w) * h, 1e30);
  std::vector<V3> colour(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // The backdrop is written in linear light too, since it goes through the same averaging and
    // sRGB conversion as the toy.
    double t = static_cast<double>(y) / h;
    V3 top{0.86, 0.83, 0.80}, bottom{0.74, 0.70, 0.66};
    for (int x = 0; x < w; ++x) colour[static_cast<size_t>(y) * w + x] = top * (1 - t) + bottom * t;
  }
  for (const Tri& tri : tris) {
    V3 p[3], n[3], s[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = place(tri.v[k].p);
      n[k] = turn(tri.v[k].n);
      double d = distance - p[k].z;
      // x and y are pixels with y pointing down; z keeps the distance from the camera for the
      // depth test.
      s[k] = {w * 0.5 + p[k].x / d * focal, h * 0.5 - p[k].y / d * focal, d};
    }
    // Twice the signed area on screen. Counter-clockwise triangles turn negative because y is
    // flipped, and dropping zero as well keeps the divisions by `area` below from dividing by
    // zero.
    double area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    if (area >= 0) continue;  // facing away (screen y points down)
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        double px = x + 0.5, py = y + 0.5;
        // Weights of the three corners at the pixel centre. `area` is negative here, as are the
        // partial areas inside the triangle, so inside weights are positive. A weight of exactly 0
        // is kept, which leaves no gap along an edge shared by two triangles.
        double b0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
        double b1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
        double b2 = 1 - b0 - b1;
        if (b0 < 0 || b1 < 0 || b2 < 0) continue;
        double d = b0 * s[0].z + b1 * s[1].z + b2 * s[2].z;
        size_t at = static_cast<size_t>(y) * w + x;
        if (d >= depth[at]) continue;
        depth[at] = d;
        V3 normal = normalize(n[0] * b0 + n[1] * b1 + n[2] * b2);
        V3 pos = p[0] * b0 + p[1] * b1 + p[2] * b2;
        V3 view = normalize(V3{0, 0, distance} - pos);
        colour[at] = shade(tri.colour, normal, view);
      }
    }
  }
  out.width = o.size;
  out.height = o.size;
  out.rgb.assign(static_cast<size_t>(o.size) * o.size * 3, 0);
  for (int y = 0; y < o.size; ++y)
    for (int x = 0; x < o.size; ++x) {
      // Averages the 2 by 2 block in linear light before converting, so edges blend by amount of
      // light rather than by encoded value.
      V3 sum{0, 0, 0};
      for (int dy = 0; dy < ss; ++dy)
        for (int dx = 0; dx < ss; ++dx) sum = sum + colour[static_cast<size_t>(y * ss + dy) * w + x * ss + dx];
      sum = sum * (1.0 / (ss * ss));
      uint8_t* px = &out.rgb[(static_cast<size_t>(y) * o.size + x) * 3];
      px[0] = static_cast<uint8_t>(std::lround(to_srgb(sum.x) * 255));
      px[1] = static_cast<uint8_t>(std::lround(to_srgb(sum.y) * 255));
      px[2] = static_cast<uint8_t>(std::lround(to_srgb(sum.z) * 255));
    }
  return true;
}

// Every cell has the size of the first tile; larger tiles are cropped and smaller ones leave
// background showing. `columns` must be at least 1, and no tiles give an empty image.
Image contact_sheet(const std::vector<Image>& tiles, const std::vector<std::string>& labels, int columns) {
  Image sheet;
  if (tiles.empty()) return sheet;
  int tw = tiles[0].width, th = tiles[0].height, label_h = labels.empty() ? 0 : 26;
  // Rounds up so a partly filled last row gets its space: 11 tiles in 10 columns make (11 + 9) /
  // 10 = 2 rows.
  int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
  sheet.width = tw * columns;
  sheet.height = (th + label_h) * rows;
  sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 245);
  std::vector<char> quads(200000);
  for (size_t i = 0; i < tiles.size(); ++i) {
    int ox = static_cast<int>(i % columns) * tw, oy = static_cast<int>(i / columns) * (th + label_h);
    const Image& t = tiles[i];
    for (int y = 0; y < std::min(th, t.height); ++y)
      std::memcpy(&sheet.rgb[(static_cast<size_t>(oy + y) * sheet.width + ox) * 3],
                  &t.rgb[static_cast<size_t>(y) * t.width * 3], static_cast<size_t>(std::min(tw, t.width)) * 3);
    // stb_easy_font gives quads in a 1-pixel grid; draw them twice as large.
    std::string text = i < labels.size() ? labels[i] : "";
    int nq = stb_easy_font_print(0, 0, text.data(), nullptr, quads.data(), static_cast<int>(quads.size()));
    const int scale = 2;
    int text_w = stb_easy_font_width(text.data()) * scale;
    // Centres the label under its tile but keeps it at least 2 pixels in, so a label that is too
    // long loses its end, not its start.
    int tx = ox + std::max(2, (tw - text_w) / 2), ty = oy + th + 6;
    for (int q = 0; q < nq; ++q) {
      // Each quad is four vertices of 16 bytes: three floats and a 4-byte colour. Floats 0 and 1
      // are thus the first corner, 8 and 9 the opposite one.
      const float* v = reinterpret_cast<const float*>(quads.data() + static_cast<size_t>(q) * 4 * 16);
      int qx0 = tx + static_cast<int>(v[0] * scale), qy0 = ty + static_cast<int>(v[1] * scale);
      int qx1 = tx + static_cast<int>(v[8] * scale), qy1 = ty + static_cast<int>(v[9] * scale);
      for (int y = qy0; y < qy1 && y < sheet.height; ++y)
        for (int x = qx0; x < qx1 && x < ox + tw; ++x) {
          uint8_t* px = &sheet.rgb[(static_cast<size_t>(y) * sheet.width + x) * 3];
          px[0] = px[1] = px[2] = 40;
        }
    }
  }
  return sheet;
}

// The stream is closed before it is tested, so an error while flushing the last bytes is reported
// too. An empty encoding counts as a failure.
bool write_png(const Image& image, const std::string& path, std::string& error) {
  const std::vector<std::uint8_t> bytes = engine::encode_png(image.rgb.data(), image.width, image.height, 3);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (bytes.empty() || !out) {
    error = path + ": cannot write the PNG";
    return false;
  }
  return true;
}

}  // namespace modelgen
