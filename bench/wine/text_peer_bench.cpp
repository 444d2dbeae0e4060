// Text frames under Wine, side by side in one process: the same lines drawn through tavro.dll
// and through ID3DXFont (one ID3DXSprite batch a frame, point sampling), each on a device of the
// same set-up in a window of its own. Rounds alternate which side goes first; each side's
// blocks of frames are timed with the performance counter, and an untimed pause after each
// block lets the work it queued drain before the other side is timed. Run through
// scripts/bench-text.sh, which loads the d3d9 proxy so that the draw calls of every frame are
// counted.
//
//   text_peer_bench.exe [--dll PATH] [--rounds N] [--frames N] [--case NAME]
//                       [--shots DIR] [--scaled] [--fill] [--styles]
//
// --styles times tavro alone, three ways a round in turn: the lines plain, outlined and shadowed
// (DxSetMesOutline, DxSetMesShadow), and each line drawn nine times at offsets of one pixel (the
// way a host outlines text without the styles).
//
// --shots DIR saves one frame of each case and side as DIR\<case>-<side>.bmp instead of timing
// (for comparing the pixels of two builds, or of the two sides); --scaled draws tavro's frames
// on a 640 x 480 logical screen stretched over the back buffer.
#define WIN32_LEAN_AND_MEAN
#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "include/tavro.h"

namespace {

const char kFace[] = "IPAGothic";
constexpr int kFontHeight = 16;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kLineChars = 40;
constexpr int kLinePitch = 7;  // pixels between lines beyond the cell, so lines never touch

// ---- the text --------------------------------------------------------------------------------

// Two-byte Shift-JIS codes in order from lead, skipping the trail bytes that are not used.
std::vector<std::string> TwoByteRun(unsigned first, int count) {
    std::vector<std::string> out;
    for (unsigned code = first; static_cast<int>(out.size()) < count; ++code) {
        const unsigned trail = code & 0xFF;
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
            continue;
        out.push_back(std::string{static_cast<char>(code >> 8), static_cast<char>(trail)});
    }
    return out;
}

// Lines of 40 characters, half ASCII and half kana and kanji, each line shifted so that lines
// differ but share their characters (some 60 distinct ones), as a game's dialogue does.
std::vector<std::string> MixedLines(int lines) {
    const std::string ascii = "Tavro draws text: 2D sprites, GUI & more!";
    std::vector<std::string> wide = TwoByteRun(0x82A0, 20);  // hiragana
    for (const std::string& k : TwoByteRun(0x889F, 10))      // kanji
        wide.push_back(k);
    std::vector<std::string> out;
    for (int l = 0; l < lines; ++l) {
        std::string line;
        for (int i = 0; i < kLineChars; ++i) {
            const int k = i + l * 3;
            if (i % 2 == 0)
                line += ascii[static_cast<size_t>(k) % ascii.size()];
            else
                line += wide[static_cast<size_t>(k) % wide.size()];
        }
        out.push_back(line);
    }
    return out;
}

// A page of a novel: 8 lines of 31 kanji, 248 distinct ones.
std::vector<std::string> NovelPage() {
    const std::vector<std::string> kanji = TwoByteRun(0x889F, 248);
    std::vector<std::string> out(8);
    for (size_t i = 0; i < kanji.size(); ++i)
        out[i / 31] += kanji[i];
    return out;
}

// How tavro draws a case's lines; the peer always draws them from their top-left corners. The
// centred and turned forms serve only the pixel comparisons of --shots; the tiny one (every
// glyph scaled to one pixel: the same calls and vertices, next to no pixels) only --fill.
enum class Form { kPlain, kCentred, kTurned, kTiny };

struct Case {
    const char* name;
    std::vector<std::string> lines;
    Form form = Form::kPlain;
};

// ---- the two sides ---------------------------------------------------------------------------

struct Tavro {
    HMODULE dll = nullptr;
    decltype(&DxInit) init = nullptr;
    decltype(&DxCoda) coda = nullptr;
    decltype(&DxStartDraw) start = nullptr;
    decltype(&DxEndDraw) end = nullptr;
    decltype(&DxSetFont) setFont = nullptr;
    decltype(&DxPlainMes) plain = nullptr;
    decltype(&DxCenterMes) center = nullptr;
    decltype(&DxRotateMes) rotate = nullptr;
    decltype(&DxGMode) mode = nullptr;
    decltype(&DxSaveScreenshot) screenshot = nullptr;
    decltype(&DxSetMesOutline) outline = nullptr;  // only --styles needs these
    decltype(&DxSetMesShadow) shadow = nullptr;

    bool Load(const char* path) {
        dll = LoadLibraryA(path);
        if (!dll)
            return false;
        init = Get<decltype(init)>("DxInit");
        coda = Get<decltype(coda)>("DxCoda");
        start = Get<decltype(start)>("DxStartDraw");
        end = Get<decltype(end)>("DxEndDraw");
        setFont = Get<decltype(setFont)>("DxSetFont");
        plain = Get<decltype(plain)>("DxPlainMes");
        center = Get<decltype(center)>("DxCenterMes");
        rotate = Get<decltype(rotate)>("DxRotateMes");
        mode = Get<decltype(mode)>("DxGMode");
        screenshot = Get<decltype(screenshot)>("DxSaveScreenshot");
        outline = Get<decltype(outline)>("DxSetMesOutline");
        shadow = Get<decltype(shadow)>("DxSetMesShadow");
        return init && coda && start && end && setFont && plain && center && rotate && mode &&
               screenshot;
    }
    template <class F>
    F Get(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    }
    void Frame(const Case& c) {
        start(0, 0, 0);
        mode(1, 255);
        int y = 8;
        int i = 0;
        for (const std::string& line : c.lines) {
            if (c.form == Form::kPlain) {
                plain(line.c_str(), 8, y, 0.5f, 255, 255, 255, 255);
            } else if (c.form == Form::kCentred) {
                center(line.c_str(), 320 + i % 7, y + 8, 0.5f, 255, 255, 255, 255);
            } else if (c.form == Form::kTiny) {
                rotate(line.c_str(), 320, y + 8, 0.5f, 1, 0.0f, 255, 255, 255, 255);
            } else {
                // Scaled, scaled and turned, and turned at the font's own size.
                const int sizes[] = {24, 32, -1};
                const float angles[] = {0.0f, 0.3f, -1.2f};
                rotate(line.c_str(), 320, y + 8, 0.5f, sizes[i % 3], angles[(i / 3) % 3], 255, 255,
                       255, 255);
            }
            y += (c.form == Form::kTurned ? 3 : 1) * kFontHeight + kLinePitch;
            ++i;
        }
        end();
    }
};

// The three ways --styles draws a case's lines (plain lines, from their top-left corners).
enum class Look { kPlain, kStyled, kNine };

void StyledFrame(Tavro& t, const Case& c, Look look) {
    const bool styled = look == Look::kStyled;
    t.outline(styled ? 2 : 0, 0, 0, 0, 255);
    t.shadow(styled ? 2 : 0, styled ? 2 : 0, 0, 0, 0, styled ? 160 : 0);
    t.start(0, 0, 0);
    t.mode(1, 255);
    int y = 8;
    for (const std::string& line : c.lines) {
        if (look == Look::kNine) {
            // Eight black copies round the white one, as a host outlines text by hand.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx != 0 || dy != 0)
                        t.plain(line.c_str(), 8 + dx, y + dy, 0.5f, 0, 0, 0, 255);
                }
            }
        }
        t.plain(line.c_str(), 8, y, 0.5f, 255, 255, 255, 255);
        y += kFontHeight + kLinePitch;
    }
    t.end();
}

struct Peer {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* sprite = nullptr;
    ID3DXFont* font = nullptr;

    // The device as tavro sets it up: windowed, the display mode's size and format, a depth and
    // stencil buffer, discard swaps, presentation interval 0, hardware vertex processing.
    bool Make(HWND window) {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d)
            return false;
        D3DDISPLAYMODE mode{};
        d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = TRUE;
        pp.hDeviceWindow = window;
        pp.BackBufferFormat = mode.Format;
        pp.BackBufferWidth = mode.Width;
        pp.BackBufferHeight = mode.Height;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
            return false;
        // The font as tavro makes its GDI font (text/fonts.cpp).
        return SUCCEEDED(D3DXCreateSprite(device, &sprite)) &&
               SUCCEEDED(D3DXCreateFontA(device, -kFontHeight, 0, 0, 1, FALSE, SHIFTJIS_CHARSET,
                                         OUT_TT_ONLY_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN,
                                         kFace, &font));
    }
    void Frame(const Case& c) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f,
                      0);
        device->BeginScene();
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        int y = 8;
        for (const std::string& line : c.lines) {
            RECT r{8, y, kWidth, y + 64};
            font->DrawTextA(sprite, line.c_str(), -1, &r, DT_LEFT | DT_TOP | DT_NOCLIP,
                            0xFFFFFFFFu);
            y += kFontHeight + kLinePitch;
        }
        sprite->End();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    bool SaveFrame(const Case& c, const std::string& path) {
        // The back buffer of a frame drawn again, read before it is presented.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f,
                      0);
        device->BeginScene();
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        int y = 8;
        for (const std::string& line : c.lines) {
            RECT r{8, y, kWidth, y + 64};
            font->DrawTextA(sprite, line.c_str(), -1, &r, DT_LEFT | DT_TOP | DT_NOCLIP,
                            0xFFFFFFFFu);
            y += kFontHeight + kLinePitch;
        }
        sprite->End();
        device->EndScene();
        IDirect3DSurface9* back = nullptr;
        bool ok =
            SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
            SUCCEEDED(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_BMP, back, nullptr, nullptr));
        if (back)
            back->Release();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return ok;
    }
    ~Peer() {
        if (font)
            font->Release();
        if (sprite)
            sprite->Release();
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
};

// ---- windows, timing, statistics -------------------------------------------------------------

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

HWND NewWindow(const char* title, int x) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavroTextBench";
    RegisterClassA(&wc);  // fails harmlessly the second time
    RECT r{0, 0, kWidth, kHeight};
    AdjustWindowRect(&r, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE);
    HWND w =
        CreateWindowA("TavroTextBench", title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, 0,
                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (w)
        ShowWindow(w, SW_SHOW);
    return w;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Median and the range of the middle half (quartiles), the way the figures are quoted.
struct Spread {
    double median, low, high;
};
Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    if (n == 0)
        return Spread{0, 0, 0};
    return Spread{Median(v), v[(n - 1) / 4], v[n - 1 - (n - 1) / 4]};
}

// Which side drew each presented frame, in order, to find its draw calls in the proxy's log.
std::vector<std::string> g_presents;

// The proxy's FRAME lines: draw calls by frame number (1-based), from its log (D3D9PROXY_LOG, a
// Windows path).
std::map<int, int> ProxyDraws() {
    std::map<int, int> draws;
    const char* log = std::getenv("D3D9PROXY_LOG");
    if (!log)
        return draws;
    FILE* f = std::fopen(log, "r");
    if (!f)
        return draws;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        int frame = 0, count = 0;
        const char* d = std::strstr(line, " draws=");
        if (std::strncmp(line, "FRAME frame=", 12) == 0 && d &&
            std::sscanf(line + 12, "%d", &frame) == 1 && std::sscanf(d + 7, "%d", &count) == 1)
            draws[frame] = count;
    }
    std::fclose(f);
    return draws;
}

}  // namespace

int main(int argc, char** argv) {
    const char* dllPath = "tavro.dll";
    int rounds = 9, frames = 60;
    std::string only, shots;
    bool scaled = false, fill = false, styles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dll" && i + 1 < argc)
            dllPath = argv[++i];
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--case" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--shots" && i + 1 < argc)
            shots = argv[++i];
        else if (a == "--scaled")
            scaled = true;
        else if (a == "--fill")
            fill = true;
        else if (a == "--styles")
            styles = true;
    }

    Tavro tavro;
    if (!tavro.Load(dllPath)) {
        std::printf("cannot load %s\n", dllPath);
        return 1;
    }
    HWND ours = NewWindow("tavro", 0);
    HWND theirs = NewWindow("ID3DXFont", 32);
    if (!ours || !theirs || !tavro.init(ours, scaled ? 640 : kWidth, scaled ? 480 : kHeight, 0)) {
        std::printf("no window or no tavro device\n");
        return 1;
    }
    tavro.setFont(kFace, kFontHeight, 0);
    Peer peer;
    if (!peer.Make(theirs)) {
        std::printf("no peer device or font\n");
        return 1;
    }
    Pump();

    std::vector<Case> cases;
    cases.push_back(Case{"lines20", MixedLines(20)});
    cases.push_back(Case{"lines100", MixedLines(100)});
    cases.push_back(Case{"novel", NovelPage()});
    // One character: what a frame pays for drawing any text at all, beyond the empty frame.
    cases.push_back(Case{"one", {"T"}});
    // Not a case of the comparison: the frame's own cost (clear and present) on both sides.
    cases.push_back(Case{"empty", {}});
    // --fill: how much of the 100-line frame is filling pixels (tavro's side only counts).
    if (fill)
        cases.push_back(Case{"tiny100", MixedLines(100), Form::kTiny});

    if (!shots.empty()) {
        std::vector<std::string> some = MixedLines(20);
        cases.push_back(Case{"centred", some, Form::kCentred});
        some.resize(9);
        cases.push_back(Case{"turned", some, Form::kTurned});
        for (const Case& c : cases) {
            if (!only.empty() && only != c.name)
                continue;
            tavro.Frame(c);  // makes the glyphs
            const std::string ourFile = shots + "\\" + c.name + "-tavro.bmp";
            tavro.screenshot(ourFile.c_str());
            tavro.Frame(c);
            peer.Frame(c);
            peer.SaveFrame(c, shots + "\\" + c.name + "-peer.bmp");
            Pump();
        }
        tavro.coda();
        std::printf("shots saved\n");
        return 0;
    }

    if (styles) {
        if (!tavro.outline || !tavro.shadow) {
            std::printf("%s has no text styles\n", dllPath);
            return 1;
        }
        const char* names[] = {"plain", "styled", "nine"};
        std::printf("%-9s %-7s %8s %10s %20s %12s %18s\n", "case", "look", "frames", "ms",
                    "(quartiles)", "x plain", "(quartiles)");
        for (const Case& c : cases) {
            if (c.lines.empty() || (!only.empty() && only != c.name))
                continue;
            std::vector<double> ms[3], ratio[3];
            for (int look = 0; look < 3; ++look) {
                for (int i = 0; i < 5; ++i) {  // warm: every glyph and styled glyph made
                    StyledFrame(tavro, c, static_cast<Look>(look));
                    g_presents.push_back(std::string(c.name) + "/" + names[look] + "-warm");
                }
            }
            Pump();
            Sleep(200);
            for (int round = 0; round < rounds; ++round) {
                double t[3] = {0, 0, 0};
                for (int k = 0; k < 3; ++k) {
                    const int look = (k + round) % 3;  // each look goes first in turn
                    const double t0 = Now();
                    for (int f = 0; f < frames; ++f)
                        StyledFrame(tavro, c, static_cast<Look>(look));
                    t[look] = (Now() - t0) * 1000.0 / frames;
                    for (int f = 0; f < frames; ++f)
                        g_presents.push_back(std::string(c.name) + "/" + names[look]);
                    Pump();
                    Sleep(150);
                }
                for (int look = 0; look < 3; ++look) {
                    ms[look].push_back(t[look]);
                    ratio[look].push_back(t[look] / t[0]);
                }
            }
            for (int look = 0; look < 3; ++look) {
                const Spread m = SpreadOf(ms[look]), q = SpreadOf(ratio[look]);
                std::printf("%-9s %-7s %8d %10.3f %9.3f..%-9.3f %12.3f %8.3f..%-8.3f\n", c.name,
                            names[look], frames, m.median, m.low, m.high, q.median, q.low, q.high);
            }
            std::fflush(stdout);
        }
    }

    std::printf("%-9s %8s %10s %20s %10s %20s %8s %16s\n", "case", "frames", "tavro ms",
                "(quartiles)", "peer ms", "(quartiles)", "ratio", "(quartiles)");
    struct Result {
        std::string name;
        std::vector<double> ours, theirs, ratio;
        // The text's own cost: each side's frame minus its empty frame of the same round.
        std::vector<double> ownOurs, ownTheirs, ownRatio;
    };
    const Case empty{"empty", {}};
    std::vector<Result> results;
    for (const Case& c : cases) {
        if (styles || (!only.empty() && only != c.name))
            continue;
        Result r{c.name, {}, {}, {}, {}, {}, {}};
        // Every round also times an empty frame on both sides (the same clear and present), so
        // the text's own cost is a difference of blocks timed side by side.
        const bool withEmpty = !c.lines.empty();
        // Warm: every glyph made on both sides, both pipelines running.
        for (int i = 0; i < 5; ++i) {
            tavro.Frame(c);
            g_presents.push_back(std::string(c.name) + "/tavro-warm");
            peer.Frame(c);
            g_presents.push_back(std::string(c.name) + "/peer-warm");
        }
        Pump();
        Sleep(200);
        for (int round = 0; round < rounds; ++round) {
            double ms[2] = {0, 0}, emptyMs[2] = {0, 0};
            for (int k = 0; k < (withEmpty ? 4 : 2); ++k) {
                const bool tavroNow = (k % 2 == 0) == (round % 2 == 0);
                // The text pair first in two rounds of four, the empty pair in the others.
                const bool blank = (k >= 2) == (round % 4 < 2) && withEmpty;
                const Case& drawn = blank ? empty : c;
                const double t0 = Now();
                for (int f = 0; f < frames; ++f) {
                    if (tavroNow)
                        tavro.Frame(drawn);
                    else
                        peer.Frame(drawn);
                }
                const double t = (Now() - t0) * 1000.0 / frames;
                for (int f = 0; f < frames; ++f)
                    g_presents.push_back(std::string(c.name) + (blank ? "/empty-" : "/") +
                                         (tavroNow ? "tavro" : "peer"));
                (blank ? emptyMs : ms)[tavroNow ? 0 : 1] = t;
                Pump();
                Sleep(150);  // untimed: what the block queued drains before the next one
            }
            r.ours.push_back(ms[0]);
            r.theirs.push_back(ms[1]);
            r.ratio.push_back(ms[0] / ms[1]);
            if (withEmpty) {
                r.ownOurs.push_back(ms[0] - emptyMs[0]);
                r.ownTheirs.push_back(ms[1] - emptyMs[1]);
                r.ownRatio.push_back((ms[0] - emptyMs[0]) / (ms[1] - emptyMs[1]));
            }
        }
        const Spread o = SpreadOf(r.ours), p = SpreadOf(r.theirs), q = SpreadOf(r.ratio);
        std::printf("%-9s %8d %10.3f %9.3f..%-9.3f %10.3f %9.3f..%-9.3f %8.3f %7.3f..%-7.3f\n",
                    c.name, frames, o.median, o.low, o.high, p.median, p.low, p.high, q.median,
                    q.low, q.high);
        if (withEmpty) {
            const Spread oo = SpreadOf(r.ownOurs), op = SpreadOf(r.ownTheirs),
                         oq = SpreadOf(r.ownRatio);
            std::printf("%-9s %8s %10.3f %9.3f..%-9.3f %10.3f %9.3f..%-9.3f %8.3f %7.3f..%-7.3f\n",
                        "  own", "", oo.median, oo.low, oo.high, op.median, op.low, op.high,
                        oq.median, oq.low, oq.high);
        }
        std::fflush(stdout);
        results.push_back(r);
    }

    // Draw calls per frame from the proxy, by side and case (medians and ranges).
    const std::map<int, int> draws = ProxyDraws();
    if (draws.empty()) {
        std::printf("draw calls: no d3d9 proxy log (run through scripts/bench-text.sh)\n");
    } else {
        std::map<std::string, std::vector<double>> byLabel;
        for (size_t i = 0; i < g_presents.size(); ++i) {
            const auto it = draws.find(static_cast<int>(i) + 1);
            if (it != draws.end())
                byLabel[g_presents[i]].push_back(it->second);
        }
        for (const auto& [label, counts] : byLabel) {
            if (label.find("-warm") != std::string::npos)
                continue;
            const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
            std::printf("draw calls %-16s median %.0f (%.0f..%.0f) over %zu frames\n",
                        label.c_str(), Median(counts), *lo, *hi, counts.size());
        }
    }
    tavro.coda();
    return 0;
}
