// A host's own font under real GDI: TavroTest (generated beside this program at build time, its
// 'A' a solid box and its 'B' a frame) is found by its face name only once added from its file,
// from memory or from a Japanese path, and is gone again after DxCoda.
//
// Wine keeps what a logical font was mapped to (by face, height and the other CreateFont
// arguments) for the whole process, across AddFontResourceEx and RemoveFontResourceEx: each step
// below draws at a height no step before it used, so each one sees the fonts of its own time.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame.h"
#include "ink.h"

namespace {

using e2e::ink::Box;

const char kFace[] = "TavroTest";
constexpr int kX = 100, kY = 100;

struct Fonts : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxPlainMes) plain = E2E_EXPORT(DxPlainMes);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    decltype(&DxSetTextCodePage) setCodePage = E2E_EXPORT(DxSetTextCodePage);
    decltype(&DxAddFontFile) addFile = E2E_EXPORT(DxAddFontFile);
    decltype(&DxAddFontMem) addMem = E2E_EXPORT(DxAddFontMem);
    bool ok() const {
        return Frame::ok() && setFont && plain && mode && setCodePage && addFile && addMem;
    }

    // "AB" in TavroTest's face name and the given height at (kX, kY), white on black.
    e2e::Image DrawAB(int height) {
        E2E_CHECK_EQ(setFont(kFace, height, 0), 0);
        return Capture(0, 0, 0, [&] {
            mode(1, 255);
            E2E_CHECK_EQ(plain("AB", kX, kY, 0.5f, 255, 255, 255, 255), 0);
        });
    }
};

std::string FontPath() {
    return e2e::TestFontPath();
}

std::vector<uint8_t> FontBytes() {
    std::ifstream in(FontPath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

bool Lit(const e2e::Image& image, int x, int y) {
    return ((image.At(x, y) >> 8) & 0xFF) > 0x60;
}

// Whether "AB" at (kX, kY) in a font of an em of `height` pixels shows TavroTest's glyphs: in
// the first advance (0.6 em) a solid box of 0.4 x 0.7 em, in the second a frame of the same size,
// 0.1 em thick, lit along its edges and dark inside. Another font's letters fill far less of
// their ink box. why says what differed.
bool ShowsTavroTest(const e2e::Image& image, int height, std::string* why) {
    if (image.empty()) {
        *why = "no frame";
        return false;
    }
    const int advance = (height * 6 + 5) / 10;
    const Box a = e2e::ink::Ink(image, kX, kX + advance),
              b = e2e::ink::Ink(image, kX + advance, kX + 2 * advance);
    *why = "A " + e2e::ink::Describe(a) + ", B " + e2e::ink::Describe(b);
    if (a.empty() || b.empty())
        return false;
    if (std::abs(a.width() - height * 4 / 10) > 2 || std::abs(a.height() - height * 7 / 10) > 2)
        return false;
    int lit = 0;
    for (int y = a.top; y <= a.bottom; ++y)
        for (int x = a.left; x <= a.right; ++x)
            lit += Lit(image, x, y);
    *why += ", A fills " + std::to_string(lit) + " of " + std::to_string(a.width() * a.height());
    if (lit * 100 < a.width() * a.height() * 97)
        return false;
    if (std::abs(b.width() - a.width()) > 1 || std::abs(b.height() - a.height()) > 1)
        return false;
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    *why += ", B's middle " + std::string(Lit(image, cx, cy) ? "lit" : "dark");
    const int hole = height / 10 + 2;  // past the frame's inner edge
    return !Lit(image, cx, cy) && !Lit(image, cx, b.top + hole) && Lit(image, b.left + 2, cy) &&
           Lit(image, b.right - 2, cy) && Lit(image, cx, b.top + 2) && Lit(image, cx, b.bottom - 2);
}

// Draws "AB" at that height and checks whether it shows TavroTest's glyphs.
#define CHECK_SHOWN(f, height, want)                                                            \
    do {                                                                                        \
        std::string why_;                                                                       \
        if (ShowsTavroTest((f).DrawAB(height), height, &why_) == (want))                        \
            e2e::Pass();                                                                        \
        else                                                                                    \
            e2e::Fail(                                                                          \
                __FILE__, __LINE__,                                                             \
                std::string((want) ? "not TavroTest's glyphs at " : "TavroTest's glyphs at ") + \
                    std::to_string(height) + ": " + why_);                                      \
    } while (0)

// The font's copy at a Japanese path in the temporary folder, and that path in code page 932.
struct JapaneseCopy {
    std::wstring wide;
    std::string shiftJis;
    bool made = false;
    JapaneseCopy() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // タヴロ書体ソ: ソ's second byte in code page 932 is a backslash.
        wide = std::wstring(temp) + L"\u30BF\u30F4\u30ED\u66F8\u4F53\u30BD_" +
               std::to_wstring(GetCurrentProcessId()) + L".ttf";
        const std::string font = FontPath();
        wchar_t from[MAX_PATH] = {};
        MultiByteToWideChar(CP_ACP, 0, font.c_str(), -1, from, MAX_PATH);
        BOOL lossy = FALSE;
        char bytes[4 * MAX_PATH];
        const int n =
            WideCharToMultiByte(932, 0, wide.c_str(), -1, bytes, sizeof bytes, nullptr, &lossy);
        shiftJis = n > 0 ? std::string(bytes) : std::string();
        made = n > 0 && !lossy && CopyFileW(from, wide.c_str(), FALSE);
    }
    ~JapaneseCopy() { DeleteFileW(wide.c_str()); }
};

}  // namespace

E2E_TEST(AFontAddedFromItsFileOrMemoryDrawsByItsFaceNameUntilDxCoda) {
    Fonts f;
    if (!f.ok())
        return;
    std::vector<uint8_t> bytes = FontBytes();
    E2E_CHECK(bytes.size() > 100);
    e2e::TestWindow window(1024, 768);

    // Not yet added: the face name finds another font.
    f.init(window.hwnd(), 1024, 768, 0);
    CHECK_SHOWN(f, 60, false);

    // Added from its file. The number is the system's (Wine adds a vertical face beside each
    // font claiming Japanese); adding the path again adds nothing.
    const int fonts = f.addFile(FontPath().c_str());
    E2E_CHECK(fonts >= 1);
    CHECK_SHOWN(f, 64, true);
    E2E_CHECK_EQ(f.addFile(FontPath().c_str()), fonts);
    f.coda();

    f.init(window.hwnd(), 1024, 768, 0);
    CHECK_SHOWN(f, 58, false);  // given back
    // Not a font: refused, and the face still finds another one.
    const std::string notAFont = e2e::TempPath("not_a_font", "ttf");
    e2e::WriteBytes(notAFont, std::vector<uint8_t>(2048, 0x5A));
    E2E_CHECK_EQ(f.addFile(notAFont.c_str()), TAVRO_E_FAIL);
    E2E_CHECK_EQ(f.addMem("OTTO and nothing else", 21), TAVRO_E_FAIL);
    DeleteFileA(notAFont.c_str());
    CHECK_SHOWN(f, 56, false);

    // From memory, the bytes freed at once: the system keeps its own copy. Last, because Wine
    // keeps a font from memory until the process ends (its RemoveFontMemResourceEx does nothing).
    E2E_CHECK_EQ(f.addMem(bytes.data(), static_cast<unsigned>(bytes.size())), fonts);
    std::vector<uint8_t>().swap(bytes);
    CHECK_SHOWN(f, 54, true);
    f.coda();
}

// Under an English locale, whose Unix side can name files in Japanese (the Japanese one of this
// machine kind cannot: its file names are ASCII only).
E2E_TEST(ForeignLocaleAFontAtAShiftJisPathLoadsWithCodePage932Chosen) {
    Fonts f;
    if (!f.ok())
        return;
    E2E_CHECK(GetACP() != 932);
    const JapaneseCopy copy;
    E2E_CHECK(copy.made);
    e2e::TestWindow window(1024, 768);
    E2E_CHECK_EQ(f.setCodePage(932), 0);
    f.init(window.hwnd(), 1024, 768, 0);
    CHECK_SHOWN(f, 60, false);
    E2E_CHECK(f.addFile(copy.shiftJis.c_str()) >= 1);
    CHECK_SHOWN(f, 64, true);
    f.coda();
    f.init(window.hwnd(), 1024, 768, 0);
    CHECK_SHOWN(f, 58, false);  // given back by its path
    f.coda();
    E2E_CHECK_EQ(f.setCodePage(0), 0);
}
