// The vertical scroll bar a popup list embeds: an arrow at the top, an arrow at the bottom and
// between them a track with a thumb whose size and place show which items are visible. Its state
// is the range (items), the page (items visible at once) and the position (the first visible
// item); an arrow click moves it by one, a track click by 15, and the thumb drags pixel by pixel.
// It never takes the focus.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/buttons.h"
#include "controls/control.h"
#include "controls/face.h"
#include "controls/press.h"

namespace tavro {

class CTavroVScrollBar : public CTavroControl {
  public:
    // A click on the track outside the thumb moves the position by this many items.
    static constexpr int32_t kTrackStep = 15;

    explicit CTavroVScrollBar(TavroControlManager* manager);
    ~CTavroVScrollBar() override;

    int32_t Layout() override;
    void Draw(float elapsed) override;
    int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                    intptr_t lParam) override;
    void SetZ(float newZ) override;
    // From the arrows (kScrollUp, kScrollDown): their clicks move the position by one; presses
    // and releases pass on.
    void OnNotify(int32_t senderId, NotifyCode code) override;

    // Clamps the position into 0 .. max(0, range - page) and places the thumb (except during a
    // drag, where the thumb follows the pointer until the release). A range below 1 (nothing to
    // scroll) gives position 0 and a thumb filling the track; a track without height an empty
    // thumb that is neither drawn nor hit. Returns 1.
    virtual int32_t UpdateThumb();
    virtual void SetNotifyTarget(CTavroControl* newTarget, NotifyCode code);
    virtual void SetRange(int32_t n);
    virtual void SetPage(int32_t n);
    virtual void SetScrollPos(int32_t n);
    virtual int32_t GetScrollPos() { return position; }

    // Ends a thumb drag or an arrow press without its release (the owner is hidden): the capture
    // is given back, the thumb snaps to the position and the arrows come up.
    void CancelPress();
    bool dragging() const { return drag.tracking != 0; }

    std::unique_ptr<CTavroTriangleButton> upButton;
    std::unique_ptr<CTavroTriangleButton> downButton;
    int32_t position = 0;
    Rect trackRect{0, 0, 0, 0};
    Rect thumbRect{0, 0, 0, 0};
    Rect thumbFaceRect{0, 0, 0, 0};
    Rect thumbInnerRect{0, 0, 0, 0};
    uint32_t trackColor = 0xC0C0C0C0u;
    FaceStyle thumbStyle = kRaisedFace;  // the thumb is an unpressed raised face
    int32_t page = 1;
    int32_t range = 1;
    int32_t dragX = 0;
    int32_t dragY = 0;
    // The thumb drag: the capture brings every move and the release here.
    PressTracker drag{PressTracker::Capture::kWhilePressed};
    OwnerLink ownerLink;                   // the owner and the code for a moved position
    CTavroControl* activeChild = nullptr;  // the arrow that took the last press; not owned

  private:
    void DragTo(int32_t px, int32_t py);
    int32_t TrackHeight() const { return Diff32(trackRect.bottom, trackRect.top); }
};

}  // namespace tavro
