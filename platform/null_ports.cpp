#include "platform/null_ports.h"

namespace tavro {

namespace {

// Create gives no Direct3D object, so a caller gets no device from here; both texture loaders end
// in Refuse.
class NullGraphics final : public gfx::Graphics {
  public:
    gfx::Direct3D* Create(uint32_t) override { return nullptr; }
    HResult CreateTextureFromFile(gfx::Device*, const char*, const gfx::TextureLoadParams&,
                                  gfx::Texture** texture, gfx::ImageInfo*) override {
        return Refuse(texture);
    }
    HResult CreateTextureFromMemory(gfx::Device*, const void*, uint32_t,
                                    const gfx::TextureLoadParams&, gfx::Texture** texture,
                                    gfx::ImageInfo*) override {
        return Refuse(texture);
    }

  private:
    // Clears the caller's pointer as well as failing, so a stale texture is not mistaken for a new
    // one. The pointer itself may be null.
    static HResult Refuse(gfx::Texture** texture) {
        if (texture)
            *texture = nullptr;
        return kFail;
    }
};

// The queries return false without touching their Rect or Point, so a caller must look at the
// result before reading the output.
class NullWindowSystem final : public WindowSystem {
  public:
    bool IsWindow(WindowHandle) override { return false; }
    bool GetClientRect(WindowHandle, Rect*) override { return false; }
    bool GetWindowRect(WindowHandle, Rect*) override { return false; }
    bool ScreenToClient(WindowHandle, Point*) override { return false; }
    bool AdjustWindowRect(Rect*, uint32_t, bool) override { return false; }
    bool SetWindowPos(WindowHandle, WindowHandle, int32_t, int32_t, int32_t, int32_t,
                      uint32_t) override {
        return false;
    }
    bool ShowWindow(WindowHandle, int32_t) override { return false; }
    uint32_t SetWindowStyle(WindowHandle, uint32_t) override { return 0; }
    WindowProc GetWindowProc(WindowHandle) override { return nullptr; }
    // Null here means there was no earlier procedure to chain to, and nothing is installed.
    WindowProc SetWindowProc(WindowHandle, WindowProc) override { return nullptr; }
    // Does not run the procedure it is given, even a valid one; the message simply gets the result
    // 0.
    intptr_t CallProc(WindowProc, WindowHandle, uint32_t, uintptr_t, intptr_t) override {
        return 0;
    }
    intptr_t DefaultProc(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return 0; }
    bool IsUnicodeWindow(WindowHandle) override { return false; }
    WindowProc GetWindowProcW(WindowHandle) override { return nullptr; }
    WindowProc SetWindowProcW(WindowHandle, WindowProc) override { return nullptr; }
    intptr_t CallProcW(WindowProc, WindowHandle, uint32_t, uintptr_t, intptr_t) override {
        return 0;
    }
    intptr_t DefaultProcW(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return 0; }
    void SetCapture(WindowHandle) override {}
    void ReleaseCapture() override {}
    int16_t GetKeyState(int32_t) override { return 0; }
    bool Post(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return false; }
};

// No font handle is ever produced, and metrics and glyph calls fail without filling their buffers.
class NullFontSystem final : public FontSystem {
  public:
    FontHandle MakeFont(const FontDesc&) override { return nullptr; }
    void DeleteFont(FontHandle) override {}
    uint32_t GlyphOutline(FontHandle, uint32_t, uint32_t, GlyphMetrics*, uint32_t, void*) override {
        // GDI's own error value is returned because glyph calls otherwise return a size, where 0
        // could pass for an empty glyph.
        return kGdiError;
    }
    uint32_t GlyphOutlineW(FontHandle, char16_t, uint32_t, GlyphMetrics*, uint32_t,
                           void*) override {
        return kGdiError;
    }
    bool QueryTextMetrics(FontHandle, TextMetrics*) override { return false; }
    // The count parameter is left unwritten, so the null handle is the only sign of failure.
    PrivateFontHandle AddPrivateFontFile(const char16_t*, uint32_t*) override { return nullptr; }
    PrivateFontHandle AddPrivateFontMemory(const void*, uint32_t, uint32_t*) override {
        return nullptr;
    }
    void RemovePrivateFont(PrivateFontHandle) override {}
};

// Open already fails, so a caller that checks it goes no further; the other calls fail as well,
// and the text getters leave their strings as they were.
class NullClipboard final : public Clipboard {
  public:
    bool Open() override { return false; }
    void Close() override {}
    bool Empty() override { return false; }
    bool SetText(const char*, size_t) override { return false; }
    bool GetText(std::string*) override { return false; }
    bool SetUnicodeText(const char16_t*, size_t) override { return false; }
    bool GetUnicodeText(std::u16string*) override { return false; }
};

class NullIme final : public Ime {
  public:
    bool SetCompositionWindow(WindowHandle, const CompositionForm&) override { return false; }
    bool ResultString(WindowHandle, std::u16string*) override { return false; }
};

// Two readings never differ, so elapsed time is always 0 and a loop waiting for time to pass would
// not end.
class NullClock final : public Clock {
  public:
    uint32_t Milliseconds() override { return 0; }
};

class NullDebugOutput final : public DebugOutput {
  public:
    void Write(const char*) override {}
};

// Every byte one character, its code the Unicode value (Latin-1); no other page to choose.
class SingleByteCodePage final : public CodePage {
  public:
    // Nothing is stored: asking for the system page succeeds because it is already the one in use,
    // and any other page is refused.
    bool Select(uint32_t page) override { return page == kSystemCodePage; }
    uint32_t Selected() const override { return kSystemCodePage; }
    bool DiffersFromSystem() const override { return false; }
    // Appends to out without clearing it. The result is false only for empty input, since every
    // byte has a character.
    bool ToUnicode(const char* bytes, size_t length, std::u16string* out) const override {
        for (size_t i = 0; i < length; ++i)
            out->push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i])));
        return length != 0;
    }
    // Takes exactly one UTF-16 unit. U+00E9 becomes byte 0xE9; U+20AC is above 0xFF and is
    // refused, as is a surrogate pair, with out unchanged.
    bool FromUnicode(const char16_t* units, size_t count, std::string* out) const override {
        if (count != 1 || units[0] > 0xFF)
            return false;
        out->push_back(static_cast<char>(units[0]));
        return true;
    }

  protected:
    bool PageLeadByte(uint8_t) const override { return false; }  // the table stays empty
};

// Takes the slot by reference so that the assignment reaches the Platform itself. The slot keeps
// the address of null, which therefore has to outlive the platform.
template <class Port, class Null>
void Fill(Port*& port, Null& null) {
    if (!port)
        port = &null;
}

}  // namespace

// The objects are static because the platform keeps pointers to them after this returns. They are
// made on the first call and reused by later ones.
void FillMissingPorts(Platform& platform) {
    static NullGraphics graphics;
    static NullWindowSystem windows;
    static NullFontSystem fonts;
    static NullClipboard clipboard;
    static NullIme ime;
    static NullClock clock;
    static NullDebugOutput debug;
    static SingleByteCodePage codePage;
    Fill(platform.graphics, graphics);
    Fill(platform.windows, windows);
    Fill(platform.fonts, fonts);
    Fill(platform.clipboard, clipboard);
    Fill(platform.ime, ime);
    Fill(platform.clock, clock);
    Fill(platform.debug, debug);
    Fill(platform.codePage, codePage);
}

}  // namespace tavro
