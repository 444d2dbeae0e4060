#include "platform/fake/fake_graphics.h"

#include <cstdio>
#include <cstring>

#include "platform/fake/record.h"

namespace tavro::fake {

namespace {

std::string Format(const char* name, std::initializer_list<uint64_t> args) {
    std::string s = name;
    s += '(';
    bool first = true;
    char buf[32];
    for (uint64_t a : args) {
        if (!first)
            s += ',';
        first = false;
        std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(a));
        s += buf;
    }
    s += ')';
    return s;
}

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
    ++owner->liveTextures;
    if (pool == gfx::kPoolDefault)
        ++owner->liveDefaultPoolTextures;
}

uint32_t FakeTexture::Release() {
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
    if (level != 0 || !desc)
        return kFail;
    *desc = gfx::SurfaceDesc{format, width, height};
    return kOk;
}

HResult FakeTexture::LockRect(uint32_t level, gfx::LockedRect* out, const Rect* rect,
                              uint32_t flags) {
    if (level != 0 || !out || rect || locked)
        return kFail;
    const HResult scripted = Next(owner->lockResults);
    if (scripted < 0)
        return scripted;
    locked = true;
    lastLockFlags = flags;
    out->pitch = static_cast<int32_t>(width * 4);
    out->bits = texels.data();
    return kOk;
}

HResult FakeTexture::UnlockRect(uint32_t level) {
    if (level != 0 || !locked)
        return kFail;
    locked = false;
    return kOk;
}

// ---- FakeDevice ---------------------------------------------------------------------------

FakeDevice::FakeDevice(FakeGraphics* owner_) : owner(owner_) {
    ++owner->liveDevices;
}

uint32_t FakeDevice::Release() {
    const uint32_t left = --refs;
    if (left == 0) {
        --owner->liveDevices;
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
    return beginSceneResult;
}

HResult FakeDevice::EndScene() {
    Record(calls, [&] { return std::string("EndScene"); });
    return kOk;
}

HResult FakeDevice::Present() {
    Record(calls, [&] { return std::string("Present"); });
    return Next(presentResults);
}

HResult FakeDevice::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour,
                          float z, uint32_t stencil) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Clear(%u,%s,%u,%08x,%g,%u)", count, rects ? "rects" : "null",
                  flags, colour, static_cast<double>(z), stencil);
    Record(calls, [&] { return std::string(buf); });
    return kOk;
}

HResult FakeDevice::SetRenderState(uint32_t state, uint32_t value) {
    Record(calls, [&] { return Format("SetRenderState", {state, value}); });
    renderStates[state] = value;
    return kOk;
}

HResult FakeDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    Record(calls, [&] { return Format("SetTextureStageState", {stage, type, value}); });
    if (stage == 0)
        stage0States[type] = value;
    return kOk;
}

HResult FakeDevice::SetFVF(uint32_t fvf) {
    Record(calls, [&] { return Format("SetFVF", {fvf}); });
    return kOk;
}

HResult FakeDevice::SetTexture(uint32_t stage, gfx::Texture* texture) {
    Record(calls, [&] {
        return texture ? Format("SetTexture", {stage}) : Format("SetTexture", {stage, 0});
    });
    if (stage == 0)
        boundTexture = texture;
    return kOk;
}

namespace {
uint32_t State(const std::map<uint32_t, uint32_t>& m, uint32_t key) {
    const auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}
}  // namespace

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

HResult FakeDevice::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices,
                                    uint32_t stride) {
    Record(calls, [&] { return Format("DrawPrimitiveUP", {type, primitiveCount, stride}); });
    FakeDraw d = Snapshot(type, primitiveCount);
    const uint32_t vertexCount =
        type == gfx::kPtTriangleFan ? primitiveCount + 2 : primitiveCount * 3;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    d.vertexBytes.assign(bytes, bytes + static_cast<size_t>(vertexCount) * stride);
    draws.push_back(std::move(d));
    return kOk;
}

HResult FakeDevice::DrawIndexedPrimitiveUP(uint32_t type, uint32_t minVertexIndex,
                                           uint32_t vertexCount, uint32_t primitiveCount,
                                           const void* indices, uint32_t indexFormat,
                                           const void* vertices, uint32_t stride) {
    Record(calls, [&] {
        return Format("DrawIndexedPrimitiveUP",
                      {type, minVertexIndex, vertexCount, primitiveCount, indexFormat, stride});
    });
    FakeDraw d = Snapshot(type, primitiveCount);
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    d.vertexBytes.assign(bytes + static_cast<size_t>(minVertexIndex) * stride,
                         bytes + static_cast<size_t>(minVertexIndex + vertexCount) * stride);
    const uint32_t indexCount =
        type == gfx::kPtTriangleList ? primitiveCount * 3 : primitiveCount + 2;
    const auto* idx = static_cast<const uint16_t*>(indices);
    d.indices.assign(idx, idx + indexCount);
    draws.push_back(std::move(d));
    return kOk;
}

HResult FakeDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  uint32_t format, uint32_t pool, gfx::Texture** texture) {
    Record(calls, [&] {
        return Format("CreateTexture", {width, height, levels, usage, format, pool});
    });
    if (!texture)
        return kFail;
    *texture = nullptr;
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
    return path ? kOk : kFail;
}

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
    ++owner->liveDirect3D;
}

uint32_t FakeDirect3D::Release() {
    const uint32_t left = --refs;
    if (left == 0) {
        --owner->liveDirect3D;
        if (owner->lastDirect3D == this)
            owner->lastDirect3D = nullptr;
        delete this;
    }
    return left;
}

HResult FakeDirect3D::CheckDeviceType(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                      uint32_t backBufferFormat, bool windowed) {
    Record(calls, [&] {
        return Format("CheckDeviceType",
                      {adapter, deviceType, adapterFormat, backBufferFormat, windowed});
    });
    return owner->adapterFormats.count(adapterFormat) ? kOk : kFail;
}

uint32_t FakeDirect3D::GetAdapterModeCount(uint32_t adapter, uint32_t format) {
    Record(calls, [&] { return Format("GetAdapterModeCount", {adapter, format}); });
    return static_cast<uint32_t>(owner->modes.size());
}

HResult FakeDirect3D::EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                                       gfx::DisplayMode* mode) {
    Record(calls, [&] { return Format("EnumAdapterModes", {adapter, format, index}); });
    if (index >= owner->modes.size() || !mode)
        return kFail;
    *mode = owner->modes[index];
    return kOk;
}

HResult FakeDirect3D::CheckDeviceFormat(uint32_t adapter, uint32_t deviceType,
                                        uint32_t adapterFormat, uint32_t usage,
                                        uint32_t resourceType, uint32_t checkFormat) {
    Record(calls, [&] {
        return Format("CheckDeviceFormat",
                      {adapter, deviceType, adapterFormat, usage, resourceType, checkFormat});
    });
    return owner->depthFormats.count(checkFormat) ? kOk : kFail;
}

HResult FakeDirect3D::CheckDepthStencilMatch(uint32_t adapter, uint32_t deviceType,
                                             uint32_t adapterFormat, uint32_t renderTargetFormat,
                                             uint32_t depthStencilFormat) {
    Record(calls, [&] {
        return Format("CheckDepthStencilMatch",
                      {adapter, deviceType, adapterFormat, renderTargetFormat, depthStencilFormat});
    });
    return owner->depthFormats.count(depthStencilFormat) ? kOk : kFail;
}

HResult FakeDirect3D::CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow,
                                   uint32_t behaviourFlags, gfx::PresentParams* params,
                                   gfx::Device** device) {
    Record(calls, [&] { return Format("CreateDevice", {adapter, deviceType, behaviourFlags}); });
    (void)focusWindow;
    if (!device || !params)
        return kFail;
    *device = nullptr;
    if (owner->refusedDevices.count(deviceType << 8 | behaviourFlags))
        return kFail;
    auto* d = new FakeDevice(owner);
    d->lastParams = *params;
    owner->lastDevice = d;
    *device = d;
    return kOk;
}

// ---- FakeGraphics -------------------------------------------------------------------------

gfx::Direct3D* FakeGraphics::Create(uint32_t sdkVersion) {
    if (createFails || sdkVersion != gfx::kSdkVersion)
        return nullptr;
    lastDirect3D = new FakeDirect3D(this);
    return lastDirect3D;
}

namespace {
std::string Describe(const gfx::TextureLoadParams& p) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%x,%x,%x,%u,%u,%u,%u,%u,%x", p.width, p.height, p.mipLevels,
                  p.usage, p.format, p.pool, p.filter, p.mipFilter, p.colourKey);
    return buf;
}
}  // namespace

HResult FakeGraphics::CreateTextureFromFile(gfx::Device* device, const char* fileName,
                                            const gfx::TextureLoadParams& params,
                                            gfx::Texture** texture) {
    Record(loads, [&] {
        return std::string("file:") + (fileName ? fileName : "null") + ":" + Describe(params);
    });
    if (!texture)
        return kFail;
    *texture = nullptr;
    if (!device || !fileName)
        return kFail;
    const auto it = images.find(fileName);
    if (it == images.end())
        return kFail;
    *texture = new FakeTexture(this, it->second.width, it->second.height, 1, params.usage,
                               gfx::kFmtA8R8G8B8, params.pool);
    return kOk;
}

HResult FakeGraphics::CreateTextureFromMemory(gfx::Device* device, const void* data, uint32_t size,
                                              const gfx::TextureLoadParams& params,
                                              gfx::Texture** texture) {
    Record(loads,
           [&] { return std::string("memory:" + std::to_string(size) + ":" + Describe(params)); });
    if (!texture)
        return kFail;
    *texture = nullptr;
    if (!device || !data || size == 0)
        return kFail;
    const auto it = images.find(std::string(static_cast<const char*>(data), size));
    if (it == images.end())
        return kFail;
    *texture = new FakeTexture(this, it->second.width, it->second.height, 1, params.usage,
                               gfx::kFmtA8R8G8B8, params.pool);
    return kOk;
}

}  // namespace tavro::fake
