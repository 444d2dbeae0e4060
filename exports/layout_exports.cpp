// The text layout exports: measuring, boxes of wrapped lines with a reveal, and glyphs made
// ahead of their first frame.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "exports/boundary.h"
#include "exports/context_access.h"
#include "include/tavro.h"
#include "platform/rect.h"
#include "text/text_draw.h"

using tavro::D2TEXTDRAW;

namespace {

constexpr int kAlignMask = 0x3;
constexpr int kKnownFlags = kAlignMask | TAVRO_BOX_NO_KINSOKU;

// The current font's drawer of a context that may lack a device (measuring needs none); null
// without a context (reported), a text drawer or a current font.
D2TEXTDRAW* DrawerWithFont(tavro::D2DRAW* context) {
    D2TEXTDRAW* text = context ? tavro::TextDrawOf(*context) : nullptr;
    return text && text->CurrentFont() ? text : nullptr;
}

int ClampToInt(int64_t n) {
    return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
}

}  // namespace

extern "C" {

int TAVRO_API DxMeasureMes(const char* text, int wrapWidth, int lineGap, int* width, int* height) {
    return tavro::Guarded(TAVRO_E_FAIL, [&] {
        D2TEXTDRAW* drawer = DrawerWithFont(tavro::ContextOrReport());
        if (!drawer || wrapWidth < 0)
            return TAVRO_E_FAIL;
        tavro::LayoutOptions options;
        options.wrapWidth = wrapWidth;
        options.lineGap = lineGap;
        const tavro::TextLayout* layout = drawer->LayOut(text, options);
        if (width)
            *width = ClampToInt(layout->Width());
        if (height)
            *height = ClampToInt(std::max<int64_t>(0, layout->Height()));  // gaps may overlap lines
        return ClampToInt(static_cast<int64_t>(layout->lines.size()));
    });
}

int TAVRO_API DxBoxMes(const char* text, int left, int top, int width, int height, int lineGap,
                       float z, int r, int g, int b, int a, int flags, int shown) {
    return tavro::OnReadyContext([&](tavro::D2DRAW& context) {
        D2TEXTDRAW* drawer = DrawerWithFont(&context);
        const int align = flags & kAlignMask;
        if (!drawer || (flags & ~kKnownFlags) != 0 || align > TAVRO_BOX_RIGHT)
            return TAVRO_E_FAIL;
        if (width <= 0 || height <= 0)
            return 0;  // a box without room lays nothing out
        tavro::LayoutOptions options;
        options.wrapWidth = width;
        options.maxHeight = height;
        options.lineGap = lineGap;
        options.kinsoku = (flags & TAVRO_BOX_NO_KINSOKU) == 0;
        const tavro::LayoutPlacement placement{left,  top,
                                               width, static_cast<tavro::LineAlign>(align),
                                               z,     tavro::PackColour(r, g, b, a),
                                               shown};
        return ClampToInt(static_cast<int64_t>(
            drawer->BoxMes(text, options, placement, &drawer->style())->consumed));
    });
}

int TAVRO_API DxPrepareMes(const char* text) {
    return tavro::OnReadyContext([&](tavro::D2DRAW& context) {
        D2TEXTDRAW* drawer = DrawerWithFont(&context);
        return drawer && drawer->PrepareMes(text) ? 0 : TAVRO_E_FAIL;
    });
}

}  // extern "C"
