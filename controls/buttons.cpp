#include "controls/buttons.h"

#include "controls/manager.h"
#include "controls/rect.h"
#include "draw/context.h"
#include "text/text_draw.h"

namespace tavro {

namespace {

// The face and its flat middle for a button's rect: the face leaves an inset-wide shadow strip at
// the right and bottom, or, pressed, moves inset pixels right and down.
void LayoutFace(const Rect& rect, int32_t inset, bool pressed, Rect* face, Rect* inner) {
    *face = rect;
    *inner = Rect{Add32(rect.left, inset), Add32(rect.top, inset), Add32(rect.right, -inset),
                  Add32(rect.bottom, -inset)};
    if (pressed) {
        face->left = Add32(face->left, inset);
        face->top = Add32(face->top, inset);
    } else {
        face->right = Add32(face->right, -inset);
        face->bottom = Add32(face->bottom, -inset);
    }
}

void FillRect(D2DRAW* context, const Rect& r, float z, uint32_t colour) {
    context->GFillRect(r.left, r.top, z, Add32(r.right, -r.left), Add32(r.bottom, -r.top), colour);
}

// Shadow behind the bevel behind the face, each a hundredth nearer than the one before.
void DrawFrame(D2DRAW* context, const Rect& rect, const Rect& face, const Rect& inner, float z,
               uint32_t shadow, uint32_t bevel, uint32_t faceColour) {
    Rect bands[4];
    for (int i = 0, n = RectDifference(bands, rect, face); i < n; ++i)
        FillRect(context, bands[i], z + 0.03f, shadow);
    for (int i = 0, n = RectDifference(bands, face, inner); i < n; ++i)
        FillRect(context, bands[i], z + 0.02f, bevel);
    if (!IsRectEmpty(inner))
        FillRect(context, inner, z + 0.01f, faceColour);
}

D2DRAW* ContextOf(TavroControlManager* manager) {
    return manager ? manager->owner : nullptr;
}

}  // namespace

// ---- text button ----------------------------------------------------------------------------

CTavroTextButton::CTavroTextButton(TavroControlManager* manager_) : CTavroControl(manager_) {
    if (D2DRAW* context = ContextOf(manager))
        if (D2TEXTDRAW* text = context->GetTextDraw())
            font = text->CurrentFont();
}

CTavroTextButton::~CTavroTextButton() = default;

int32_t CTavroTextButton::Layout() {
    CTavroControl::Layout();
    LayoutFace(rect, inset, pressed != 0, &faceRect, &innerRect);
    return 1;
}

void CTavroTextButton::Draw(float) {
    D2DRAW* context = ContextOf(manager);
    if (!context)
        return;
    DrawFrame(context, rect, faceRect, innerRect, z, shadowColor, bevelColor, faceColor);
    // Without a font (none was selected when the button was made) the caption cannot be drawn;
    // the host's current font is then left alone.
    if (caption.empty() || !font)
        return;
    D2TEXTDRAW* text = context->GetTextDraw();
    if (!text)
        return;
    text->SetCurrentFont(font);
    const int32_t cx =
        static_cast<int32_t>((static_cast<int64_t>(faceRect.left) + faceRect.right) / 2);
    const int32_t cy =
        static_cast<int32_t>((static_cast<int64_t>(faceRect.top) + faceRect.bottom) / 2);
    text->CenterMes(caption.c_str(), cx, cy, z, enabled ? textColor : disabledTextColor);
}

int32_t CTavroTextButton::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t, intptr_t) {
    const bool inside = PtInRect(rect, Point{px, py});
    switch (message) {
        case kWmMouseMove:
            if (tracking) {
                pressed = inside ? 1 : 0;
                Layout();
            }
            return 0;
        case kWmLButtonDown:
            if (!inside)
                return 0;
            // Focus only when allowed; without it the button still tracks, seeing the mouse
            // through the hit test while the pointer is over it.
            manager->SetActiveControl(this);
            tracking = 1;
            pressed = 1;
            Layout();
            return 1;
        case kWmLButtonUp:
            if (tracking) {
                manager->SetCaptureControl(nullptr);
                tracking = 0;
                pressed = 0;
                Layout();
                if (inside) {
                    D2DRAW* context = ContextOf(manager);
                    if (context && context->platform().windows) {
                        context->platform().windows->Post(context->window, kWmCommand,
                                                          static_cast<uint32_t>(id), 0);
                    }
                    manager->ClearFocus();
                }
            } else if (focused) {
                manager->ClearFocus();
            }
            return 0;
        default:
            return 0;
    }
}

int32_t CTavroTextButton::HandleCommand(int32_t code, intptr_t value) {
    if (code == kCmdSetText) {
        SetCaption(reinterpret_cast<const char*>(value));
        return 0;
    }
    return CTavroControl::HandleCommand(code, value);
}

void CTavroTextButton::SetCaption(const char* text) {
    std::string copy(text ? text : "");
    caption.swap(copy);
}

// ---- arrow button ---------------------------------------------------------------------------

CTavroTriangleButton::CTavroTriangleButton(TavroControlManager* manager_)
    : CTavroControl(manager_) {}

int32_t CTavroTriangleButton::Layout() {
    CTavroControl::Layout();
    LayoutFace(rect, inset, pressed != 0, &faceRect, &innerRect);
    // The arrow's box is a fifth in from each side of the face, so it moves with the face.
    const int32_t dx = Add32(faceRect.right, -faceRect.left) / 5;
    const int32_t dy = Add32(faceRect.bottom, -faceRect.top) / 5;
    arrowRect = Rect{Add32(faceRect.left, dx), Add32(faceRect.top, dy), Add32(faceRect.right, -dx),
                     Add32(faceRect.bottom, -dy)};
    return 1;
}

void CTavroTriangleButton::Draw(float) {
    D2DRAW* context = ContextOf(manager);
    if (!context)
        return;
    DrawFrame(context, rect, faceRect, innerRect, z, shadowColor, bevelColor, faceColor);
    const HResult hr = context->GFillRect(
        arrowRect.left, arrowRect.top, z, Add32(arrowRect.right, -arrowRect.left),
        Add32(arrowRect.bottom, -arrowRect.top), pressed ? arrowPressedColor : arrowColor);
    // Only the quad just queued may be bent into the arrow: a failed queue leaves every quad as
    // it is.
    QuadCorners* c = Failed(hr) ? nullptr : context->batch.LastQuad();
    if (!c || direction < 0 || direction > 3)
        return;
    // The corners of the side the arrow points to meet at its middle: drawn as a fan, the quad
    // becomes a triangle with its apex there. Their z needs no averaging: all four corners of a
    // queued quad share one z.
    const int a = direction, b = (direction + 3) % 4;
    const float mx = (c->x[a] + c->x[b]) * 0.5f, my = (c->y[a] + c->y[b]) * 0.5f;
    c->x[a] = c->x[b] = mx;
    c->y[a] = c->y[b] = my;
}

int32_t CTavroTriangleButton::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t,
                                      intptr_t) {
    const bool inside = PtInRect(rect, Point{px, py});
    switch (message) {
        case kWmMouseMove:
            if (tracking) {
                pressed = inside ? 1 : 0;
                Layout();
            }
            return 0;
        case kWmLButtonDown:
            if (!inside)
                return 0;
            // The capture brings the moves and the release here wherever the pointer goes.
            manager->SetCaptureControl(this);
            tracking = 1;
            pressed = 1;
            Layout();
            Notify(kNotifyPress);
            return 1;
        case kWmLButtonUp:
            if (tracking) {
                manager->SetCaptureControl(nullptr);
                Notify(kNotifyRelease);
                tracking = 0;
                pressed = 0;
                Layout();
                if (inside)
                    Notify(clickCode);
            }
            return 0;
        default:
            return 0;
    }
}

void CTavroTriangleButton::SetNotifyTarget(CTavroControl* newTarget, int32_t code) {
    target = newTarget;
    clickCode = code;
    SetOwned(1);
}

void CTavroTriangleButton::Notify(int32_t code) {
    if (target)
        target->OnNotify(id, code);
}

}  // namespace tavro
