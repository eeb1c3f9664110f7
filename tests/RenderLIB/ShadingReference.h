#pragma once
// CPU evaluation of the renderer's HLSL programs (RenderLIB/DX9/Shaders), for comparison with
// what the device draws: the vertex stages per vertex, a small rasteriser that finds the
// triangle under a pixel and interpolates vertex outputs as the GPU does (perspective
// correct), texture sampling, and the pixel stages on the interpolated values.
// Matrices are D3DXMATRIX with row vectors (v * M), as the programs take them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/D3DX9/d3dx9.h"

namespace RenderTest {

struct Float2 {
  float x = 0, y = 0;
};
struct Float3 {
  float x = 0, y = 0, z = 0;
};
// Also a colour: x, y, z, w = red, green, blue, alpha.
struct Float4 {
  float x = 0, y = 0, z = 0, w = 0;
};

Float2 operator+(Float2 a, Float2 b);
Float2 operator*(Float2 a, float s);
Float3 operator+(Float3 a, Float3 b);
Float3 operator-(Float3 a, Float3 b);
Float3 operator*(Float3 a, float s);
Float3 operator*(Float3 a, Float3 b);  // per component
Float4 operator+(Float4 a, Float4 b);
Float4 operator*(Float4 a, float s);
float Dot(Float3 a, Float3 b);
Float3 Cross(Float3 a, Float3 b);
Float3 Normalize(Float3 v);
Float3 Lerp(Float3 a, Float3 b, float t);
float Saturate(float v);
Float3 XYZ(Float4 v);

// Matrices, row vectors.
D3DXMATRIX Identity();
D3DXMATRIX Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b);  // a then b
D3DXMATRIX Translation(float x, float y, float z);
D3DXMATRIX Scaling(float x, float y, float z);
D3DXMATRIX RotationX(float radians);
D3DXMATRIX RotationY(float radians);
D3DXMATRIX RotationZ(float radians);
// Left-handed view and projection, Direct3D's depth range 0..1.
D3DXMATRIX LookAtLH(Float3 eye, Float3 at, Float3 up);
D3DXMATRIX PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Float4 Transform(Float4 v, const D3DXMATRIX& m);        // v * M
Float3 TransformNormal(Float3 n, const D3DXMATRIX& m);  // n * upper 3 x 3 of M

// The 2 x 3 texture transform of eight floats: (a, b, pivot u, pivot v, c, d, offset u, offset v).
Float2 TransformTexCoord(const float matrix[8], Float2 uv);
// Sphere-map coordinates of the reflected eye ray at a view-space point and normal.
Float2 SphereMapTexCoord(Float3 viewPosition, Float3 viewNormal);

// An A8R8G8B8 texture on the CPU; texels as the device holds them.
struct CpuTexture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> texels;  // rows top first
  bool clamp = true;             // clamp (else wrap) in both directions
};
CpuTexture MakeTexture(uint32_t width, uint32_t height, const std::function<uint32_t(uint32_t, uint32_t)>& texel);
Float4 TexelColor(uint32_t texel);
Float4 SamplePoint(const CpuTexture& texture, Float2 uv);
Float4 SampleLinear(const CpuTexture& texture, Float2 uv);

// Vertex of the 3D meshes: position, normal, texture coordinates 0, tangent.
struct MeshVertex {
  Float3 position;
  Float3 normal;
  Float2 uv;
  Float4 tangent;
};
extern const D3DVERTEXELEMENT9 kMeshElements[];
// Triangle lists.
std::vector<MeshVertex> QuadMesh();                          // the square -1..1 in x and y at z 0, facing -z, uv 0..1
std::vector<MeshVertex> SphereMesh(int slices, int stacks);  // radius 1 at the origin

// The matrices a 3D draw sets.
struct SceneMatrices {
  D3DXMATRIX world = Identity();
  D3DXMATRIX view = Identity();
  D3DXMATRIX projection = Identity();
  D3DXMATRIX WorldView() const { return Multiply(world, view); }
  D3DXMATRIX WorldViewProjection() const { return Multiply(WorldView(), projection); }
};

// Feature switches of the STANDARD programs, read from define lists.
struct StandardFeatures {
  bool lighting = false, diffuseTexture = false, opacityTexture = false, opacityConst = false;
  bool selfIllumeTexture = false, selfIllumeConst = false, glossTexture = false, reflection = false;
  bool phong = false, rgbMultiplier = false, mask = false, diffuseTexMatrix = false, maskTexMatrix = false;
  bool objectSpaceBump = false;
  static StandardFeatures FromDefines(const std::vector<std::string>& vertex, const std::vector<std::string>& pixel);
};

// The constants of the STANDARD programs, named after them.
struct StandardConstants {
  Float3 AmbientColor, SunColor, SunDir, DiffuseColor, SpecularColor, CameraPosition;
  Float3 RGBMultiplier{1, 1, 1};
  float OpacityConst = 1, SelfIllumeConst = 0, ReflectionAmount = 0, ShineStrength = 1, OpacityMultiplierConst = 1;
  float mMainTexMatrix[8] = {};
  float mMaskTexMatrix[8] = {};
};

// What VSStandard (301) and VSStandardBump (303) hand on for one vertex.
struct StandardVertexOut {
  Float4 position;  // clip space
  Float2 uv0, uv1, uv2;
  Float3 worldNormal, worldPosition;  // 301: TEXCOORD4, TEXCOORD5; 303: world position in TEXCOORD6
  Float3 row0, row1, row2;            // 303 only: TEXCOORD3 to 5
};
StandardVertexOut RunStandardVertex(const StandardFeatures& features, const StandardConstants& constants,
                                    const SceneMatrices& matrices, const MeshVertex& vertex);
StandardVertexOut RunStandardBumpVertex(const StandardFeatures& features, const StandardConstants& constants,
                                        const SceneMatrices& matrices, const MeshVertex& vertex);

// The textures a STANDARD pixel program samples; null when not bound.
struct StandardTextures {
  const CpuTexture* diffuse = nullptr;
  const CpuTexture* reflection = nullptr;
  const CpuTexture* mask = nullptr;
  const CpuTexture* normalMap = nullptr;  // bump program
};
// PSStandard (300) and PSStandardBump (302) on interpolated vertex outputs (linear filtering).
Float4 ShadeStandardPixel(const StandardFeatures& features, const StandardConstants& constants,
                          const StandardTextures& textures, const StandardVertexOut& in);
Float4 ShadeStandardBumpPixel(const StandardFeatures& features, const StandardConstants& constants,
                              const D3DXMATRIX& view, const StandardTextures& textures, const StandardVertexOut& in);

// PSHud (320): vertex colour already multiplied by mColor; texels null when the define is off.
Float4 ShadeHudPixel(bool selection, Float4 vertexColor, Float3 selectionColor, const Float4* mainTexel,
                     const Float4* maskTexel);

// The triangle under a pixel centre and the perspective-correct weights of its three vertices.
struct PixelHit {
  size_t vertices[3] = {};
  float weights[3] = {};
  float depth = 0;  // z / w, Direct3D's 0..1
};
// Pixel (x, y) of a width x height target, rows top first, pixel centres as Direct3D places
// them; the nearest triangle of the list wins. False when no triangle covers the centre.
bool FindPixel(const std::vector<Float4>& clipPositions, int x, int y, int width, int height, PixelHit* hit);

// Vertex outputs interpolated at a hit.
StandardVertexOut Interpolate(const std::vector<StandardVertexOut>& vertices, const PixelHit& hit);

// A STANDARD draw of a triangle-list mesh (the plain programs, or with `bump` the bump
// programs) read back from a size x size target, against the CPU evaluation at every fourth
// interior pixel whose four neighbours are covered too (silhouette pixels may be covered on one
// side only). Colours are compared within the tolerance, alpha too when compareAlpha is set.
// Returns how many pixels were compared; each mismatch is described in `mismatches`.
int CompareStandardDraw(const StandardFeatures& features, const StandardConstants& constants,
                        const SceneMatrices& matrices, const std::vector<MeshVertex>& mesh,
                        const StandardTextures& textures, bool bump, const std::vector<uint32_t>& pixels, int size,
                        int tolerance, std::vector<std::string>* mismatches, bool compareAlpha = true);

// A read-back pixel (A8R8G8B8) against an expected colour: each channel within tolerance of
// the colour stored as 8 bits. Returns a description of the first mismatch, or "".
std::string CompareColor(uint32_t pixel, Float4 expected, int tolerance, bool compareAlpha = true);

}  // namespace RenderTest
