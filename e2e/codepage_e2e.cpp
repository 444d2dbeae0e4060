// Shift-JIS text on a system whose ANSI code page is not 932 (the English-locale run): with code
// page 932 chosen, lines draw as GDI draws their Unicode text, combo items show and are chosen,
// typed and pasted Unicode arrives in the box as Shift-JIS, and the host's own procedure, ANSI
// or Unicode, receives what the controls leave exactly as it would without the library. With
// the default, text goes by the system's own code page.
#include <usp10.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "frame.h"
#include "ink.h"

namespace {

using e2e::ink::Box;
using e2e::ink::Ink;

constexpr int kShiftJis = 932;
const char kFace[] = "IPAGothic";
const wchar_t kWideFace[] = L"IPAGothic";
constexpr int kHeight = 16;
// "Tavro テキスト 2D" in code page 932 and in UTF-16.
const char kLine[] = "Tavro \x83\x65\x83\x4c\x83\x58\x83\x67 2D";
const wchar_t kWideLine[] = L"Tavro \u30C6\u30AD\u30B9\u30C8 2D";
// The same bytes read one by one, as the 1252 system's character walk reads them: each lead
// byte alone is a malformed character that GDI draws as its default, the middle dot.
const wchar_t kLineReadAs1252[] = L"Tavro \u30FBe\u30FBL\u30FBX\u30FBg 2D";
constexpr int kId = 7;

struct Exports : e2e::Frame {
    decltype(&DxSetTextCodePage) setTextCodePage = E2E_EXPORT(DxSetTextCodePage);
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxPlainMes) plain = E2E_EXPORT(DxPlainMes);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    decltype(&DxControlCreateEdit) edit = E2E_EXPORT(DxControlCreateEdit);
    decltype(&DxControlCreateButton) button = E2E_EXPORT(DxControlCreateButton);
    decltype(&DxControlCreateStaticCombox) combo = E2E_EXPORT(DxControlCreateStaticCombox);
    decltype(&DxControlSendHandle) send = E2E_EXPORT(DxControlSendHandle);
    decltype(&DxControlSetActiveID) setActiveId = E2E_EXPORT(DxControlSetActiveID);
    bool ok() const {
        return Frame::ok() && setTextCodePage && setFont && plain && mode && edit && button &&
               combo && send && setActiveId;
    }
    // Shift-JIS chosen, then a context over the window with the test font.
    void OpenShiftJis(HWND window) {
        E2E_CHECK_EQ(setTextCodePage(kShiftJis), 0);
        init(window, 1024, 768, 0);
        setFont(kFace, kHeight, 0);
    }
    // The same with an edit box kId at (100, 50) that has the focus.
    void OpenShiftJisEditBox(HWND window) {
        OpenShiftJis(window);
        E2E_CHECK(edit(kId, 100, 50, 200, 24, 1) != nullptr);
        E2E_CHECK_EQ(setActiveId(kId), 1);
    }
    std::string Text(int id) {
        const int n = send(id, TAVRO_CMD_GET_TEXT_LENGTH, 0);
        if (n < 0 || n > 1000)
            return "<failed>";
        std::string text(static_cast<size_t>(n) + 1, '\0');
        send(id, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(&text[0]));
        text.pop_back();
        return text;
    }
};

// A line as GDI draws it itself: TextOutW in the font the library asks for (of the face given),
// white on black, with the pen before every UTF-16 unit and at the end.
struct GdiLineW {
    int width, height;
    std::vector<uint32_t> pixels;
    std::vector<int> pens;

    GdiLineW(const wchar_t* text, int x, int y, int w, int h, const wchar_t* face = kWideFace,
             BYTE charSet = SHIFTJIS_CHARSET)
        : width(w), height(h) {
        HFONT font = CreateFontW(-kHeight, 0, 0, 0, 0, 0, 0, 0, charSet, OUT_TT_ONLY_PRECIS,
                                 CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, face);
        {
            e2e::ink::GdiCanvas canvas(w, h, font);
            const int n = static_cast<int>(wcslen(text));
            TextOutW(canvas.dc(), x, y, text, n);
            for (int i = 0; i <= n; ++i) {
                SIZE size{};
                GetTextExtentPoint32W(canvas.dc(), text, i, &size);
                pens.push_back(x + size.cx);
            }
            pixels = canvas.Pixels();
        }
        DeleteObject(font);
    }
    Box InkBox(int x0 = 0, int x1 = INT_MAX) const {
        return Ink(
            width, height, [&](int x, int y) { return pixels[y * width + x]; }, x0, x1);
    }
};

// Our line and GDI's, character by character within the advances both pens agree on.
void CheckSameInk(const e2e::Image& image, const GdiLineW& gdi) {
    E2E_CHECK_BOX(Ink(image), gdi.InkBox(), 1);
    for (size_t i = 0; i + 1 < gdi.pens.size(); ++i) {
        const Box ours = Ink(image, gdi.pens[i], gdi.pens[i + 1]);
        const Box theirs = gdi.InkBox(gdi.pens[i], gdi.pens[i + 1]);
        E2E_CHECK_EQ(ours.empty(), theirs.empty());
        if (!ours.empty() && !theirs.empty())
            E2E_CHECK_BOX(ours, theirs, 1);
    }
}

e2e::Image Line(Exports& c, HWND hwnd) {
    c.init(hwnd, 1024, 768, 0);
    c.setFont(kFace, kHeight, 0);
    return c.Capture(0, 0, 0, [&] {
        c.mode(1, 255);
        E2E_CHECK_EQ(c.plain(kLine, 100, 120, 0.5f, 255, 255, 255, 255), 0);
    });
}

// A window of an ANSI or a Unicode class whose procedure records the messages a test watches.
class Host {
  public:
    explicit Host(bool unicode) : unicode_(unicode) {
        const DWORD style = WS_CAPTION | WS_SYSMENU;
        if (unicode) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = ProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"TavroE2EWide";
            RegisterClassW(&wc);
            hwnd_ = CreateWindowW(L"TavroE2EWide", L"w", style, 0, 0, 320, 240, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        } else {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ProcA;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "TavroE2ENarrow";
            RegisterClassA(&wc);
            hwnd_ = CreateWindowA("TavroE2ENarrow", "a", style, 0, 0, 320, 240, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        }
        Log().clear();
    }
    ~Host() { DestroyWindow(hwnd_); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    HWND hwnd() const { return hwnd_; }
    WNDPROC Own() const { return unicode_ ? ProcW : ProcA; }
    WNDPROC Current() const {
        return reinterpret_cast<WNDPROC>(unicode_ ? GetWindowLongPtrW(hwnd_, GWLP_WNDPROC)
                                                  : GetWindowLongPtrA(hwnd_, GWLP_WNDPROC));
    }
    static constexpr UINT kCustom = WM_USER + 7;
    static std::vector<e2e::Received>& Log() {
        static std::vector<e2e::Received> log;
        return log;
    }

  private:
    static bool Watched(UINT m) { return m == WM_CHAR || m == kCustom; }
    static LRESULT CALLBACK ProcA(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (Watched(m))
            Log().push_back(e2e::Received{m, w, l});
        return m == kCustom ? e2e::TestWindow::kOwnResult : DefWindowProcA(h, m, w, l);
    }
    static LRESULT CALLBACK ProcW(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (Watched(m))
            Log().push_back(e2e::Received{m, w, l});
        return m == kCustom ? e2e::TestWindow::kOwnResult : DefWindowProcW(h, m, w, l);
    }
    bool unicode_;
    HWND hwnd_;
};

// Messages no control takes: characters with nothing focused (one ASCII, one Japanese, one
// that only UTF-16 has) and a custom message with pointers. Returns what the host received,
// and every result.
std::vector<e2e::Received> SendUnconsumed(HWND hwnd, std::vector<LRESULT>* results) {
    static int pointee[2];
    Host::Log().clear();
    for (WPARAM unit : {WPARAM{'a'}, WPARAM{0x3042}, WPARAM{0x00E9}})
        results->push_back(SendMessageW(hwnd, WM_CHAR, unit, 1));
    results->push_back(SendMessageA(hwnd, WM_CHAR, 'b', 1));
    results->push_back(SendMessageW(hwnd, Host::kCustom, reinterpret_cast<WPARAM>(&pointee[0]),
                                    reinterpret_cast<LPARAM>(&pointee[1])));
    return Host::Log();
}

bool Same(const std::vector<e2e::Received>& a, const std::vector<e2e::Received>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].message != b[i].message || a[i].wParam != b[i].wParam ||
            a[i].lParam != b[i].lParam)
            return false;
    }
    return true;
}

bool PutUnicodeText(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    const size_t size = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    bool ok = false;
    if (h) {
        if (void* p = GlobalLock(h)) {
            std::memcpy(p, text.c_str(), size);
            GlobalUnlock(h);
            ok = SetClipboardData(CF_UNICODETEXT, h) != nullptr;
        }
        if (!ok)
            GlobalFree(h);
    }
    CloseClipboard();
    return ok;
}

std::wstring UnicodeText(HWND owner) {
    std::wstring text = L"<none>";
    if (!OpenClipboard(owner))
        return L"<not opened>";
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
            text.assign(p, wcsnlen(p, GlobalSize(h) / sizeof(wchar_t)));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

E2E_TEST(ForeignLocaleShiftJisDrawsAsGdiDrawsItsUnicodeText) {
    Exports c;
    if (!c.ok())
        return;
    E2E_CHECK(GetACP() != kShiftJis);
    // Pages whose characters may take more than two bytes (UTF-8 aside), or none Windows knows,
    // are refused.
    E2E_CHECK_EQ(c.setTextCodePage(65000), TAVRO_E_FAIL);
    E2E_CHECK_EQ(c.setTextCodePage(12345), TAVRO_E_FAIL);
    {
        // The default: the system's code page (each lead byte alone).
        e2e::TestWindow window(1024, 768);
        CheckSameInk(Line(c, window.hwnd()), GdiLineW(kLineReadAs1252, 100, 120, 1024, 768));
        c.coda();
    }
    E2E_CHECK_EQ(c.setTextCodePage(kShiftJis), 0);
    {
        e2e::TestWindow window(1024, 768);
        const e2e::Image image = Line(c, window.hwnd());
        E2E_CHECK_EQ(c.setTextCodePage(0), TAVRO_E_FAIL);  // not while the context lives
        CheckSameInk(image, GdiLineW(kWideLine, 100, 120, 1024, 768));
        c.coda();
    }
    E2E_CHECK_EQ(c.setTextCodePage(0), 0);
}

E2E_TEST(ForeignLocaleJapaneseComboItemsShowAndAreChosen) {
    Exports c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    c.OpenShiftJis(w.hwnd());
    // The combo at (40, 30), 160 x 22; its list's rows are 16 pixels from y = 53. The last item
    // is a space: chosen, the text box shows no ink.
    const char kItems[] = "Red\r\n\x83\x58\x83\x52\x83\x41\n\x83\x65\x83\x4c\x83\x58\x83\x67\n ";
    E2E_CHECK(c.combo(kId, 40, 30, 160, 22, 1, kItems) != nullptr);
    const auto choose = [&](int row) {
        for (int step = 0; step < 2; ++step) {
            // The arrow button opens the list, then a click on the row chooses it.
            const int x = step == 0 ? 189 : 100, y = step == 0 ? 41 : 53 + 16 * row + 8;
            SendMessageW(w.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            SendMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            SendMessageW(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            c.Capture(0, 0, 0);
        }
        return c.Capture(0, 0, 0);
    };
    const e2e::Image blank = choose(3);
    E2E_CHECK(c.Text(kId) == " ");
    const e2e::Image chosen = choose(2);
    E2E_CHECK(c.Text(kId) == "\x83\x65\x83\x4c\x83\x58\x83\x67");
    // The chosen text's ink is as wide as GDI's テキスト (the bytes read one by one would give
    // eight characters, four of them full width).
    const GdiLineW gdi(L"\u30C6\u30AD\u30B9\u30C8", 0, 0, 200, 40);
    if (!blank.empty() && !chosen.empty()) {
        int left = INT_MAX, right = INT_MIN;
        for (int y = 31; y < 51; ++y) {
            for (int x = 41; x < 178; ++x) {
                if ((blank.At(x, y) & 0xFFFFFF) != (chosen.At(x, y) & 0xFFFFFF)) {
                    left = x < left ? x : left;
                    right = x > right ? x : right;
                }
            }
        }
        const Box theirs = gdi.InkBox();
        E2E_CHECK(right >= left && std::abs((right - left) - (theirs.right - theirs.left)) <= 2);
    }
    c.coda();
    E2E_CHECK_EQ(c.setTextCodePage(0), 0);
}

// A finished input-method text: Wine's own input method makes it from a composition string
// set by the program and completed, then sends WM_IME_COMPOSITION with GCS_RESULTSTR.
E2E_TEST(ForeignLocaleAFinishedCompositionArrivesAsShiftJis) {
    Exports c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    c.OpenShiftJisEditBox(w.hwnd());
    SetFocus(w.hwnd());
    HIMC imc = ImmGetContext(w.hwnd());
    E2E_CHECK(imc != nullptr);
    if (imc) {
        const wchar_t text[] = L"\u65E5\u672C";  // 日本
        const BOOL set = ImmSetCompositionStringW(imc, SCS_SETSTR, const_cast<wchar_t*>(text),
                                                  sizeof text - sizeof(wchar_t), nullptr, 0);
        const BOOL done = ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        ImmReleaseContext(w.hwnd(), imc);
        w.Pump();
        E2E_CHECK(set && done);
        E2E_CHECK(c.Text(kId) == "\x93\xfa\x96\x7b");
    }
    c.coda();
    E2E_CHECK_EQ(c.setTextCodePage(0), 0);
}

E2E_TEST(ForeignLocaleTypedAndPastedUnicodeArrivesAsShiftJis) {
    Exports c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    c.OpenShiftJisEditBox(w.hwnd());
    E2E_CHECK(IsWindowUnicode(w.hwnd()));
    w.ClearReceived();
    // ス, あ, A, then é and 𠮷 (a surrogate pair), which code page 932 lacks: dropped.
    for (WPARAM unit : {0x30B9, 0x3042, 0x41, 0x00E9, 0xD842, 0xDFB7})
        SendMessageW(w.hwnd(), WM_CHAR, unit, 1);
    E2E_CHECK(c.Text(kId) ==
              "\x83\x58\x82\xa0"
              "A");
    E2E_CHECK_EQ(w.CountOf(WM_CHAR), 0);  // the box took them all

    // 日本 and é on the clipboard as Unicode: Ctrl+A, Ctrl+V.
    E2E_CHECK(PutUnicodeText(w.hwnd(), L"\u65E5\u00E9\u672C"));
    SendMessageW(w.hwnd(), WM_CHAR, 0x01, 1);
    SendMessageW(w.hwnd(), WM_CHAR, 0x16, 1);
    E2E_CHECK(c.Text(kId) == "\x93\xfa\x96\x7b");
    // Ctrl+A, Ctrl+C: the box's text goes out as Unicode.
    SendMessageW(w.hwnd(), WM_CHAR, 0x01, 1);
    SendMessageW(w.hwnd(), WM_CHAR, 0x03, 1);
    E2E_CHECK(UnicodeText(w.hwnd()) == L"\u65E5\u672C");
    c.coda();
    E2E_CHECK(!IsWindowUnicode(w.hwnd()));
    E2E_CHECK(GetWindowLongPtrA(w.hwnd(), GWLP_WNDPROC) ==
              reinterpret_cast<LONG_PTR>(e2e::TestWindow::OwnProcedure()));
    E2E_CHECK_EQ(c.setTextCodePage(0), 0);
}

E2E_TEST(ForeignLocaleAnAnsiAndAUnicodeHostReceiveWhatTheControlsLeaveUnchanged) {
    Exports c;
    if (!c.ok())
        return;
    // The default keeps the ANSI hook, which makes a Unicode host's window an ANSI one: its
    // characters then pass through the system's code page, so only an ANSI host is compared.
    const struct {
        int page;
        bool unicode;
    } cases[] = {{0, false}, {kShiftJis, false}, {kShiftJis, true}};
    for (const auto& k : cases) {
        const int page = k.page;
        const bool unicode = k.unicode;
        {
            std::vector<LRESULT> withoutResults, withResults;
            std::vector<e2e::Received> without;
            {
                Host reference(unicode);
                without = SendUnconsumed(reference.hwnd(), &withoutResults);
            }
            E2E_CHECK_EQ(c.setTextCodePage(page), 0);
            Host host(unicode);
            c.init(host.hwnd(), 320, 240, 0);
            c.setFont(kFace, kHeight, 0);
            E2E_CHECK(c.button(kId, 10, 10, 60, 24, 1, "b") != nullptr);  // hooks the window
            // The default keeps the ANSI hook; 932 on this system needs the Unicode one.
            E2E_CHECK_EQ(IsWindowUnicode(host.hwnd()) != 0, page == kShiftJis);
            const std::vector<e2e::Received> with = SendUnconsumed(host.hwnd(), &withResults);
            E2E_CHECK(Same(with, without));
            E2E_CHECK(withResults == withoutResults);
            E2E_CHECK_EQ(without.size(), 5);
            c.coda();
            E2E_CHECK_EQ(IsWindowUnicode(host.hwnd()) != 0, unicode);
            E2E_CHECK(host.Current() == host.Own());
            E2E_CHECK_EQ(c.setTextCodePage(0), 0);
        }
    }
}

// On a Japanese system, 932 chosen is the system's own page: the glyphs go by Unicode and look
// as they do with the default, and the window keeps the ANSI hook.
E2E_TEST(ShiftJisChosenOnAJapaneseSystemDrawsAsBeforeAndKeepsTheAnsiHook) {
    Exports c;
    if (!c.ok())
        return;
    E2E_CHECK_EQ(c.setTextCodePage(kShiftJis), 0);
    e2e::TestWindow window(1024, 768);
    CheckSameInk(Line(c, window.hwnd()), GdiLineW(kWideLine, 100, 120, 1024, 768));
    E2E_CHECK(c.button(kId, 10, 10, 60, 24, 1, "b") != nullptr);
    E2E_CHECK(!IsWindowUnicode(window.hwnd()));
    c.coda();
    E2E_CHECK_EQ(c.setTextCodePage(0), 0);
}

// ---- UTF-8 ------------------------------------------------------------------------------------

namespace {

// A line as GDI draws its glyphs by index, the indices from Uniscribe's ScriptShape one
// character at a time: a surrogate pair is one character, its glyph the font's (or the font's
// missing glyph), where Wine's TextOutW draws a pair as two missing glyphs, one a unit. No
// kerning, as with TextOutW. The pen is before every character and at the end.
struct ShapedLine : GdiLineW {
    ShapedLine(const wchar_t* text, int x, int y, int w, int h, const wchar_t* face)
        : GdiLineW(L"", x, y, w, h) {
        HFONT font = CreateFontW(-kHeight, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                                 CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, face);
        pens.clear();
        {
            e2e::ink::GdiCanvas canvas(w, h, font);
            SCRIPT_CACHE cache = nullptr;
            std::vector<WORD> glyphs;
            std::vector<size_t> starts;  // the first glyph of each character
            const int n = static_cast<int>(wcslen(text));
            for (int i = 0; i < n;) {
                const int units = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < n ? 2 : 1;
                SCRIPT_ANALYSIS analysis{};
                WORD shaped[8], clusters[2];
                SCRIPT_VISATTR attributes[8];
                int count = 0;
                E2E_CHECK(ScriptShape(canvas.dc(), &cache, text + i, units, 8, &analysis, shaped,
                                      clusters, attributes, &count) == S_OK);
                starts.push_back(glyphs.size());
                glyphs.insert(glyphs.end(), shaped, shaped + count);
                i += units;
            }
            starts.push_back(glyphs.size());
            ScriptFreeCache(&cache);
            ExtTextOutW(canvas.dc(), x, y, ETO_GLYPH_INDEX, nullptr,
                        reinterpret_cast<LPCWSTR>(glyphs.data()), static_cast<UINT>(glyphs.size()),
                        nullptr);
            for (size_t start : starts) {
                SIZE size{};
                GetTextExtentPointI(canvas.dc(), glyphs.data(), static_cast<int>(start), &size);
                pens.push_back(x + size.cx);
            }
            pixels = canvas.Pixels();
        }
        DeleteObject(font);
    }
};

constexpr int kUtf8 = 65001;
// "Tavro é あ 한 𝔸" in UTF-8 and in UTF-16: Latin, kana, Hangul and a character past U+FFFF.
const char kUtf8Line[] = "Tavro \xC3\xA9 \xE3\x81\x82 \xED\x95\x9C \xF0\x9D\x94\xB8";
const wchar_t kUtf8WideLine[] = L"Tavro \u00E9 \u3042 \uD55C \xD835\xDD38";

}  // namespace

// No font here has all four scripts: IPAGothic has the kana, DejaVu Sans the character past
// U+FFFF; what a font lacks is drawn as that font's missing-character glyph.
E2E_TEST(ForeignLocaleUtf8LinesDrawAsGdiDrawsTheSameUnicodeText) {
    Exports c;
    if (!c.ok())
        return;
    E2E_CHECK(GetACP() != kShiftJis);
    E2E_CHECK_EQ(c.setTextCodePage(kUtf8), 0);
    const struct {
        const char* face;
        const wchar_t* wideFace;
    } faces[] = {{"IPAGothic", L"IPAGothic"}, {"DejaVu Sans", L"DejaVu Sans"}};
    for (const auto& f : faces) {
        e2e::TestWindow window(1024, 768);
        c.init(window.hwnd(), 1024, 768, 0);
        E2E_CHECK_EQ(c.setTextCodePage(0), TAVRO_E_FAIL);  // not while the context lives
        c.setFont(f.face, kHeight, 0);
        const e2e::Image image = c.Capture(0, 0, 0, [&] {
            c.mode(1, 255);
            E2E_CHECK_EQ(c.plain(kUtf8Line, 100, 120, 0.5f, 255, 255, 255, 255), 0);
        });
        const ShapedLine gdiLine(kUtf8WideLine, 100, 120, 1024, 768, f.wideFace);
        CheckSameInk(image, gdiLine);
        c.coda();
    }
    E2E_CHECK_EQ(c.setTextCodePage(0), 0);
}

E2E_TEST(ForeignLocaleUtf8TypedAndPastedUnicodeArrivesAsUtf8) {
    Exports c;
    if (!c.ok())
        return;
    E2E_CHECK_EQ(c.setTextCodePage(kUtf8), 0);
    e2e::TestWindow w(1024, 768);
    c.init(w.hwnd(), 1024, 768, 0);
    c.setFont(kFace, kHeight, 0);
    E2E_CHECK(c.edit(kId, 100, 50, 200, 24, 1) != nullptr);
    E2E_CHECK_EQ(c.setActiveId(kId), 1);
    E2E_CHECK(IsWindowUnicode(w.hwnd()));
    w.ClearReceived();
    // é, あ, 한 and 𝔸 (a surrogate pair).
    for (WPARAM unit : {0x00E9, 0x3042, 0xD55C, 0xD835, 0xDD38})
        SendMessageW(w.hwnd(), WM_CHAR, unit, 1);
    E2E_CHECK(c.Text(kId) == "\xC3\xA9\xE3\x81\x82\xED\x95\x9C\xF0\x9D\x94\xB8");
    E2E_CHECK_EQ(w.CountOf(WM_CHAR), 0);
    // Backspace takes the four bytes of 𝔸 at once.
    SendMessageW(w.hwnd(), WM_CHAR, 0x08, 1);
    E2E_CHECK(c.Text(kId) == "\xC3\xA9\xE3\x81\x82\xED\x95\x9C");

    // The clipboard's Unicode text in, Ctrl+A, Ctrl+V; then Ctrl+A, Ctrl+C out.
    E2E_CHECK(PutUnicodeText(w.hwnd(),
                             L"\uD55C\u00E9\xD835\xDD38"
                             L"A"));
    SendMessageW(w.hwnd(), WM_CHAR, 0x01, 1);
    SendMessageW(w.hwnd(), WM_CHAR, 0x16, 1);
    E2E_CHECK(c.Text(kId) ==
              "\xED\x95\x9C\xC3\xA9\xF0\x9D\x94\xB8"
              "A");
    c.send(kId, TAVRO_CMD_SET_TEXT,
           reinterpret_cast<intptr_t>("\xE3\x81\x82\xF0\x9D\x94\xB8\xC3\xA9"));
    SendMessageW(w.hwnd(), WM_CHAR, 0x01, 1);
    SendMessageW(w.hwnd(), WM_CHAR, 0x03, 1);
    E2E_CHECK(UnicodeText(w.hwnd()) == L"\u3042\xD835\xDD38\u00E9");
    c.coda();
    E2E_CHECK(!IsWindowUnicode(w.hwnd()));
    E2E_CHECK_EQ(c.setTextCodePage(0), 0);
}

E2E_TEST(ForeignLocaleUtf8ComboItemsAreChosenWhole) {
    Exports c;
    if (!c.ok())
        return;
    E2E_CHECK_EQ(c.setTextCodePage(kUtf8), 0);
    e2e::TestWindow w(1024, 768);
    c.init(w.hwnd(), 1024, 768, 0);
    c.setFont(kFace, kHeight, 0);
    // The combo at (40, 30), 160 x 22; its list's rows are 16 pixels from y = 53.
    const char kItems[] =
        "\xC3\xA9t\xC3\xA9\r\n\xE3\x81\x82\xE3\x81\x84\n\xED\x95\x9C\xF0\x9D\x94\xB8";
    E2E_CHECK(c.combo(kId, 40, 30, 160, 22, 1, kItems) != nullptr);
    const char* expected[] = {"\xC3\xA9t\xC3\xA9", "\xE3\x81\x82\xE3\x81\x84",
                              "\xED\x95\x9C\xF0\x9D\x94\xB8"};
    for (int row : {2, 0, 1}) {
        for (int step = 0; step < 2; ++step) {
            const int x = step == 0 ? 189 : 100, y = step == 0 ? 41 : 53 + 16 * row + 8;
            SendMessageW(w.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            SendMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            SendMessageW(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            c.Capture(0, 0, 0);
        }
        E2E_CHECK(c.Text(kId) == expected[row]);
    }
    c.coda();
    E2E_CHECK_EQ(c.setTextCodePage(0), 0);
}
