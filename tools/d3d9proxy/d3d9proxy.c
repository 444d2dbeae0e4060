/* d3d9proxy: a d3d9.dll that forwards to the system's and tells what the device received.
 *
 * Put beside a program (Wine: WINEDLLOVERRIDES=d3d9=n,b for it), it loads the system's d3d9.dll
 * from the system folder and hands the program the real objects. It does not wrap them: it
 * patches entries of their vtables (Present, Reset, TestCooperativeLevel, the draw calls,
 * SetTexture, the Create* calls and every created object's Release). A vtable is shared by all
 * objects of a class, so calls that reach the device some other way (D3DX, or code bound to the
 * system's DLL directly) are seen as well, and no pointer ever needs unwrapping. The originals are
 * kept per vtable; the proxy's own calls (the frame captures) use them and are not counted.
 *
 * Driven by environment variables:
 *   D3D9PROXY_LOG=PATH        the log (default d3d9proxy.log in the working folder)
 *   D3D9PROXY_LOSE=A-B        Present of frames A to B (1-based; "A" alone: one frame) reports
 *                             D3DERR_DEVICELOST without presenting
 *   D3D9PROXY_LOSE_UNTIL_RESET=1  after those frames Present stays lost until a Reset succeeds,
 *                             and TestCooperativeLevel says DEVICELOST, then DEVICENOTRESET, as
 *                             on Windows
 *   D3D9PROXY_RESET_FAILS=N   while the device is reported lost, the first N Resets fail with
 *                             D3DERR_DEVICELOST
 *   D3D9PROXY_CAPTURE=A-B     frames A to B ("A-": A and every later one) are saved before their
 *                             Present as frame-NNNNNN.bmp beside the log (32-bit, top-down)
 *
 * The log, a line an event, fields as key=value:
 *   PROXY bits=32 pid=N                     loaded
 *   SYSTEM path=...                         the system's DLL, or SYSTEM error=N
 *   PATCH error=N                           a vtable that could not be patched
 *   FRAME frame=N draws=N set_textures=N new_textures=N new_resources=N resets=N present=RESULT
 *         live_d3d=N live_devices=N live_textures=N live_resources=N
 *                                           at each Present: the counts since the last one, then
 *                                           what is alive
 *   FAKE frame=N call=Present|Reset|TestCooperativeLevel result=NAME   a made-up result
 *   GONE frame=N kind=d3d|device|texture|resource live_...=N           a release to zero
 *   CAPTURE frame=N file=PATH | CAPTURE frame=N error=RESULT
 *   END frames=N live_d3d=N live_devices=N live_textures=N live_resources=N   at process exit
 * A frame's number is the one of the Present that ends it; "resource" is every other object the
 * device makes (buffers, surfaces, state blocks, declarations, shaders, queries, swap chains).
 * Devices made by CreateDeviceEx and presents through a swap chain are not counted. */
#define COBJMACROS
#define WIN32_LEAN_AND_MEAN
#include <d3d9.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The values index both kKindNames and g.live, so a new kind needs its name at the same position,
   and kKinds must stay last because it sizes both arrays. */
enum Kind { kD3d, kDevice, kTexture, kResource, kKinds };
static const char* const kKindNames[kKinds] = {"d3d", "device", "texture", "resource"};

/* Release with the object typed as plain IUnknown, so that one hook and one table of originals
   serve objects of any interface. */
typedef ULONG(STDMETHODCALLTYPE* ReleaseFn)(IUnknown*);

/* An object counted as alive. No reference is held on it, and its address is only compared,
   because by the time Forget looks for it the object is already gone. The kind is kept so that the
   counter that went up is the one that goes down. */
typedef struct {
    void* object;
    enum Kind kind;
} LiveObject;

/* Ties a vtable's address to the Release that stood in it before the patch, which ProxyRelease has
   to call. */
typedef struct {
    const void* vtbl;
    ReleaseFn release;
} ReleaseRecord;

/* The table's address, which stays the key after patching because entries are overwritten in
   place, and a full copy of its entries from before. Calls through the copy bypass the hooks. */
typedef struct {
    const IDirect3DDevice9Vtbl* vtbl;
    IDirect3DDevice9Vtbl original;
} DeviceRecord;

/* The same for the Direct3D object. For an IDirect3D9Ex only the leading part that it shares with
   IDirect3D9 is copied. */
typedef struct {
    const IDirect3D9Vtbl* vtbl;
    IDirect3D9Vtbl original;
} D3dRecord;

/* Few classes exist: one vtable for each kind of object a d3d9.dll makes. */
enum { kMaxReleases = 32, kMaxDevices = 4, kMaxD3ds = 4 };

/* The proxy's whole state, zero at load except for the two ranges. Those start at LONG_MAX to -1,
   which no frame number can satisfy, so an unset range means no frames. The lock is usable once
   DllMain has initialised it. */
static struct {
    CRITICAL_SECTION lock;
    HANDLE log;
    /* Empty when the log's path could not be split; captures then get a bare file name and land in
       the working folder. */
    char folder[MAX_PATH]; /* the log's, with a trailing backslash */
    HMODULE system;
    /* settings */
    long loseFirst, loseLast, captureFirst, captureLast, resetFails;
    BOOL untilReset;
    /* state */
    long frame; /* Presents so far */
    /* Set by ProxyPresent for each frame in the lose range. It is cleared by a Reset that really
       succeeds or, without untilReset, by the first Present after the range. */
    BOOL lost;
    long draws, setTextures, newTextures, newResources, resets; /* since the last Present */
    /* Indexed by Kind. Track and Forget change a counter together with the array of objects, so
       the counters add up to count. */
    long live[kKinds];
    /* An unordered array with count entries in use out of capacity; removal moves the last entry
       into the gap. */
    LiveObject* objects;
    size_t count, capacity;
    /* Entries are only ever appended, since a patched vtable stays patched and its original
       Release may be needed until the process ends. */
    ReleaseRecord releases[kMaxReleases];
    int releaseCount;
    DeviceRecord devices[kMaxDevices];
    int deviceCount;
    D3dRecord d3ds[kMaxD3ds];
    int d3dCount;
} g = {.loseFirst = LONG_MAX, .loseLast = -1, .captureFirst = LONG_MAX, .captureLast = -1};

/* ---- the log (callers hold the lock) */

static void Log(const char* format, ...) {
    /* The handle is NULL until ReadSettings has run and INVALID_HANDLE_VALUE if the file could not
       be opened. In both cases logging silently does nothing and the program runs on. */
    if (g.log == INVALID_HANDLE_VALUE || !g.log)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    /* The result is the length the whole text would have had, so it can exceed the buffer. A
       600-character message returns 600 and is cut to 510; the newline then goes to index 510 and
       511 bytes are written. A negative result is handled as a full line too. */
    int n = vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0 || n > (int)sizeof line - 2)
        n = (int)sizeof line - 2;
    line[n++] = '\n';
    DWORD written;
    WriteFile(g.log, line, (DWORD)n, &written, NULL);
}

/* Gives a fixed string for the four listed results and otherwise formats the number into the
   caller's buffer, which must therefore outlive the use of the returned pointer. "0x", eight
   digits and the terminator take 11 bytes, so the callers' 16 are enough. */
static const char* ResultName(HRESULT hr, char* buffer, size_t size) {
    switch (hr) {
        case D3D_OK:
            return "D3D_OK";
        case D3DERR_DEVICELOST:
            return "D3DERR_DEVICELOST";
        case D3DERR_DEVICENOTRESET:
            return "D3DERR_DEVICENOTRESET";
        case D3DERR_INVALIDCALL:
            return "D3DERR_INVALIDCALL";
        default:
            snprintf(buffer, size, "0x%08lX", (unsigned long)hr);
            return buffer;
    }
}

/* Appends the live counters to a line's beginning, so that FRAME, GONE and END lines end in the
   same fields. */
static void LogLive(const char* head) {
    Log("%s live_d3d=%ld live_devices=%ld live_textures=%ld live_resources=%ld", head, g.live[kD3d],
        g.live[kDevice], g.live[kTexture], g.live[kResource]);
}

/* g.frame counts finished Presents, so an event belongs to the frame after it: with 4 Presents
   done, this logs frame=5. */
static void LogFake(const char* call, HRESULT hr) {
    char name[16];
    Log("FAKE frame=%ld call=%s result=%s", g.frame + 1, call, ResultName(hr, name, sizeof name));
}

/* ---- settings */

static BOOL Setting(const char* name, char* value, DWORD size) {
    const DWORD n = GetEnvironmentVariableA(name, value, size);
    /* On success the call returns the length without the terminator, for a buffer that is too
       small the size needed, and for an unset variable 0. With 64 bytes, a value of 63 characters
       returns 63 and is taken, while one of 64 returns 65 and is refused as if unset. */
    return n > 0 && n < size;
}

/* "A-B", "A-" (to the end) or "A". */
static void ReadRange(const char* name, long* first, long* last) {
    char text[64];
    /* An unset variable leaves both ends alone, which keeps the empty range from g's initialiser. */
    if (!Setting(name, text, sizeof text))
        return;
    char* end;
    *first = strtol(text, &end, 10);
    /* The first strtol stops at the dash. "12-20" gives 12 to 20, "12-" gives 12 to LONG_MAX, and
       "12" gives 12 to 12. */
    if (*end == '-')
        *last = end[1] ? strtol(end + 1, NULL, 10) : LONG_MAX;
    else
        *last = *first;
}

/* Both ends belong to the range, and a first above the last matches nothing. */
static BOOL InRange(long frame, long first, long last) {
    return frame >= first && frame <= last;
}

static void ReadSettings(void) {
    char text[MAX_PATH];
    if (!Setting("D3D9PROXY_LOG", text, sizeof text))
        strcpy(text, "d3d9proxy.log");
    char* name = NULL;
    /* The call points name at the last component inside g.folder, so ending the string there
       leaves the folder with its backslash: C:\run\d3d9proxy.log becomes C:\run\. For a path that
       ends in a backslash name is NULL, and the folder is left empty. */
    const DWORD n = GetFullPathNameA(text, sizeof g.folder, g.folder, &name);
    if (n > 0 && n < sizeof g.folder && name)
        *name = '\0';
    else
        g.folder[0] = '\0';
    /* This must come before the settings below, which reuse text and overwrite the path.
       CREATE_ALWAYS empties the log of an earlier run, and the sharing flags let other programs
       read it while this one writes. */
    g.log = CreateFileA(text, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ReadRange("D3D9PROXY_LOSE", &g.loseFirst, &g.loseLast);
    ReadRange("D3D9PROXY_CAPTURE", &g.captureFirst, &g.captureLast);
    if (Setting("D3D9PROXY_RESET_FAILS", text, sizeof text))
        g.resetFails = strtol(text, NULL, 10);
    /* Only the first character counts: "1" switches this on, "0" or "yes" leaves it off. */
    g.untilReset = Setting("D3D9PROXY_LOSE_UNTIL_RESET", text, sizeof text) && text[0] == '1';
}

/* ---- live objects */

static void Track(void* object, enum Kind kind) {
    EnterCriticalSection(&g.lock);
    /* Room is made first, doubling from 64 to 128 and so on. If memory runs out, the object is
       left out of the array and the counters alike, and its later release finds no entry, so the
       two still agree. */
    if (g.count == g.capacity) {
        const size_t capacity = g.capacity ? g.capacity * 2 : 64;
        LiveObject* grown = realloc(g.objects, capacity * sizeof *grown);
        if (!grown) {
            LeaveCriticalSection(&g.lock);
            return;
        }
        g.objects = grown;
        g.capacity = capacity;
    }
    g.objects[g.count].object = object;
    g.objects[g.count].kind = kind;
    ++g.count;
    ++g.live[kind];
    /* The per-frame counters cover textures and resources; a new device or Direct3D object shows
       only in the live numbers. */
    if (kind == kTexture)
        ++g.newTextures;
    else if (kind == kResource)
        ++g.newResources;
    LeaveCriticalSection(&g.lock);
}

/* An object's last release: it leaves the live set (if it was made through the proxy). */
static void Forget(void* object) {
    EnterCriticalSection(&g.lock);
    /* A linear search by address. An object that was never tracked, such as the surfaces Capture
       makes, finds no match and leaves no line in the log. */
    for (size_t i = 0; i < g.count; ++i) {
        if (g.objects[i].object != object)
            continue;
        const enum Kind kind = g.objects[i].kind;
        /* The last entry fills the gap, so the kind has to be read before this line overwrites the
           slot. Removing index 1 of 4 moves entry 3 to index 1 and leaves 3 entries. */
        g.objects[i] = g.objects[--g.count];
        --g.live[kind];
        char head[64];
        snprintf(head, sizeof head, "GONE frame=%ld kind=%s", g.frame + 1, kKindNames[kind]);
        /* Logged after the decrement, so the line shows what is still alive without this object. */
        LogLive(head);
        break;
    }
    LeaveCriticalSection(&g.lock);
}

/* ---- patching */

static BOOL Patch(void* at, const void* with, size_t size) {
    DWORD old;
    /* A vtable may lie in a read-only page, where a plain write would fault. On failure nothing
       has been changed, and the caller reads the reason with GetLastError. */
    if (!VirtualProtect(at, size, PAGE_READWRITE, &old))
        return FALSE;
    memcpy(at, with, size);
    /* Puts the page's earlier protection back. The last argument is needed only because
       VirtualProtect fails without a place to store the old value. */
    VirtualProtect(at, size, old, &old);
    return TRUE;
}

/* Takes the lock just for the lookup, so the real Release runs outside it. The record is made
   before the entry is patched, so a call that arrives through the hook finds one. */
static ReleaseFn OriginalRelease(const void* vtbl) {
    ReleaseFn release = NULL;
    EnterCriticalSection(&g.lock);
    for (int i = 0; i < g.releaseCount && !release; ++i) {
        if (g.releases[i].vtbl == vtbl)
            release = g.releases[i].release;
    }
    LeaveCriticalSection(&g.lock);
    return release;
}

/* Stands in the Release entry of each patched vtable, whatever the interface. The vtable is read
   before the real call, because after a release to zero the object must not be touched; Forget
   gets only its address. */
static ULONG STDMETHODCALLTYPE ProxyRelease(IUnknown* self) {
    const ReleaseFn release = OriginalRelease(self->lpVtbl);
    const ULONG left = release(self);
    if (left == 0)
        Forget(self);
    return left;
}

/* Every COM vtable starts with IUnknown's three entries. */
static void PatchRelease(void* object) {
    IUnknownVtbl* vtbl = ((IUnknown*)object)->lpVtbl;
    EnterCriticalSection(&g.lock);
    BOOL known = FALSE;
    /* A vtable may be patched only once. A second pass would record ProxyRelease as the original,
       and the hook would then call itself without end. */
    for (int i = 0; i < g.releaseCount && !known; ++i)
        known = g.releases[i].vtbl == vtbl;
    if (!known && g.releaseCount < kMaxReleases) {
        /* The record first: another thread may call through the entry as soon as it is set. */
        g.releases[g.releaseCount].vtbl = vtbl;
        g.releases[g.releaseCount].release = vtbl->Release;
        ++g.releaseCount;
        const ReleaseFn hook = ProxyRelease;
        /* The record stays even if the patch fails, so the same vtable is not tried again and its
           error appears in the log once. */
        if (!Patch(&vtbl->Release, &hook, sizeof hook))
            Log("PATCH error=%lu", (unsigned long)GetLastError());
    }
    LeaveCriticalSection(&g.lock);
}

/* Common end of the Create hooks. The result is checked before the pointer, since a failed call
   need not have set *made, and made itself may be null. The patch goes in before the program
   receives the object, so a later release to zero is seen. */
static void TrackNew(HRESULT hr, void** made, enum Kind kind) {
    if (SUCCEEDED(hr) && made && *made) {
        PatchRelease(*made);
        Track(*made, kind);
    }
}

/* Finds the unpatched entries by the device's vtable address. It takes no lock: records are only
   appended, and each one is filled in and counted before the hooks that lead here are set. */
static const IDirect3DDevice9Vtbl* RealDevice(IDirect3DDevice9* device) {
    for (int i = 0; i < g.deviceCount; ++i) {
        if (g.devices[i].vtbl == device->lpVtbl)
            return &g.devices[i].original;
    }
    return NULL; /* cannot happen: only patched vtables lead here */
}

/* The same lookup for the Direct3D object, under the same rule that the record exists before the
   hook does. */
static const IDirect3D9Vtbl* RealD3d(IDirect3D9* d3d) {
    for (int i = 0; i < g.d3dCount; ++i) {
        if (g.d3ds[i].vtbl == d3d->lpVtbl)
            return &g.d3ds[i].original;
    }
    return NULL;
}

/* ---- frame captures */

static BOOL WriteBmp(const char* path, const D3DLOCKED_RECT* locked, UINT width, UINT height) {
    /* At four bytes a pixel a row is already a multiple of four, as BMP demands, so no padding is
       needed. */
    const DWORD row = width * 4u;
    const DWORD pixels = row * height;
    BYTE header[54] = {'B', 'M'};
    /* Six values for offsets 2 to 25: file size, reserved, start of the pixels, header size, width
       and height. For 640 by 480 a row is 2560 bytes, the pixels are 1228800 and the file 1228854.
       The negative height marks the rows as top-down, the order in which the locked surface holds
       them. */
    const DWORD fields[] = {54u + pixels, 0, 54, 40, width, (DWORD) - (LONG)height};
    memcpy(header + 2, fields, sizeof fields);
    header[26] = 1;  /* planes */
    header[28] = 32; /* bits per pixel; BI_RGB and the rest stay zero */
    memcpy(header + 34, &pixels, sizeof pixels);
    const HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written;
    BOOL ok = WriteFile(file, header, sizeof header, &written, NULL);
    for (UINT y = 0; y < height && ok; ++y) {
        /* Rows in the surface lie Pitch bytes apart, which can be more than width times four, so
           each is located by the pitch and written without the extra bytes. */
        const BYTE* line = (const BYTE*)locked->pBits + (size_t)y * (size_t)locked->Pitch;
        ok = WriteFile(file, line, row, &written, NULL) && written == row;
    }
    CloseHandle(file);
    return ok;
}

/* Saves the back buffer by way of a copy in system memory. Each step runs only if hr is still a
   success, so the first failure falls through to the clean-up and is the one logged. Calls go
   through real, so the temporary surface does not show up in new_resources. */
static void Capture(IDirect3DDevice9* device, const IDirect3DDevice9Vtbl* real, long frame) {
    IDirect3DSurface9* back = NULL;
    IDirect3DSurface9* copy = NULL;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    char path[MAX_PATH + 32];
    snprintf(path, sizeof path, "%sframe-%06ld.bmp", g.folder, frame);
    HRESULT hr = real->GetBackBuffer(device, 0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (SUCCEEDED(hr))
        hr = IDirect3DSurface9_GetDesc(back, &desc);
    /* WriteBmp assumes four bytes a pixel in this channel order, so any other back buffer format
       is logged as D3DERR_INVALIDCALL. */
    if (SUCCEEDED(hr) && desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8)
        hr = D3DERR_INVALIDCALL;
    /* GetRenderTargetData wants a system-memory target of the same size and format as its source,
       hence the values from desc. */
    if (SUCCEEDED(hr))
        hr = real->CreateOffscreenPlainSurface(device, desc.Width, desc.Height, desc.Format,
                                               D3DPOOL_SYSTEMMEM, &copy, NULL);
    if (SUCCEEDED(hr))
        hr = real->GetRenderTargetData(device, back, copy);
    if (SUCCEEDED(hr))
        hr = IDirect3DSurface9_LockRect(copy, &locked, NULL, D3DLOCK_READONLY);
    if (SUCCEEDED(hr)) {
        /* A file that could not be written appears in the log as error=0x80004005, the value of
           E_FAIL. */
        if (!WriteBmp(path, &locked, desc.Width, desc.Height))
            hr = E_FAIL;
        IDirect3DSurface9_UnlockRect(copy);
    }
    if (copy)
        IDirect3DSurface9_Release(copy);
    /* The back buffer's reference must be given back here: a program's later Reset fails while one
       is still held. */
    if (back)
        IDirect3DSurface9_Release(back);
    char name[16];
    /* The lock covers only the log line; the copy and the file are done without it, so other
       threads' calls are not held up by the disk. */
    EnterCriticalSection(&g.lock);
    if (SUCCEEDED(hr))
        Log("CAPTURE frame=%ld file=%s", frame, path);
    else
        Log("CAPTURE frame=%ld error=%s", frame, ResultName(hr, name, sizeof name));
    LeaveCriticalSection(&g.lock);
}

/* ---- the device's patched entries */

static HRESULT STDMETHODCALLTYPE ProxyTestCooperativeLevel(IDirect3DDevice9* self) {
    EnterCriticalSection(&g.lock);
    HRESULT hr = D3D_OK;
    const BOOL fake = g.lost;
    if (fake) {
        /* Asks whether the coming Present would still be lost. With a range of 5-7, after Present
           6 the next frame is 7, so the answer is DEVICELOST; after Present 7 it is 8, so the
           answer becomes DEVICENOTRESET, which tells the program to call Reset. */
        hr = InRange(g.frame + 1, g.loseFirst, g.loseLast) ? D3DERR_DEVICELOST
                                                           : D3DERR_DEVICENOTRESET;
        LogFake("TestCooperativeLevel", hr);
    }
    LeaveCriticalSection(&g.lock);
    /* The real device is asked only when no loss is being played, and outside the lock. */
    return fake ? hr : RealDevice(self)->TestCooperativeLevel(self);
}

static HRESULT STDMETHODCALLTYPE ProxyReset(IDirect3DDevice9* self, D3DPRESENT_PARAMETERS* params) {
    EnterCriticalSection(&g.lock);
    /* Counts attempts, including those that fail or never reach the device. */
    ++g.resets;
    /* The allowance is used up only while the device is reported lost. With a setting of 2, the
       first two Resets during the loss fail here and the third goes to the real device. */
    const BOOL fail = g.lost && g.resetFails > 0;
    if (fail) {
        --g.resetFails;
        LogFake("Reset", D3DERR_DEVICELOST);
    }
    LeaveCriticalSection(&g.lock);
    if (fail)
        return D3DERR_DEVICELOST;
    const HRESULT hr = RealDevice(self)->Reset(self, params);
    if (SUCCEEDED(hr)) {
        EnterCriticalSection(&g.lock);
        /* Ends the made-up loss. If the next frame still lies in the lose range, ProxyPresent sets
           the flag again. */
        g.lost = FALSE;
        LeaveCriticalSection(&g.lock);
    }
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyPresent(IDirect3DDevice9* self, const RECT* source,
                                              const RECT* destination, HWND window,
                                              const RGNDATA* dirty) {
    const IDirect3DDevice9Vtbl* real = RealDevice(self);
    EnterCriticalSection(&g.lock);
    const long frame = g.frame + 1;
    BOOL fake = FALSE;
    /* With a range of 5-7, frames 5 to 7 are lost. Frame 8 is then presented normally, unless
       untilReset is set and no Reset has succeeded, in which case it and the following ones stay
       lost. */
    if (InRange(frame, g.loseFirst, g.loseLast))
        fake = g.lost = TRUE;
    else if (g.lost && g.untilReset)
        fake = TRUE;
    else
        g.lost = FALSE;
    LeaveCriticalSection(&g.lock);

    /* Captured before the real Present, because afterwards the back buffer's contents may be
       undefined. A frame reported as lost is captured as well, since the program has drawn it. */
    if (InRange(frame, g.captureFirst, g.captureLast))
        Capture(self, real, frame);
    const HRESULT hr =
        fake ? D3DERR_DEVICELOST : real->Present(self, source, destination, window, dirty);

    EnterCriticalSection(&g.lock);
    /* Must run before g.frame is advanced below: LogFake adds one itself, so the FAKE and FRAME
       lines carry the same number. */
    if (fake)
        LogFake("Present", hr);
    char name[16], head[256];
    snprintf(head, sizeof head,
             "FRAME frame=%ld draws=%ld set_textures=%ld new_textures=%ld new_resources=%ld "
             "resets=%ld present=%s",
             frame, g.draws, g.setTextures, g.newTextures, g.newResources, g.resets,
             ResultName(hr, name, sizeof name));
    LogLive(head);
    /* A Present counts as a frame whatever its result. The number and the counters change under
       the same hold of the lock that logged them, so an event from another thread falls on one
       side or the other and is not lost. */
    g.frame = frame;
    g.draws = g.setTextures = g.newTextures = g.newResources = g.resets = 0;
    LeaveCriticalSection(&g.lock);
    return hr;
}

/* Shared by the four draw hooks, which call it before the real draw, so a draw that fails is
   counted too. */
static void CountDraw(void) {
    EnterCriticalSection(&g.lock);
    ++g.draws;
    LeaveCriticalSection(&g.lock);
}

static HRESULT STDMETHODCALLTYPE ProxyDrawPrimitive(IDirect3DDevice9* self, D3DPRIMITIVETYPE type,
                                                    UINT start, UINT count) {
    CountDraw();
    return RealDevice(self)->DrawPrimitive(self, type, start, count);
}

static HRESULT STDMETHODCALLTYPE ProxyDrawIndexedPrimitive(IDirect3DDevice9* self,
                                                           D3DPRIMITIVETYPE type, INT base,
                                                           UINT lowest, UINT vertices, UINT start,
                                                           UINT count) {
    CountDraw();
    return RealDevice(self)->DrawIndexedPrimitive(self, type, base, lowest, vertices, start, count);
}

static HRESULT STDMETHODCALLTYPE ProxyDrawPrimitiveUP(IDirect3DDevice9* self, D3DPRIMITIVETYPE type,
                                                      UINT count, const void* data, UINT stride) {
    CountDraw();
    return RealDevice(self)->DrawPrimitiveUP(self, type, count, data, stride);
}

static HRESULT STDMETHODCALLTYPE ProxyDrawIndexedPrimitiveUP(IDirect3DDevice9* self,
                                                             D3DPRIMITIVETYPE type, UINT lowest,
                                                             UINT vertices, UINT count,
                                                             const void* indices, D3DFORMAT format,
                                                             const void* data, UINT stride) {
    CountDraw();
    return RealDevice(self)->DrawIndexedPrimitiveUP(self, type, lowest, vertices, count, indices,
                                                    format, data, stride);
}

static HRESULT STDMETHODCALLTYPE ProxySetTexture(IDirect3DDevice9* self, DWORD stage,
                                                 IDirect3DBaseTexture9* texture) {
    EnterCriticalSection(&g.lock);
    /* Counts calls, not changes: setting the same texture again or clearing a stage with null adds
       one as well. */
    ++g.setTextures;
    LeaveCriticalSection(&g.lock);
    return RealDevice(self)->SetTexture(self, stage, texture);
}

/* Pattern for the Create hooks: the arguments go to the original unchanged, the object made is
   tracked, and the device's own result is returned. Plain, volume and cube textures all count as
   textures. */
static HRESULT STDMETHODCALLTYPE ProxyCreateTexture(IDirect3DDevice9* self, UINT width, UINT height,
                                                    UINT levels, DWORD usage, D3DFORMAT format,
                                                    D3DPOOL pool, IDirect3DTexture9** made,
                                                    HANDLE* shared) {
    const HRESULT hr = RealDevice(self)->CreateTexture(self, width, height, levels, usage, format,
                                                       pool, made, shared);
    TrackNew(hr, (void**)made, kTexture);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateVolumeTexture(
    IDirect3DDevice9* self, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
    D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** made, HANDLE* shared) {
    const HRESULT hr = RealDevice(self)->CreateVolumeTexture(self, width, height, depth, levels,
                                                             usage, format, pool, made, shared);
    TrackNew(hr, (void**)made, kTexture);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateCubeTexture(IDirect3DDevice9* self, UINT edge,
                                                        UINT levels, DWORD usage, D3DFORMAT format,
                                                        D3DPOOL pool, IDirect3DCubeTexture9** made,
                                                        HANDLE* shared) {
    const HRESULT hr =
        RealDevice(self)->CreateCubeTexture(self, edge, levels, usage, format, pool, made, shared);
    TrackNew(hr, (void**)made, kTexture);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateVertexBuffer(IDirect3DDevice9* self, UINT length,
                                                         DWORD usage, DWORD fvf, D3DPOOL pool,
                                                         IDirect3DVertexBuffer9** made,
                                                         HANDLE* shared) {
    const HRESULT hr =
        RealDevice(self)->CreateVertexBuffer(self, length, usage, fvf, pool, made, shared);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateIndexBuffer(IDirect3DDevice9* self, UINT length,
                                                        DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                        IDirect3DIndexBuffer9** made,
                                                        HANDLE* shared) {
    const HRESULT hr =
        RealDevice(self)->CreateIndexBuffer(self, length, usage, format, pool, made, shared);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

/* Surfaces are tracked when made by a Create call. GetBackBuffer is not hooked, so the surfaces it
   hands out are not counted, even though their Release may go through the same patched vtable. */
static HRESULT STDMETHODCALLTYPE ProxyCreateRenderTarget(IDirect3DDevice9* self, UINT width,
                                                         UINT height, D3DFORMAT format,
                                                         D3DMULTISAMPLE_TYPE samples, DWORD quality,
                                                         BOOL lockable, IDirect3DSurface9** made,
                                                         HANDLE* shared) {
    const HRESULT hr = RealDevice(self)->CreateRenderTarget(self, width, height, format, samples,
                                                            quality, lockable, made, shared);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateDepthStencilSurface(
    IDirect3DDevice9* self, UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
    DWORD quality, BOOL discard, IDirect3DSurface9** made, HANDLE* shared) {
    const HRESULT hr = RealDevice(self)->CreateDepthStencilSurface(
        self, width, height, format, samples, quality, discard, made, shared);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateOffscreenPlainSurface(IDirect3DDevice9* self,
                                                                  UINT width, UINT height,
                                                                  D3DFORMAT format, D3DPOOL pool,
                                                                  IDirect3DSurface9** made,
                                                                  HANDLE* shared) {
    const HRESULT hr = RealDevice(self)->CreateOffscreenPlainSurface(self, width, height, format,
                                                                     pool, made, shared);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateStateBlock(IDirect3DDevice9* self,
                                                       D3DSTATEBLOCKTYPE type,
                                                       IDirect3DStateBlock9** made) {
    const HRESULT hr = RealDevice(self)->CreateStateBlock(self, type, made);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

/* Recording a state block yields its object only here, so this is the place to track it;
   afterwards it counts like one from CreateStateBlock. */
static HRESULT STDMETHODCALLTYPE ProxyEndStateBlock(IDirect3DDevice9* self,
                                                    IDirect3DStateBlock9** made) {
    const HRESULT hr = RealDevice(self)->EndStateBlock(self, made);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateVertexDeclaration(IDirect3DDevice9* self,
                                                              const D3DVERTEXELEMENT9* elements,
                                                              IDirect3DVertexDeclaration9** made) {
    const HRESULT hr = RealDevice(self)->CreateVertexDeclaration(self, elements, made);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateVertexShader(IDirect3DDevice9* self, const DWORD* code,
                                                         IDirect3DVertexShader9** made) {
    const HRESULT hr = RealDevice(self)->CreateVertexShader(self, code, made);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreatePixelShader(IDirect3DDevice9* self, const DWORD* code,
                                                        IDirect3DPixelShader9** made) {
    const HRESULT hr = RealDevice(self)->CreatePixelShader(self, code, made);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateQuery(IDirect3DDevice9* self, D3DQUERYTYPE type,
                                                  IDirect3DQuery9** made) {
    const HRESULT hr = RealDevice(self)->CreateQuery(self, type, made);
    /* A null pointer asks only whether the type is supported. */
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static HRESULT STDMETHODCALLTYPE ProxyCreateAdditionalSwapChain(IDirect3DDevice9* self,
                                                                D3DPRESENT_PARAMETERS* params,
                                                                IDirect3DSwapChain9** made) {
    const HRESULT hr = RealDevice(self)->CreateAdditionalSwapChain(self, params, made);
    TrackNew(hr, (void**)made, kResource);
    return hr;
}

static void PatchDevice(IDirect3DDevice9* device) {
    IDirect3DDevice9Vtbl* vtbl = device->lpVtbl;
    EnterCriticalSection(&g.lock);
    BOOL known = FALSE;
    /* As with Release, a second pass over the same vtable would store the hooks as the originals
       and make them call themselves. */
    for (int i = 0; i < g.deviceCount && !known; ++i)
        known = g.devices[i].vtbl == vtbl;
    /* Room is needed in both tables, because a device vtable takes a Release record besides its
       own. */
    if (!known && g.deviceCount < kMaxDevices && g.releaseCount < kMaxReleases) {
        DeviceRecord* record = &g.devices[g.deviceCount];
        record->vtbl = vtbl;
        record->original = *vtbl;
        /* The new entries are put together in a local copy and written with one Patch, so the
           page's protection is changed once. A new hook needs a line here; entries without one
           keep their original pointers. */
        IDirect3DDevice9Vtbl hooked = *vtbl;
        hooked.TestCooperativeLevel = ProxyTestCooperativeLevel;
        hooked.Reset = ProxyReset;
        hooked.Present = ProxyPresent;
        hooked.DrawPrimitive = ProxyDrawPrimitive;
        hooked.DrawIndexedPrimitive = ProxyDrawIndexedPrimitive;
        hooked.DrawPrimitiveUP = ProxyDrawPrimitiveUP;
        hooked.DrawIndexedPrimitiveUP = ProxyDrawIndexedPrimitiveUP;
        hooked.SetTexture = ProxySetTexture;
        hooked.CreateTexture = ProxyCreateTexture;
        hooked.CreateVolumeTexture = ProxyCreateVolumeTexture;
        hooked.CreateCubeTexture = ProxyCreateCubeTexture;
        hooked.CreateVertexBuffer = ProxyCreateVertexBuffer;
        hooked.CreateIndexBuffer = ProxyCreateIndexBuffer;
        hooked.CreateRenderTarget = ProxyCreateRenderTarget;
        hooked.CreateDepthStencilSurface = ProxyCreateDepthStencilSurface;
        hooked.CreateOffscreenPlainSurface = ProxyCreateOffscreenPlainSurface;
        hooked.CreateStateBlock = ProxyCreateStateBlock;
        hooked.EndStateBlock = ProxyEndStateBlock;
        hooked.CreateVertexDeclaration = ProxyCreateVertexDeclaration;
        hooked.CreateVertexShader = ProxyCreateVertexShader;
        hooked.CreatePixelShader = ProxyCreatePixelShader;
        hooked.CreateQuery = ProxyCreateQuery;
        hooked.CreateAdditionalSwapChain = ProxyCreateAdditionalSwapChain;
        /* The device's own release to zero goes through the generic entry. */
        g.releases[g.releaseCount].vtbl = vtbl;
        /* Read from the untouched table, not from hooked. The step through a pointer without
           parameters makes the cast between the two function types explicit; both take one pointer
           and return a ULONG. */
        g.releases[g.releaseCount].release = (ReleaseFn)(void (*)(void))vtbl->Release;
        hooked.Release = (ULONG(STDMETHODCALLTYPE*)(IDirect3DDevice9*))(void (*)(void))ProxyRelease;
        /* The records first: another thread may call through the entries once they are set. */
        ++g.releaseCount;
        ++g.deviceCount;
        /* If this fails, the records remain but the table is unchanged: the device works as
           before, its calls go unseen, and no further attempt is made. */
        if (!Patch(vtbl, &hooked, sizeof hooked))
            Log("PATCH error=%lu", (unsigned long)GetLastError());
    }
    LeaveCriticalSection(&g.lock);
}

/* ---- the Direct3D object's patched entries */

static HRESULT STDMETHODCALLTYPE ProxyCreateDevice(IDirect3D9* self, UINT adapter, D3DDEVTYPE type,
                                                   HWND focus, DWORD flags,
                                                   D3DPRESENT_PARAMETERS* params,
                                                   IDirect3DDevice9** made) {
    const HRESULT hr = RealD3d(self)->CreateDevice(self, adapter, type, focus, flags, params, made);
    if (SUCCEEDED(hr) && made && *made) {
        /* Done before the program gets the device, so its first calls are already seen. A second
           device of the same class finds its vtable known and is only tracked. */
        PatchDevice(*made);
        Track(*made, kDevice);
    }
    return hr;
}

static void PatchD3d(IDirect3D9* d3d) {
    IDirect3D9Vtbl* vtbl = d3d->lpVtbl;
    EnterCriticalSection(&g.lock);
    BOOL known = FALSE;
    for (int i = 0; i < g.d3dCount && !known; ++i)
        known = g.d3ds[i].vtbl == vtbl;
    if (!known && g.d3dCount < kMaxD3ds) {
        D3dRecord* record = &g.d3ds[g.d3dCount];
        record->vtbl = vtbl;
        record->original = *vtbl;
        /* Patch copies bytes from memory, so the hook's address has to sit in a variable. Its full
           type also lets the compiler check ProxyCreateDevice against the entry it replaces. */
        HRESULT(STDMETHODCALLTYPE * hook)
        (IDirect3D9*, UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) =
            ProxyCreateDevice;
        /* The record is counted before the entry is set, because RealD3d needs it from the first
           call through the hook. */
        ++g.d3dCount;
        if (!Patch(&vtbl->CreateDevice, &hook, sizeof hook))
            Log("PATCH error=%lu", (unsigned long)GetLastError());
    }
    LeaveCriticalSection(&g.lock);
    /* Release is handled by the generic table, which does its own locking and its own check for a
       known vtable, so a repeated call does no harm. */
    PatchRelease(d3d);
}

/* ---- the exports */

static HMODULE System(void) {
    EnterCriticalSection(&g.lock);
    /* Loaded at the first call of an export and not in DllMain, where loading another library
       risks a deadlock on the loader's lock. Success is remembered; after a failure the next call
       tries again. */
    if (!g.system) {
        char path[MAX_PATH];
        /* The ten bytes held back are for the nine characters of the file name with its backslash
           and the terminator. A folder of at most 249 characters passes, which makes 259 bytes in
           all, within MAX_PATH. */
        const UINT n = GetSystemDirectoryA(path, MAX_PATH - 10);
        if (n > 0 && n < MAX_PATH - 10) {
            strcat(path, "\\d3d9.dll");
            HMODULE self = NULL;
            /* Finds this DLL's own module by the address of something inside it, without adding a
               reference that would have to be given back. */
            GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               (LPCSTR)&g, &self);
            /* The full path matters: the bare name would find the d3d9.dll already loaded, which
               is this one. */
            g.system = LoadLibraryA(path);
            /* Had it loaded itself, each export would look up and call itself without end. */
            if (g.system && g.system == self)
                g.system = NULL; /* the proxy sits in the system folder itself */
            if (g.system)
                Log("SYSTEM path=%s", path);
            else
                Log("SYSTEM error=%lu", (unsigned long)GetLastError());
        }
    }
    LeaveCriticalSection(&g.lock);
    return g.system;
}

/* The system's export `name`, as a pointer to call through a cast to its own type. */
static FARPROC SystemExport(const char* name) {
    const HMODULE system = System();
    /* NULL both when the system's DLL is missing and when it lacks this export, so each caller
       needs an answer of its own for that case. */
    return system ? GetProcAddress(system, name) : NULL;
}

/* Casts the result to the export's own type. That type must carry WINAPI, since in 32-bit code the
   callee removes the arguments from the stack. */
#define SYSTEM_EXPORT(type, name) ((type)(void (*)(void))SystemExport(name))

IDirect3D9* WINAPI Direct3DCreate9(UINT sdk) {
    typedef IDirect3D9*(WINAPI * Create)(UINT);
    const Create create = SYSTEM_EXPORT(Create, "Direct3DCreate9");
    IDirect3D9* d3d = create ? create(sdk) : NULL;
    /* From here on the program's CreateDevice calls reach ProxyCreateDevice, which in turn patches
       the device: this is where the chain of hooks begins. */
    if (d3d) {
        PatchD3d(d3d);
        Track(d3d, kD3d);
    }
    return d3d;
}

HRESULT WINAPI Direct3DCreate9Ex(UINT sdk, IDirect3D9Ex** made) {
    typedef HRESULT(WINAPI * Create)(UINT, IDirect3D9Ex**);
    const Create create = SYSTEM_EXPORT(Create, "Direct3DCreate9Ex");
    /* Without the export the answer is D3DERR_NOTAVAILABLE, so a program can fall back to
       Direct3DCreate9. */
    const HRESULT hr = create ? create(sdk, made) : D3DERR_NOTAVAILABLE;
    if (SUCCEEDED(hr) && made && *made) {
        /* IDirect3D9Ex's vtable begins with IDirect3D9's. */
        PatchD3d((IDirect3D9*)*made);
        Track(*made, kD3d);
    }
    return hr;
}

/* The D3DPERF exports are passed on without being counted. Where the system's one cannot be found,
   the two event calls return -1, the negative value that stands for an error. */
int WINAPI D3DPERF_BeginEvent(D3DCOLOR colour, const WCHAR* name) {
    typedef int(WINAPI * Fn)(D3DCOLOR, const WCHAR*);
    const Fn fn = SYSTEM_EXPORT(Fn, "D3DPERF_BeginEvent");
    return fn ? fn(colour, name) : -1;
}

int WINAPI D3DPERF_EndEvent(void) {
    typedef int(WINAPI * Fn)(void);
    const Fn fn = SYSTEM_EXPORT(Fn, "D3DPERF_EndEvent");
    return fn ? fn() : -1;
}

/* The fallback of 0 is also what a program sees when no profiler is attached. */
DWORD WINAPI D3DPERF_GetStatus(void) {
    typedef DWORD(WINAPI * Fn)(void);
    const Fn fn = SYSTEM_EXPORT(Fn, "D3DPERF_GetStatus");
    return fn ? fn() : 0;
}

BOOL WINAPI D3DPERF_QueryRepeatFrame(void) {
    typedef BOOL(WINAPI * Fn)(void);
    const Fn fn = SYSTEM_EXPORT(Fn, "D3DPERF_QueryRepeatFrame");
    return fn ? fn() : FALSE;
}

/* With no return value to make up, this and the other void exports do nothing when the system's
   function is absent. */
void WINAPI D3DPERF_SetMarker(D3DCOLOR colour, const WCHAR* name) {
    typedef void(WINAPI * Fn)(D3DCOLOR, const WCHAR*);
    const Fn fn = SYSTEM_EXPORT(Fn, "D3DPERF_SetMarker");
    if (fn)
        fn(colour, name);
}

void WINAPI D3DPERF_SetOptions(DWORD options) {
    typedef void(WINAPI * Fn)(DWORD);
    const Fn fn = SYSTEM_EXPORT(Fn, "D3DPERF_SetOptions");
    if (fn)
        fn(options);
}

void WINAPI D3DPERF_SetRegion(D3DCOLOR colour, const WCHAR* name) {
    typedef void(WINAPI * Fn)(D3DCOLOR, const WCHAR*);
    const Fn fn = SYSTEM_EXPORT(Fn, "D3DPERF_SetRegion");
    if (fn)
        fn(colour, name);
}

void* WINAPI Direct3DShaderValidatorCreate9(void) {
    typedef void*(WINAPI * Fn)(void);
    const Fn fn = SYSTEM_EXPORT(Fn, "Direct3DShaderValidatorCreate9");
    return fn ? fn() : NULL;
}

void WINAPI DebugSetMute(void) {
    typedef void(WINAPI * Fn)(void);
    const Fn fn = SYSTEM_EXPORT(Fn, "DebugSetMute");
    if (fn)
        fn();
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        /* Only the two process reasons are handled below, so the calls for each starting and
           ending thread can be spared. */
        DisableThreadLibraryCalls(instance);
        /* Patched vtables point into this DLL: it stays loaded until the process ends. */
        HMODULE pinned;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           (LPCSTR)&g, &pinned);
        /* Has to happen before any export or hook can run, since they enter the lock without
           checking it. */
        InitializeCriticalSection(&g.lock);
        ReadSettings();
        /* The pointer size gives the process's width: 4 bytes times 8 is 32, 8 bytes times 8 is
           64. */
        Log("PROXY bits=%u pid=%lu", (unsigned)(sizeof(void*) * 8),
            (unsigned long)GetCurrentProcessId());
    } else if (reason == DLL_PROCESS_DETACH) {
        /* At the process's end other threads are gone, perhaps holding the lock: no lock. */
        char head[64];
        /* Because the DLL is pinned, this is reached at the end of the process, so what the line
           still counts as alive was never released to zero. */
        snprintf(head, sizeof head, "END frames=%ld", g.frame);
        LogLive(head);
        if (g.log && g.log != INVALID_HANDLE_VALUE)
            CloseHandle(g.log);
        (void)reserved;
    }
    /* Loading succeeds even if the log could not be opened, so the program still gets its
       Direct3D. */
    return TRUE;
}
