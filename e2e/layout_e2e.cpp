// Laid-out text on a real device with real GDI glyphs (IPA Gothic under code page 932): a wrapped
// Japanese paragraph against GDI's own measurement of each line, a right-aligned line against
// the box's edge, and a typewriter reveal whose shown characters keep their pixels.
#include <windows.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "frame.h"
#include "ink.h"

namespace {

using e2e::ink::Box;

// Used both for the library's font and for the GDI font it is compared with, as is kHeight, so the
// two sides cannot drift apart.
const char kFace[] = "IPAGothic";
constexpr int kHeight = 16;

// The UTF-8 text in code page 932.
std::string Cp932(const char* utf8) {
    // A length of -1 makes both conversions count and write the terminating zero, which is cut off
    // again at the end.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], units);
    const int bytes = WideCharToMultiByte(932, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(932, 0, wide.c_str(), -1, &out[0], bytes, nullptr, nullptr);
    out.resize(strlen(out.c_str()));
    return out;
}

// Stops, brackets and small kana among kanji and kana, so the Japanese rules take part.
const std::string kParagraph = Cp932(
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗い"
    "じめじめした所で「ニャーニャー」泣いていた事だけは記憶している。");

// Adds the text calls to the base frame harness. ok() must hold before any pointer is called,
// since it is what tests them for null.
struct Layout : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    decltype(&DxMeasureMes) measure = E2E_EXPORT(DxMeasureMes);
    decltype(&DxBoxMes) box = E2E_EXPORT(DxBoxMes);
    decltype(&DxPrepareMes) prepare = E2E_EXPORT(DxPrepareMes);
    bool ok() const { return Frame::ok() && setFont && mode && measure && box && prepare; }

    template <typename Draw>
    e2e::Image Capture(Draw draw) {
        // Sets the drawing mode inside the callback, so each captured frame starts from the same
        // mode before draw runs.
        return Frame::Capture(0, 0, 0, [&] {
            mode(1, 255);
            draw();
        });
    }
};

// A context on a 1024 x 768 window with the test font current, ended when the test leaves.
struct Session {
    // The order of members matters: ready is computed from t, so t comes first. The destructor
    // body calls coda before the members go, while the window still exists.
    Layout t;
    e2e::TestWindow window{1024, 768};
    bool ready = t.ok();
    Session() {
        // When the exports are not there, init is skipped and so is coda; each test then returns
        // early on ready.
        if (!ready)
            return;
        t.init(window.hwnd(), 1024, 768, 0);
        E2E_CHECK_EQ(t.setFont(kFace, kHeight, 0), 0);
    }
    ~Session() {
        if (ready)
            t.coda();
    }
};

// A negative height asks for the character height rather than the cell height. The Shift-JIS
// charset makes the A functions read the bytes as code page 932. The caller deletes the font.
HFONT GdiFont() {
    return CreateFontA(-kHeight, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_ONLY_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, kFace);
}

// The ink box of rows [top, top + rows) and columns [x0, x1) of an image, in its coordinates.
Box InkIn(const e2e::Image& image, int top, int rows, int x0 = 0, int x1 = INT_MAX) {
    // Ink sees the band as rows 0 to rows - 1, and the lambda adds top to reach the real row. top
    // + rows must stay within the image.
    Box b = e2e::ink::Ink(
        image.width, rows, [&](int x, int y) { return image.At(x, y + top); }, x0, x1);
    // An empty box keeps its extreme values, as adding top to INT_MAX would overflow.
    if (!b.empty()) {
        b.top += top;
        b.bottom += top;
    }
    return b;
}

// pixels must hold w * h values, top row first, as GdiCanvas::Pixels returns them.
e2e::Image FromPixels(int w, int h, std::vector<uint32_t> pixels) {
    e2e::Image image;
    image.width = w;
    image.height = h;
    image.pixels = std::move(pixels);
    return image;
}

}  // namespace

// Splits the paragraph into lines with the library, draws those lines with GDI at the positions
// they should have, and compares the two pictures by line and then by character.
E2E_TEST(AWrappedJapaneseParagraphPutsEachLineWhereGdiMeasuresIt) {
    Session session;
    if (!session.ready)
        return;
    Layout& t = session.t;
    const int left = 60, top = 50, width = 250, gap = 6;
    const char* text = kParagraph.c_str();
    int measuredWidth = 0, measuredHeight = 0;
    const int lines = t.measure(text, width, gap, &measuredWidth, &measuredHeight);
    E2E_CHECK(lines >= 4);
    E2E_CHECK(measuredWidth <= width);

    // Each line alone: a box one line high takes exactly that line.
    std::vector<std::string> texts;
    // The line height comes from GDI, so the checks below do not depend on the library's own idea
    // of it. The small canvas exists to have the font selected in a DC.
    int cell = 0;
    {
        HFONT font = GdiFont();
        e2e::ink::GdiCanvas canvas(8, 8, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(canvas.dc(), &tm);
        cell = tm.tmHeight;
        DeleteObject(font);
    }
    E2E_CHECK(cell > 0);
    // The calls in this start and end pair serve for their return values, the bytes each one-line
    // box took; the picture is not examined.
    t.start(0, 0, 0);
    for (const char* page = text; *page != '\0';) {
        const int taken = t.box(page, 0, 0, width, cell, gap, 0.5f, 255, 255, 255, 255, 0, -1);
        E2E_CHECK(taken > 0);
        // Without this, a call that takes nothing would leave page where it is and loop forever.
        if (taken <= 0)
            break;
        texts.emplace_back(page, static_cast<size_t>(taken));
        page += taken;
    }
    t.end();
    E2E_CHECK_EQ(static_cast<int>(texts.size()), lines);
    // The gap lies between lines and not after the last: 5 lines of 16 with a gap of 6 would be 5
    // * 16 + 4 * 6 = 104.
    E2E_CHECK_EQ(measuredHeight, lines * cell + (lines - 1) * gap);

    const e2e::Image image = t.Capture([&] {
        // The box is tall enough for the whole paragraph, so the result must be its full length in
        // bytes.
        E2E_CHECK_EQ(
            t.box(text, left, top, width, 700, gap, 0.5f, 255, 255, 255, 255, TAVRO_BOX_LEFT, -1),
            static_cast<int>(kParagraph.size()));
    });
    E2E_CHECK_EQ(image.width, 1024);
    // The comparisons below index the image by window coordinates, so a capture of another size
    // must stop here.
    if (image.width != 1024)
        return;

    HFONT font = GdiFont();
    {
        e2e::ink::GdiCanvas canvas(1024, 768, font);
        // For each line, the x of every character boundary: first the left edge, last the line's
        // end. A line of n characters has n + 1 entries.
        std::vector<std::vector<int>> pens(texts.size());
        int widest = 0;
        for (size_t k = 0; k < texts.size(); ++k) {
            const std::string& line = texts[k];
            const int y = top + static_cast<int>(k) * (cell + gap);
            TextOutA(canvas.dc(), left, y, line.c_str(), static_cast<int>(line.size()));
            // Steps by whole characters, since a kanji is two bytes here. The exit sits inside the
            // loop so that the end of the line gets its entry too.
            for (const char* p = line.c_str();; p = CharNextExA(932, p, 0)) {
                SIZE size{};
                // Measures the text from the line's start each time, so the boundary is GDI's
                // position in the running line and not a sum of single widths.
                GetTextExtentPoint32A(canvas.dc(), line.c_str(), static_cast<int>(p - line.c_str()),
                                      &size);
                pens[k].push_back(left + size.cx);
                if (!*p)
                    break;
            }
            // Every line fits the box by GDI's measurement.
            const int lineWidth = pens[k].back() - left;
            E2E_CHECK(lineWidth <= width);
            widest = lineWidth > widest ? lineWidth : widest;
        }
        E2E_CHECK_EQ(measuredWidth, widest);
        const e2e::Image gdi = FromPixels(1024, 768, canvas.Pixels());
        for (size_t k = 0; k < texts.size(); ++k) {
            const int y = top + static_cast<int>(k) * (cell + gap);
            E2E_CHECK_BOX(InkIn(image, y, cell), InkIn(gdi, y, cell), 1);
            // Neighbouring entries bound one character's columns, so a glyph shifted inside a line
            // shows up even when the line's outer box is right.
            for (size_t i = 0; i + 1 < pens[k].size(); ++i) {
                const Box ours = InkIn(image, y, cell, pens[k][i], pens[k][i + 1]);
                const Box theirs = InkIn(gdi, y, cell, pens[k][i], pens[k][i + 1]);
                // A cell lit on one side alone is reported here; the boxes are compared just when
                // both have ink.
                E2E_CHECK_EQ(ours.empty(), theirs.empty());
                if (!ours.empty() && !theirs.empty())
                    E2E_CHECK_BOX(ours, theirs, 1);
            }
        }
    }
    // The canvas ended with the block above, so the font is no longer selected when it is deleted.
    DeleteObject(font);
}

// Draws one line against the right edge and compares it with GDI's line placed by its measured
// width.
E2E_TEST(ARightAlignedLineEndsExactlyAtTheBoxEdge) {
    Session session;
    if (!session.ready)
        return;
    Layout& t = session.t;
    // Full-width squares: ink to the edge of each advance.
    const std::string line = Cp932("得点■■■");
    const int left = 200, top = 100, width = 301;
    const e2e::Image image = t.Capture([&] {
        // Five full-width characters are ten bytes in code page 932, and the box must take them
        // all.
        E2E_CHECK_EQ(t.box(line.c_str(), left, top, width, 40, 0, 0.5f, 255, 255, 255, 255,
                           TAVRO_BOX_RIGHT, -1),
                     static_cast<int>(line.size()));
    });
    E2E_CHECK_EQ(image.width, 1024);
    if (image.width != 1024)
        return;
    HFONT font = GdiFont();
    {
        e2e::ink::GdiCanvas canvas(1024, 768, font);
        SIZE size{};
        GetTextExtentPoint32A(canvas.dc(), line.c_str(), static_cast<int>(line.size()), &size);
        int measured = 0;
        // With a width of 0 the text must stay on one line, and the height is not asked for.
        E2E_CHECK_EQ(t.measure(line.c_str(), 0, 0, &measured, nullptr), 1);
        E2E_CHECK_EQ(measured, static_cast<int>(size.cx));
        // GDI's line ending at the box's right edge.
        TextOutA(canvas.dc(), left + width - size.cx, top, line.c_str(),
                 static_cast<int>(line.size()));
        const e2e::Image gdi = FromPixels(1024, 768, canvas.Pixels());
        // The box covers the whole frame, so a stray lit pixel anywhere would show. right is
        // inclusive, so the edge at 200 + 301 = 501 allows ink up to column 500.
        const Box ours = e2e::ink::Ink(image);
        E2E_CHECK_BOX(ours, e2e::ink::Ink(gdi), 1);
        // The line's pen ends on the edge; the squares' ink, inside their advances, stays in.
        E2E_CHECK(ours.right < left + width);
    }
    DeleteObject(font);
}

// Draws the same centred box with more and more characters shown and checks that lit pixels never
// change. Lines centred on the shown part alone would shift as they grew, and so fail.
E2E_TEST(ATypewriterRevealKeepsThePixelsOfTheCharactersAlreadyShown) {
    Session session;
    if (!session.ready)
        return;
    Layout& t = session.t;
    const char* text = kParagraph.c_str();
    E2E_CHECK_EQ(t.prepare(text), 0);
    // Only the count differs between frames. The test takes -1, and any count past the end, as the
    // whole text.
    const auto frame = [&](int shown) {
        return t.Capture([&] {
            t.box(text, 80, 60, 220, 400, 4, 0.5f, 255, 255, 255, 255, TAVRO_BOX_CENTER, shown);
        });
    };
    const e2e::Image whole = frame(-1);
    E2E_CHECK_EQ(whole.width, 1024);
    if (whole.width != 1024)
        return;
    // Nothing shown must give a black frame, which is also the starting point of the loop.
    e2e::Image before = frame(0);
    E2E_CHECK(e2e::AllPixels(before, 0));
    int grew = 0;
    // Ten steps, 7 to 70. The paragraph has 71 characters, so the last step still hides the final
    // stop.
    for (int shown = 7; shown <= 70; shown += 7) {
        const e2e::Image after = frame(shown);
        size_t lit = 0, kept = 0, litAfter = 0;
        for (size_t i = 0; i < before.pixels.size(); ++i) {
            if ((after.pixels[i] & 0xFFFFFF) != 0)
                ++litAfter;
            // Pixels dark before may light up now; those already lit must keep their exact colour.
            if ((before.pixels[i] & 0xFFFFFF) == 0)
                continue;
            ++lit;
            kept += (before.pixels[i] & 0xFFFFFF) == (after.pixels[i] & 0xFFFFFF);
        }
        E2E_CHECK_EQ(kept, lit);
        // Since the old pixels are all expected to stay, a higher count means that new ink
        // appeared. Each of the ten steps must add some.
        grew += litAfter > lit;
        before = after;
    }
    E2E_CHECK_EQ(grew, 10);
    // Revealed in full, it is the whole text's frame.
    const e2e::Image all = frame(INT_MAX);
    E2E_CHECK(all.pixels == whole.pixels);
}
