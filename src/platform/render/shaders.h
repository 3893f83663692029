// The renderer's GLSL ES 3.00 shaders: the silicone mesh shader with its blend shape, soft
// particles and the 2D overlay's distance-field shapes.
#pragma once

namespace engine::shaders {

// Vertex inputs: 0 position, 1 normal, 2 blend shape position delta, 3 normal delta; per
// instance 4..6 the rows of the model matrix, 7..9 the normal matrix's columns (7.w is the
// blend weight as a fraction).
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_nrm;
layout(location = 2) in vec3 a_dpos;
layout(location = 3) in vec3 a_dnrm;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_n0;
layout(location = 8) in vec4 i_n1;
layout(location = 9) in vec4 i_n2;
uniform mat4 u_view_proj;
out vec3 v_pos;
out vec3 v_nrm;
void main() {
  float w = i_n0.w;
  vec4 p = vec4(a_pos + a_dpos * w, 1.0);
  vec3 n = a_nrm + a_dnrm * w;
  vec3 wp = vec3(dot(i_m0, p), dot(i_m1, p), dot(i_m2, p));
  v_pos = wp;
  v_nrm = mat3(i_n0.xyz, i_n1.xyz, i_n2.xyz) * n;
  gl_Position = u_view_proj * vec4(wp, 1.0);
}
)";

// Soft silicone: diffuse light wraps past the terminator and the wrapped band takes a deeper,
// warmer tint (light scattered under the surface); a broad, gentle highlight; a rim of sky
// light around the silhouette; hemisphere ambient. Lighting runs on linear colors.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 v_pos;
in vec3 v_nrm;
uniform vec3 u_camera;
uniform vec4 u_color;
uniform vec4 u_params;   // wrap, specular, roughness, rim
uniform vec4 u_params2;  // rim power, subsurface, metallic, unused
uniform vec3 u_light_dir[3];
uniform vec3 u_light_color[3];
uniform int u_light_count;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
out vec4 o_color;
void main() {
  vec3 N = normalize(v_nrm);
  if (!gl_FrontFacing) N = -N;
  vec3 V = normalize(u_camera - v_pos);
  vec3 base = pow(max(u_color.rgb, vec3(0.0)), vec3(2.2));
  float wrap = u_params.x;
  float rough = clamp(u_params.z, 0.05, 1.0);
  // Silicone's sheen is broad and never mirror-sharp.
  float shininess = mix(64.0, 6.0, rough);
  float metal = clamp(u_params2.z, 0.0, 1.0);
  vec3 scatter_tint = base * base * 1.4 + base * vec3(0.25, 0.06, 0.04);
  vec3 diffuse = vec3(0.0);
  vec3 specular = vec3(0.0);
  for (int i = 0; i < 3; ++i) {
    if (i >= u_light_count) break;
    vec3 L = -u_light_dir[i];
    float ndl = dot(N, L);
    float lambert = max(ndl, 0.0);
    float soft = clamp((ndl + wrap) / (1.0 + wrap), 0.0, 1.0);
    diffuse += u_light_color[i] * (base * mix(lambert, soft, 0.75) + scatter_tint * u_params2.y * (soft - lambert));
    vec3 H = normalize(L + V);
    float nh = max(dot(N, H), 0.0);
    float norm = (shininess + 8.0) / 25.1;
    specular += u_light_color[i] * (u_params.y * norm * pow(nh, shininess) * smoothstep(-0.05, 0.25, ndl));
  }
  vec3 ambient = mix(u_ambient_ground, u_ambient_sky, N.y * 0.5 + 0.5) * base;
  float facing = max(dot(N, V), 0.0);
  float fresnel = pow(1.0 - facing, max(u_params2.x, 0.5));
  vec3 rim = u_params.w * fresnel * (u_ambient_sky + u_light_color[0] * 0.5) * mix(base, vec3(1.0), 0.5);
  vec3 c = diffuse * (1.0 - 0.8 * metal) + ambient + specular * mix(vec3(1.0), base, metal) + rim;
  // A soft shoulder instead of a hard clip: highlights roll off and keep a trace of the color
  // instead of burning to flat white spots.
  vec3 over = max(c - 0.8, 0.0);
  c = min(c, 0.8) + over / (1.0 + over * 5.0);
  o_color = vec4(pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)), u_color.a);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_pos_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec3 wp = i_pos_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (0.5 * i_pos_size.w);
  v_uv = a_corner;
  v_color = i_color;
  gl_Position = u_view_proj * vec4(wp, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  float r = length(v_uv);
  float a = 1.0 - smoothstep(0.55, 1.0, r);
  float glint = 1.0 - smoothstep(0.0, 0.55, length(v_uv - vec2(-0.3, 0.3)));
  o_color = vec4(min(v_color.rgb + glint * 0.25, vec3(1.0)), v_color.a * a);
}
)";

inline constexpr const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec4 a_pos_uv;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec4 a_local;    // own pixels from the centre, cut x, outline width
layout(location = 3) in vec4 a_shape;    // shape half size, radius, softness
layout(location = 4) in vec4 a_outline;
layout(location = 5) in float a_mask;
uniform vec2 u_window;
// Only the picture and quad coordinates vary over a quad; the rest is the quad's own and is
// passed flat (software rasterizers set up and interpolate every smooth input of a triangle).
out vec4 v_uv_local;      // uv, own pixels from the centre
flat out vec4 v_color;
flat out vec4 v_extra;    // cut x, outline width, alpha mask
flat out vec4 v_shape;
flat out vec4 v_outline;
void main() {
  v_uv_local = vec4(a_pos_uv.zw, a_local.xy);
  v_color = a_color;
  v_extra = vec4(a_local.zw, a_mask, 0.0);
  v_shape = a_shape;
  v_outline = a_outline;
  gl_Position = vec4(a_pos_uv.x / u_window.x * 2.0 - 1.0, 1.0 - a_pos_uv.y / u_window.y * 2.0, 0.0, 1.0);
}
)";

// Without its version line: the program of flat colors is the same source with FLAT_COLOR
// defined, which reads no texture (a sample of white is the same color, and on a software
// rasterizer the dearest part of a pixel).
inline constexpr const char* kOverlayFragment = R"(
precision highp float;
in vec4 v_uv_local;
flat in vec4 v_color;
flat in vec4 v_extra;
flat in vec4 v_shape;
flat in vec4 v_outline;
out vec4 o_color;
#ifdef FLAT_COLOR
void main() {
  vec4 col = v_color;
#else
uniform sampler2D u_texture;
void main() {
  vec4 tex = texture(u_texture, v_uv_local.xy);
  if (v_extra.z > 0.5) tex = vec4(1.0, 1.0, 1.0, tex.a);
  vec4 col = v_color * tex;
#endif
  // Signed distance to a rounded box (negative inside), in the quad's own pixels.
  vec2 local = v_uv_local.zw;
  float radius = max(v_shape.z, 0.0);
  vec2 q = abs(local) - v_shape.xy + vec2(radius);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
  float aa = max(fwidth(d), 1e-4);
  float ax = max(fwidth(local.x), 1e-4);
  float alpha = 1.0;
  if (v_shape.z >= 0.0) {
    float soft = max(v_shape.w, aa);
    alpha = 1.0 - smoothstep(-0.5 * soft, 0.5 * soft, d);
    if (v_extra.y > 0.0) {
      float edge = smoothstep(-v_extra.y - 0.5 * aa, -v_extra.y + 0.5 * aa, d);
      col = mix(col, v_outline, edge);
    }
  }
  alpha *= clamp((v_extra.x - local.x) / ax + 0.5, 0.0, 1.0);
  o_color = vec4(col.rgb, col.a * alpha);
}
)";

// Copies of the kept frame as draws, for where a blit is dear: one triangle over the frame (the
// vertex shader takes the version line of its fragment shader). The resolve makes each pixel the
// plain average of its samples, which is what a resolving blit gives; GLSL ES 3.10 for the
// multisampled texture.
inline constexpr const char* kFullFrameVertex = R"(
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

inline constexpr const char* kResolveFragment = R"(#version 310 es
precision highp float;
uniform highp sampler2DMS u_frame;
uniform int u_samples;
out vec4 o_color;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < u_samples; ++i) sum += texelFetch(u_frame, p, i);
  o_color = sum / float(u_samples);
}
)";

inline constexpr const char* kCopyFragment = R"(#version 300 es
precision highp float;
uniform highp sampler2D u_frame;
out vec4 o_color;
void main() { o_color = texelFetch(u_frame, ivec2(gl_FragCoord.xy), 0); }
)";

}  // namespace engine::shaders
