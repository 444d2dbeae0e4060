/*
 * Imitates Direct3D 9 and the D3DX texture loader without drawing anything. FakeGraphics is the
 * root: Create gives a FakeDirect3D, that makes FakeDevices, and those or the loaders make
 * FakeTextures. All of them point back to the FakeGraphics for live-object counts and several test
 * settings, so it must outlive them. Calls are logged as readable text, and results can be
 * scripted in queues. Device states are remembered so that each draw can be recorded with the
 * blend, stage and texture settings in force at that moment.
 */
#include "platform/fake/fake_graphics.h"

#include <cstdio>
#include <cstring>

#include "platform/fake/record.h"

namespace tavro::fake {

namespace {

// The call log names what Direct3D names: states, stages, formats, pools and flags read as in
// the SDK's headers, so a test says SetRenderState(ALPHABLENDENABLE,1). A value without a name
// stays a number.
struct Name {
    uint32_t value;
    const char* name;
};
using Names = std::initializer_list<Name>;

// These lists live as long as the program, so passing one by value copies no entries and leaves
// nothing dangling.
const Names kRenderStates = {{gfx::kRsZEnable, "ZENABLE"},
                             {gfx::kRsSrcBlend, "SRCBLEND"},
                             {gfx::kRsDestBlend, "DESTBLEND"},
                             {gfx::kRsCullMode, "CULLMODE"},
                             {gfx::kRsAlphaBlendEnable, "ALPHABLENDENABLE"},
                             {gfx::kRsStencilEnable, "STENCILENABLE"},
                             {gfx::kRsLighting, "LIGHTING"}};
const Names kBlends = {{gfx::kBlendZero, "ZERO"},
                       {gfx::kBlendOne, "ONE"},
                       {gfx::kBlendSrcAlpha, "SRCALPHA"},
                       {gfx::kBlendInvSrcAlpha, "INVSRCALPHA"}};
const Names kCullModes = {{gfx::kCullNone, "NONE"}, {2, "CW"}, {3, "CCW"}};
const Names kStageStates = {{gfx::kTssColorOp, "COLOROP"},     {gfx::kTssColorArg1, "COLORARG1"},
                            {gfx::kTssColorArg2, "COLORARG2"}, {gfx::kTssAlphaOp, "ALPHAOP"},
                            {gfx::kTssAlphaArg1, "ALPHAARG1"}, {gfx::kTssAlphaArg2, "ALPHAARG2"}};
const Names kStageOps = {{gfx::kTopSelectArg2, "SELECTARG2"}, {gfx::kTopModulate, "MODULATE"}};
const Names kStageArgs = {{gfx::kTaDiffuse, "DIFFUSE"}, {gfx::kTaTexture, "TEXTURE"}};
const Names kFormats = {{gfx::kFmtUnknown, "UNKNOWN"},   {gfx::kFmtA8R8G8B8, "A8R8G8B8"},
                        {gfx::kFmtX8R8G8B8, "X8R8G8B8"}, {gfx::kFmtD32, "D32"},
                        {gfx::kFmtD15S1, "D15S1"},       {gfx::kFmtD24S8, "D24S8"},
                        {gfx::kFmtD24X8, "D24X8"},       {gfx::kFmtD24X4S4, "D24X4S4"},
                        {gfx::kFmtD16, "D16"},           {gfx::kFmtIndex16, "INDEX16"}};
const Names kUsages = {{gfx::kUsageDepthStencil, "DEPTHSTENCIL"}, {gfx::kUsageDynamic, "DYNAMIC"}};
const Names kPools = {{gfx::kPoolDefault, "DEFAULT"}, {gfx::kPoolManaged, "MANAGED"}};
const Names kDeviceTypes = {{gfx::kDevTypeHal, "HAL"}, {gfx::kDevTypeRef, "REF"}};
const Names kResourceTypes = {{gfx::kRTypeSurface, "SURFACE"}, {gfx::kRTypeTexture, "TEXTURE"}};
const Names kBehaviours = {{gfx::kCreateSoftwareVertexProcessing, "SOFTWARE_VERTEXPROCESSING"},
                           {gfx::kCreateHardwareVertexProcessing, "HARDWARE_VERTEXPROCESSING"}};
const Names kPrimitives = {{gfx::kPtTriangleList, "TRIANGLELIST"}};
const Names kClearFlags = {{gfx::kClearTarget, "TARGET"},
                           {gfx::kClearZBuffer, "ZBUFFER"},
                           {gfx::kClearStencil, "STENCIL"}};
// The vertex format is a set of bits, so 0x144 reads as XYZRHW|DIFFUSE|TEX1.
const Names kFvfFlags = {{0x004, "XYZRHW"}, {0x040, "DIFFUSE"}, {0x100, "TEX1"}};
const Names kFilters = {{gfx::kD3dxFilterNone, "NONE"},
                        {gfx::kD3dxFilterLinear, "LINEAR"},
                        {gfx::kD3dxDefault, "DEFAULT"}};

std::string Number(uint64_t v) {
    return std::to_string(v);
}

// For values that are one choice out of several; combined bits go through FlagsOf instead.
std::string NameOf(uint32_t value, Names names) {
    for (const Name& n : names) {
        if (n.value == value)
            return n.name;
    }
    return Number(value);
}

// Flags joined with '|'; bits without a name stay a number, and no flag at all is 0.
std::string FlagsOf(uint32_t value, Names names) {
    std::string s;
    // Holds the bits not yet named. With the vertex format names, 0x145 gives
    // XYZRHW|DIFFUSE|TEX1|1, the last 1 being the bit left over.
    uint32_t rest = value;
    for (const Name& n : names) {
        // A name with value 0 would match every input, so it is skipped. The comparison with
        // n.value asks for all the bits of a name that has more than one.
        if (n.value != 0 && (value & n.value) == n.value) {
            s += (s.empty() ? "" : "|") + std::string(n.name);
            rest &= ~n.value;
        }
    }
    if (rest != 0 || s.empty())
        s += (s.empty() ? "" : "|") + Number(rest);
    return s;
}

// Builds the text that tests compare against, with no space after the commas. An empty argument
// list gives "name()".
std::string Call(const char* name, std::initializer_list<std::string> args) {
    std::string s = name;
    s += '(';
    bool first = true;
    for (const std::string& a : args) {
        if (!first)
            s += ',';
        first = false;
        s += a;
    }
    s += ')';
    return s;
}

// A render state's value by the state: blend factors and cull modes by name, the rest numbers.
std::string RenderStateValue(uint32_t state, uint32_t value) {
    if (state == gfx::kRsSrcBlend || state == gfx::kRsDestBlend)
        return NameOf(value, kBlends);
    if (state == gfx::kRsCullMode)
        return NameOf(value, kCullModes);
    return Number(value);
}

std::string StageStateValue(uint32_t type, uint32_t value) {
    // Operations and arguments have separate number ranges that overlap, so the two operation
    // states use their own list and the remaining types are read as arguments.
    if (type == gfx::kTssColorOp || type == gfx::kTssAlphaOp)
        return NameOf(value, kStageOps);
    return NameOf(value, kStageArgs);
}

// Takes one scripted result per call, oldest first. Once the queue is empty the calls succeed, so
// a test lists results just up to the last failure it wants: a queue holding one failure fails the
// first call and lets the second through.
HResult Next(std::deque<HResult>& results) {
    if (results.empty())
        return kOk;
    const HResult hr = results.front();
    results.pop_front();
    return hr;
}

}  // namespace

// ---- FakeTexture --------------------------------------------------------------------------

FakeTexture::FakeTexture(FakeGraphics* owner_, uint32_t width_, uint32_t height_, uint32_t levels_,
                         uint32_t usage_, uint32_t format_, uint32_t pool_)
    : owner(owner_),
      width(width_),
      height(height_),
      levels(levels_),
      usage(usage_),
      format(format_),
      pool(pool_),
      texels(static_cast<size_t>(width_) * height_, 0xCDCDCDCDu) {
    // Default-pool textures are counted apart because they are what makes FakeDevice::Reset fail.
    // Texels start as 0xCDCDCDCD rather than zero, so a test can tell untouched texels from
    // cleared ones.
    ++owner->liveTextures;
    if (pool == gfx::kPoolDefault)
        ++owner->liveDefaultPoolTextures;
}

uint32_t FakeTexture::Release() {
    // Kept in a local because the object, and refs with it, is gone after the delete.
    const uint32_t left = --refs;
    if (left == 0) {
        --owner->liveTextures;
        if (pool == gfx::kPoolDefault)
            --owner->liveDefaultPoolTextures;
        delete this;
    }
    return left;
}

HResult FakeTexture::GetLevelDesc(uint32_t level, gfx::SurfaceDesc* desc) {
    // Only level 0 can be described or locked, whatever number of levels the texture was created
    // with.
    if (level != 0 || !desc)
        return kFail;
    *desc = gfx::SurfaceDesc{format, width, height};
    return kOk;
}

HResult FakeTexture::LockRect(uint32_t level, gfx::LockedRect* out, const Rect* rect,
                              uint32_t flags) {
    // A texture can be locked once at a time; a second lock fails until UnlockRect is called.
    if (level != 0 || !out || locked)
        return kFail;
    const Rect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    const Rect r = rect ? *rect : whole;
    // As the device does: a rectangle must be non-empty and inside the level.
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom ||
        r.left >= r.right || r.top >= r.bottom)
        return kFail;
    // Taken after the argument checks, so a bad call does not use up a scripted result. A scripted
    // failure returns before `locked` is set, and the caller then has nothing to unlock.
    const HResult scripted = Next(owner->lockResults);
    if (scripted < 0)
        return scripted;
    locked = true;
    lastLockFlags = flags;
    lastLockRect = r;
    ++locks;
    // The pitch is that of the full texture even when a part is locked, since the pointer leads
    // into the full texel array. In a texture 8 wide, locking from left 2, top 1 gives a pitch of
    // 32 and a pointer to texel 10.
    out->pitch = static_cast<int32_t>(width * 4);
    out->bits = texels.data() + static_cast<size_t>(r.top) * width + static_cast<size_t>(r.left);
    return kOk;
}

HResult FakeTexture::UnlockRect(uint32_t level) {
    // An unlock without a matching lock fails, so unbalanced calls show up in the result.
    if (level != 0 || !locked)
        return kFail;
    locked = false;
    return kOk;
}

// ---- FakeDevice ---------------------------------------------------------------------------

FakeDevice::FakeDevice(FakeGraphics* owner_) : owner(owner_) {
    // Matched by the decrement in Release, so a test can check for leaked devices by looking for a
    // count of 0.
    ++owner->liveDevices;
}

uint32_t FakeDevice::Release() {
    const uint32_t left = --refs;
    if (left == 0) {
        --owner->liveDevices;
        // Clears the test's shortcut to this device before it is deleted. If a newer device has
        // taken that place, the pointer is left as it is.
        if (owner->lastDevice == this)
            owner->lastDevice = nullptr;
        delete this;
    }
    return left;
}

HResult FakeDevice::Reset(gfx::PresentParams* params) {
    Record(calls, [&] { return std::string("Reset"); });
    // As Direct3D 9 does, a reset fails while any default-pool resource is alive.
    if (owner->liveDefaultPoolTextures > 0)
        return kInvalidCall;
    // Comes after the pool check, so a reset refused for live textures leaves the scripted results
    // for later attempts. If the scripted result is a failure, the old parameters and states stay
    // as they were.
    const HResult hr = Next(resetResults);
    if (hr >= 0) {
        if (params)
            lastParams = *params;
        // A reset puts the device's states back to their defaults.
        renderStates.clear();
        stage0States.clear();
        boundTexture = nullptr;
    }
    return hr;
}

HResult FakeDevice::BeginScene() {
    Record(calls, [&] { return std::string("BeginScene"); });
    // One fixed value and not a queue, so a failure set here repeats until the test changes it.
    return beginSceneResult;
}

HResult FakeDevice::EndScene() {
    Record(calls, [&] { return std::string("EndScene"); });
    return kOk;
}

HResult FakeDevice::Present() {
    Record(calls, [&] { return std::string("Present"); });
    // Scripted per call, so a test can let a few frames through and then report a lost device.
    return Next(presentResults);
}

HResult FakeDevice::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour,
                          float z, uint32_t stencil) {
    // The numbers are formatted ahead of the log entry. A clear to opaque black at depth 1 and
    // stencil 0 ends in "ff000000,1,0"; %g drops the needless decimals.
    char tail[48];
    std::snprintf(tail, sizeof tail, "%08x,%g,%u", colour, static_cast<double>(z), stencil);
    Record(calls, [&] {
        return Call("Clear",
                    {Number(count), rects ? "rects" : "null", FlagsOf(flags, kClearFlags), tail});
    });
    return kOk;
}

HResult FakeDevice::SetRenderState(uint32_t state, uint32_t value) {
    Record(calls, [&] {
        return Call("SetRenderState",
                    {NameOf(state, kRenderStates), RenderStateValue(state, value)});
    });
    // Remembered as well as logged, because Snapshot copies the blend factors from here into each
    // draw.
    renderStates[state] = value;
    return kOk;
}

HResult FakeDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    Record(calls, [&] {
        return Call("SetTextureStageState",
                    {Number(stage), NameOf(type, kStageStates), StageStateValue(type, value)});
    });
    // Other stages are logged but not remembered, as a recorded draw describes stage 0 alone.
    if (stage == 0)
        stage0States[type] = value;
    return kOk;
}

HResult FakeDevice::SetFVF(uint32_t fvf) {
    Record(calls, [&] { return Call("SetFVF", {FlagsOf(fvf, kFvfFlags)}); });
    return kOk;
}

HResult FakeDevice::SetTexture(uint32_t stage, gfx::Texture* texture) {
    // The log tells a texture from null but leaves out the pointer, which would differ from run to
    // run and break comparisons.
    Record(calls, [&] {
        return texture ? Call("SetTexture", {Number(stage)})
                       : Call("SetTexture", {Number(stage), "null"});
    });
    // No reference is taken here, so binding a texture does not keep it alive or change what its
    // Release returns.
    if (stage == 0)
        boundTexture = texture;
    return kOk;
}

namespace {
// A state that has not been set since creation or the last reset reads as 0, not as Direct3D's own
// default.
uint32_t State(const std::map<uint32_t, uint32_t>& m, uint32_t key) {
    const auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}
}  // namespace

// Copies the states by value, so later state changes do not alter draws already recorded. The two
// empty lists are the vertex bytes and the indices, which the draw call fills in.
FakeDraw FakeDevice::Snapshot(uint32_t type, uint32_t primitiveCount) const {
    return FakeDraw{type,
                    primitiveCount,
                    {},
                    {},
                    boundTexture,
                    State(renderStates, gfx::kRsSrcBlend),
                    State(renderStates, gfx::kRsDestBlend),
                    State(stage0States, gfx::kTssColorOp),
                    State(stage0States, gfx::kTssAlphaOp)};
}

HResult FakeDevice::DrawIndexedPrimitiveUP(uint32_t type, uint32_t minVertexIndex,
                                           uint32_t vertexCount, uint32_t primitiveCount,
                                           const void* indices, uint32_t indexFormat,
                                           const void* vertices, uint32_t stride) {
    Record(calls, [&] {
        return Call("DrawIndexedPrimitiveUP",
                    {NameOf(type, kPrimitives), Number(minVertexIndex), Number(vertexCount),
                     Number(primitiveCount), NameOf(indexFormat, kFormats), Number(stride)});
    });
    FakeDraw d = Snapshot(type, primitiveCount);
    // Copies just the range of vertices the call declares, since the caller's memory may be reused
    // once it returns. With minVertexIndex 4, vertexCount 4 and stride 28, that is bytes 112 up to
    // 224. The indices are copied unchanged, so index 5 then refers to the second vertex in
    // vertexBytes.
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    d.vertexBytes.assign(bytes + static_cast<size_t>(minVertexIndex) * stride,
                         bytes + static_cast<size_t>(minVertexIndex + vertexCount) * stride);
    // A list needs three indices per triangle; the other case counts as for a strip or fan, where
    // each triangle after the first adds one. Two triangles take 6 indices in a list and 4
    // otherwise.
    const uint32_t indexCount =
        type == gfx::kPtTriangleList ? primitiveCount * 3 : primitiveCount + 2;
    // The indices are read as 16-bit values; indexFormat goes to the log and does not change how
    // they are read.
    const auto* idx = static_cast<const uint16_t*>(indices);
    d.indices.assign(idx, idx + indexCount);
    draws.push_back(std::move(d));
    return kOk;
}

HResult FakeDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  uint32_t format, uint32_t pool, gfx::Texture** texture) {
    Record(calls, [&] {
        return Call("CreateTexture",
                    {Number(width), Number(height), Number(levels), FlagsOf(usage, kUsages),
                     NameOf(format, kFormats), NameOf(pool, kPools)});
    });
    if (!texture)
        return kFail;
    *texture = nullptr;
    // The output is already null at this point, so a caller that ignores the failure does not hold
    // a stale pointer. A scripted result is used up even when the size turns out to be zero, and a
    // scripted failure takes precedence over the size error.
    const HResult hr = Next(createTextureResults);
    if (hr < 0 || width == 0 || height == 0)
        return hr < 0 ? hr : kFail;
    *texture = new FakeTexture(owner, width, height, levels, usage, format, pool);
    return kOk;
}

HResult FakeDevice::SaveBackBuffer(const char* path, uint32_t imageFormat) {
    Record(calls, [&] {
        return std::string("SaveBackBuffer(") + (path ? path : "null") + "," +
               std::to_string(imageFormat) + ")";
    });
    // No image is written; the log entry is the evidence that a save was asked for.
    return path ? kOk : kFail;
}

// Results keep the order of the calls. The prefix should include the parenthesis when names
// overlap: "SetTexture" also finds SetTextureStageState, while "SetTexture(" does not. An empty
// prefix returns the whole log.
std::vector<std::string> FakeDevice::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    }
    return out;
}

// ---- FakeDirect3D -------------------------------------------------------------------------

FakeDirect3D::FakeDirect3D(FakeGraphics* owner_) : owner(owner_) {
    // Counted separately from devices, so a leaked interface can be told from a leaked device.
    ++owner->liveDirect3D;
}

uint32_t FakeDirect3D::Release() {
    const uint32_t left = --refs;
    if (left == 0) {
        --owner->liveDirect3D;
        // Same care as for a device: the shortcut is cleared only if it still points to this
        // object.
        if (owner->lastDirect3D == this)
            owner->lastDirect3D = nullptr;
        delete this;
    }
    return left;
}

HResult FakeDirect3D::CheckDeviceType(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                      uint32_t backBufferFormat, bool windowed) {
    Record(calls, [&] {
        return Call("CheckDeviceType", {Number(adapter), NameOf(deviceType, kDeviceTypes),
                                        NameOf(adapterFormat, kFormats),
                                        NameOf(backBufferFormat, kFormats), Number(windowed)});
    });
    // The adapter format alone decides; the device type, back buffer format and windowed flag are
    // just logged.
    return owner->adapterFormats.count(adapterFormat) ? kOk : kFail;
}

uint32_t FakeDirect3D::GetAdapterModeCount(uint32_t adapter, uint32_t format) {
    Record(calls, [&] {
        return Call("GetAdapterModeCount", {Number(adapter), NameOf(format, kFormats)});
    });
    // The same list serves every adapter and format, so the count here agrees with the indexes
    // EnumAdapterModes accepts.
    return static_cast<uint32_t>(owner->modes.size());
}

HResult FakeDirect3D::EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                                       gfx::DisplayMode* mode) {
    Record(calls, [&] {
        return Call("EnumAdapterModes", {Number(adapter), NameOf(format, kFormats), Number(index)});
    });
    // Valid indexes run from 0 to the mode count less one; an empty mode list refuses them all.
    if (index >= owner->modes.size() || !mode)
        return kFail;
    *mode = owner->modes[index];
    return kOk;
}

HResult FakeDirect3D::CheckDeviceFormat(uint32_t adapter, uint32_t deviceType,
                                        uint32_t adapterFormat, uint32_t usage,
                                        uint32_t resourceType, uint32_t checkFormat) {
    Record(calls, [&] {
        return Call("CheckDeviceFormat",
                    {Number(adapter), NameOf(deviceType, kDeviceTypes),
                     NameOf(adapterFormat, kFormats), FlagsOf(usage, kUsages),
                     NameOf(resourceType, kResourceTypes), NameOf(checkFormat, kFormats)});
    });
    // Answers from the depth formats whatever usage or resource type is asked about, so a texture
    // format passes only if a test put it in that set.
    return owner->depthFormats.count(checkFormat) ? kOk : kFail;
}

HResult FakeDirect3D::CheckDepthStencilMatch(uint32_t adapter, uint32_t deviceType,
                                             uint32_t adapterFormat, uint32_t renderTargetFormat,
                                             uint32_t depthStencilFormat) {
    Record(calls, [&] {
        return Call(
            "CheckDepthStencilMatch",
            {Number(adapter), NameOf(deviceType, kDeviceTypes), NameOf(adapterFormat, kFormats),
             NameOf(renderTargetFormat, kFormats), NameOf(depthStencilFormat, kFormats)});
    });
    // Uses the same set as CheckDeviceFormat, so a depth format accepted there is accepted here
    // too while the set is unchanged.
    return owner->depthFormats.count(depthStencilFormat) ? kOk : kFail;
}

HResult FakeDirect3D::CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow,
                                   uint32_t behaviourFlags, gfx::PresentParams* params,
                                   gfx::Device** device) {
    Record(calls, [&] {
        return Call("CreateDevice", {Number(adapter), NameOf(deviceType, kDeviceTypes),
                                     FlagsOf(behaviourFlags, kBehaviours)});
    });
    (void)focusWindow;
    if (!device || !params)
        return kFail;
    *device = nullptr;
    // Refusals are keyed by device type and behaviour together, which lets a test refuse one
    // combination and accept the next one tried. Type 1 with flags 0x20 has the key 0x120. The
    // flags must stay below 0x100, or they would run into the type.
    if (owner->refusedDevices.count(deviceType << 8 | behaviourFlags))
        return kFail;
    auto* d = new FakeDevice(owner);
    d->lastParams = *params;
    // A shortcut for tests that holds no reference of its own; the caller owns the device and ends
    // it with Release. Creating another device moves the shortcut to the newer one.
    owner->lastDevice = d;
    *device = d;
    return kOk;
}

// ---- FakeGraphics -------------------------------------------------------------------------

gfx::Direct3D* FakeGraphics::Create(uint32_t sdkVersion) {
    // A wrong SDK version gives null, as the real creation function does, so a caller passing a
    // different number is found out.
    if (createFails || sdkVersion != gfx::kSdkVersion)
        return nullptr;
    // The caller owns the returned object. This pointer only lets a test reach it, and Release
    // clears it.
    lastDirect3D = new FakeDirect3D(this);
    return lastDirect3D;
}

namespace {
// D3DX_DEFAULT reads as DEFAULT in the sizes and the mip count.
std::string SizeOf(uint32_t v) {
    return v == gfx::kD3dxDefault ? "DEFAULT" : Number(v);
}

// Lists the load settings in one fixed order: width, height, mip levels, usage, format, pool,
// filter, mip filter and colour key. The key is eight hex digits with leading zeros, so opaque
// magenta reads ff00ff and its alpha as ffff00ff.
std::string Describe(const gfx::TextureLoadParams& p) {
    char key[16];
    std::snprintf(key, sizeof key, "%08x", p.colourKey);
    return SizeOf(p.width) + "," + SizeOf(p.height) + "," + SizeOf(p.mipLevels) + "," +
           FlagsOf(p.usage, kUsages) + "," + NameOf(p.format, kFormats) + "," +
           NameOf(p.pool, kPools) + "," + NameOf(p.filter, kFilters) + "," +
           NameOf(p.mipFilter, kFilters) + "," + key;
}
}  // namespace

// Both loaders check that texture is not null before coming here. A test can give the texture a
// size other than the image's, as when a loader rounds up: an image of 100 x 60 with texture size
// 128 x 64 makes a 128 x 64 texture, while info still reports 100 x 60. The result has one level
// in A8R8G8B8; the format and mip count asked for show in the log alone.
HResult FakeGraphics::MakeImage(const Image& image, const gfx::TextureLoadParams& params,
                                gfx::Texture** texture, gfx::ImageInfo* info) {
    *texture = new FakeTexture(this, image.textureWidth ? image.textureWidth : image.width,
                               image.textureHeight ? image.textureHeight : image.height, 1,
                               params.usage, gfx::kFmtA8R8G8B8, params.pool);
    // The info is optional, and it is written only on success, so a caller must not read it after
    // a failed load.
    if (info)
        *info = gfx::ImageInfo{image.width, image.height};
    return kOk;
}

HResult FakeGraphics::CreateTextureFromFile(gfx::Device* device, const char* fileName,
                                            const gfx::TextureLoadParams& params,
                                            gfx::Texture** texture, gfx::ImageInfo* info) {
    // Logged before any check, so a load with bad arguments can still be seen in `loads`.
    Record(loads, [&] {
        return std::string("file:") + (fileName ? fileName : "null") + ":" + Describe(params);
    });
    if (!texture)
        return kFail;
    *texture = nullptr;
    if (!device || !fileName)
        return kFail;
    // The file name is looked up as given and the disk is not touched. A name the test did not
    // register returns loadFailure, which the test can set, whereas bad arguments return kFail.
    const auto it = images.find(fileName);
    return it == images.end() ? loadFailure : MakeImage(it->second, params, texture, info);
}

HResult FakeGraphics::CreateTextureFromMemory(gfx::Device* device, const void* data, uint32_t size,
                                              const gfx::TextureLoadParams& params,
                                              gfx::Texture** texture, gfx::ImageInfo* info) {
    Record(loads,
           [&] { return std::string("memory:" + std::to_string(size) + ":" + Describe(params)); });
    if (!texture)
        return kFail;
    *texture = nullptr;
    if (!device || !data || size == 0)
        return kFail;
    // The bytes themselves are the key, in the same map that holds the file names. The whole block
    // must match, and the explicit size lets it contain NUL bytes.
    const auto it = images.find(std::string(static_cast<const char*>(data), size));
    return it == images.end() ? loadFailure : MakeImage(it->second, params, texture, info);
}

}  // namespace tavro::fake
