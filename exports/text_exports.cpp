// The text exports: fonts, and lines of text drawn with the current font.
#include "exports/boundary.h"
#include "exports/context_access.h"
#include "include/tavro.h"
#include "text/text_draw.h"

using tavro::D2TEXTDRAW;

namespace {

// Fonts need no device, so a context whose set-up failed still takes them. Without a context,
// or when the text drawer cannot be allocated (nothing is then registered), TAVRO_E_FAIL.
template <typename Use>
int WithFonts(Use&& use) noexcept {
    return tavro::Guarded(TAVRO_E_FAIL, [&] {
        tavro::D2DRAW* context = tavro::ContextOrReport();
        D2TEXTDRAW* text = context ? tavro::TextDrawOf(*context) : nullptr;
        if (!text)
            return TAVRO_E_FAIL;
        use(*text);
        return 0;
    });
}

// Drawing fails like the other drawing exports without a usable device, and when the text
// drawer cannot be allocated.
template <typename Draw>
int WithTextDrawer(Draw&& draw) noexcept {
    return tavro::OnReadyContext([&](tavro::D2DRAW& context) {
        D2TEXTDRAW* text = tavro::TextDrawOf(context);
        if (!text)
            return TAVRO_E_FAIL;
        draw(*text);
        return 0;
    });
}

// The text style, changed by change when the arguments are valid; like the font exports without
// a context (the null-context message, TAVRO_E_FAIL), TAVRO_E_FAIL with nothing changed when
// they are not.
template <typename Change>
int WithStyle(bool valid, Change&& change) noexcept {
    return tavro::Guarded(TAVRO_E_FAIL, [&] {
        tavro::D2DRAW* context = tavro::ContextOrReport();
        D2TEXTDRAW* text = context ? tavro::TextDrawOf(*context) : nullptr;
        if (!text || !valid)
            return TAVRO_E_FAIL;
        tavro::TextStyle style = text->style();
        change(style);
        text->SetStyle(style);
        return 0;
    });
}

}  // namespace

extern "C" {

int TAVRO_API DxSetTextCodePage(int codePage) {
    return tavro::Guarded(TAVRO_E_FAIL, [&] {
        // Glyphs, face names, edit texts and the window hook of a live context were all made
        // in the page it started with: the choice is made before DxInit or after DxCoda.
        if (codePage < 0 || tavro::CurrentContext())
            return TAVRO_E_FAIL;
        return tavro::CurrentPlatform().codePage->Select(static_cast<uint32_t>(codePage))
                   ? 0
                   : TAVRO_E_FAIL;
    });
}

int TAVRO_API DxSetFont(const char* faceName, int height, int variant) {
    return WithFonts([&](D2TEXTDRAW& text) { text.SelectFont(faceName, height, variant); });
}

int TAVRO_API DxReleaseFont(const char* faceName, int height, int variant) {
    return WithFonts([&](D2TEXTDRAW& text) { text.ReleaseFont(faceName, height, variant); });
}

int TAVRO_API DxPlainMes(const char* text, int x, int y, float z, int r, int g, int b, int a) {
    return WithTextDrawer([&](D2TEXTDRAW& drawer) {
        drawer.PlainMes(text, x, y, z, tavro::PackColour(r, g, b, a), &drawer.style());
    });
}

int TAVRO_API DxCenterMes(const char* text, int x, int y, float z, int r, int g, int b, int a) {
    return WithTextDrawer([&](D2TEXTDRAW& drawer) {
        drawer.CenterMes(text, x, y, z, tavro::PackColour(r, g, b, a), &drawer.style());
    });
}

int TAVRO_API DxRotateMes(const char* text, int x, int y, float z, int size, float angle, int r,
                          int g, int b, int a) {
    return WithTextDrawer([&](D2TEXTDRAW& drawer) {
        drawer.RotateMes(text, x, y, z, tavro::PackColour(r, g, b, a), size, angle,
                         &drawer.style());
    });
}

int TAVRO_API DxSetMesOutline(int width, int r, int g, int b, int a) {
    const bool valid =
        width == 0 || (width >= tavro::kMinOutlineWidth && width <= tavro::kMaxOutlineWidth);
    return WithStyle(valid, [&](tavro::TextStyle& style) {
        style.outlineWidth = width;
        style.outlineColour = tavro::PackColour(r, g, b, a);
    });
}

int TAVRO_API DxSetMesShadow(int dx, int dy, int r, int g, int b, int a) {
    constexpr int kReach = tavro::TextStyle::kMaxShadowOffset;
    const bool valid = dx >= -kReach && dx <= kReach && dy >= -kReach && dy <= kReach;
    return WithStyle(valid, [&](tavro::TextStyle& style) {
        style.shadowX = dx;
        style.shadowY = dy;
        style.shadowColour = tavro::PackColour(r, g, b, a);
    });
}

}  // extern "C"
