// The drawing context: the one object every drawing export works through. It owns the Direct3D
// object and the device, the presentation parameters, the sprite batch and the informed objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/device_setup.h"
#include "draw/informed.h"
#include "draw/sprite_batch.h"
#include "draw/textures.h"
#include "platform/platform.h"

namespace tavro {

// A device object that survives resets.
class D3DObj {
  public:
    // Called right before every Restore.
    virtual void Invalidate() = 0;
    // Resets the device and applies the render states again; true when the reset failed.
    virtual bool Restore() = 0;

  protected:
    ~D3DObj() = default;
};

// The device set-up messages, in the order they were logged.
class MESSAGELOG {
  public:
    void Append(const char* text) { entries_.emplace_back(text); }
    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::string>& entries() const { return entries_; }

  private:
    std::vector<std::string> entries_;
};

// The drawing context. Its state is its own: the layers above and the tests reach it through
// the operations below, reading what they need and changing it only by a named operation.
class D2DRAW final : public D3DObj {
  public:
    explicit D2DRAW(Platform& platform);
    // Gives everything back: the informed objects first (each detached before any is deleted, so
    // the control manager's hook is off the window before its controls, the fonts or the device
    // go), then the queued quads with the textures they hold, the device's bound texture, the
    // texture slots, the device and the Direct3D object.
    ~D2DRAW();
    D2DRAW(const D2DRAW&) = delete;
    D2DRAW& operator=(const D2DRAW&) = delete;

    void Invalidate() override;
    bool Restore() override;

    bool Init(WindowHandle window, int32_t width, int32_t height, bool fullScreen);
    bool SetupDevice(WindowHandle window, int32_t width, int32_t height, bool fullScreen);
    bool ToggleFullScreen();
    // Draws the batch, notifies the informed objects, ends the scene and presents; false when the
    // device was lost and could not be reset.
    bool EndDraw();
    HResult StartDraw(uint32_t colour);
    // Client pixels of the window to the logical space; unscaled for a zero-sized client area.
    Point ClientToLogical(Point client);
    void AppendMessage(const char* text);
    // Saves the next completed frame to fileName; false for an unknown image type.
    bool RequestScreenshot(const char* fileName);
    Platform& platform() { return platform_; }

    // Queueing one quad; each returns 0, or TAVRO_E_FAIL when the batch could not grow. Positions
    // and sizes are logical; the exported ones place a quad by its centre.
    HResult GFill(int32_t x, int32_t y, float z, int32_t width, int32_t height, uint32_t colour);
    HResult GFillRect(int32_t left, int32_t top, float z, int32_t width, int32_t height,
                      uint32_t colour);
    // A quad sampling the texel rectangle at (srcX, srcY) of a texWidth x texHeight texture (an
    // atlas page): width x height texels, or srcWidth x srcHeight for the turned form.
    HResult GTexQuad(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight, uint32_t srcX,
                     uint32_t srcY, int32_t centreX, int32_t centreY, float z, int32_t width,
                     int32_t height, uint32_t colour);
    HResult GTexQuadRotate(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight,
                           uint32_t srcX, uint32_t srcY, int32_t centreX, int32_t centreY, float z,
                           int32_t width, int32_t height, float angle, int32_t srcWidth,
                           int32_t srcHeight, uint32_t colour);
    // The texels [left, right) x [top, bottom) (part, from the corner at (srcX, srcY)) of the
    // quad GTexQuad would queue with the same arguments, where they lie in it: a part of an
    // image one texel to a pixel.
    HResult GTexQuadPart(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight,
                         uint32_t srcX, uint32_t srcY, int32_t centreX, int32_t centreY, float z,
                         int32_t width, int32_t height, const Rect& part, uint32_t colour);
    HResult GCopy(int32_t slot, int32_t x, int32_t y, float z, int32_t srcX, int32_t srcY,
                  int32_t width, int32_t height);
    HResult GRotate(int32_t slot, int32_t x, int32_t y, float z, int32_t width, int32_t height,
                    float angle, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight);
    // The corners of the quad queued last, still movable; null when the last queueing failed or
    // nothing was queued since the last flush.
    QuadCorners* LastQuad() { return batch_.LastQuad(); }
    // Draws and empties the batch; 0.
    HResult GExecute();
    // DxGMode: the blend mode and the colour of later copies.
    void SetMode(int32_t newBlendMode, int32_t alpha);

    // DxGLoad and DxGLoadMem: an image into a texture slot (D3DTEX::LoadFile, LoadMemory).
    // False when nothing was loaded; the debugger is then told what and why.
    bool GLoad(const char* fileName, int32_t slot);
    bool GLoadMem(const void* data, uint32_t size, int32_t slot);

    // The objects notified at the end of every frame and before a reset. An informed object puts
    // itself on the list when it is made; StopInforming takes one off without deleting it.
    const D2DRAWINFORMEDLIST& informed() const { return informed_; }
    void Inform(D2DRAWINFORMED* object) { informed_.PushFront(object); }
    void StopInforming(D2DRAWINFORMED* object) { informed_.Remove(object); }

    // What the set-up chose and what the frame works with.
    gfx::Direct3D* d3d() const { return d3d_; }
    gfx::Device* device() const { return device_; }
    WindowHandle window() const { return window_; }
    int32_t logicalWidth() const { return logicalWidth_; }
    int32_t logicalHeight() const { return logicalHeight_; }
    int32_t fullScreen() const { return fullScreen_; }
    int32_t savedLeft() const { return savedLeft_; }
    int32_t savedTop() const { return savedTop_; }
    uint8_t hasStencil() const { return hasStencil_; }
    uint8_t scaled() const { return scaled_; }
    const MESSAGELOG& messages() const { return messages_; }
    int32_t blendMode() const { return blendMode_; }
    uint32_t colour() const { return colour_; }
    const D3DTEX& textures() const { return textures_; }
    const SpriteBatch& batch() const { return batch_; }

    // For the tests and benchmarks: the batch's growth limit (0 removes it), so a failed queueing
    // can be reached, the slot table's (a table that cannot grow), and dropping the queued quads
    // without drawing them.
    void LimitBatch(size_t maxQuads) { batch_.SetCapacityLimit(maxQuads); }
    void LimitSlots(int32_t maxCount) { textures_.LimitCount(maxCount); }
    void DiscardBatch() { batch_.Empty(); }

  private:
    // Writes why a load into a slot failed; `what` names the file or the memory block.
    void ReportLoadFailure(const char* what, const char* noSource, const LoadOutcome& outcome);
    struct Source {
        float x, y, width, height;
    };
    // The texture a quad samples and its level-0 size; an untextured quad has null, 1, 1.
    struct QuadTexture {
        gfx::Texture* texture;
        uint32_t width, height;
    };
    // Computes the four vertices of a quad (half-pixel shift, scaling, rotation) and queues it
    // with its texture (texWidth x texHeight at level 0, for the texture coordinates) and the
    // current blend mode. Its edges lie at left, right (x) and top, bottom (y) from the centre
    // (cx, cy) it turns about. The texture comes as three arguments, not a QuadTexture: a record
    // passed by value arrives packed in one register and costs the unpacking a quad.
    HResult QueueQuad(float cx, float cy, float z, float left, float top, float right, float bottom,
                      gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight, Source source,
                      uint32_t colour, const float* angle);
    // A width x height quad about its centre.
    HResult QueueQuad(float cx, float cy, float z, float width, float height, gfx::Texture* texture,
                      uint32_t texWidth, uint32_t texHeight, Source source, uint32_t colour,
                      const float* angle) {
        const float hw = width * 0.5f, hh = height * 0.5f;
        return QueueQuad(cx, cy, z, -hw, -hh, hw, hh, texture, texWidth, texHeight, source, colour,
                         angle);
    }
    // The texture of a slot; an invalid or empty slot gives an untextured quad.
    QuadTexture SlotTexture(int32_t slot) const;
    void ApplyRenderStates();
    void SaveScreenshotIfRequested();

    gfx::Direct3D* d3d_ = nullptr;
    gfx::Device* device_ = nullptr;
    gfx::PresentParams presentParams_{};
    gfx::DisplayMode mode_{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int32_t savedLeft_ = 0;
    int32_t savedTop_ = 0;
    int32_t logicalWidth_ = 0;
    int32_t logicalHeight_ = 0;
    int32_t fullScreen_ = 0;
    WindowHandle window_ = nullptr;
    MESSAGELOG messages_;
    uint8_t hasStencil_ = 0;
    uint32_t colour_ = 0xFFFFFFFFu;
    int32_t blendMode_ = 0;
    SpriteBatch batch_;
    uint8_t scaled_ = 0;
    D3DTEX textures_;
    // The layers above keep their own objects here: the text drawer (TextDrawOf) and the control
    // manager (ControlManagerOf).
    D2DRAWINFORMEDLIST informed_;

    Platform& platform_;
    std::string screenshotPath_;
    uint32_t screenshotFormat_ = 0;
};

// The process-wide context pointer: null until DxInit, null again after DxCoda.
D2DRAW* CurrentContext();
void SetCurrentContext(D2DRAW* context);

}  // namespace tavro
