// Texture coordinates shared by the vertex and pixel programs.
//
// A texture matrix is a 2 x 3 transform held in two float4:
// row 0 = (a, b, pivot u, pivot v), row 1 = (c, d, offset u, offset v).
// MAIN_TEX_COORD and MASK_TEX_COORD move coordinates by the main (diffuse) texture's matrix and
// the mask's when the defines ask for them, and pass them through otherwise. The HUD calls its
// main texture's matrix MAIN_TEX_MATRIX, the meshes theirs DIFFUSE_TEX_MATRIX.

float2 TransformTexCoord(float2 uv, float4 row0, float4 row1)
{
    float2 r = uv - row0.zw;
    return float2(r.x * row0.x + r.y * row0.y + row1.z, r.x * row1.x + r.y * row1.y + row1.w);
}

#if defined(MAIN_TEX_MATRIX) || defined(DIFFUSE_TEX_MATRIX)
float4 mMainTexMatrix[2];
#define MAIN_TEX_COORD(uv) TransformTexCoord(uv, mMainTexMatrix[0], mMainTexMatrix[1])
#else
#define MAIN_TEX_COORD(uv) (uv)
#endif

#ifdef MASK_TEX_MATRIX
float4 mMaskTexMatrix[2];
#define MASK_TEX_COORD(uv) TransformTexCoord(uv, mMaskTexMatrix[0], mMaskTexMatrix[1])
#else
#define MASK_TEX_COORD(uv) (uv)
#endif

// Sphere-map coordinates of the reflection of the eye ray at a point seen from the camera.
float2 SphereMapTexCoord(float3 viewPosition, float3 viewNormal)
{
    float3 r = -normalize(reflect(viewPosition, viewNormal));
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    return r.xy / m + 0.5;
}
