/*
 * Answers the Direct3D 9 adapter queries (capabilities, identifier, format and multisample checks,
 * texture memory, display modes) from OpenGL limits held in function-local statics. ReadGlLimits
 * fills those limits from whichever context is current. AdapterLimits calls ReadGlLimits through a
 * short-lived headless context when nothing has read them yet. The answers consult
 * CurrentAdapterOverrides, which can replace mode lists, memory and the desktop mode, refuse
 * formats or sample types, or edit the finished caps. Display modes come from the Win32 display
 * list, or from a fixed list of common sizes when none can be enumerated.
 */
#include "Platform/D3D9/Adapter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <tuple>

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/DeviceState.h"
#include "Platform/D3D9/Format.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/GLContext.h"
#include "Platform/Win32/Window.h"

namespace D3D9 {
namespace {

// Shared by ReadGlLimits and AdapterLimits; it keeps its defaults, with maxTextureSize 0, until a
// read completes.
GlLimits& Limits() {
  static GlLimits limits;
  return limits;
}

// Set only as the last step of ReadGlLimits, so a failed headless probe leaves it false and the
// next AdapterLimits call tries again.
bool& LimitsRead() {
  static bool read = false;
  return read;
}

constexpr DWORD kAllCompares = 0xFF;
constexpr DWORD kAllBlends = 0x3FFF;
constexpr UINT kDefaultTextureMemory = 512u << 20;

GLint GetInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// With GL 4.2 or the query extension, the implementation lists the counts the renderbuffer format
// takes, and only those above 1 are kept. Otherwise every power of two from 2 up to GL_MAX_SAMPLES
// is assumed, so a maximum of 8 gives 2, 4, 8. Sorting is needed because CommonSampleCounts
// intersects the lists.
std::vector<UINT> QuerySampleCounts(GLenum internalFormat) {
  std::vector<UINT> counts;
  if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query")) {
    GLint count = 0;
    glGetInternalformativ(GL_RENDERBUFFER, internalFormat, GL_NUM_SAMPLE_COUNTS, 1, &count);
    // A zero or negative count gives an empty list and skips the second query.
    std::vector<GLint> samples(static_cast<size_t>(std::max(count, 0)));
    if (count > 0) glGetInternalformativ(GL_RENDERBUFFER, internalFormat, GL_SAMPLES, count, samples.data());
    for (GLint s : samples)
      if (s > 1) counts.push_back(static_cast<UINT>(s));
  } else {
    // A GL_MAX_SAMPLES of 0 or 1 leaves the list empty, so no multisampling is offered.
    for (UINT s = 2; s <= static_cast<UINT>(GetInteger(GL_MAX_SAMPLES)); s *= 2) counts.push_back(s);
  }
  std::sort(counts.begin(), counts.end());
  return counts;
}

// The counts both a colour and a depth-stencil target take: the back buffer needs both.
std::vector<UINT> CommonSampleCounts() {
  const std::vector<UINT> colour = QuerySampleCounts(GL_RGBA8);
  const std::vector<UINT> depth = QuerySampleCounts(GL_DEPTH24_STENCIL8);
  std::vector<UINT> common;
  // Both inputs are sorted, as set_intersection requires; colour {2, 4, 8} and depth {2, 4} give
  // {2, 4}.
  std::set_intersection(colour.begin(), colour.end(), depth.begin(), depth.end(), std::back_inserter(common));
  return common;
}

// Converts the reported KiB to bytes and clamps the result to the UINT range: 8388608 KiB is
// 8589934592 bytes, which clamps to 4294967295. Without either extension, or with a reading of
// zero or less, 512 MiB is reported.
UINT QueryTextureMemory() {
  constexpr GLenum kAvailableVideoMemoryNvx = 0x9049;  // GL_NVX_gpu_memory_info, in KiB
  constexpr GLenum kTextureFreeMemoryAti = 0x87FC;     // GL_ATI_meminfo, the first value in KiB
  // Four slots, since the ATI query writes several values; only the first is read.
  GLint kib[4] = {};
  if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
    glGetIntegerv(kAvailableVideoMemoryNvx, kib);
  else if (epoxy_has_gl_extension("GL_ATI_meminfo"))
    glGetIntegerv(kTextureFreeMemoryAti, kib);
  if (kib[0] <= 0) return kDefaultTextureMemory;
  return static_cast<UINT>(std::min<uint64_t>(static_cast<uint64_t>(kib[0]) << 10, 0xFFFFFFFFu));
}

std::string GlString(GLenum name) {
  const GLubyte* text = glGetString(name);
  // A null string from GL (for instance with no current context) becomes an empty string, so later
  // formatting and parsing still work.
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Vendor ids of the PCI vendors that name themselves in the GL vendor text; 0 for the rest
// (software renderers).
DWORD VendorIdOf(const std::string& vendor) {
  if (vendor.find("NVIDIA") != std::string::npos) return 0x10DE;
  if (vendor.find("Intel") != std::string::npos) return 0x8086;
  if (vendor.find("AMD") != std::string::npos || vendor.find("ATI") != std::string::npos) return 0x1002;
  return 0;
}

// "4.5 (Core Profile) Mesa 22.3.6" gives the GL version 4.5 and the driver version 22.3:
// the four 16-bit parts of a Direct3D driver version.
LARGE_INTEGER DriverVersionOf(const std::string& version) {
  unsigned glMajor = 0, glMinor = 0, driverMajor = 0, driverMinor = 0;
  // Fields that fail to parse stay 0. "4.6.0 NVIDIA 535.104.05" gives GL 4.6 from the start and
  // driver 535.104 from the text after the last space, so HighPart is 0x00040006 and LowPart is
  // 535 << 16 | 104.
  std::sscanf(version.c_str(), "%u.%u", &glMajor, &glMinor);
  const size_t space = version.rfind(' ');
  if (space != std::string::npos) std::sscanf(version.c_str() + space + 1, "%u.%u", &driverMajor, &driverMinor);
  LARGE_INTEGER result{};
  // Each part is masked to 16 bits so one part cannot spill into its neighbour.
  result.HighPart = static_cast<LONG>(((glMajor & 0xFFFF) << 16) | (glMinor & 0xFFFF));
  result.LowPart = ((driverMajor & 0xFFFF) << 16) | (driverMinor & 0xFFFF);
  return result;
}

// A display's mode as Direct3D names it: 16-bit displays are R5G6B5, all others X8R8G8B8.
D3DDISPLAYMODE D3DModeOf(const Win32::DisplayMode& mode) {
  // A negative refresh rate from the display becomes 0.
  return {static_cast<UINT>(mode.width), static_cast<UINT>(mode.height),
          static_cast<UINT>(std::max(mode.refreshRate, 0)),
          mode.bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8};
}

// Offered when no display can be asked: the sizes of common monitors at 60 Hz, and the 4:3
// and 5:4 ones also at 75 Hz, in both display depths.
std::vector<D3DDISPLAYMODE> FixedModes() {
  struct Size {
    UINT width, height;
    bool also75;
  };
  static const Size kSizes[] = {{640, 480, true},   {800, 600, true},   {1024, 768, true},  {1152, 864, true},
                                {1280, 720, false}, {1280, 800, false}, {1280, 960, true},  {1280, 1024, true},
                                {1366, 768, false}, {1440, 900, false}, {1600, 900, false}, {1600, 1200, false},
                                {1680, 1050, false}, {1920, 1080, false}, {1920, 1200, false}};
  std::vector<D3DDISPLAYMODE> modes;
  // With the format as the outer loop, the list is grouped by format: 15 sizes plus 6 with 75 Hz
  // make 21 modes per format, 42 in all.
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
    for (const Size& size : kSizes) {
      modes.push_back({size.width, size.height, 60, format});
      if (size.also75) modes.push_back({size.width, size.height, 75, format});
    }
  }
  return modes;
}

std::vector<D3DDISPLAYMODE> AllModes() {
  const AdapterOverrides& overrides = CurrentAdapterOverrides();
  // An overridden list is returned as given, without the zero-size filter applied to the display's
  // list.
  if (overrides.modes) return *overrides.modes;
  std::vector<Win32::DisplayMode> display;
  // A failed or empty enumeration falls back to the fixed list; modes with a zero or negative
  // width or height are dropped.
  if (!Win32::GetDisplayModes(&display) || display.empty()) return FixedModes();
  std::vector<D3DDISPLAYMODE> modes;
  for (const Win32::DisplayMode& mode : display) {
    if (mode.width > 0 && mode.height > 0) modes.push_back(D3DModeOf(mode));
  }
  return modes;
}

bool Refused(D3DFORMAT format) { return CurrentAdapterOverrides().refusedFormats.count(format) != 0; }

bool IsBackBufferFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_R5G6B5: return true;
    default: return false;
  }
}

void FillShaderAndTargetCaps(const GlLimits& limits, D3DCAPS9* caps) {
  // The programs are compiled for shader model 2.0; the layer offers nothing above it.
  caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
  caps->MaxVertexShaderConst = kVertexRegisters;
  caps->PixelShader1xMaxValue = 65504.0f;
  caps->VS20Caps = {0, 24, 32, 4};
  caps->PS20Caps = {0, 24, 32, 4, 512};
  caps->MaxVShaderInstructionsExecuted = 65535;
  caps->MaxPShaderInstructionsExecuted = 65535;
  // ReadGlLimits has already clamped this to 1..4.
  caps->NumSimultaneousRTs = limits.maxRenderTargets;
  // The smaller of GL's clip distances and the layer's own clip-plane limit.
  caps->MaxUserClipPlanes = std::min(limits.maxClipDistances, kMaxClipPlanes);
}

void FillTextureCaps(const GlLimits& limits, D3DCAPS9* caps) {
  // Anisotropic filter bits are advertised only when GL reported a maximum above the default 1.0.
  const bool anisotropic = limits.maxAnisotropy > 1.0f;
  // OpenGL 3.3 samples every size of texture and repeats them: no POW2 restriction at all.
  caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                      D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP |
                      D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPVOLUMEMAP;
  caps->TextureFilterCaps = caps->CubeTextureFilterCaps = caps->VolumeTextureFilterCaps =
      D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
      D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR |
      (anisotropic ? D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC : 0);
  caps->TextureAddressCaps = caps->VolumeTextureAddressCaps =
      D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER |
      D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
  caps->MaxTextureWidth = caps->MaxTextureHeight = limits.maxTextureSize;
  caps->MaxVolumeExtent = limits.max3dTextureSize;
  caps->MaxTextureRepeat = 8192;
  caps->MaxTextureAspectRatio = limits.maxTextureSize;
  // Truncates the float, so 16.0 gives 16; without the extension this is 1.
  caps->MaxAnisotropy = static_cast<DWORD>(limits.maxAnisotropy);
  caps->MaxTextureBlendStages = kTextureStages;
  caps->MaxSimultaneousTextures = kTextureStages;
}

}  // namespace

// Needs a current context. Every limit is read before LimitsRead is set, so callers never see a
// partly filled set.
void ReadGlLimits() {
  if (LimitsRead()) return;
  GlLimits& limits = Limits();
  limits.maxTextureSize = static_cast<UINT>(GetInteger(GL_MAX_TEXTURE_SIZE));
  limits.max3dTextureSize = static_cast<UINT>(GetInteger(GL_MAX_3D_TEXTURE_SIZE));
  // For example, 8 draw buffers are reported as 4, and 0 is reported as 1.
  limits.maxRenderTargets = static_cast<UINT>(std::clamp<GLint>(GetInteger(GL_MAX_DRAW_BUFFERS), 1, 4));
  limits.maxClipDistances = static_cast<UINT>(GetInteger(GL_MAX_CLIP_DISTANCES));
  limits.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  // GL 4.6 has the anisotropy query in core, so either condition allows it; otherwise
  // maxAnisotropy stays 1.0.
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46) {
    GLfloat anisotropy = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    limits.maxAnisotropy = anisotropy;
  }
  limits.sampleCounts = CommonSampleCounts();
  limits.textureMemoryBytes = QueryTextureMemory();
  limits.vendor = GlString(GL_VENDOR);
  limits.renderer = GlString(GL_RENDERER);
  limits.version = GlString(GL_VERSION);
  LimitsRead() = true;
}

// When the headless context cannot be made, nothing is read and the defaults are returned.
// RuntimeInstalled then reads maxTextureSize 0 as no runtime, and a later call tries the probe
// again.
const GlLimits& AdapterLimits() {
  if (!LimitsRead()) {
    std::string error;
    std::unique_ptr<Win32::GLContext> probe = Win32::GLContext::CreateHeadless(&error);
    if (probe) ReadGlLimits();
    // The probe is destroyed as soon as the limits are read.
    probe.reset();
    // The probe took the thread's context from whichever device had it.
    ForgetCurrentDevice();
  }
  return Limits();
}

// The noRuntime override wins; otherwise a reachable GL implementation, shown by a nonzero texture
// size, counts as installed.
bool RuntimeInstalled() { return !CurrentAdapterOverrides().noRuntime && AdapterLimits().maxTextureSize > 0; }

// Clears caps, then sets the fixed values, the texture caps and the shader and target caps. The
// editCaps override runs last, so it sees and may change every field.
void FillAdapterCaps(D3DCAPS9* caps) {
  const GlLimits& limits = AdapterLimits();
  *caps = D3DCAPS9{};
  caps->DeviceType = D3DDEVTYPE_HAL;
  caps->AdapterOrdinal = 0;
  caps->Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANMANAGERESOURCE;
  caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  caps->DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                  D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                  D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
                  D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION |
                  D3DDEVCAPS_PUREDEVICE;
  caps->PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                            D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_CLIPTLVERTS | D3DPMISCCAPS_BLENDOP |
                            D3DPMISCCAPS_INDEPENDENTWRITEMASKS | D3DPMISCCAPS_SEPARATEALPHABLEND |
                            D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS | D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
  caps->RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_MIPMAPLODBIAS |
                     D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS |
                     (limits.maxAnisotropy > 1.0f ? D3DPRASTERCAPS_ANISOTROPY : 0) |
                     (limits.sampleCounts.empty() ? 0 : D3DPRASTERCAPS_MULTISAMPLE_TOGGLE);
  caps->ZCmpCaps = caps->AlphaCmpCaps = kAllCompares;
  caps->SrcBlendCaps = caps->DestBlendCaps = kAllBlends;
  caps->ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
  FillTextureCaps(limits, caps);
  caps->MaxVertexW = 1e10f;
  caps->StencilCaps = 0x1FF;  // every operation, two-sided
  caps->MaxActiveLights = 8;
  caps->MaxPointSize = 256.0f;
  caps->MaxPrimitiveCount = 0x7FFFFF;
  caps->MaxVertexIndex = 0x7FFFFF;
  caps->MaxStreams = kMaxStreams;
  caps->MaxStreamStride = 508;
  caps->DevCaps2 = D3DDEVCAPS2_STREAMOFFSET | D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
  caps->NumberOfAdaptersInGroup = 1;
  caps->DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N |
                    D3DDTCAPS_USHORT2N | D3DDTCAPS_USHORT4N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
  FillShaderAndTargetCaps(limits, caps);
  // Runs after every other field is filled, so an edit cannot be overwritten.
  if (const auto& edit = CurrentAdapterOverrides().editCaps) edit(caps);
}

// snprintf cuts long GL strings to each field's size and always ends them with a null. The version
// text also yields the packed DriverVersion, and a vendor that is not recognised gets id 0.
void FillAdapterIdentifier(D3DADAPTER_IDENTIFIER9* identifier) {
  const GlLimits& limits = AdapterLimits();
  *identifier = D3DADAPTER_IDENTIFIER9{};
  std::snprintf(identifier->Driver, sizeof(identifier->Driver), "OpenGL %s", limits.version.c_str());
  std::snprintf(identifier->Description, sizeof(identifier->Description), "%s", limits.renderer.c_str());
  std::snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "%s", "\\\\.\\DISPLAY1");
  identifier->DriverVersion = DriverVersionOf(limits.version);
  identifier->VendorId = VendorIdOf(limits.vendor);
  identifier->WHQLLevel = 1;
}

// Checks run in order: the format is known, has a GL internal format and is not refused;
// compressed formats need S3TC; render-target usage needs a renderable format. Depth usage and a
// depth format must go together both ways, so D24S8 asked for as a plain texture fails. Only then
// is the resource type considered.
HRESULT CheckAdapterFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
  const FormatInfo* info = LookupFormat(format);
  if (!info || !info->internalFormat || Refused(format)) return D3DERR_NOTAVAILABLE;
  if (info->compressed && !AdapterLimits().s3tc) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_RENDERTARGET) && !info->renderTarget) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_DEPTHSTENCIL) && !info->depth) return D3DERR_NOTAVAILABLE;
  if (!(usage & D3DUSAGE_DEPTHSTENCIL) && info->depth) return D3DERR_NOTAVAILABLE;
  switch (type) {
    case D3DRTYPE_TEXTURE:
    case D3DRTYPE_SURFACE:
    case D3DRTYPE_CUBETEXTURE: return D3D_OK;
    // OpenGL keeps S3TC blocks in 2D layers only.
    case D3DRTYPE_VOLUMETEXTURE:
    case D3DRTYPE_VOLUME: return info->compressed || info->depth ? D3DERR_NOTAVAILABLE : D3D_OK;
    // Any other resource type, such as a vertex buffer, is never available through this check.
    default: return D3DERR_NOTAVAILABLE;
  }
}

// Only the three alpha-free formats; A8R8G8B8 and A1R5G5B5 pass only as back buffer formats.
bool IsDisplayFormat(D3DFORMAT format) {
  return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

D3DFORMAT DisplayFormatOf(D3DFORMAT backBuffer) {
  switch (backBuffer) {
    case D3DFMT_A8R8G8B8: return D3DFMT_X8R8G8B8;
    case D3DFMT_A1R5G5B5: return D3DFMT_X1R5G5B5;
    default: return backBuffer;
  }
}

// With an X8R8G8B8 display, an A8R8G8B8 back buffer passes full screen because DisplayFormatOf
// maps it to X8R8G8B8. An R5G6B5 back buffer fails full screen but passes windowed. An UNKNOWN
// back buffer means the display's own format.
HRESULT CheckAdapterDeviceType(D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool windowed) {
  if (!IsDisplayFormat(adapterFormat) || Refused(adapterFormat)) return D3DERR_NOTAVAILABLE;
  if (backBufferFormat == D3DFMT_UNKNOWN) backBufferFormat = adapterFormat;
  if (!IsBackBufferFormat(backBufferFormat) || Refused(backBufferFormat)) return D3DERR_NOTAVAILABLE;
  // The back buffer is a framebuffer object: a window shows any format; full screen keeps
  // the display's depth, as Direct3D 9 requires.
  if (!windowed && DisplayFormatOf(backBufferFormat) != adapterFormat) return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

// Any render-target format is accepted with any depth format, unless a format is refused or the
// depth format is listed in unmatchedDepthFormats.
HRESULT CheckAdapterDepthStencilMatch(D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
  const FormatInfo* target = LookupFormat(renderTargetFormat);
  const FormatInfo* depth = LookupFormat(depthStencilFormat);
  if (!target || !target->renderTarget || !depth || !depth->depth) return D3DERR_NOTAVAILABLE;
  const AdapterOverrides& overrides = CurrentAdapterOverrides();
  if (Refused(renderTargetFormat) || Refused(depthStencilFormat) ||
      overrides.unmatchedDepthFormats.count(depthStencilFormat))
    return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

// NONE always gives one level. NONMASKABLE gives one level per shared sample count, so {2, 4, 8}
// gives 3. A numbered type needs its count among the shared counts, because each enumerator's
// value is its sample count. qualityLevels may be null.
HRESULT CheckAdapterMultiSample(D3DFORMAT surfaceFormat, D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels) {
  const FormatInfo* info = LookupFormat(surfaceFormat);
  if (!info || !(info->renderTarget || info->depth) || Refused(surfaceFormat)) return D3DERR_NOTAVAILABLE;
  if (CurrentAdapterOverrides().refusedMultisampleTypes.count(type)) return D3DERR_NOTAVAILABLE;
  const std::vector<UINT>& counts = AdapterLimits().sampleCounts;
  DWORD levels = 0;
  if (type == D3DMULTISAMPLE_NONE)
    levels = 1;
  else if (type == D3DMULTISAMPLE_NONMASKABLE)
    levels = static_cast<DWORD>(counts.size());
  else if (type <= D3DMULTISAMPLE_16_SAMPLES && std::count(counts.begin(), counts.end(), static_cast<UINT>(type)))
    levels = 1;
  if (levels == 0) return D3DERR_NOTAVAILABLE;
  if (qualityLevels) *qualityLevels = levels;
  return D3D_OK;
}

UINT AvailableTextureMemory() {
  const AdapterOverrides& overrides = CurrentAdapterOverrides();
  // The override replaces the GL reading entirely.
  return overrides.availableTextureMem ? *overrides.availableTextureMem : AdapterLimits().textureMemoryBytes;
}

// The override comes first, then the Win32 desktop mode when it has a nonzero size, then a fixed
// 1024 x 768 mode at 60 Hz in X8R8G8B8.
D3DDISPLAYMODE DesktopDisplayMode() {
  const AdapterOverrides& overrides = CurrentAdapterOverrides();
  if (overrides.desktopMode) return *overrides.desktopMode;
  Win32::DisplayMode desktop;
  if (Win32::GetDesktopDisplayMode(&desktop) && desktop.width > 0 && desktop.height > 0) return D3DModeOf(desktop);
  return D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
}

// Neither the display conversion nor the fixed list produces X1R5G5B5, so that format yields modes
// only from an overridden list. Sorting first puts equal modes next to each other, so unique can
// remove every duplicate: two 1920 x 1080 at 60 Hz entries from the display become one.
std::vector<D3DDISPLAYMODE> AdapterModes(D3DFORMAT format) {
  std::vector<D3DDISPLAYMODE> modes;
  if (!IsDisplayFormat(format)) return modes;
  for (const D3DDISPLAYMODE& mode : AllModes())
    if (mode.Format == format) modes.push_back(mode);
  auto key = [](const D3DDISPLAYMODE& m) { return std::make_tuple(m.Width, m.Height, m.RefreshRate); };
  std::sort(modes.begin(), modes.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  modes.erase(std::unique(modes.begin(), modes.end(), [&](const auto& a, const auto& b) { return key(a) == key(b); }),
              modes.end());
  return modes;
}

}  // namespace D3D9
