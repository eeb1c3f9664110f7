/*
 * A CPU reference for the standard and bump programs, used to check rendered pixels. Vertices go
 * through RunStandardVertex or RunStandardBumpVertex, and their clip positions go to FindPixel,
 * which finds the nearest triangle under a pixel and gives perspective-correct weights.
 * Interpolate blends the vertex outputs with those weights, and ShadeStandardPixel or
 * ShadeStandardBumpPixel turns the result into a colour. CompareColor checks that colour against
 * the read-back ARGB pixel within a tolerance. StandardFeatures::FromDefines turns the define
 * lists given to the compiler into the flags that choose each shading step.
 */
#include "ShadingReference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace RenderTest {

Float2 operator+(Float2 a, Float2 b) { return {a.x + b.x, a.y + b.y}; }
Float2 operator*(Float2 a, float s) { return {a.x * s, a.y * s}; }
Float3 operator+(Float3 a, Float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Float3 operator-(Float3 a, Float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Float3 operator*(Float3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Float3 operator*(Float3 a, Float3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Float4 operator+(Float4 a, Float4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Float4 operator*(Float4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
float Dot(Float3 a, Float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Float3 Cross(Float3 a, Float3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Float3 Normalize(Float3 v) { return v * (1.0f / std::sqrt(Dot(v, v))); }
Float3 Lerp(Float3 a, Float3 b, float t) { return a + (b - a) * t; }
float Saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }
Float3 XYZ(Float4 v) { return {v.x, v.y, v.z}; }

D3DXMATRIX Identity() { return D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }

// Vectors are rows multiplied on the left, so Multiply(a, b) applies a first and then b.
D3DXMATRIX Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  D3DXMATRIX product;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) product.m[r][c] += a.m[r][k] * b.m[k][c];
  return product;
}

// The translation sits in the bottom row, following the row-vector convention of Transform.
D3DXMATRIX Translation(float x, float y, float z) { return D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1); }
D3DXMATRIX Scaling(float x, float y, float z) { return D3DXMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1); }

D3DXMATRIX RotationX(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}
D3DXMATRIX RotationY(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}
D3DXMATRIX RotationZ(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// The view basis is left-handed: z looks from eye to at, x = up × z and y = z × x. The bottom row
// moves the eye to the origin.
D3DXMATRIX LookAtLH(Float3 eye, Float3 at, Float3 up) {
  const Float3 z = Normalize(at - eye);
  const Float3 x = Normalize(Cross(up, z));
  const Float3 y = Cross(z, x);
  return D3DXMATRIX(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1);
}

// Clip z is q·z − zNear·q and clip w is z, so depth maps zNear to 0 and zFar to 1. Example: zNear
// 1 and zFar 101 give q 1.01, and z 101 gives 101/101 = 1.
D3DXMATRIX PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2), xScale = yScale / aspect;
  const float q = zFar / (zFar - zNear);
  return D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zNear * q, 0);
}

// Computes out[c] = Σ in[r]·m[r][c], which is the row vector times the matrix.
Float4 Transform(Float4 v, const D3DXMATRIX& m) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4] = {};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c] += in[r] * m.m[r][c];
  return {out[0], out[1], out[2], out[3]};
}

// w = 0 leaves out the translation row, so only the upper 3×3 acts on the direction, and the
// result is not normalized.
Float3 TransformNormal(Float3 n, const D3DXMATRIX& m) { return XYZ(Transform({n.x, n.y, n.z, 0}, m)); }

// m holds a 2×2 matrix in m[0], m[1], m[4], m[5], a centre in m[2], m[3] and an offset in m[6],
// m[7]. Example: scale 2 about centre (0.5, 0.5) with offset (0.5, 0.5) maps (0.75, 0.5) to (1.0,
// 0.5).
Float2 TransformTexCoord(const float m[8], Float2 uv) {
  const Float2 r{uv.x - m[2], uv.y - m[3]};
  return {r.x * m[0] + r.y * m[1] + m[6], r.x * m[4] + r.y * m[5] + m[7]};
}

// The view-space position is reflected about the normal, negated, and mapped onto a sphere map.
// Example: position (0,0,5) and normal (0,0,−1) reflect to (0,0,−5), which negates to (0,0,1); m =
// 4, so the result is (0.5, 0.5), the map's centre.
Float2 SphereMapTexCoord(Float3 viewPosition, Float3 viewNormal) {
  const Float3 reflected = viewPosition - viewNormal * (2 * Dot(viewPosition, viewNormal));
  const Float3 r = Normalize(reflected) * -1.0f;
  const float m = 2 * std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1) * (r.z + 1));
  return {r.x / m + 0.5f, r.y / m + 0.5f};
}

CpuTexture MakeTexture(uint32_t width, uint32_t height, const std::function<uint32_t(uint32_t, uint32_t)>& texel) {
  CpuTexture texture;
  texture.width = width;
  texture.height = height;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) texture.texels.push_back(texel(x, y));
  return texture;
}

// Unpacks ARGB: red from bits 16–23, green from 8–15, blue from 0–7 and alpha from 24–31. Example:
// 0x80FF0000 gives (1, 0, 0, 128/255).
Float4 TexelColor(uint32_t texel) {
  return {((texel >> 16) & 0xFF) / 255.0f, ((texel >> 8) & 0xFF) / 255.0f, (texel & 0xFF) / 255.0f,
          (texel >> 24) / 255.0f};
}

namespace {

int Address(int index, uint32_t size, bool clamp) {
  const int n = static_cast<int>(size);
  if (clamp) return std::clamp(index, 0, n - 1);
  // Wrapping adds n after the remainder so negative indices also land in range. Example: −1 with n
  // 4 gives 3.
  return ((index % n) + n) % n;
}

Float4 Texel(const CpuTexture& texture, int x, int y) {
  x = Address(x, texture.width, texture.clamp);
  y = Address(y, texture.height, texture.clamp);
  return TexelColor(texture.texels[static_cast<size_t>(y) * texture.width + x]);
}

}  // namespace

Float4 SamplePoint(const CpuTexture& texture, Float2 uv) {
  // Example: u = 1.0 on a 4-wide texture gives x = 4, which wraps to 0 or clamps to 3.
  return Texel(texture, static_cast<int>(std::floor(uv.x * texture.width)),
               static_cast<int>(std::floor(uv.y * texture.height)));
}

Float4 SampleLinear(const CpuTexture& texture, Float2 uv) {
  // Texel centres sit at half-integer coordinates. Example: u = 0.25 on a 4-wide texture gives
  // 0.5, so x 0 and fx 0.5 blend texels 0 and 1 equally. u = 0 blends texel −1, after wrapping or
  // clamping, with texel 0.
  const float u = uv.x * texture.width - 0.5f, v = uv.y * texture.height - 0.5f;
  const int x = static_cast<int>(std::floor(u)), y = static_cast<int>(std::floor(v));
  const float fx = u - x, fy = v - y;
  const Float4 top = Texel(texture, x, y) * (1 - fx) + Texel(texture, x + 1, y) * fx;
  const Float4 bottom = Texel(texture, x, y + 1) * (1 - fx) + Texel(texture, x + 1, y + 1) * fx;
  // The texture unit hands back the filtered value of an 8-bit texture at 8-bit precision.
  const Float4 filtered = top * (1 - fy) + bottom * fy;
  // Example: 0.5 becomes round(127.5) = 128, then 128/255.
  auto q = [](float v) { return std::round(v * 255.0f) / 255.0f; };
  return {q(filtered.x), q(filtered.y), q(filtered.z), q(filtered.w)};
}

// The offsets assume a 48-byte vertex laid out as float3 position, float3 normal, float2 texture
// coordinate and float4 tangent.
const D3DVERTEXELEMENT9 kMeshElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                           {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
                                           {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                           {0, 32, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
                                           D3DDECL_END()};

std::vector<MeshVertex> QuadMesh() {
  const Float3 normal{0, 0, -1};
  const Float4 tangent{1, 0, 0, 1};
  const MeshVertex topLeft{{-1, 1, 0}, normal, {0, 0}, tangent}, topRight{{1, 1, 0}, normal, {1, 0}, tangent};
  const MeshVertex bottomLeft{{-1, -1, 0}, normal, {0, 1}, tangent}, bottomRight{{1, -1, 0}, normal, {1, 1}, tangent};
  // Two triangles, not indexed, cover x and y from −1 to 1 at z = 0 and face −z. Seen from −z,
  // both triangles run clockwise, and v grows downward.
  return {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight};
}

std::vector<MeshVertex> SphereMesh(int slices, int stacks) {
  const float pi = 3.14159265358979f;
  // A unit sphere, so position and normal match. theta runs from the +y pole (stack 0) to the −y
  // pole, and the tangent points along increasing phi.
  auto at = [&](int slice, int stack) {
    const float theta = pi * stack / stacks, phi = 2 * pi * slice / slices;
    const Float3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    const Float4 tangent{-std::sin(phi), 0, std::cos(phi), 1};
    return MeshVertex{n, n, {static_cast<float>(slice) / slices, static_cast<float>(stack) / stacks}, tangent};
  };
  std::vector<MeshVertex> triangles;
  for (int stack = 0; stack < stacks; ++stack) {
    for (int slice = 0; slice < slices; ++slice) {
      const MeshVertex a = at(slice, stack), b = at(slice + 1, stack);
      const MeshVertex c = at(slice, stack + 1), d = at(slice + 1, stack + 1);
      // Each grid cell adds six vertices, so 8 slices and 4 stacks give 192. Slice `slices`
      // repeats slice 0's position with u = 1, and the pole rows give degenerate triangles.
      triangles.insert(triangles.end(), {a, b, c, c, b, d});
    }
  }
  return triangles;
}

StandardFeatures StandardFeatures::FromDefines(const std::vector<std::string>& vertex,
                                               const std::vector<std::string>& pixel) {
  // A flag is set when its name appears anywhere in the list, so duplicates make no difference and
  // an empty list leaves every flag false.
  auto in = [](const std::vector<std::string>& list, const char* name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  StandardFeatures f;
  f.lighting = in(pixel, "LIGHTING");
  f.diffuseTexture = in(pixel, "DIFFUSE_TEXTURE");
  f.opacityTexture = in(pixel, "OPACITY_TEXTURE");
  f.opacityConst = in(pixel, "OPACITY_CONST");
  f.selfIllumeTexture = in(pixel, "SELFILLUME_TEXTURE");
  f.selfIllumeConst = in(pixel, "SELFILLUME_CONST");
  f.glossTexture = in(pixel, "GLOSS_TEXTURE");
  f.reflection = in(pixel, "REFLECTION2D");
  f.phong = in(pixel, "PHONG");
  f.rgbMultiplier = in(pixel, "RGB_MULTIPLIER");
  f.mask = in(pixel, "MASK_TEXTURE");
  // Texture-matrix and object-space-bump flags come from the vertex defines, and all other flags
  // come from the pixel defines.
  f.diffuseTexMatrix = in(vertex, "DIFFUSE_TEX_MATRIX");
  f.maskTexMatrix = in(vertex, "MASK_TEX_MATRIX");
  f.objectSpaceBump = in(vertex, "BUMP_OBJECT_SPACE");
  return f;
}

namespace {

// Coordinates 0 and 2, shared by both vertex programs.
void TextureCoordinates(const StandardFeatures& f, const StandardConstants& k, const MeshVertex& v,
                        StandardVertexOut* out) {
  out->uv0 = f.diffuseTexMatrix ? TransformTexCoord(k.mMainTexMatrix, v.uv) : v.uv;
  out->uv2 = f.maskTexMatrix ? TransformTexCoord(k.mMaskTexMatrix, v.uv) : v.uv;
}

// w = 1 so that the translation in the matrices applies.
Float4 Position(const MeshVertex& v) { return {v.position.x, v.position.y, v.position.z, 1}; }

}  // namespace

StandardVertexOut RunStandardVertex(const StandardFeatures& f, const StandardConstants& k, const SceneMatrices& m,
                                    const MeshVertex& v) {
  StandardVertexOut out;
  out.position = Transform(Position(v), m.WorldViewProjection());
  out.worldPosition = XYZ(Transform(Position(v), m.world));
  out.worldNormal = Normalize(TransformNormal(v.normal, m.world));
  TextureCoordinates(f, k, v, &out);
  const D3DXMATRIX worldView = m.WorldView();
  // The sphere-map coordinate is worked out per vertex in view space and later interpolated across
  // the triangle.
  out.uv1 = SphereMapTexCoord(XYZ(Transform(Position(v), worldView)), Normalize(TransformNormal(v.normal, worldView)));
  return out;
}

StandardVertexOut RunStandardBumpVertex(const StandardFeatures& f, const StandardConstants& k, const SceneMatrices& m,
                                        const MeshVertex& v) {
  StandardVertexOut out;
  out.position = Transform(Position(v), m.WorldViewProjection());
  out.worldPosition = XYZ(Transform(Position(v), m.world));
  TextureCoordinates(f, k, v, &out);
  // The normal map is read with the diffuse coordinate, after any diffuse texture matrix.
  out.uv1 = out.uv0;
  // The three rows form the basis that ShadeStandardBumpPixel weights by the decoded normal-map
  // texel: either the world axes, or the world-transformed tangent, normalized N × T and normal.
  // Tangent w is ignored, and the rows are not normalized.
  if (f.objectSpaceBump) {
    out.row0 = TransformNormal({1, 0, 0}, m.world);
    out.row1 = TransformNormal({0, 1, 0}, m.world);
    out.row2 = TransformNormal({0, 0, 1}, m.world);
  } else {
    const Float3 tangent = XYZ(v.tangent);
    out.row0 = TransformNormal(tangent, m.world);
    out.row1 = TransformNormal(Normalize(Cross(v.normal, tangent)), m.world);
    out.row2 = TransformNormal(v.normal, m.world);
  }
  return out;
}

namespace {

// The steps after the normal is known, common to both pixel programs.
Float4 ShadeWithNormal(const StandardFeatures& f, const StandardConstants& k, const StandardTextures& textures,
                       const StandardVertexOut& in, Float3 n, Float4 reflectionTexel) {
  // One diffuse-texture sample feeds colour, opacity, self-illumination and gloss. When no texture
  // is read, t is opaque black.
  const bool readsTexture = f.diffuseTexture || f.opacityTexture || f.selfIllumeTexture || f.glossTexture;
  const Float4 t = readsTexture && textures.diffuse ? SampleLinear(*textures.diffuse, in.uv0) : Float4{0, 0, 0, 1};
  Float3 base = f.diffuseTexture ? XYZ(t) : k.DiffuseColor;
  const float opacity = f.opacityTexture ? t.w : f.opacityConst ? k.OpacityConst : 1.0f;
  // The multiplier scales the base before lighting, so it also changes the self-illumination
  // target.
  if (f.rgbMultiplier) base = base * k.RGBMultiplier;

  Float3 color = base;
  // SunDir points from the sun into the scene, so it is negated. Example: n = (0,0,−1) and SunDir
  // = (0,0,1) give full sun.
  if (f.lighting) color = (k.AmbientColor + k.SunColor * std::max(0.0f, -Dot(n, k.SunDir))) * base;
  if (f.phong) {
    // Blinn half vector between the direction to the camera and the direction to the sun
    // (−SunDir).
    const Float3 h = Normalize(Normalize(k.CameraPosition - in.worldPosition) - k.SunDir);
    const float highlight = std::pow(Saturate(Dot(h, n)), k.ShineStrength) * (f.glossTexture ? t.w : 1.0f);
    color = color + k.SpecularColor * highlight;
  }
  // Self-illumination blends the lit colour back toward the unlit base. A constant of 1 gives the
  // base itself, and when both flags are set they apply in turn.
  if (f.selfIllumeConst) color = Lerp(color, base, k.SelfIllumeConst);
  if (f.selfIllumeTexture) color = Lerp(color, base, t.w);
  if (f.reflection) color = color + XYZ(reflectionTexel) * (k.ReflectionAmount * (f.glossTexture ? t.w : 1.0f));

  float alpha = opacity * k.OpacityMultiplierConst;
  // Colour is not clamped here. CompareColor saturates each channel before comparing.
  if (f.mask && textures.mask) alpha *= SampleLinear(*textures.mask, in.uv2).w;
  return {color.x, color.y, color.z, alpha};
}

Float4 SampleOrBlack(const CpuTexture* texture, Float2 uv) {
  return texture ? SampleLinear(*texture, uv) : Float4{0, 0, 0, 1};
}

}  // namespace

Float4 ShadeStandardPixel(const StandardFeatures& f, const StandardConstants& k, const StandardTextures& textures,
                          const StandardVertexOut& in) {
  // The interpolated normal is normalized again because blending shortens it. The reflection map
  // is sampled only when reflection is enabled.
  return ShadeWithNormal(f, k, textures, in, Normalize(in.worldNormal),
                         f.reflection ? SampleOrBlack(textures.reflection, in.uv1) : Float4{});
}

Float4 ShadeStandardBumpPixel(const StandardFeatures& f, const StandardConstants& k, const D3DXMATRIX& view,
                              const StandardTextures& textures, const StandardVertexOut& in) {
  const Float3 texel = XYZ(SampleOrBlack(textures.normalMap, in.uv1));
  // Decodes a texel from [0,1] to [−1,1]. Example: the flat texel (0.5, 0.5, 1) gives (0,0,1), so
  // n is the normalized row2.
  const Float3 t = (texel - Float3{0.5f, 0.5f, 0.5f}) * 2.0f;
  const Float3 n = Normalize(in.row0 * t.x + in.row1 * t.y + in.row2 * t.z);
  Float4 reflection;
  if (f.reflection) {
    // In the bump program the sphere-map coordinate is computed per pixel from the perturbed
    // normal. worldPosition is already in world space, so only the view matrix is applied.
    const Float3 viewPosition = XYZ(Transform({in.worldPosition.x, in.worldPosition.y, in.worldPosition.z, 1}, view));
    const Float3 viewNormal = Normalize(TransformNormal(n, view));
    reflection = SampleOrBlack(textures.reflection, SphereMapTexCoord(viewPosition, viewNormal));
  }
  return ShadeWithNormal(f, k, textures, in, n, reflection);
}

Float4 ShadeHudPixel(bool selection, Float4 vertexColor, Float3 selectionColor, const Float4* mainTexel,
                     const Float4* maskTexel) {
  // With selection, the colour comes from selectionColor and textures affect only alpha. Otherwise
  // the vertex colour is multiplied by the texel channel by channel. A null texel pointer means
  // that texture is skipped.
  Float4 result = selection ? Float4{selectionColor.x, selectionColor.y, selectionColor.z, 1} : vertexColor;
  if (mainTexel) {
    if (selection) {
      result.w *= mainTexel->w;
    } else {
      result = {result.x * mainTexel->x, result.y * mainTexel->y, result.z * mainTexel->z, result.w * mainTexel->w};
    }
  }
  if (maskTexel) result.w *= maskTexel->w;
  // Example: selection alpha 0.005 becomes 0, and 0.02 becomes 1.
  if (selection) result.w = result.w > 0.01f ? 1.0f : 0.0f;
  return result;
}

bool FindPixel(const std::vector<Float4>& clip, int x, int y, int width, int height, PixelHit* hit) {
  // Maps the pixel to normalized device coordinates with y flipped. Example: width 64 and x 32
  // give 0, and y 0 gives +1.
  const float px = 2.0f * x / width - 1.0f, py = 1.0f - 2.0f * y / height;
  bool found = false;
  for (size_t first = 0; first + 2 < clip.size(); first += 3) {
    float sx[3], sy[3], sz[3];
    bool behind = false;
    for (int i = 0; i < 3; ++i) {
      const Float4& c = clip[first + i];
      // There is no clipping, so a triangle with any vertex at w ≤ 0 is skipped whole.
      if (c.w <= 0) behind = true;
      sx[i] = c.x / c.w;
      sy[i] = c.y / c.w;
      sz[i] = c.z / c.w;
    }
    if (behind) continue;
    // Twice the signed screen area. Both windings pass because dividing by the area cancels the
    // sign.
    const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (area == 0) continue;
    float l[3];
    l[0] = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
    l[1] = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
    l[2] = 1 - l[0] - l[1];
    if (l[0] < 0 || l[1] < 0 || l[2] < 0) continue;
    const float depth = l[0] * sz[0] + l[1] * sz[1] + l[2] * sz[2];
    // Post-projection depth is linear in screen space. The nearest triangle wins, and on a tie,
    // such as the quad's shared diagonal, the earlier triangle stays. hit->depth is read only
    // after a hit has been stored.
    if (depth < 0 || depth > 1 || (found && depth >= hit->depth)) continue;
    float sum = 0;
    // Dividing each weight by its vertex's w makes the weights perspective-correct. Example:
    // screen weights 0.5 and 0.5 with w 1 and 3 become 0.75 and 0.25.
    for (int i = 0; i < 3; ++i) sum += l[i] / clip[first + i].w;
    for (int i = 0; i < 3; ++i) {
      hit->vertices[i] = first + i;
      hit->weights[i] = l[i] / clip[first + i].w / sum;
    }
    hit->depth = depth;
    found = true;
  }
  return found;
}

StandardVertexOut Interpolate(const std::vector<StandardVertexOut>& vertices, const PixelHit& hit) {
  // Starts from zero and adds the three outputs weighted by FindPixel's weights, which sum to 1.
  StandardVertexOut out{};
  for (int i = 0; i < 3; ++i) {
    const StandardVertexOut& v = vertices[hit.vertices[i]];
    const float w = hit.weights[i];
    out.position = out.position + v.position * w;
    out.uv0 = out.uv0 + v.uv0 * w;
    out.uv1 = out.uv1 + v.uv1 * w;
    out.uv2 = out.uv2 + v.uv2 * w;
    out.worldNormal = out.worldNormal + v.worldNormal * w;
    out.worldPosition = out.worldPosition + v.worldPosition * w;
    out.row0 = out.row0 + v.row0 * w;
    out.row1 = out.row1 + v.row1 * w;
    out.row2 = out.row2 + v.row2 * w;
  }
  return out;
}

// Returns an empty string when the pixel matches; otherwise it describes the first channel, in
// red, green, blue, alpha order, that differs by more than tolerance 8-bit steps. Example:
// expected 0.5 becomes lround(127.5) = 128.
std::string CompareColor(uint32_t pixel, Float4 expected, int tolerance, bool compareAlpha) {
  const float wanted[4] = {expected.x, expected.y, expected.z, expected.w};
  const int shifts[4] = {16, 8, 0, 24};
  const char* names[4] = {"red", "green", "blue", "alpha"};
  for (int i = 0; i < (compareAlpha ? 4 : 3); ++i) {
    const int got = static_cast<int>((pixel >> shifts[i]) & 0xFF);
    const int want = static_cast<int>(std::lround(Saturate(wanted[i]) * 255.0f));
    if (std::abs(got - want) > tolerance)
      return std::string(names[i]) + " " + std::to_string(got) + ", expected " + std::to_string(want);
  }
  return "";
}

int CompareStandardDraw(const StandardFeatures& features, const StandardConstants& constants,
                        const SceneMatrices& matrices, const std::vector<MeshVertex>& mesh,
                        const StandardTextures& textures, bool bump, const std::vector<uint32_t>& pixels, int size,
                        int tolerance, std::vector<std::string>* mismatches, bool compareAlpha) {
  std::vector<StandardVertexOut> outputs;
  std::vector<Float4> clip;
  for (const MeshVertex& vertex : mesh) {
    outputs.push_back(bump ? RunStandardBumpVertex(features, constants, matrices, vertex)
                           : RunStandardVertex(features, constants, matrices, vertex));
    clip.push_back(outputs.back().position);
  }
  int compared = 0;
  // Checks every fourth pixel and skips a two-pixel border. Example: size 64 gives x and y of 2,
  // 6, … 58, which is 225 candidates.
  for (int y = 2; y < size - 2; y += 4) {
    for (int x = 2; x < size - 2; x += 4) {
      PixelHit hit, neighbour;
      if (!FindPixel(clip, x, y, size, size, &hit)) continue;
      // A pixel is compared only when it and its four neighbours are all covered, which leaves out
      // pixels on a silhouette edge. neighbour is used only for the coverage test.
      if (!FindPixel(clip, x - 1, y, size, size, &neighbour) || !FindPixel(clip, x + 1, y, size, size, &neighbour) ||
          !FindPixel(clip, x, y - 1, size, size, &neighbour) || !FindPixel(clip, x, y + 1, size, size, &neighbour))
        continue;
      const StandardVertexOut in = Interpolate(outputs, hit);
      const Float4 expected = bump ? ShadeStandardBumpPixel(features, constants, matrices.view, textures, in)
                                   : ShadeStandardPixel(features, constants, textures, in);
      // pixels holds size × size ARGB values stored row by row.
      const std::string mismatch = CompareColor(pixels[static_cast<size_t>(y) * size + x], expected, tolerance,
                                                compareAlpha);
      ++compared;
      if (!mismatch.empty())
        mismatches->push_back("pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + mismatch);
    }
  }
  // The count lets a caller check that some pixels were compared, since an empty mismatch list
  // alone does not show that.
  return compared;
}

}  // namespace RenderTest
