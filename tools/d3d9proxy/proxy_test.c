/* The proxy's own test, run from the folder that holds it and the proxy's d3d9.dll: it starts
 * itself twice as a child that drives a device through the proxy, then checks the log each child
 * left. The first child draws, presents through a lost device whose resets fail and releases
 * everything; the second leaves with its objects alive. Prints one "N passed, N failed" line. */
#define COBJMACROS
#define WIN32_LEAN_AND_MEAN
#include <d3d9.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The size ties the children to the parent: the device's back buffer uses it, and Pixel accepts
   only a capture of exactly this width and height. */
enum { kWidth = 64, kHeight = 48 };
static const D3DCOLOR kRed = 0xFFFF0000u;

/* ---- the children */

static int mismatches = 0;

/* A mismatch is counted, not fatal, so the child goes on and still leaves a full log. The count
   becomes its exit code, which the parent wants to be 0. */
static void Expect(const char* what, HRESULT got, HRESULT want) {
    if (got != want) {
        printf("child: %s returned 0x%08lX, want 0x%08lX\n", what, (unsigned long)got,
               (unsigned long)want);
        ++mismatches;
    }
}

/* Shared by device creation and every Reset, so a reset asks for the same back buffer. Fields not
   set here stay zero. */
static D3DPRESENT_PARAMETERS PresentParameters(HWND window) {
    D3DPRESENT_PARAMETERS pp = {0};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    /* Present does not wait for the vertical blank. */
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
}

/* Hands the caller one reference to the device and one to Direct3D; d3dOut is written only on
   success. The window is not returned and lives until the process ends. */
static IDirect3DDevice9* MakeDevice(IDirect3D9** d3dOut) {
    WNDCLASSA wc = {0};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "d3d9proxy_test";
    RegisterClassA(&wc);
    RECT r = {0, 0, kWidth, kHeight};
    /* Grows the wanted client area to the outer window size. Left and top may turn negative, which
       is why the differences are passed below. */
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowA("d3d9proxy_test", "d3d9proxy test", WS_OVERLAPPEDWINDOW, 0, 0,
                                r.right - r.left, r.bottom - r.top, NULL, NULL, wc.hInstance, NULL);
    if (!window)
        return NULL;
    ShowWindow(window, SW_SHOW);
    /* Loaded by bare name at run time, so the DLL search order picks the file and the proxy beside
       the program can come first. The parent process never gets here. */
    HMODULE d3d9 = LoadLibraryA("d3d9.dll");
    typedef IDirect3D9*(WINAPI * Create)(UINT);
    /* The step through void (*)(void) keeps compilers from warning about a cast between unlike
       function types. */
    Create create = d3d9 ? (Create)(void (*)(void))GetProcAddress(d3d9, "Direct3DCreate9") : NULL;
    IDirect3D9* d3d = create ? create(D3D_SDK_VERSION) : NULL;
    if (!d3d)
        return NULL;
    D3DPRESENT_PARAMETERS pp = PresentParameters(window);
    IDirect3DDevice9* device = NULL;
    /* The software attempt runs only when the hardware one fails, and the block is entered only
       when both have failed. */
    if (FAILED(IDirect3D9_CreateDevice(d3d, D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)) &&
        FAILED(IDirect3D9_CreateDevice(d3d, D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device))) {
        IDirect3D9_Release(d3d);
        return NULL;
    }
    *d3dOut = d3d;
    return device;
}

/* The layout has to match kFvf: four floats of position, then the colour, 20 bytes in all. With
   XYZRHW, x and y are already pixels, so no matrices have to be set. */
typedef struct {
    float x, y, z, rhw;
    D3DCOLOR colour;
} Vertex;
#define kFvf (D3DFVF_XYZRHW | D3DFVF_DIFFUSE)

/* Ends exactly one frame without a draw or a SetTexture, so the parent expects 0 for both counts.
   Only Present's result is passed back. */
static HRESULT Frame(IDirect3DDevice9* device, D3DCOLOR clear) {
    IDirect3DDevice9_BeginScene(device);
    IDirect3DDevice9_Clear(device, 0, NULL, D3DCLEAR_TARGET, clear, 1.0f, 0);
    IDirect3DDevice9_EndScene(device);
    return IDirect3DDevice9_Present(device, NULL, NULL, NULL, NULL);
}

/* Six frames: nothing, four draws and two SetTextures, then three lost ones (the settings:
 * frames 3 and 4 lost, lost until a reset, two resets fail), then a normal one. */
static int LossChild(void) {
    IDirect3D9* d3d = NULL;
    IDirect3DDevice9* device = MakeDevice(&d3d);
    /* Setup failures end the child with 10, 11 or 12; the parent treats every code but 0 as a
       failure. */
    if (!device)
        return 10;
    /* Presented before any resource exists, so that frame 1 has to log no textures and no
       resources, and frame 2 one new one of each. */
    Expect("Present 1", Frame(device, 0xFF00FF00u), D3D_OK);

    IDirect3DTexture9* texture = NULL;
    IDirect3DVertexBuffer9* buffer = NULL;
    /* The managed pool lets both objects stay alive across Reset; objects in the default pool
       would have to be released before a reset could succeed. */
    if (FAILED(IDirect3DDevice9_CreateTexture(device, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                              &texture, NULL)) ||
        FAILED(IDirect3DDevice9_CreateVertexBuffer(device, 3 * sizeof(Vertex), 0, kFvf,
                                                   D3DPOOL_MANAGED, &buffer, NULL)))
        return 11;
    /* A tiny triangle in the corner: the centre keeps the clear colour. */
    const Vertex tri[3] = {
        {0, 0, 0, 1, 0xFFFFFFFFu}, {2, 0, 0, 1, 0xFFFFFFFFu}, {0, 2, 0, 1, 0xFFFFFFFFu}};
    const WORD indices[3] = {0, 1, 2};
    void* at = NULL;
    if (FAILED(IDirect3DVertexBuffer9_Lock(buffer, 0, 0, &at, 0)))
        return 12;
    memcpy(at, tri, sizeof tri);
    IDirect3DVertexBuffer9_Unlock(buffer);
    /* Frame 2 is written out instead of using Frame because its calls are what the parent counts:
       three user-pointer draws and one from the buffer make 4, setting and clearing the texture
       makes 2. A call added here needs the arrays in CheckLossRun changed too. */
    IDirect3DDevice9_BeginScene(device);
    IDirect3DDevice9_Clear(device, 0, NULL, D3DCLEAR_TARGET, kRed, 1.0f, 0);
    IDirect3DDevice9_SetFVF(device, kFvf);
    IDirect3DDevice9_SetTexture(device, 0, (IDirect3DBaseTexture9*)texture);
    IDirect3DDevice9_DrawPrimitiveUP(device, D3DPT_TRIANGLELIST, 1, tri, sizeof(Vertex));
    IDirect3DDevice9_DrawPrimitiveUP(device, D3DPT_TRIANGLELIST, 1, tri, sizeof(Vertex));
    IDirect3DDevice9_SetTexture(device, 0, NULL);
    IDirect3DDevice9_DrawIndexedPrimitiveUP(device, D3DPT_TRIANGLELIST, 0, 3, 1, indices,
                                            D3DFMT_INDEX16, tri, sizeof(Vertex));
    /* Has to follow the user-pointer draws, because those leave stream 0 unset when they return. */
    IDirect3DDevice9_SetStreamSource(device, 0, buffer, 0, sizeof(Vertex));
    IDirect3DDevice9_DrawPrimitive(device, D3DPT_TRIANGLELIST, 0, 1);
    IDirect3DDevice9_EndScene(device);
    Expect("Present 2", IDirect3DDevice9_Present(device, NULL, NULL, NULL, NULL), D3D_OK);

    /* With no device window given, Reset falls back on the focus window the device was created
       with. */
    D3DPRESENT_PARAMETERS pp = PresentParameters(NULL);
    Expect("TestCooperativeLevel before the loss", IDirect3DDevice9_TestCooperativeLevel(device),
           D3D_OK);
    /* The expected course: Present 3 is lost, and what follows it belongs to frame 4. There the
       device tests as lost, Reset 1 fails and Present 4 is lost. In frame 5 the range 3-4 is over,
       so the device tests as ready for a reset, but Reset 2 uses up the second failure. */
    Expect("Present 3", Frame(device, kRed), D3DERR_DEVICELOST);
    Expect("TestCooperativeLevel in the lost frames", IDirect3DDevice9_TestCooperativeLevel(device),
           D3DERR_DEVICELOST);
    Expect("Reset 1", IDirect3DDevice9_Reset(device, &pp), D3DERR_DEVICELOST);
    Expect("Present 4", Frame(device, kRed), D3DERR_DEVICELOST);
    Expect("TestCooperativeLevel after them", IDirect3DDevice9_TestCooperativeLevel(device),
           D3DERR_DEVICENOTRESET);
    Expect("Reset 2", IDirect3DDevice9_Reset(device, &pp), D3DERR_DEVICELOST);
    /* Frame 5 lies outside the range 3-4 and is still lost, because no reset has succeeded yet. */
    Expect("Present 5", Frame(device, kRed), D3DERR_DEVICELOST);
    Expect("Reset 3", IDirect3DDevice9_Reset(device, &pp), D3D_OK);
    Expect("TestCooperativeLevel after the reset", IDirect3DDevice9_TestCooperativeLevel(device),
           D3D_OK);
    Expect("Present 6", Frame(device, kRed), D3D_OK);

    /* Release returns the references left, so 0 proves that each was the last. The children go
       before the device and the device before Direct3D, since each holds the next; the parent
       checks the GONE lines in this same order. */
    Expect("last release of the texture", (HRESULT)IDirect3DTexture9_Release(texture), 0);
    Expect("last release of the buffer", (HRESULT)IDirect3DVertexBuffer9_Release(buffer), 0);
    Expect("last release of the device", (HRESULT)IDirect3DDevice9_Release(device), 0);
    Expect("last release of Direct3D", (HRESULT)IDirect3D9_Release(d3d), 0);
    return mismatches;
}

/* One frame, then the process ends with the device and a texture alive. */
static int LeakChild(void) {
    IDirect3D9* d3d = NULL;
    IDirect3DDevice9* device = MakeDevice(&d3d);
    IDirect3DTexture9* texture = NULL;
    /* The test for a null device comes first, so the texture is only asked for on a real one. */
    if (!device || FAILED(IDirect3DDevice9_CreateTexture(device, 4, 4, 1, 0, D3DFMT_A8R8G8B8,
                                                         D3DPOOL_MANAGED, &texture, NULL)))
        return 10;
    IDirect3D9_Release(d3d); /* the device holds it */
    Expect("Present 1", Frame(device, kRed), D3D_OK);
    /* ExitProcess skips the C runtime's normal exit, so buffered output is written out first.
       Loaded DLLs are still told of the detach, unlike with TerminateProcess, and the parent
       expects an END line from this run. */
    fflush(NULL);
    ExitProcess((UINT)mismatches);
}

/* ---- the parent */

static int passed = 0, failed = 0;

/* The conditional picks the address of one counter, so each call adds to exactly one of them. */
static void Check(int ok, const char* what) {
    ++*(ok ? &passed : &failed);
    printf("%s %s\n", ok ? "ok    " : "FAIL  ", what);
}

/* Lines of the file that start with the tag, at most `max`, each up to 511 characters. */
typedef struct {
    /* The text alone takes 64 * 512 = 32768 bytes, so the callers keep their Lines static, off the
       stack. */
    char text[64][512];
    int count;
} Lines;

static void Tagged(const char* path, const char* tag, Lines* out) {
    /* Reset before the file is opened, so a reused Lines never keeps old entries and a log that
       cannot be opened reads as no lines. */
    out->count = 0;
    FILE* f = fopen(path, "r");
    if (!f)
        return;
    const size_t n = strlen(tag);
    char line[512];
    while (fgets(line, sizeof line, f) && out->count < 64) {
        /* The space after the tag keeps it from matching a longer word that begins the same way.
           The copy fits because both buffers hold 512 bytes; the newline stays in, and FieldIs
           allows for it. */
        if (strncmp(line, tag, n) == 0 && line[n] == ' ')
            strcpy(out->text[out->count++], line);
    }
    fclose(f);
}

/* The number after " key=", or -1. */
static long Field(const char* line, const char* key) {
    char pattern[64];
    /* The leading space and the equals sign make the whole key match: "textures" does not find
       "live_textures=1". */
    snprintf(pattern, sizeof pattern, " %s=", key);
    const char* at = strstr(line, pattern);
    /* A missing key gives -1, so a check for 0 cannot pass just because the field is absent. */
    return at ? strtol(at + strlen(pattern), NULL, 10) : -1;
}

/* Whether the word after " key=" is `want`. */
static int FieldIs(const char* line, const char* key, const char* want) {
    char pattern[64];
    snprintf(pattern, sizeof pattern, " %s=%s", key, want);
    const char* at = strstr(line, pattern);
    if (!at)
        return 0;
    /* The value has to end here: wanting "2" must not accept "frame=23". */
    const char end = at[strlen(pattern)];
    return end == ' ' || end == '\n' || end == '\r' || end == '\0';
}

static int FramesAre(const Lines* frames, const char* key, const long* want) {
    /* The count is checked first, which also keeps the index within `want`, an array of six. */
    int ok = frames->count == 6;
    for (int i = 0; i < frames->count && ok; ++i)
        ok = Field(frames->text[i], key) == want[i];
    return ok;
}

/* Under Wine, the d3d9.dll beside this program comes before the builtin one (the prefix's
 * per-program DLL setting; Windows ignores the key and looks beside the program anyway). */
static int PreferTheProxy(void) {
    HKEY key = NULL;
    static const char kNativeFirst[] = "native,builtin";
    /* The key names the executable, so the override holds only for a program file called
       d3d9proxy_test.exe. It has to be in place before a child loads d3d9.dll. The size passed
       includes the closing NUL, as a REG_SZ value needs. */
    const int set = RegCreateKeyExA(HKEY_CURRENT_USER,
                                    "Software\\Wine\\AppDefaults\\d3d9proxy_test.exe\\DllOverrides",
                                    0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) == ERROR_SUCCESS &&
                    RegSetValueExA(key, "d3d9", 0, REG_SZ, (const BYTE*)kNativeFirst,
                                   sizeof kNativeFirst) == ERROR_SUCCESS;
    if (key)
        RegCloseKey(key);
    return set;
}

/* Returns the child's exit code, 0xFFFFFFFF if it could not be started, or 0xFFFFFFFE if it ran
   past 60 seconds and was ended. The settings list ends with NULL. */
static DWORD RunChild(const char* self, const char* folder, const char* child,
                      const char* const* settings) {
    /* The caller's environment without its D3D9PROXY_ settings, then these. */
    static char env[65536];
    size_t used = 0;
    for (const char* e = GetEnvironmentStringsA(); *e; e += strlen(e) + 1) {
        const size_t n = strlen(e) + 1;
        /* Names are compared without case, as Windows treats them, so a setting in the caller's
           shell cannot change the run. The last 2048 bytes are kept free for the settings added
           below. */
        if (_strnicmp(e, "D3D9PROXY_", 10) != 0 && used + n < sizeof env - 2048) {
            memcpy(env + used, e, n);
            used += n;
        }
    }
    /* sprintf returns the length without the NUL, so the 1 steps past it. An environment block is
       a row of NUL-ended strings closed by one more NUL, written after the loop. */
    for (; *settings; ++settings)
        used += (size_t)sprintf(env + used, "%s", *settings) + 1;
    env[used] = '\0';
    char command[MAX_PATH * 2];
    /* The quotes keep a path with spaces in one piece, so the child sees the three arguments main
       looks for. */
    snprintf(command, sizeof command, "\"%s\" --child %s", self, child);
    STARTUPINFOA si = {0};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    /* The folder becomes the child's working directory, where the leak run expects the default
       log. */
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, env, folder, &si, &pi))
        return 0xFFFFFFFFu;
    DWORD code = 0xFFFFFFFEu;
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

/* Reads one pixel as 0xRRGGBB, or sets ok to 0 if the file is not the expected 32-bit bitmap. The
   negative height means rows run from the top, so y needs no flipping. The centre (32, 24) lies at
   54 + (24 * 64 + 32) * 4 = 6326. The buffer must hold the header bytes even when size is 0. */
static unsigned Pixel(const BYTE* bmp, size_t size, int x, int y, int* ok) {
    long width, height;
    memcpy(&width, bmp + 18, 4);
    memcpy(&height, bmp + 22, 4);
    *ok = size >= 54 && bmp[0] == 'B' && bmp[1] == 'M' && bmp[28] == 32 && width == kWidth &&
          height == -kHeight && size >= 54 + (size_t)kWidth * kHeight * 4;
    if (!*ok)
        return 0;
    unsigned p;
    memcpy(&p, bmp + 54 + ((size_t)y * kWidth + (size_t)x) * 4, 4);
    /* The top byte of a pixel carries no colour, so it is masked off here and in the wanted value. */
    return p & 0xFFFFFFu;
}

static void CheckLossRun(const char* self, const char* base) {
    char folder[MAX_PATH], log[MAX_PATH + 32], setLog[MAX_PATH + 64];
    snprintf(folder, sizeof folder, "%s\\loss", base);
    CreateDirectoryA(folder, NULL);
    snprintf(log, sizeof log, "%s\\out.log", folder);
    snprintf(setLog, sizeof setLog, "D3D9PROXY_LOG=%s", log);
    /* The strings need to last only until RunChild returns, as it copies them into the child's
       environment. The log path is given here; the leak run tests the default one. */
    const char* const settings[] = {setLog,
                                    "D3D9PROXY_LOSE=3-4",
                                    "D3D9PROXY_LOSE_UNTIL_RESET=1",
                                    "D3D9PROXY_RESET_FAILS=2",
                                    "D3D9PROXY_CAPTURE=2",
                                    NULL};
    const DWORD code = RunChild(self, folder, "loss", settings);
    printf("loss child: exit %lu, log %s\n", (unsigned long)code, log);
    Check(code == 0, "the child got the results the settings ask for");

    static Lines lines;
    Tagged(log, "PROXY", &lines);
    char bits[16];
    snprintf(bits, sizeof bits, "%u", (unsigned)(sizeof(void*) * 8));
    /* Kept in a variable because the next Tagged call overwrites `lines`. */
    const int proxy = lines.count == 1 && FieldIs(lines.text[0], "bits", bits);
    Tagged(log, "SYSTEM", &lines);
    Check(proxy && lines.count == 1 && strstr(lines.text[0], "d3d9.dll") != NULL,
          "the proxy of the program's width was loaded and loaded the system's d3d9.dll");

    static Lines frames;
    Tagged(log, "FRAME", &frames);
    const long draws[6] = {0, 4, 0, 0, 0, 0};
    const long sets[6] = {0, 2, 0, 0, 0, 0};
    Check(FramesAre(&frames, "frame", (const long[6]){1, 2, 3, 4, 5, 6}) &&
              FramesAre(&frames, "draws", draws) && FramesAre(&frames, "set_textures", sets),
          "a FRAME line a Present, with its draw calls and SetTexture calls");
    /* The texture and the buffer are made in frame 2 and released after Present 6, so both stay at
       1 from frame 2 on. The vertex buffer is the one counted as a resource. */
    Check(FramesAre(&frames, "new_textures", (const long[6]){0, 1, 0, 0, 0, 0}) &&
              FramesAre(&frames, "new_resources", (const long[6]){0, 1, 0, 0, 0, 0}) &&
              FramesAre(&frames, "live_d3d", (const long[6]){1, 1, 1, 1, 1, 1}) &&
              FramesAre(&frames, "live_devices", (const long[6]){1, 1, 1, 1, 1, 1}) &&
              FramesAre(&frames, "live_textures", (const long[6]){0, 1, 1, 1, 1, 1}) &&
              FramesAre(&frames, "live_resources", (const long[6]){0, 1, 1, 1, 1, 1}),
          "objects made in each frame and alive at its end");

    int presents = frames.count == 6;
    const char* const results[6] = {
        "D3D_OK", "D3D_OK", "D3DERR_DEVICELOST", "D3DERR_DEVICELOST", "D3DERR_DEVICELOST",
        "D3D_OK"};
    for (int i = 0; i < frames.count && presents; ++i)
        presents = FieldIs(frames.text[i], "present", results[i]);
    static Lines fakes;
    Tagged(log, "FAKE", &fakes);
    /* In log order: Present 3, then in each lost frame TestCooperativeLevel, Reset, Present. */
    const char* const fakeWant[7][3] = {{"3", "Present", "D3DERR_DEVICELOST"},
                                        {"4", "TestCooperativeLevel", "D3DERR_DEVICELOST"},
                                        {"4", "Reset", "D3DERR_DEVICELOST"},
                                        {"4", "Present", "D3DERR_DEVICELOST"},
                                        {"5", "TestCooperativeLevel", "D3DERR_DEVICENOTRESET"},
                                        {"5", "Reset", "D3DERR_DEVICELOST"},
                                        {"5", "Present", "D3DERR_DEVICELOST"}};
    /* One fake in frame 3 and three each in frames 4 and 5 make 7. Reset 3 and the calls after it
       succeed and must leave no FAKE line. */
    int faked = fakes.count == 7;
    for (int i = 0; i < fakes.count && faked; ++i) {
        const char* const* w = fakeWant[i];
        faked = FieldIs(fakes.text[i], "frame", w[0]) && FieldIs(fakes.text[i], "call", w[1]) &&
                FieldIs(fakes.text[i], "result", w[2]);
    }
    /* Each Reset falls between two Presents and counts for the later one, failed or not: Reset 1
       in frame 4, Reset 2 in 5, Reset 3 in 6. */
    Check(presents && faked && FramesAre(&frames, "resets", (const long[6]){0, 0, 0, 1, 1, 1}),
          "frames 3 and 4 lost, lost until a reset, two resets failed");

    Tagged(log, "CAPTURE", &lines);
    int captured = lines.count == 1 && FieldIs(lines.text[0], "frame", "2");
    if (captured) {
        char file[MAX_PATH + 32];
        snprintf(file, sizeof file, "%s\\frame-000002.bmp", folder);
        FILE* f = fopen(file, "rb");
        /* Static and so zeroed, which makes Pixel reject it when the file could not be opened. */
        static BYTE bmp[54 + kWidth * kHeight * 4 + 16];
        const size_t size = f ? fread(bmp, 1, sizeof bmp, f) : 0;
        if (f)
            fclose(f);
        int ok = 0;
        const unsigned centre = Pixel(bmp, size, kWidth / 2, kHeight / 2, &ok);
        /* The triangle covers only about two pixels at the corner, so the centre shows the clear
           red, 0xFF0000. A picture of frame 1 would be green and fail. */
        captured = ok && centre == (kRed & 0xFFFFFFu);
    }
    Check(captured, "frame 2 captured before its Present, in the clear colour");

    Tagged(log, "GONE", &lines);
    const char* const kinds[4] = {"texture", "resource", "device", "d3d"};
    int gone = lines.count == 4;
    /* The releases come after the sixth Present, so they belong to frame 7, although no such frame
       is ever presented. */
    for (int i = 0; i < lines.count && gone; ++i)
        gone = FieldIs(lines.text[i], "kind", kinds[i]) && Field(lines.text[i], "frame") == 7;
    /* `gone` is tested first, so the four lines are known to exist before they are indexed. */
    gone = gone && Field(lines.text[0], "live_textures") == 0 &&
           Field(lines.text[1], "live_resources") == 0 &&
           Field(lines.text[2], "live_devices") == 0 && Field(lines.text[3], "live_d3d") == 0;
    Check(gone, "each last release logged, in order, with what is left alive");

    Tagged(log, "END", &lines);
    Check(lines.count == 1 && Field(lines.text[0], "frames") == 6 &&
              Field(lines.text[0], "live_d3d") == 0 && Field(lines.text[0], "live_devices") == 0 &&
              Field(lines.text[0], "live_textures") == 0 &&
              Field(lines.text[0], "live_resources") == 0,
          "at the process's end nothing is alive");
}

static void CheckLeakRun(const char* self, const char* base) {
    char folder[MAX_PATH], log[MAX_PATH + 32];
    snprintf(folder, sizeof folder, "%s\\leak", base);
    CreateDirectoryA(folder, NULL);
    /* No D3D9PROXY_LOG: the log goes to the working folder. */
    snprintf(log, sizeof log, "%s\\d3d9proxy.log", folder);
    const char* const settings[] = {NULL};
    const DWORD code = RunChild(self, folder, "leak", settings);
    printf("leak child: exit %lu, log %s\n", (unsigned long)code, log);
    static Lines lines;
    Tagged(log, "FRAME", &lines);
    const int frame = lines.count == 1 && FieldIs(lines.text[0], "present", "D3D_OK");
    Tagged(log, "FAKE", &lines);
    /* A missing log would also give no FAKE lines; the FRAME and END conditions in the same check
       rule that out. */
    const int noFakes = lines.count == 0;
    Tagged(log, "END", &lines);
    /* Direct3D is still alive although the child released its own reference, because the leaked
       device holds another. */
    Check(code == 0 && frame && noFakes && lines.count == 1 &&
              Field(lines.text[0], "live_d3d") == 1 && Field(lines.text[0], "live_devices") == 1 &&
              Field(lines.text[0], "live_textures") == 1,
          "without settings: the default log, nothing faked, what was left alive at the end");
}

static void RemoveTree(const char* dir) {
    char pattern[MAX_PATH + 8];
    snprintf(pattern, sizeof pattern, "%s\\*", dir);
    WIN32_FIND_DATAA found;
    const HANDLE walk = FindFirstFileA(pattern, &found);
    if (walk != INVALID_HANDLE_VALUE) {
        do {
            /* Following these two would recurse into the same folder or climb out of it. In a do
               loop, continue still runs FindNextFileA, so the walk moves on. */
            if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0)
                continue;
            char path[MAX_PATH + 8];
            snprintf(path, sizeof path, "%s\\%s", dir, found.cFileName);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileA(path);
        } while (FindNextFileA(walk, &found));
        /* The search handle is closed before the folder is removed, since an open one can keep it
           from going away. RemoveDirectoryA also needs the folder to be empty, hence the contents
           first. */
        FindClose(walk);
    }
    RemoveDirectoryA(dir);
}

int main(int argc, char** argv) {
    /* The children are this same executable, so this branch comes before any of the parent's
       setup. An unknown child name ends with 100. */
    if (argc == 3 && strcmp(argv[1], "--child") == 0) {
        if (strcmp(argv[2], "loss") == 0)
            return LossChild();
        if (strcmp(argv[2], "leak") == 0)
            return LeakChild();
        return 100;
    }
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(NULL, self, MAX_PATH);
    char proxy[MAX_PATH + 16];
    snprintf(proxy, sizeof proxy, "%.*s", (int)n, self);
    char* slash = strrchr(proxy, '\\');
    if (slash)
        strcpy(slash + 1, "d3d9.dll");
    /* Without this check the children could load the system's d3d9.dll and test something other
       than the proxy. */
    if (GetFileAttributesA(proxy) == INVALID_FILE_ATTRIBUTES) {
        printf("FAIL   no proxy at %s (build the project first)\n", proxy);
        printf("0 passed, 1 failed\n");
        return 1;
    }
    if (!PreferTheProxy()) {
        printf("FAIL   cannot set the DLL override for the children\n");
        printf("0 passed, 1 failed\n");
        return 1;
    }
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    char folder[MAX_PATH + 64];
    /* GetTempPathA ends its path with a backslash, so none is added. The process id keeps runs at
       the same time apart. */
    snprintf(folder, sizeof folder, "%sd3d9proxy_test_%lu", base, GetCurrentProcessId());
    CreateDirectoryA(folder, NULL);
    CheckLossRun(self, folder);
    CheckLeakRun(self, folder);
    if (failed == 0)
        RemoveTree(folder); /* kept for a look when something failed */
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
