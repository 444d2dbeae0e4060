// Every export called the way a careless or hostile host might: null pointers, sizes and
// coordinates at the ends of the int range, NaN and infinities, unknown slots, IDs and codes,
// garbage and cut-off image bytes, paths that cannot be written, strings of 100,000 bytes and
// strings that end in a lead byte, calls before DxInit, after DxCoda, on a context whose set-up
// failed, and out of order. Each call must give its documented failure value (or the documented
// result where the input is allowed), and afterwards a normal frame and a button click must still
// work.
//
// The table runs in a child process under this host as its debugger: a crash is then the child's
// exit code, and the last row it announced names the call that crashed. The child announces
// every row as a debug string, which also lets the parent count the null-context messages each
// call wrote and the screenshot failures reported at DxEndDraw.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "frame.h"
#include "harness.h"
#include "images.h"
#include "window.h"

namespace {

// The debug strings between the child and the parent. A row is announced as
// "<kRow><export>\t<what>\t<null-context messages>\t<screenshot failures>"; a wrong result as
// "<kWrong><export>: <what>: got G, want W"; the counts as "<kCount><export>\t<n>".
constexpr char kRow[] = "hostile row ";
// The parent tests these prefixes one after another and none of them begins another, so its order
// of tests doesn't matter. A new message kind needs a prefix that keeps this true, or its strings
// would be taken for another kind.
constexpr char kWrong[] = "hostile wrong ";
constexpr char kCount[] = "hostile count ";
constexpr char kDone[] = "hostile done";
constexpr char kSaveFailed[] = "tavro: cannot save the frame to ";
// The parent compares this text whole, not as a prefix, so it must match the library's message
// byte for byte. The literal is split before the B because a hex escape takes in every hex digit
// that follows it: \x81B would be read as one escape instead of a byte and a letter.
const char kNullContext[] =
    "D2Draw\x82\xcdNULL\x82\xc5\x82\xb7\x81"
    "BNULL\x82\xaa\x95\xd4\x82\xe8\x82\xdc\x82\xb7\x81I";

// Rows compare results as long long, so the wanted codes are held as int and widen with their
// sign, just as the int results do. Without the cast 0x8876086C would be the positive 2289436780,
// while the same code returned as an int is -2005530516, and the row would fail on a correct
// result.
constexpr int kFail = TAVRO_E_FAIL;
constexpr int kInvalidCall = static_cast<int>(0x8876086C);  // BeginScene inside a scene
// Long enough to pass MAX_PATH and the 65,535 that a 16-bit length can hold. Several tables also
// use it as an exact expected result, so the string builders below must return exactly this many
// bytes.
constexpr size_t kLong = 100000;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSendOk = TAVRO_SEND_OK, kUnsupported = TAVRO_SEND_UNSUPPORTED,
              kNoControl = TAVRO_SEND_NO_CONTROL, kSendFailed = TAVRO_SEND_FAILED;
const float kNaN = std::nanf("");
const float kInf = HUGE_VALF;

// The exports the table calls, in tavro.def's order.
struct Exports : e2e::Frame {
    decltype(&DxGFill) fill = E2E_EXPORT(DxGFill);
    decltype(&DxGCopy) copy = E2E_EXPORT(DxGCopy);
    decltype(&DxGRotate) rotate = E2E_EXPORT(DxGRotate);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    decltype(&DxGExecute) execute = E2E_EXPORT(DxGExecute);
    decltype(&DxGLoad) load = E2E_EXPORT(DxGLoad);
    decltype(&DxGLoadMem) loadMem = E2E_EXPORT(DxGLoadMem);
    decltype(&DxSetTextCodePage) setCodePage = E2E_EXPORT(DxSetTextCodePage);
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxReleaseFont) releaseFont = E2E_EXPORT(DxReleaseFont);
    decltype(&DxPlainMes) plain = E2E_EXPORT(DxPlainMes);
    decltype(&DxCenterMes) center = E2E_EXPORT(DxCenterMes);
    decltype(&DxRotateMes) rotateMes = E2E_EXPORT(DxRotateMes);
    decltype(&DxControlCreateButton) button = E2E_EXPORT(DxControlCreateButton);
    decltype(&DxControlCreateEdit) edit = E2E_EXPORT(DxControlCreateEdit);
    decltype(&DxControlCreateStaticCombox) staticCombo = E2E_EXPORT(DxControlCreateStaticCombox);
    decltype(&DxControlCreateEditCombox) editCombo = E2E_EXPORT(DxControlCreateEditCombox);
    decltype(&DxControlSendHandle) send = E2E_EXPORT(DxControlSendHandle);
    decltype(&DxControlGetActiveID) activeId = E2E_EXPORT(DxControlGetActiveID);
    decltype(&DxControlSetActiveID) setActiveId = E2E_EXPORT(DxControlSetActiveID);
    decltype(&DxControlSetOptions) setOptions = E2E_EXPORT(DxControlSetOptions);
    decltype(&DxControlNavigate) navigate = E2E_EXPORT(DxControlNavigate);
    decltype(&Rect_IsCross) isCross = E2E_EXPORT(Rect_IsCross);
    decltype(&Rect_IsSubSet) isSubSet = E2E_EXPORT(Rect_IsSubSet);
    decltype(&Rect_IsPointInArray) pointInArray = E2E_EXPORT(Rect_IsPointInArray);
    decltype(&Rect_IsBookPosFromArray) isBooked = E2E_EXPORT(Rect_IsBookPosFromArray);
    decltype(&Rect_GetBookPosFromArray) bookPos = E2E_EXPORT(Rect_GetBookPosFromArray);
    decltype(&Rect_MakeFromDot) fromDot = E2E_EXPORT(Rect_MakeFromDot);
    decltype(&Rect_MakeFrom2Dot) from2Dot = E2E_EXPORT(Rect_MakeFrom2Dot);
    decltype(&DxGGetSize) getSize = E2E_EXPORT(DxGGetSize);
    decltype(&DxGetVersion) getVersion = E2E_EXPORT(DxGetVersion);
    // Tells whether every pointer was found, those of the Frame base included. The child tests
    // this before its first row and gives up with code 2, so a missing export shows up as a child
    // that stopped in its set-up instead of a call through null.
    bool ok() const {
        if (!getSize || !getVersion)
            return false;
        return Frame::ok() && fill && copy && rotate && mode && execute && load && loadMem &&
               setCodePage && setFont && releaseFont && plain && center && rotateMes && button &&
               edit && staticCombo && editCombo && send && activeId && setActiveId && setOptions &&
               navigate && isCross && isSubSet && pointInArray && isBooked && bookPos && fromDot &&
               from2Dot;
    }
};

// The list the counts are reported from. Finish sends a count for each name here and the parent
// fails on a count of 0, so an export added to this list needs at least one Row under exactly the
// same spelling. A Row under a name that isn't listed still runs, but its count is not reported.
constexpr const char* kExportNames[] = {
    "DxInit",
    "DxStartDraw",
    "DxEndDraw",
    "DxChangeWindow",
    "DxCoda",
    "DxSaveScreenshot",
    "DxGFill",
    "DxGCopy",
    "DxGRotate",
    "DxGMode",
    "DxGExecute",
    "DxGLoad",
    "DxGLoadMem",
    "DxSetTextCodePage",
    "DxSetFont",
    "DxReleaseFont",
    "DxPlainMes",
    "DxCenterMes",
    "DxRotateMes",
    "DxControlCreateButton",
    "DxControlCreateEdit",
    "DxControlCreateStaticCombox",
    "DxControlCreateEditCombox",
    "DxControlSendHandle",
    "DxControlGetActiveID",
    "DxControlSetActiveID",
    "DxControlSetOptions",
    "DxControlNavigate",
    "Rect_IsCross",
    "Rect_IsSubSet",
    "Rect_IsPointInArray",
    "Rect_IsBookPosFromArray",
    "Rect_GetBookPosFromArray",
    "Rect_MakeFromDot",
    "Rect_MakeFrom2Dot",
    "DxAddFontFile",
    "DxAddFontMem",
    "DxGGetSize",
    "DxGetVersion",
    "DxSetMesOutline",
    "DxSetMesShadow",
    "DxMeasureMes",
    "DxBoxMes",
    "DxPrepareMes",
};

// How many null-context messages an export writes without a context.
int NullMessagesOf(const std::string& fn) {
    // These exports work without a context, so silence is what is wanted of them. The compare
    // looks at the first five characters, so Rect_IsCross and the other Rect_ helpers are matched
    // by their shared prefix and need no entry of their own.
    if (fn == "DxInit" || fn == "DxCoda" || fn == "DxSetTextCodePage" ||
        fn.compare(0, 5, "Rect_") == 0 || fn == "DxGetVersion")
        return 0;
    // One call of DxChangeWindow without a context writes the message twice, and the parent
    // compares exact numbers, so a 1 here would fail its rows.
    return fn == "DxChangeWindow" ? 2 : 1;
}

// ---- the child: the table --------------------------------------------------------------------

// Runs the rows, announcing each before its call, and counts them per export.
class Table {
  public:
    // With no context every Dx export but DxInit and DxCoda must write the null-context message.
    void SetNoContext(bool none) { noContext_ = none; }

    // One bad call: `call` returns the export's result (a handle as 1 when non-null), which must
    // be `want`; the call may also have to report `saveFailures` screenshots that failed.
    template <typename Call>
    void Row(const char* fn, const std::string& what, long long want, Call&& call,
             int saveFailures = 0) {
        // Announced before the call, because a crash inside the call leaves this as the last row
        // the parent saw. The expected number of messages travels with it, so the parent needs no
        // table of its own. With a context present the wanted number is 0, and a stray
        // null-context message fails the row.
        Announce(fn, what, noContext_ ? NullMessagesOf(fn) : 0, saveFailures);
        // The lambda's int or bool widens to long long here, which lets one method check codes,
        // counts, yes-or-no results and handles turned into 0 or 1.
        const long long got = call();
        // Counted once the call has returned, so the number is of calls survived, whether or not
        // their result was right.
        ++counts_[fn];
        if (got != want) {
            ++wrong_;
            const std::string text = std::string(kWrong) + fn + ": " + what + ": got " +
                                     std::to_string(got) + ", want " + std::to_string(want);
            // A wrong result is reported and the table carries on, so one run lists every
            // mismatch. The row's name is repeated in the text because the parent prints this
            // string as it stands.
            OutputDebugStringA(text.c_str());
        }
    }

    // A check that is not a bad call (the normal frame, the click): a failure counts as a wrong
    // result, the check is no bad call. Step announces such work like a row, so a crash in it is
    // named.
    void Check(const std::string& what, bool ok) {
        if (!ok) {
            // Checks share the wrong counter with the rows, so a broken picture or click also
            // makes the child end with 1. They leave counts_ alone, which keeps the printed number
            // of bad calls honest.
            ++wrong_;
            OutputDebugStringA((std::string(kWrong) + "afterwards: " + what).c_str());
        }
    }
    // Announcing also closes the row before it in the parent. Null-context messages or failed
    // screenshots during the announced work are then held against this step, which expects none,
    // and not against the last bad call.
    void Step(const std::string& what) { Announce("afterwards", what, 0, 0); }

    // Sends the counts, then the end mark, which has to come last: without it the parent takes the
    // child for stopped and reports the last announced row. Indexing counts_ with a name that had
    // no row creates it with 0, so a forgotten export is reported as 0 and not left out.
    int Finish() {
        for (const char* fn : kExportNames) {
            OutputDebugStringA(
                (std::string(kCount) + fn + "\t" + std::to_string(counts_[fn])).c_str());
        }
        OutputDebugStringA(kDone);
        return wrong_ == 0 ? 0 : 1;
    }

  private:
    // The four fields are split at tabs by the parent, which ignores an announcement that doesn't
    // give exactly four. A description must therefore hold no tab, or the row's message counts go
    // unchecked.
    static void Announce(const char* fn, const std::string& what, int nulls, int saves) {
        const std::string text = std::string(kRow) + fn + "\t" + what + "\t" +
                                 std::to_string(nulls) + "\t" + std::to_string(saves);
        OutputDebugStringA(text.c_str());
    }

    // Starts as true because the table begins before the first DxInit. Row groups that need a
    // context-free library set it to true and put it back to false at their end, so the groups
    // after them expect no message.
    bool noContext_ = true;
    std::map<std::string, int> counts_;
    int wrong_ = 0;
};

// Turns a pointer into 1 or 0, since a handle's address differs from run to run and could not be
// written into a table as the wanted value.
long long Handle(const void* h) {
    return h != nullptr ? 1 : 0;
}

// Bytes for the string cases: ASCII, every byte value (lead bytes pair with whatever follows),
// line breaks.
std::string LongAscii() {
    // The letters run A to Z and start over, so index 26 gives A again. There is no space, line
    // break or lead byte in the text, which is why the layout rows can expect exactly one line per
    // byte at a wrap width of 1.
    std::string s(kLong, 'A');
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>('A' + i % 26);
    return s;
}
std::string LongMixed() {
    // The lowest byte is 0x20, so the text holds neither a NUL that would end it early nor a CR or
    // LF. The layout rows count on the latter when they expect a single line at width INT_MAX.
    // Index 1 gives 0x27 and index 2 gives 0x2E, and the pattern is the same on every run.
    std::string s(kLong, ' ');
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(0x20 + (i * 7) % 0xE0);  // 0x20 .. 0xFF, never NUL
    return s;
}
// One unit is ten bytes: a two-byte character, four letters, then CR LF, LF and CR, so paired and
// lone breaks follow each other. 10,000 units come to exactly 100,000 bytes; the resize keeps that
// length should the unit ever change to one that doesn't divide it.
std::string LongItems() {
    std::string s;
    while (s.size() < kLong)
        s += "\x82\xa0item\r\n\n\r";
    s.resize(kLong);
    return s;
}
// The last byte before the NUL announces a second byte that isn't there. Code that steps two bytes
// on a lead byte without looking would pass the terminator. Three of the four bytes are whole
// characters, hence the length of 3 the text rows expect of an edit box.
const char kEndsInLead[] = "abc\x82";

// A xorshift generator with a fixed seed, so a failure can be repeated with the same bytes. The
// seed must not be 0, because shifts and exclusive-ors of 0 stay 0 and the block would be nothing
// but zeros.
std::vector<uint8_t> RandomBytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    uint32_t x = 0x2545F491u;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return bytes;
}

// Takes the bytes by value, so the caller's image or font stays whole and can be cut again for the
// next case. An n larger than the block would lengthen it with zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(n);
    return bytes;
}

// An image file whose header claims another size than its pixels have: two 32-bit
// little-endian fields set, or two 16-bit ones set to 65535.
std::vector<uint8_t> Claim(std::vector<uint8_t> bytes, size_t at1, uint32_t v1, size_t at2,
                           uint32_t v2) {
    // Writes both values low byte first: 30000 is 0x7530 and becomes 30 75 00 00. Both offsets
    // need four bytes inside the block, since nothing here checks them. For a BMP the fields are
    // the width at 18 and the height at 22.
    for (int i = 0; i < 4; ++i) {
        bytes[at1 + i] = static_cast<uint8_t>(v1 >> (8 * i));
        bytes[at2 + i] = static_cast<uint8_t>(v2 >> (8 * i));
    }
    return bytes;
}
std::vector<uint8_t> Claim16(std::vector<uint8_t> bytes, size_t at1, size_t at2) {
    // 65535 is FF FF in either byte order, so no shifting is needed. The caller passes 12 and 14,
    // the places of width and height in a TGA header.
    bytes[at1] = bytes[at1 + 1] = bytes[at2] = bytes[at2 + 1] = 0xFF;
    return bytes;
}

// A single-colour square, so one pixel read back is enough to tell which image a slot holds. The
// size is widened before the multiplication, which keeps the product out of int.
e2e::Image Solid(int size, uint32_t argb) {
    e2e::Image image;
    image.width = image.height = size;
    image.pixels.assign(static_cast<size_t>(size) * size, argb);
    return image;
}

// The colours and places of the normal frame.
constexpr uint32_t kClear = 0x000020, kFillRgb = 0xE01010, kImageRgb = 0x20C040,
                   kBlueRgb = 0x0000FF;
// The fill covers 600..639 by 500..539 and the copy 300..307 by 400..407. They overlap neither
// each other, nor the button at 100..219 by 50..89, nor the point (900, 700) where the clear
// colour is read. Move one and those distances have to be checked again.
constexpr int kFillX = 600, kFillY = 500, kCopyX = 300, kCopyY = 400;
constexpr int kButtonId = 42;
// A bad load into a slot of its own, filled with the image before; where that slot is shown.
constexpr int kOwnSlot = INT_MIN + 1;
// Lays the kept images out 60 to a row, 16 pixels apart, so the 8-pixel squares never touch. Slot
// 59 lands at x 964, still inside the 1024-pixel frame, and slot 61 at x 36, y 616.
int KeptX(int slot) {
    return 20 + 16 * (slot % 60);
}
int KeptY(int slot) {
    return 600 + 16 * (slot / 60);
}

// A frame with a fill and a copy of slot 0 read back, and a click on the button at (100, 50)
// that must post its WM_COMMAND: what the bad calls must not have broken.
void NormalFrameAndClick(Table& t, Exports& x, e2e::TestWindow& w, const std::string& when) {
    t.Step("a normal frame " + when);
    // The sprite and text rows leave mode 1 with alpha 255 behind, while the checks below compare
    // exact colours. Setting the mode here makes the result independent of which rows ran before.
    x.mode(0, 0);
    const e2e::Image frame = x.Capture(0, 0, 0x20, [&] {
        x.fill(kFillX, kFillY, 0.5f, 40, 40, 0xE0, 0x10, 0x10, 0xFF);
        x.copy(kCopyX, kCopyY, 0.5f, 0, 0, 0, 8, 8);
    });
    // At is called only once the size is known to be right, because a failed read-back gives no
    // pixels to look at. The failure itself is still reported by the check after this.
    const bool read = frame.width == kWidth && frame.height == kHeight;
    t.Check("the frame was read back " + when, read);
    if (read) {
        // The mask drops the alpha byte, so the comparison is on red, green and blue alone. The
        // clear colour 0x000020 is the 0, 0, 0x20 handed to Capture, and the fill's is E0 10 10.
        t.Check("the clear colour " + when, (frame.At(900, 700) & 0xFFFFFF) == kClear);
        t.Check("the fill " + when, (frame.At(kFillX, kFillY) & 0xFFFFFF) == kFillRgb);
        t.Check("the image in slot 0 " + when, (frame.At(kCopyX, kCopyY) & 0xFFFFFF) == kImageRgb);
    }
    t.Step("a click on the button " + when);
    // Messages still waiting from earlier rows are delivered first and then forgotten, so the
    // count below covers this click and nothing older.
    w.Pump();
    w.ClearReceived();
    // The point (150, 70) lies inside the button's box, which begins at (100, 50) and is 120 by
    // 40. Press and release go to the same point, as a click needs both on the button.
    SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 70));
    SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(150, 70));
    w.Pump();
    // The command must carry the bare ID, with 0 in the upper half of wParam and 0 as lParam.
    // Exactly one is wanted, so a command sent twice fails as well as one that is missing. The
    // Pump before this matters because the command is posted and has to be delivered first.
    int commands = 0;
    for (const e2e::Received& r : w.received())
        commands += r.message == WM_COMMAND && r.wParam == kButtonId && r.lParam == 0;
    t.Check("one WM_COMMAND from the click " + when, commands == 1);
}

// A context over `w` with the test font, slot 0 holding an 8 x 8 image and the button.
D2DRAW* ReadyScene(Exports& x, e2e::TestWindow& w, const std::vector<uint8_t>& image) {
    // The results of these calls are not looked at here: a failure shows in the rows and in the
    // normal frame that use the slot, the font and the button. The handle goes back so that
    // FrameRows can compare a second DxInit with it. The caller has to end the context with
    // DxCoda.
    D2DRAW* context = x.init(w.hwnd(), kWidth, kHeight, 0);
    x.setFont("IPAGothic", 16, 0);
    x.loadMem(image.data(), static_cast<unsigned>(image.size()), 0);
    x.button(kButtonId, 100, 50, 120, 40, 1, "OK");
    return context;
}

// DxCoda in the middle of everything: a frame begun with a quad queued, a screenshot asked for,
// an edit box holding the mouse capture in a drag. The host's procedure is back, the capture
// given back, nothing saved, and the window's messages still flow.
void CodaRows(Table& t, Exports& x, e2e::TestWindow& w) {
    // Each stage returns a number of its own, so the "got" in the failure text says how far the
    // sequence came: 1 for the refused screenshot, 2 for the missing capture, up to 6 for a file
    // that was written after all.
    t.Row("DxCoda", "inside a frame, a screenshot asked for, an edit box dragging", 0, [&] {
        x.edit(77, 300, 100, 120, 24, 1);
        const std::string shot = e2e::TempPath("hostile_never", "bmp");
        x.start(0, 0, 0);
        // The quad stays queued and the frame stays open on purpose. No DxEndDraw follows, so
        // DxCoda has to throw both away, together with the screenshot that would have been written
        // at the end of the frame.
        x.fill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255);
        if (x.save(shot.c_str()) != 0)
            return 1;
        // (320, 110) is inside the edit box at 300..419 by 100..123, and the button isn't
        // released. That starts the drag, and the capture is checked before DxCoda because its
        // loss afterwards would otherwise prove nothing.
        SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(320, 110));
        if (GetCapture() != w.hwnd())
            return 2;
        x.coda();
        if (GetCapture() == w.hwnd())
            return 3;
        // The library must have put the window's own procedure back. If it were still in the
        // chain, the messages sent below would run into a context that no longer exists.
        if (GetWindowLongPtrA(w.hwnd(), GWLP_WNDPROC) !=
            reinterpret_cast<LONG_PTR>(e2e::TestWindow::OwnProcedure()))
            return 4;
        // Cleared first, so the single WM_LBUTTONUP counted below can only be the one sent after
        // DxCoda. It has to reach the host's procedure once, neither swallowed nor doubled.
        w.ClearReceived();
        SendMessageA(w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(330, 110));
        SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(330, 110));
        w.Pump();
        if (w.CountOf(WM_LBUTTONUP) != 1)
            return 5;
        return GetFileAttributesA(shot.c_str()) == INVALID_FILE_ATTRIBUTES ? 0 : 6;
    });
}

// ---- keyboard and gamepad navigation, notifications, the length limit ------------------------

// The options and navigation without a context, or on one whose set-up failed: TAVRO_E_FAIL.
void NavigationNoContextRows(Table& t, Exports& x, const std::string& when) {
    t.Row("DxControlSetOptions", when, kFail, [&] { return x.setOptions(TAVRO_OPT_KEYBOARD); });
    t.Row("DxControlNavigate", when, kFail, [&] { return x.navigate(TAVRO_NAV_NEXT); });
}

// Unknown options and actions, navigation among controls at the ends of the int range, keys
// with every option on, and the length limit's bad values. The controls are destroyed and the
// options cleared before the normal frame.
void NavigationRows(Table& t, Exports& x, e2e::TestWindow& w) {
    // A value is refused whole if it holds an unknown bit, even when known ones are set with it,
    // as in -1, which has every bit set.
    for (int flags : {-1, 4, INT_MIN, INT_MAX})
        t.Row("DxControlSetOptions", "unknown bits " + std::to_string(flags), kFail,
              [&] { return x.setOptions(flags); });
    // The call returns the options that were on before it. The 0 wanted here therefore also shows
    // that the refused values above left nothing switched on.
    t.Row("DxControlSetOptions", "every option", 0,
          [&] { return x.setOptions(TAVRO_OPT_KEYBOARD | TAVRO_OPT_NOTIFY); });
    for (int action : {0, 9, -1, INT_MIN, INT_MAX})
        t.Row("DxControlNavigate", "action " + std::to_string(action), kFail,
              [&] { return x.navigate(action); });
    // Only the normal frame's button is left: every move stays on it or leaves nothing focused.
    for (int action = TAVRO_NAV_NEXT; action <= TAVRO_NAV_CANCEL; ++action)
        t.Row("DxControlNavigate", "action " + std::to_string(action) + " with one button", 0, [&] {
            // The move returns the ID that has the focus afterwards, or 0. An unexpected ID is
            // returned as it is rather than as a plain 1, so the failure text names the control or
            // the error code that came back.
            const int id = x.navigate(action);
            return id == kButtonId || id == 0 ? 0 : id;
        });

    // The boxes are chosen so that position plus size doesn't fit an int, or so that the box is
    // empty: INT_MAX plus INT_MAX overflows, and the size INT_MIN is negative. Moves between
    // controls have to cope with such edges. The sixth control is invisible and serves as the one
    // that must not be reached.
    const int ids[] = {8001, 8002, 8003, 8004, 8005, 8006};
    x.button(ids[0], INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1, "x");
    x.edit(ids[1], INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1);
    x.staticCombo(ids[2], 500, 500, INT_MIN, INT_MIN, 1, "a\nb");
    x.editCombo(ids[3], INT_MIN, INT_MAX, 0, 0, 1, "a\nb");
    x.button(ids[4], 500, 500, 0, 0, 1, "zero");
    x.button(ids[5], 600, 600, 40, 20, 0, "hidden");
    // Which control a move picks among such boxes is left open; the row just asks that the answer
    // is one that exists and can take the focus, or 0. An error code is none of these and fails.
    auto known = [&](int id) {
        for (int i : ids)
            if (i == id)
                return id != ids[5];  // the hidden button never takes the focus
        return id == 0 || id == kButtonId;
    };
    // The focus left by one action is where the next one starts. Several rounds therefore try each
    // action from more than one starting control, which a single round would not.
    for (int round = 0; round < 3; ++round) {
        for (int action = TAVRO_NAV_NEXT; action <= TAVRO_NAV_CANCEL; ++action)
            t.Row("DxControlNavigate",
                  "action " + std::to_string(action) + " among controls at the int range's ends", 0,
                  [&] { return known(x.navigate(action)) ? 0 : 1; });
    }
    t.Step("keys with every option among the odd controls");
    const struct {
        UINT message;
        WPARAM key;
    } keys[] = {{WM_KEYDOWN, VK_TAB},     {WM_CHAR, '\t'},         {WM_KEYDOWN, VK_F4},
                {WM_SYSKEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'},
                {WM_KEYDOWN, VK_SPACE},   {WM_CHAR, ' '},          {WM_KEYDOWN, VK_ESCAPE},
                {WM_CHAR, 0x82},          {WM_CHAR, 'a'},          {WM_KEYUP, VK_TAB}};
    // The same twelve keys go round eight times, so Tab moves on and the others meet different
    // controls, some with an open list or a half-typed character. For WM_SYSKEYDOWN bit 29 of
    // lParam says that Alt is held, which turns Down into Alt+Down; the rest carry a repeat count
    // of 1.
    for (int round = 0; round < 8; ++round) {
        for (const auto& k : keys)
            SendMessageA(w.hwnd(), k.message, k.key, k.message == WM_SYSKEYDOWN ? 1 << 29 : 1);
    }
    w.Pump();
    t.Row("DxEndDraw", "a frame after navigation among the odd controls", 0, [&] {
        x.start(0, 0, 0);
        return x.end();
    });

    // The limit: negative values refused, any other kept; a button and a static combo do not
    // know it.
    const intptr_t kHuge = static_cast<intptr_t>(~static_cast<uintptr_t>(0) >> 1);
    // The largest intptr_t is made by shifting an all-ones pointer-sized value right by one, which
    // gives 0x7FFFFFFF with 32-bit pointers and fits wider ones too. An unknown ID is reported as
    // such before the command is looked at, so it gives a different code from a control that
    // doesn't know the limit.
    const struct {
        const char* what;
        int id;
        intptr_t value;
        int want;
    } limits[] = {
        {"edit: limit -1", ids[1], -1, kSendFailed},
        {"edit: limit INT_MIN", ids[1], INT_MIN, kSendFailed},
        {"edit: limit of the largest intptr_t", ids[1], kHuge, kSendOk},
        {"edit: limit 0", ids[1], 0, kSendOk},
        {"editable combo: limit -1", ids[3], -1, kSendFailed},
        {"static combo: a limit", ids[2], 4, kUnsupported},
        {"button: a limit", ids[0], 4, kUnsupported},
        {"an unknown ID: a limit", 123456, 4, kNoControl},
    };
    for (const auto& l : limits)
        t.Row("DxControlSendHandle", l.what, l.want,
              [&] { return x.send(l.id, TAVRO_CMD_SET_LIMIT, l.value); });
    const std::string longMixed = LongMixed();
    // The limit is set before the text, so it has to act on text set by command as well as on
    // typing. Lengths below 3 pass too, as a character of two bytes need not fit in what is left;
    // a negative result, an error code, doesn't.
    t.Row("DxControlSendHandle", "edit: a text of 100,000 bytes under a limit of 3", 0, [&] {
        x.send(ids[1], TAVRO_CMD_SET_LIMIT, 3);
        x.send(ids[1], TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(longMixed.c_str()));
        const int length = x.send(ids[1], TAVRO_CMD_GET_TEXT_LENGTH, 0);
        return length >= 0 && length <= 3 ? 0 : 1;
    });

    // The focus is put on the zero-size button so that its destruction has something to clear. The
    // row after the loop relies on this.
    x.setActiveId(ids[4]);
    // Destroying returns 0 as long as a control with that ID was found, so the loop also removes
    // several with one ID. It needs a live context: without one DxControlSendHandle returns 0 too,
    // and the loop would not end.
    for (int id : ids) {
        while (x.send(id, TAVRO_CMD_DESTROY, 0) == 0) {
        }
    }
    // Two things in one row: the destroyed control must have given up the focus, so the active ID
    // is 0, and the next move must find the normal frame's button, the one control still there. A
    // focus that is still held gives -1.
    t.Row("DxControlNavigate", "after the focused control was destroyed", kButtonId,
          [&] { return x.activeId() == 0 ? x.navigate(TAVRO_NAV_NEXT) : -1; });
    // The wanted value is the pair of options switched on at the start, since the call returns
    // what was set before. It also shows that nothing in between changed them, and leaves them off
    // for the rows that follow.
    t.Row("DxControlSetOptions", "none again", TAVRO_OPT_KEYBOARD | TAVRO_OPT_NOTIFY,
          [&] { return x.setOptions(0); });
    w.Pump();
}

// Every Dx export with no context (before DxInit, after DxCoda): the null-context convention.
void NoContextRows(Table& t, Exports& x, const std::vector<uint8_t>& image, const char* when) {
    const std::string w = std::string(" ") + when;
    // From here until the matching false at the end, Row attaches the expected number of messages
    // to each announcement. Forgetting to put it back would make the next group's rows on a live
    // context wait for messages that don't come.
    t.SetNoContext(true);
    // DxCoda returns nothing, so the comma expression supplies the 0 that Row compares. The row is
    // there for the call itself: ending twice, or before any start, has to be harmless and silent.
    t.Row("DxCoda", "no context" + w, 0, [&] { return x.coda(), 0; });
    t.Row("DxStartDraw", "no context" + w, kFail, [&] { return x.start(0, 0, 0); });
    t.Row("DxEndDraw", "no context" + w, kFail, [&] { return x.end(); });
    // This export fails with -1 where the drawing exports give TAVRO_E_FAIL. Both directions are
    // tried, because neither a window nor full screen has anything to switch without a context.
    t.Row("DxChangeWindow", "no context, window" + w, -1, [&] { return x.change(0); });
    t.Row("DxChangeWindow", "no context, full screen" + w, -1, [&] { return x.change(1); });
    t.Row("DxSaveScreenshot", "no context" + w, kFail, [&] { return x.save("shot.bmp"); });
    t.Row("DxGFill", "no context" + w, kFail,
          [&] { return x.fill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255); });
    t.Row("DxGCopy", "no context" + w, kFail, [&] { return x.copy(10, 10, 0.5f, 0, 0, 0, 4, 4); });
    t.Row("DxGRotate", "no context" + w, kFail,
          [&] { return x.rotate(10, 10, 0.5f, 4, 4, 0.5f, 0, 0, 0, 4, 4); });
    t.Row("DxGMode", "no context" + w, kFail, [&] { return x.mode(1, 128); });
    t.Row("DxGExecute", "no context" + w, kFail, [&] { return x.execute(); });
    t.Row("DxGLoad", "no context" + w, kFail, [&] { return x.load("image.bmp", 0); });
    t.Row("DxGLoadMem", "no context" + w, kFail,
          [&] { return x.loadMem(image.data(), static_cast<unsigned>(image.size()), 0); });
    t.Row("DxSetFont", "no context" + w, kFail, [&] { return x.setFont("IPAGothic", 16, 0); });
    t.Row("DxReleaseFont", "no context" + w, kFail,
          [&] { return x.releaseFont("IPAGothic", 16, 0); });
    t.Row("DxPlainMes", "no context" + w, kFail,
          [&] { return x.plain("text", 0, 0, 0.5f, 255, 255, 255, 255); });
    t.Row("DxCenterMes", "no context" + w, kFail,
          [&] { return x.center("text", 0, 0, 0.5f, 255, 255, 255, 255); });
    t.Row("DxRotateMes", "no context" + w, kFail,
          [&] { return x.rotateMes("text", 0, 0, 0.5f, 16, 0.5f, 255, 255, 255, 255); });
    t.Row("DxControlCreateButton", "no context" + w, 0,
          [&] { return Handle(x.button(1, 0, 0, 50, 20, 1, "x")); });
    t.Row("DxControlCreateEdit", "no context" + w, 0,
          [&] { return Handle(x.edit(1, 0, 0, 50, 20, 1)); });
    t.Row("DxControlCreateStaticCombox", "no context" + w, 0,
          [&] { return Handle(x.staticCombo(1, 0, 0, 50, 20, 1, "a\nb")); });
    t.Row("DxControlCreateEditCombox", "no context" + w, 0,
          [&] { return Handle(x.editCombo(1, 0, 0, 50, 20, 1, "a\nb")); });
    // Without a context a command returns 0, which is also what a successful command returns. The
    // message counted by the parent is what tells the two apart here, and loops that destroy until
    // the result is no longer 0 must not run in this state.
    t.Row("DxControlSendHandle", "no context" + w, 0,
          [&] { return x.send(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("x")); });
    t.Row("DxControlGetActiveID", "no context" + w, 0, [&] { return x.activeId(); });
    t.Row("DxControlSetActiveID", "no context" + w, 0, [&] { return x.setActiveId(1); });
    NavigationNoContextRows(t, x, "no context" + w);
    t.SetNoContext(false);
}

// A context whose set-up failed (no display mode holds the size): the drawing exports fail,
// fonts are still taken, no control can be made.
// The text code page is chosen outside a context: one that is not a Windows code page of one
// or two bytes a character, or UTF-8, is refused, and so is any choice while a context lives.
// The rows end on the system's page, the one the rest of the table reads its strings in.
void CodePageRows(Table& t, Exports& x, bool live) {
    // The choice is refused even for 0 and 65001, which are taken when there is no context. So the
    // refusal comes from the living context and not from the number.
    if (live) {
        t.Row("DxSetTextCodePage", "932 while a context lives", kFail,
              [&] { return x.setCodePage(932); });
        t.Row("DxSetTextCodePage", "0 while a context lives", kFail,
              [&] { return x.setCodePage(0); });
        t.Row("DxSetTextCodePage", "UTF-8 while a context lives", kFail,
              [&] { return x.setCodePage(65001); });
        return;
    }
    const struct {
        int page;
        const char* what;
    } refused[] = {
        {-1, "-1"},
        {INT_MIN, "INT_MIN"},
        {INT_MAX, "INT_MAX"},
        {65000, "UTF-7"},
        {1200, "UTF-16"},
        {12345, "unknown"},
        {54936, "GB18030 (up to four bytes)"},
    };
    for (const auto& r : refused)
        t.Row("DxSetTextCodePage", r.what, kFail, [&] { return x.setCodePage(r.page); });
    // UTF-8 is taken and then replaced at once. If the rows ended here, the lead bytes in the
    // strings of all later rows would be malformed UTF-8 instead of halves of two-byte characters,
    // and their expected lengths would be wrong.
    t.Row("DxSetTextCodePage", "UTF-8", 0, [&] { return x.setCodePage(65001); });
    t.Row("DxSetTextCodePage", "the system's page again", 0, [&] { return x.setCodePage(0); });
}

void FailedSetUpRows(Table& t, Exports& x, e2e::TestWindow& w, const char* size, int width,
                     int height) {
    const std::string s = std::string(" after a set-up at ") + size;
    // Kept outside the row's lambda because the next row compares its own result with it.
    D2DRAW* handle = nullptr;
    // The handle is non-null although no device could be made: a failed set-up still leaves a
    // context that must be ended with DxCoda. The failure shows in the calls below, not in this
    // result.
    t.Row("DxInit", std::string("logical size ") + size, 1, [&] {
        handle = x.init(w.hwnd(), width, height, 0);
        return Handle(handle);
    });
    // A second DxInit hands back the existing handle and takes no notice of its arguments, so the
    // null window and the INT_MIN sizes can do no harm.
    t.Row("DxInit", std::string("a second call with garbage") + s, 1,
          [&] { return x.init(nullptr, INT_MIN, INT_MIN, INT_MIN) == handle ? 1 : 0; });
    // Same failure codes as with no context, but no message: a context exists, so Row expects 0 of
    // them here. That separates the two states for the parent.
    t.Row("DxStartDraw", "no device" + s, kFail, [&] { return x.start(0, 0, 0); });
    t.Row("DxEndDraw", "no device" + s, kFail, [&] { return x.end(); });
    t.Row("DxChangeWindow", "no device" + s, -1, [&] { return x.change(1); });
    t.Row("DxSaveScreenshot", "no device" + s, kFail, [&] { return x.save("shot.bmp"); });
    t.Row("DxGFill", "no device" + s, kFail,
          [&] { return x.fill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255); });
    t.Row("DxGCopy", "no device" + s, kFail, [&] { return x.copy(10, 10, 0.5f, 0, 0, 0, 4, 4); });
    t.Row("DxGRotate", "no device" + s, kFail,
          [&] { return x.rotate(10, 10, 0.5f, 4, 4, 0.5f, 0, 0, 0, 4, 4); });
    t.Row("DxGMode", "no device" + s, kFail, [&] { return x.mode(1, 128); });
    t.Row("DxGExecute", "no device" + s, kFail, [&] { return x.execute(); });
    t.Row("DxGLoad", "no device" + s, kFail, [&] { return x.load("image.bmp", 0); });
    t.Row("DxGLoadMem", "no device" + s, kFail, [&] { return x.loadMem("BM", 2, 0); });
    // Fonts are taken without a device, so this one and its release succeed while drawing with it
    // fails. The release has to come after the three text rows, which are meant to fail for want
    // of a device and not for want of a font.
    t.Row("DxSetFont", "no device" + s, 0, [&] { return x.setFont("IPAGothic", 16, 0); });
    t.Row("DxPlainMes", "no device" + s, kFail,
          [&] { return x.plain("text", 0, 0, 0.5f, 255, 255, 255, 255); });
    t.Row("DxCenterMes", "no device" + s, kFail,
          [&] { return x.center("text", 0, 0, 0.5f, 255, 255, 255, 255); });
    t.Row("DxRotateMes", "no device" + s, kFail,
          [&] { return x.rotateMes("text", 0, 0, 0.5f, 16, 0.5f, 255, 255, 255, 255); });
    t.Row("DxReleaseFont", "no device" + s, 0, [&] { return x.releaseFont("IPAGothic", 16, 0); });
    t.Row("DxControlCreateButton", "no device" + s, 0,
          [&] { return Handle(x.button(1, 0, 0, 50, 20, 1, "x")); });
    t.Row("DxControlCreateEdit", "no device" + s, 0,
          [&] { return Handle(x.edit(1, 0, 0, 50, 20, 1)); });
    // The font was released a few rows up. It is set again so that the two combos are refused with
    // a font current, which leaves the missing device as the reason.
    x.setFont("IPAGothic", 16, 0);
    t.Row("DxControlCreateStaticCombox", "no device" + s, 0,
          [&] { return Handle(x.staticCombo(1, 0, 0, 50, 20, 1, "a\nb")); });
    t.Row("DxControlCreateEditCombox", "no device" + s, 0,
          [&] { return Handle(x.editCombo(1, 0, 0, 50, 20, 1, "a\nb")); });
    t.Row("DxControlSendHandle", "no device" + s, 0,
          [&] { return x.send(1, TAVRO_CMD_GET_TEXT_LENGTH, 0); });
    t.Row("DxControlGetActiveID", "no device" + s, 0, [&] { return x.activeId(); });
    t.Row("DxControlSetActiveID", "no device" + s, 0, [&] { return x.setActiveId(1); });
    NavigationNoContextRows(t, x, "no device" + s);
    // Ends the context, so the next size starts with none. Otherwise its DxInit would return this
    // old handle and the new size would not be tried at all.
    t.Row("DxCoda", "ends a failed set-up at " + std::string(size), 0, [&] { return x.coda(), 0; });
}

// DxInit with sizes no display mode holds, and other odd sizes that still give a device.
void SetUpRows(Table& t, Exports& x, e2e::TestWindow& w) {
    // Each call makes and ends its own context. The three sizes cover a too large pair, a negative
    // pair and one bad side beside a normal one, so a test of just one dimension would be noticed.
    FailedSetUpRows(t, x, w, "INT_MAX x INT_MAX", INT_MAX, INT_MAX);
    FailedSetUpRows(t, x, w, "-640 x -480", -640, -480);
    FailedSetUpRows(t, x, w, "INT_MIN x 480", INT_MIN, 480);
    // A size of 0 x 0 is accepted and has to yield a working device. The results of the frame are
    // kept in variables because DxCoda must run before the row returns, whatever they are; 1 means
    // no context and 2 a frame that failed.
    t.Row("DxInit", "logical size 0 x 0, then a frame with a fill and text", 0, [&] {
        if (!x.init(w.hwnd(), 0, 0, 0))
            return 1;
        x.setFont("IPAGothic", 16, 0);
        const int started = x.start(0, 0, 0);
        x.fill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255);
        x.plain("text", 0, 0, 0.5f, 255, 255, 255, 255);
        const int ended = x.end();
        x.coda();
        return started == 0 && ended == 0 ? 0 : 2;
    });
}

// The rows follow each other on one open or closed frame, so their order matters: a row that
// begins a frame leaves it for a later one to end. The context handle is needed just for the row
// that calls DxInit again.
void FrameRows(Table& t, Exports& x, e2e::TestWindow& w, const D2DRAW* context) {
    t.Row("DxStartDraw", "colours INT_MIN, INT_MAX, -1", 0,
          [&] { return x.start(INT_MIN, INT_MAX, -1); });
    // The frame begun by the row before is still open, so this begin is refused with the device's
    // own error and not with TAVRO_E_FAIL. The first frame must survive it, which the DxEndDraw
    // after this shows.
    t.Row("DxStartDraw", "a second time in the frame", kInvalidCall,
          [&] { return x.start(0, 0, 0); });
    t.Row("DxEndDraw", "after two DxStartDraw", 0, [&] { return x.end(); });
    t.Row("DxEndDraw", "without DxStartDraw", 0, [&] { return x.end(); });
    // A quad can be queued with no frame open. Ending must then still return 0, and what was
    // queued must not spoil the frames that follow.
    t.Row("DxEndDraw", "without DxStartDraw, a quad queued", 0, [&] {
        x.fill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255);
        return x.end();
    });
    t.Row("DxGExecute", "outside a frame, a quad queued", 0, [&] {
        x.fill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255);
        return x.execute();
    });
    x.start(0, 0, 0);
    t.Row("DxGExecute", "on an empty queue", 0, [&] { return x.execute(); });
    t.Row("DxGExecute", "twice in a row", 0, [&] { return x.execute(); });
    x.end();
    // The switch happens between start and end with work queued, the worst moment for a device
    // reset. The messages of the size change are pumped before the frame is ended and again after
    // the way back, so the later rows don't meet them.
    t.Row("DxChangeWindow", "to full screen and back inside a frame, a quad queued", 0, [&] {
        x.start(0, 0, 0);
        x.fill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255);
        const int full = x.change(1);
        w.Pump();
        const int ended = x.end();
        const int back = x.change(0);
        w.Pump();
        return full == 0 && ended == 0 && back == 0 ? 0 : 1;
    });
    // Returns 1 only if the handle is the same and the frame it interrupted can still be ended.
    // The frame is ended in any case, because the two tests are joined after the call of end.
    t.Row("DxInit", "a second call inside a frame, with a null window", 1, [&] {
        x.start(0, 0, 0);
        const bool same = x.init(nullptr, 0, 0, 0) == context;
        return x.end() == 0 && same ? 1 : 0;
    });
    // The argument is read as a byte: 0x100 and INT_MIN both have 0 in the lowest eight bits and
    // mean a window, while -1 has 0xFF there and means full screen. Comparing the whole int with 0
    // would turn the first two into full screen.
    t.Row("DxChangeWindow", "0x100 (low byte 0: stays a window)", 0,
          [&] { return x.change(0x100); });
    t.Row("DxChangeWindow", "INT_MIN (low byte 0)", 0, [&] { return x.change(INT_MIN); });
    t.Row("DxChangeWindow", "-1 (full screen), then back", 0, [&] {
        const int full = x.change(-1);
        w.Pump();
        const int back = x.change(0);
        w.Pump();
        return full == 0 && back == 0 ? 0 : 1;
    });

    // A directory with the extension of an image passes the check of the name but cannot be opened
    // as a file for writing. It is removed at the end of these rows.
    const std::string dir = e2e::TempPath("hostile_dir", "bmp");
    CreateDirectoryA(dir.c_str(), nullptr);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string missing = std::string(temp) + "tavro_no_such_folder\\deeper\\shot.png";
    // The number of p's is what is left after the temp folder and the four bytes of the extension,
    // so the whole path is exactly 100,000 bytes: with a temp folder of 30 bytes, 99,966 p's.
    std::string longPath = std::string(temp) + std::string(kLong - std::strlen(temp) - 4, 'p');
    longPath += ".bmp";
    // These names are refused by the call itself, because no known extension can be read from
    // them. No frame is drawn and no failed save is expected, unlike in the table after this one.
    const struct {
        const char* what;
        const char* path;
        int want;
    } refused[] = {
        {"null", nullptr, kFail},
        {"empty", "", kFail},
        {"no extension", "shot", kFail},
        {"a dot and nothing", "shot.", kFail},
        {"an unknown extension", "shot.gif", kFail},
        {"ending in a lead byte", kEndsInLead, kFail},
        {"a lead byte after the extension", "shot.bmp\x82", kFail},
    };
    for (const auto& r : refused)
        t.Row("DxSaveScreenshot", r.what, r.want, [&] { return x.save(r.path); });
    // These names look right and so are accepted; the fault shows when the file is opened. The
    // paths are std::string, which keeps their own copy alive while the frame is drawn.
    const struct {
        const char* what;
        std::string path;
    } unwritable[] = {
        {"a directory named .bmp", dir},
        {"a folder that does not exist", missing},
        {"a path of 100,000 bytes", longPath},
        {"a drive that does not exist", "Q:\\tavro\\shot.png"},
    };
    for (const auto& u : unwritable) {
        // Taken; the save fails at DxEndDraw, which reports it and still presents.
        t.Row(
            "DxSaveScreenshot", u.what, 0,
            [&] {
                // The path is accepted here and the writing is tried in the empty frame that
                // follows. A failing end is returned as 1000 plus its code, to tell it from a
                // refusal by the save call. The trailing 1 makes the parent wait for exactly one
                // report of a failed save.
                const int taken = x.save(u.path.c_str());
                x.start(0, 0, 0);
                const int ended = x.end();
                return ended == 0 ? taken : 1000 + ended;
            },
            1);
    }
    RemoveDirectoryA(dir.c_str());
}

// All the drawing rows share one frame and want 0: a quad that is empty, far away or has no usable
// depth counts as a call that worked and shows nothing. The second half turns to images and draws
// what the failed loads must have left in place.
void SpriteRows(Table& t, Exports& x, const std::vector<uint8_t>& image) {
    x.start(0, 0, 0);
    // The sums are what matters here. INT_MIN plus INT_MAX is -1 and still an int, while INT_MAX
    // plus INT_MAX is not, so the far edge can't be worked out in int arithmetic.
    const struct {
        const char* what;
        int x, y;
        float z;
        int w, h;
    } fills[] = {
        {"INT_MIN place, INT_MAX size", INT_MIN, INT_MIN, 0.5f, INT_MAX, INT_MAX},
        {"INT_MAX place and size", INT_MAX, INT_MAX, 0.5f, INT_MAX, INT_MAX},
        {"INT_MIN size", 100, 100, 0.5f, INT_MIN, INT_MIN},
        {"negative size", 100, 100, 0.5f, -20, -20},
        {"zero size", 100, 100, 0.5f, 0, 0},
        {"z NaN", 100, 100, kNaN, 10, 10},
        {"z +infinity", 100, 100, kInf, 10, 10},
        {"z -infinity", 100, 100, -kInf, 10, 10},
        {"z -1", 100, 100, -1.0f, 10, 10},
        {"z 2", 100, 100, 2.0f, 10, 10},
        {"z FLT_MAX", 100, 100, FLT_MAX, 10, 10},
    };
    for (const auto& f : fills)
        t.Row("DxGFill", f.what, 0, [&] { return x.fill(f.x, f.y, f.z, f.w, f.h, 1, 2, 3, 4); });
    t.Row("DxGFill", "colours INT_MIN, INT_MAX, -1, 0x1FF", 0,
          [&] { return x.fill(100, 100, 0.5f, 10, 10, INT_MIN, INT_MAX, -1, 0x1FF); });

    // Copies from slots that hold nothing also return 0, as do source corners far outside the 8 x
    // 8 image in slot 0. The loads further down are stricter and refuse the slots -2, INT_MIN and
    // INT_MAX.
    const struct {
        const char* what;
        float z;
        int slot, sx, sy, w, h;
    } copies[] = {
        {"slot INT_MIN", 0.5f, INT_MIN, 0, 0, 8, 8},
        {"slot INT_MAX", 0.5f, INT_MAX, 0, 0, 8, 8},
        {"slot -2", 0.5f, -2, 0, 0, 8, 8},
        {"an unknown slot", 0.5f, 99999, 0, 0, 8, 8},
        {"source INT_MIN", 0.5f, 0, INT_MIN, INT_MIN, 8, 8},
        {"source INT_MAX", 0.5f, 0, INT_MAX, INT_MAX, 8, 8},
        {"size INT_MAX", 0.5f, 0, 0, 0, INT_MAX, INT_MAX},
        {"size INT_MIN", 0.5f, 0, 0, 0, INT_MIN, INT_MIN},
        {"z NaN", kNaN, 0, 0, 0, 8, 8},
        {"z -infinity", -kInf, 0, 0, 0, 8, 8},
    };
    for (const auto& c : copies)
        t.Row("DxGCopy", c.what, 0,
              [&] { return x.copy(200, 200, c.z, c.slot, c.sx, c.sy, c.w, c.h); });
    t.Row("DxGCopy", "INT_MIN place", 0,
          [&] { return x.copy(INT_MIN, INT_MAX, 0.5f, 0, 0, 0, 8, 8); });

    // An angle that isn't finite has no sine or cosine, and 1e30 is far beyond where a float can
    // tell one turn from the next. The rows ask for a normal return and say nothing about where
    // the corners land.
    const struct {
        const char* what;
        float z, angle;
        int w, h, slot, sw, sh;
    } rotations[] = {
        {"angle NaN", 0.5f, kNaN, 20, 20, 0, 8, 8},
        {"angle +infinity", 0.5f, kInf, 20, 20, 0, 8, 8},
        {"angle -infinity", 0.5f, -kInf, 20, 20, 0, 8, 8},
        {"angle 1e30", 0.5f, 1e30f, 20, 20, 0, 8, 8},
        {"z NaN", kNaN, 0.5f, 20, 20, 0, 8, 8},
        {"size INT_MIN", 0.5f, 0.5f, INT_MIN, INT_MIN, 0, 8, 8},
        {"size INT_MAX", 0.5f, 0.5f, INT_MAX, INT_MAX, 0, 8, 8},
        {"source size 0", 0.5f, 0.5f, 20, 20, 0, 0, 0},
        {"source size INT_MIN", 0.5f, 0.5f, 20, 20, 0, INT_MIN, INT_MIN},
        {"slot INT_MIN", 0.5f, 0.5f, 20, 20, INT_MIN, 8, 8},
        {"slot INT_MAX", 0.5f, 0.5f, 20, 20, INT_MAX, 8, 8},
    };
    for (const auto& r : rotations) {
        t.Row("DxGRotate", r.what, 0,
              [&] { return x.rotate(300, 300, r.z, r.w, r.h, r.angle, r.slot, 0, 0, r.sw, r.sh); });
    }

    const struct {
        const char* what;
        int mode, alpha;
    } modes[] = {
        {"INT_MIN, INT_MIN", INT_MIN, INT_MIN},
        {"INT_MAX, INT_MAX", INT_MAX, INT_MAX},
        {"-1, 0", -1, 0},
        {"3, 256", 3, 256},
        {"1, -1", 1, -1},
        {"2, INT_MAX", 2, INT_MAX},
    };
    // Odd modes and alphas are accepted, so the row goes on to draw with each of them. A mode kept
    // as given and used later as an index or a state would show up in that second call.
    for (const auto& m : modes) {
        t.Row("DxGMode", m.what, 0, [&] {
            const int set = x.mode(m.mode, m.alpha);
            // A quad in that mode must still draw.
            return set == 0 && x.fill(400, 400, 0.5f, 10, 10, 9, 9, 9, 9) == 0 ? 0 : 1;
        });
    }
    // The last odd mode would otherwise stay in force for the frame that is ended here and the
    // ones after it.
    x.mode(1, 255);
    x.end();

    // Images: a bad load into a filled slot leaves its image there. Each such row gets a slot of
    // its own, filled first with the image; one frame then shows every one of them.
    std::vector<std::pair<std::string, int>> kept;
    // Gives each row marked kOwnSlot the next free number and fills that slot first, so a failed
    // load has an image to lose. The first gets slot 1, the second slot 2; slot 0 is left alone
    // because the normal frame draws from it. Other slot values pass through unchanged and are not
    // looked at later. The number comes from the size of kept, so an entry must be added for each
    // slot used.
    auto slotFor = [&](const char* what, int slot) {
        if (slot != kOwnSlot)
            return slot;
        const int own = static_cast<int>(kept.size()) + 1;
        x.loadMem(image.data(), static_cast<unsigned>(image.size()), own);
        kept.emplace_back(what, own);
        return own;
    };
    const std::string missingFile = e2e::TempPath("hostile_missing", "png");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string longName = std::string(kLong, 'n') + ".png";
    const std::string garbageFile = e2e::TempPath("hostile_garbage", "png");
    e2e::WriteBytes(garbageFile, RandomBytes(300));
    const std::string cutFile = e2e::TempPath("hostile_cut", "png");
    // The image in the cut file is blue while the slots hold a green one. A load that failed but
    // had already replaced part of the slot would be visible. Signature and IHDR chunk of a PNG
    // take 33 bytes, so 60 leaves the header whole.
    e2e::WriteBytes(cutFile, Cut(e2e::EncodePng(Solid(8, 0xFF0000FFu)), 60));
    const struct {
        const char* what;
        const char* name;
        int slot;
    } files[] = {
        {"null name", nullptr, kOwnSlot},
        {"empty name", "", kOwnSlot},
        {"a missing file", missingFile.c_str(), kOwnSlot},
        {"a directory", temp, kOwnSlot},
        {"a name of 100,000 bytes", longName.c_str(), kOwnSlot},
        {"a name ending in a lead byte", kEndsInLead, kOwnSlot},
        {"random bytes", garbageFile.c_str(), kOwnSlot},
        {"a PNG cut in its pixels", cutFile.c_str(), kOwnSlot},
        {"slot -2", cutFile.c_str(), -2},
        {"slot INT_MIN", garbageFile.c_str(), INT_MIN},
        {"slot INT_MAX", garbageFile.c_str(), INT_MAX},
        {"slot INT_MAX - 1, an unreadable file", garbageFile.c_str(), INT_MAX - 1},
        {"slot 100,000, a missing file", missingFile.c_str(), 100000},
    };
    // The slot is filled before the row is announced, so a crash while filling is not blamed on
    // the bad load. All of these want a failure, either for the file or for the slot.
    for (const auto& f : files) {
        const int slot = slotFor(f.what, f.slot);
        t.Row("DxGLoad", f.what, kFail, [&] { return x.load(f.name, slot); });
    }
    DeleteFileA(garbageFile.c_str());
    DeleteFileA(cutFile.c_str());

    const e2e::Image blue = Solid(8, 0xFF0000FFu);
    const std::vector<uint8_t> bmp = e2e::EncodeBmp(blue), png = e2e::EncodePng(blue);
    const std::vector<uint8_t> tga = e2e::EncodeTga(blue, 32, false, false);
    const std::vector<uint8_t> dds = e2e::EncodeDds32(blue, true);
    const std::vector<uint8_t> random = RandomBytes(4096);
    // The cuts fall at different depths: 10 bytes is inside the 14-byte BMP file header, 54 is
    // both BMP headers and no pixel, and 12 is the PNG signature with a chunk length. The claimed
    // sizes aim at the arithmetic: 30000 x 30000 x 4 is 3.6 billion and no longer fits an int, and
    // a height of INT_MIN has no positive counterpart.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int slot;
    } blocks[] = {
        {"a BMP header cut at 10 bytes", Cut(bmp, 10), kOwnSlot},
        {"a BMP cut before its pixels", Cut(bmp, 54), kOwnSlot},
        {"a PNG cut after its signature", Cut(png, 12), kOwnSlot},
        {"a PNG cut in its pixels", Cut(png, 60), kOwnSlot},
        {"a TGA header cut at 10 bytes", Cut(tga, 10), kOwnSlot},
        {"a TGA cut in its pixels", Cut(tga, tga.size() / 2), kOwnSlot},
        {"a DDS header cut at 24 bytes", Cut(dds, 24), kOwnSlot},
        {"a DDS cut in its pixels", Cut(dds, dds.size() / 2), kOwnSlot},
        {"a BMP claiming 30000 x 30000 pixels", Claim(bmp, 18, 30000, 22, 30000), kOwnSlot},
        {"a BMP claiming a height of INT_MIN", Claim(bmp, 18, 8, 22, 0x80000000u), kOwnSlot},
        {"a TGA claiming 65535 x 65535 pixels", Claim16(tga, 12, 14), kOwnSlot},
        {"4096 random bytes", random, kOwnSlot},
        {"1 random byte", Cut(random, 1), kOwnSlot},
        {"slot -2, an image", bmp, -2},
        {"slot INT_MIN, an image", bmp, INT_MIN},
        {"slot INT_MAX, an image", bmp, INT_MAX},
        {"slot INT_MAX - 1, random bytes", random, INT_MAX - 1},
    };
    for (const auto& b : blocks) {
        const int slot = slotFor(b.what, b.slot);
        t.Row("DxGLoadMem", b.what, kFail, [&] {
            return x.loadMem(b.bytes.data(), static_cast<unsigned>(b.bytes.size()), slot);
        });
    }
    // These need a null pointer or a size that disagrees with the data, which the table of byte
    // vectors above can't express.
    int slot = slotFor("null data, size 100", kOwnSlot);
    t.Row("DxGLoadMem", "null data, size 100", kFail,
          [&] { return x.loadMem(nullptr, 100, slot); });
    slot = slotFor("size 0, data given", kOwnSlot);
    t.Row("DxGLoadMem", "size 0, data given", kFail,
          [&] { return x.loadMem(bmp.data(), 0, slot); });
    // Nothing is loaded and slot -1 is named, which must fail like the rest and not be taken for a
    // request that has nothing to do.
    t.Row("DxGLoadMem", "null data, size 0, slot -1", kFail,
          [&] { return x.loadMem(nullptr, 0, -1); });

    // A slot loaded again while a copy of it is queued: the copy draws the image it was queued
    // with, whatever became of the slot.
    const std::string blueFile = e2e::TempPath("hostile_blue", "bmp");
    e2e::WriteBytes(blueFile, bmp);
    const struct {
        const char* fn;
        const char* what;
        bool file;
    } replaced[] = {
        {"DxGLoad", "into a slot whose image is queued", true},
        {"DxGLoadMem", "into a slot whose image is queued", false},
    };
    for (const auto& r : replaced) {
        // By now 23 slots are in use, so these two rows take 24 and 25. The slot holds the green
        // image first, and the load under test brings the blue one.
        const int own = static_cast<int>(kept.size()) + 1;
        x.loadMem(image.data(), static_cast<unsigned>(image.size()), own);
        t.Row(r.fn, r.what, 0, [&] {
            int loaded = -1;
            x.mode(0, 0);
            // The copy is queued before the load, inside the same frame. If loading freed or
            // overwrote the old image at once, the queued quad would show blue or draw from a
            // released texture. The returned 1, 2 and 3 stand for a failed load or read-back, the
            // wrong image in this frame, and the wrong one in the next.
            const e2e::Image shown = x.Capture(0, 0, 0, [&] {
                x.copy(500, 200, 0.5f, own, 0, 0, 8, 8);
                loaded = r.file ? x.load(blueFile.c_str(), own)
                                : x.loadMem(bmp.data(), static_cast<unsigned>(bmp.size()), own);
            });
            if (loaded != 0 || shown.empty())
                return 1;
            if ((shown.At(500, 200) & 0xFFFFFF) != kImageRgb)
                return 2;
            // The next frame shows the new image.
            const e2e::Image next =
                x.Capture(0, 0, 0, [&] { x.copy(500, 200, 0.5f, own, 0, 0, 8, 8); });
            return !next.empty() && (next.At(500, 200) & 0xFFFFFF) == kBlueRgb ? 0 : 3;
        });
        kept.emplace_back(r.what, 0);  // keeps the slot numbers of later rows apart
    }
    DeleteFileA(blueFile.c_str());

    t.Step("the images kept by the bad loads");
    x.mode(0, 0);
    // One frame shows all the kept images, so there is one read-back and not one per slot. Entries
    // with slot 0 are the placeholders of the two replacing rows, whose slots now rightly hold
    // another image.
    const e2e::Image frame = x.Capture(0, 0, 0, [&] {
        for (const auto& k : kept)
            if (k.second != 0)
                x.copy(KeptX(k.second), KeptY(k.second), 0.5f, k.second, 0, 0, 8, 8);
    });
    // Reported one slot at a time and with the description of the load, so a lost image names the
    // call that lost it. An empty read-back fails each of them, and At isn't called on it.
    for (const auto& k : kept) {
        if (k.second == 0)
            continue;
        t.Check(
            "slot " + std::to_string(k.second) + " still holds its image after " + k.first,
            !frame.empty() && (frame.At(KeptX(k.second), KeptY(k.second)) & 0xFFFFFF) == kImageRgb);
    }
    x.mode(1, 255);
}

// Runs in three parts: fonts with odd keys, lines of text through the plain and centred exports,
// and turned text. The strings are locals that outlive all the tables, which store just pointers
// into them.
void TextRows(Table& t, Exports& x) {
    const std::string longAscii = LongAscii(), longMixed = LongMixed();
    x.start(0, 0, 0);
    x.mode(1, 255);
    // A request for a font returns 0 even for a face that can't exist. The rows marked for drawing
    // follow it with a line of text, since a bad size or name may not matter until glyphs are
    // made.
    const struct {
        const char* what;
        const char* face;
        int height, variant;
        bool draw;  // draws a line in it afterwards
    } fonts[] = {
        {"null face", nullptr, 16, 0, false},
        {"empty face", "", 16, 0, false},
        {"a face of 100,000 bytes, then drawn", longAscii.c_str(), 16, 0, true},
        {"a face ending in a lead byte, then drawn", kEndsInLead, 16, 0, true},
        {"height INT_MAX, then drawn", "IPAGothic", INT_MAX, 0, true},
        {"height INT_MIN, then drawn", "IPAGothic", INT_MIN, 0, true},
        {"height 0, variant INT_MIN, then drawn", "IPAGothic", 0, INT_MIN, true},
        {"variant INT_MAX", "IPAGothic", 16, INT_MAX, false},
    };
    for (const auto& f : fonts) {
        t.Row("DxSetFont", f.what, 0, [&] {
            const int set = x.setFont(f.face, f.height, f.variant);
            if (!f.draw)
                return set;
            // One line mixes single-byte letters with a two-byte character, and the execute after
            // it sends the quads out at once, while the odd font is still the current one.
            const int drawn = x.plain("Ag\x82\xa0", 10, 10, 0.5f, 255, 255, 255, 255);
            x.execute();
            return set == 0 && drawn == 0 ? 0 : 1;
        });
    }
    const struct {
        const char* what;
        const char* face;
        int height, variant;
    } releases[] = {
        {"null face", nullptr, 16, 0},
        {"empty face", "", 16, 0},
        {"an unknown key", "NoSuchFace", 16, 0},
        {"a face of 100,000 bytes", longAscii.c_str(), 16, 0},
        {"the current font (height 0, variant INT_MIN), then drawn", "IPAGothic", 0, INT_MIN},
        {"the same key again", "IPAGothic", 0, INT_MIN},
    };
    for (const auto& r : releases) {
        // Releasing returns 0 for keys that were never set, for a null or empty face and for a key
        // released a moment ago. A line is drawn after each release, so text drawn after losing
        // its font must also return 0.
        t.Row("DxReleaseFont", r.what, 0, [&] {
            const int released = x.releaseFont(r.face, r.height, r.variant);
            const int drawn = x.plain("Ag", 10, 10, 0.5f, 255, 255, 255, 255);
            return released == 0 && drawn == 0 ? 0 : 1;
        });
    }
    // Gives back the two fonts with extreme heights, then sets the ordinary one again, which the
    // lines below and the later groups draw with.
    x.releaseFont("IPAGothic", INT_MAX, 0);
    x.releaseFont("IPAGothic", INT_MIN, 0);
    x.setFont("IPAGothic", 16, 0);
    x.end();

    const struct {
        const char* what;
        const char* text;
        int x, y;
        float z;
    } lines[] = {
        {"null", nullptr, 10, 10, 0.5f},
        {"empty", "", 10, 10, 0.5f},
        {"100,000 ASCII bytes", longAscii.c_str(), 10, 10, 0.5f},
        {"100,000 bytes of every value", longMixed.c_str(), 10, 10, 0.5f},
        {"ending in a lead byte", kEndsInLead, 10, 10, 0.5f},
        {"a lone lead byte", "\x82", 10, 10, 0.5f},
        {"INT_MIN place", "Ag", INT_MIN, INT_MIN, 0.5f},
        {"INT_MAX place", "Ag", INT_MAX, INT_MAX, 0.5f},
        {"z NaN", "Ag", 10, 10, kNaN},
        {"z +infinity", "Ag", 10, 10, kInf},
    };
    // One frame per export: the long lines queue 100,000 quads each.
    x.start(0, 0, 0);
    // The colours are out of range too: each is beyond a byte or negative, and the row still wants
    // 0. So the text cases here test places, depths and colours in the same call.
    for (const auto& l : lines) {
        t.Row("DxPlainMes", l.what, 0,
              [&] { return x.plain(l.text, l.x, l.y, l.z, INT_MIN, INT_MAX, -1, 0x1FF); });
    }
    x.end();
    x.start(0, 0, 0);
    for (const auto& l : lines) {
        t.Row("DxCenterMes", l.what, 0,
              [&] { return x.center(l.text, l.x, l.y, l.z, 255, 255, 255, 255); });
    }
    x.end();
    // The angles and sizes are the point here, so the place stays ordinary. A size of 0 or INT_MIN
    // must not lead to a division or a scale that fails; the case with an extreme place stands
    // apart below.
    const struct {
        const char* what;
        const char* text;
        int size;
        float angle;
    } turned[] = {
        {"null", nullptr, 16, 0.5f},
        {"100,000 bytes of every value", longMixed.c_str(), 16, 0.5f},
        {"ending in a lead byte", kEndsInLead, 16, 0.5f},
        {"size INT_MAX", "Ag", INT_MAX, 0.5f},
        {"size INT_MIN (keeps the font's size)", "Ag", INT_MIN, 0.5f},
        {"size 0", "Ag", 0, 0.5f},
        {"angle NaN", "Ag", 16, kNaN},
        {"angle +infinity", "Ag", 16, kInf},
        {"angle -1e30", "Ag", 16, -1e30f},
    };
    x.start(0, 0, 0);
    for (const auto& r : turned) {
        t.Row("DxRotateMes", r.what, 0,
              [&] { return x.rotateMes(r.text, 300, 300, 0.5f, r.size, r.angle, 1, 2, 3, 4); });
    }
    t.Row("DxRotateMes", "INT_MIN place, z NaN", 0,
          [&] { return x.rotateMes("Ag", INT_MIN, INT_MIN, kNaN, 16, 0.5f, 1, 2, 3, 4); });
    x.end();
}

// Controls made with odd places, sizes, IDs, captions and items; they are drawn, take some
// input and are destroyed before the normal frame.
void ControlRows(Table& t, Exports& x, e2e::TestWindow& w) {
    // The command tables pass pointers into these strings as integers, so the strings have to live
    // until the end of the function.
    const std::string longAscii = LongAscii(), longMixed = LongMixed(), longItems = LongItems();
    const struct {
        const char* what;
        int x, y, w, h;
    } boxes[] = {
        {"INT_MIN place, INT_MAX size", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {"INT_MAX place and size", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {"zero size", 500, 500, 0, 0},
        {"negative size", 500, 500, -50, -50},
        {"INT_MIN size", 500, 500, INT_MIN, INT_MIN},
    };
    // Collects the ID of everything made here, for the loop at the end. An ID goes in before its
    // create call, and an entry whose control was not made does no harm, since destroying it just
    // reports no such control.
    std::vector<int> made;
    int id = 9000;
    // Four kinds for each of five boxes take the IDs 9001 to 9020, and the item cases below go on
    // to 9030. The fixed IDs from 9100 and 700 up stay clear of them.
    for (const auto& b : boxes) {
        made.push_back(++id);
        t.Row("DxControlCreateButton", b.what, 1,
              [&] { return Handle(x.button(id, b.x, b.y, b.w, b.h, 1, "OK")); });
        made.push_back(++id);
        t.Row("DxControlCreateEdit", b.what, 1,
              [&] { return Handle(x.edit(id, b.x, b.y, b.w, b.h, 1)); });
        made.push_back(++id);
        t.Row("DxControlCreateStaticCombox", b.what, 1,
              [&] { return Handle(x.staticCombo(id, b.x, b.y, b.w, b.h, 1, "a\nb\nc")); });
        made.push_back(++id);
        t.Row("DxControlCreateEditCombox", b.what, 1,
              [&] { return Handle(x.editCombo(id, b.x, b.y, b.w, b.h, 1, "a\nb\nc")); });
    }
    const struct {
        const char* what;
        int id, visible;
        const char* text;
    } named[] = {
        {"id 0", 0, 1, "x"},
        {"id INT_MIN, visible INT_MIN", INT_MIN, INT_MIN, "x"},
        {"id -1", -1, 1, "x"},
        {"text null", 9100, 1, nullptr},
        {"text of 100,000 bytes", 9101, 1, longMixed.c_str()},
        {"text ending in a lead byte", 9102, 1, kEndsInLead},
    };
    for (const auto& n : named) {
        made.push_back(n.id);
        t.Row("DxControlCreateButton", n.what, 1,
              [&] { return Handle(x.button(n.id, 600, 300, 80, 20, n.visible, n.text)); });
    }
    // Only the cases about odd IDs are repeated for the edit box, as it takes no caption; they are
    // the ones whose text is x, and null is ruled out before the first letter is read. Each ID now
    // belongs to a button and an edit box at once.
    for (const auto& n : named) {
        if (n.text != nullptr && n.text[0] == 'x') {
            t.Row("DxControlCreateEdit", n.what, 1,
                  [&] { return Handle(x.edit(n.id, 600, 330, 80, 20, n.visible)); });
        }
    }
    const struct {
        const char* what;
        const char* items;
    } itemCases[] = {
        {"items null", nullptr},
        {"items of 100,000 bytes", longItems.c_str()},
        {"items of 100,000 bytes of every value", longMixed.c_str()},
        {"items ending in a lead byte", kEndsInLead},
        {"items only line breaks", "\r\n\r\n\n\r\r"},
    };
    for (const auto& i : itemCases) {
        made.push_back(++id);
        t.Row("DxControlCreateStaticCombox", i.what, 1,
              [&] { return Handle(x.staticCombo(id, 700, 360, 120, 20, 1, i.items)); });
        made.push_back(++id);
        t.Row("DxControlCreateEditCombox", i.what, 1,
              [&] { return Handle(x.editCombo(id, 700, 390, 120, 20, 1, i.items)); });
    }

    // Drawn, and given input at the corners and the middle of the window.
    t.Row("DxEndDraw", "a frame with every odd control", 0, [&] {
        x.start(0, 0, 0);
        return x.end();
    });
    t.Step("input to the odd controls");
    // Coordinates in a mouse message are signed 16-bit halves, so 0xFFFF is -1 and the last pair
    // is 32767, -32768. The middle points fall on the odd boxes at 500 and on the combos near 700,
    // 360, whose right end is hit as well.
    const LPARAM places[] = {MAKELPARAM(0, 0),          MAKELPARAM(1023, 767),
                             MAKELPARAM(510, 510),      MAKELPARAM(710, 370),
                             MAKELPARAM(815, 370),      MAKELPARAM(0xFFFF, 0xFFFF),
                             MAKELPARAM(0x7FFF, 0x8000)};
    for (LPARAM at : places) {
        SendMessageA(w.hwnd(), WM_MOUSEMOVE, 0, at);
        SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, at);
        SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, at);
        // The wheel's turn is the signed upper half of wParam, so 0x8000 is -32768, the largest
        // turn downwards. It is sent after the click, when a list may be open.
        SendMessageA(w.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 0x8000), at);
        SendMessageA(w.hwnd(), WM_KEYDOWN, VK_DOWN, 0);
        // A lead byte arrives as a character message of its own and is followed by an ordinary
        // letter, so whatever has the focus must hold on to the first half until the second comes,
        // or drop it.
        SendMessageA(w.hwnd(), WM_CHAR, 0x82, 0);
        SendMessageA(w.hwnd(), WM_CHAR, 'a', 0);
        SendMessageA(w.hwnd(), WM_KEYDOWN, VK_END, 0);
    }
    w.Pump();
    t.Row("DxEndDraw", "a frame after input to the odd controls", 0, [&] {
        x.start(0, 0, 0);
        return x.end();
    });

    // Commands: a button (no text to read), an edit box and both combos.
    constexpr int kButton = 700, kEdit = 701, kStatic = 702, kEditable = 703, kHidden = 704;
    x.button(kButton, 600, 600, 80, 20, 1, "B");
    x.edit(kEdit, 600, 630, 120, 20, 1);
    x.staticCombo(kStatic, 600, 660, 120, 20, 1, "a\nb");
    x.editCombo(kEditable, 600, 690, 120, 20, 1, "a\nb");
    x.button(kHidden, 800, 600, 80, 20, 0, "H");
    const intptr_t longText = reinterpret_cast<intptr_t>(longMixed.c_str());
    const intptr_t endsInLead = reinterpret_cast<intptr_t>(kEndsInLead);
    // The wanted codes follow an order: an unknown ID first, then a code the control doesn't know,
    // then a null pointer for a code it does. A button differs: it has no text to read, so even a
    // null buffer gives "unsupported", and a null caption is accepted where an edit box or a combo
    // refuses it.
    const struct {
        const char* what;
        int id, code;
        intptr_t value;
        int want;
    } commands[] = {
        {"an unknown ID", 123456, TAVRO_CMD_SET_TEXT, endsInLead, kNoControl},
        {"destroy an unknown ID", 123456, TAVRO_CMD_DESTROY, 0, kNoControl},
        {"ID INT_MAX", INT_MAX, TAVRO_CMD_GET_TEXT_LENGTH, 0, kNoControl},
        {"button: code 0", kButton, 0, 0, kSendOk},
        {"button: code 2", kButton, 2, 0, kUnsupported},
        {"button: the text length", kButton, TAVRO_CMD_GET_TEXT_LENGTH, 0, kUnsupported},
        {"button: the text into null", kButton, TAVRO_CMD_GET_TEXT, 0, kUnsupported},
        {"button: code INT_MIN", kButton, INT_MIN, 0, kUnsupported},
        {"button: code INT_MAX", kButton, INT_MAX, -1, kUnsupported},
        {"button: a null caption", kButton, TAVRO_CMD_SET_TEXT, 0, kSendOk},
        {"button: a caption of 100,000 bytes", kButton, TAVRO_CMD_SET_TEXT, longText, kSendOk},
        {"edit: a null text", kEdit, TAVRO_CMD_SET_TEXT, 0, kSendFailed},
        {"edit: the text into null", kEdit, TAVRO_CMD_GET_TEXT, 0, kSendFailed},
        {"edit: code 7", kEdit, 7, 0, kUnsupported},
        {"edit: code -1", kEdit, -1, 0, kUnsupported},
        {"static combo: a null text", kStatic, TAVRO_CMD_SET_TEXT, 0, kSendFailed},
        {"static combo: the text into null", kStatic, TAVRO_CMD_GET_TEXT, 0, kSendFailed},
        {"static combo: code INT_MAX", kStatic, INT_MAX, 0, kUnsupported},
        {"editable combo: a null text", kEditable, TAVRO_CMD_SET_TEXT, 0, kSendFailed},
        {"editable combo: the text into null", kEditable, TAVRO_CMD_GET_TEXT, 0, kSendFailed},
        {"editable combo: code INT_MIN", kEditable, INT_MIN, 0, kUnsupported},
    };
    for (const auto& c : commands)
        t.Row("DxControlSendHandle", c.what, c.want, [&] { return x.send(c.id, c.code, c.value); });
    // Texts: a trailing half of a two-byte character is left out of an edit box's text, and a
    // long text comes back whole.
    const struct {
        const char* what;
        int id;
        const char* text;
        long long length;
    } texts[] = {
        {"edit: a text ending in a lead byte", kEdit, kEndsInLead, 3},
        {"edit: a text of 100,000 bytes", kEdit, longMixed.c_str(), static_cast<long long>(kLong)},
        {"editable combo: a text ending in a lead byte", kEditable, kEndsInLead, 3},
        {"editable combo: a text of 100,000 bytes", kEditable, longMixed.c_str(),
         static_cast<long long>(kLong)},
        {"static combo: a text of 100,000 bytes", kStatic, longMixed.c_str(),
         static_cast<long long>(kLong)},
    };
    for (const auto& s : texts) {
        t.Row("DxControlSendHandle", s.what, 0, [&] {
            // Set, measure, read, compare: the numbers 1 to 4 say which of them went wrong. For
            // the text ending in a lead byte the wanted length is 3, the "abc" without the half
            // character.
            if (x.send(s.id, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(s.text)) != 0)
                return 1;
            const int length = x.send(s.id, TAVRO_CMD_GET_TEXT_LENGTH, 0);
            if (length != s.length)
                return 2;
            // The buffer is one byte longer than the text and filled with 0x7f, not with zeros.
            // The NUL checked at the end must therefore have been written by the library and can't
            // be left over from here.
            std::string back(static_cast<size_t>(length) + 1, '\x7f');
            if (x.send(s.id, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(&back[0])) != 0)
                return 3;
            return back.compare(0, static_cast<size_t>(length), s.text,
                                static_cast<size_t>(length)) == 0 &&
                           back[static_cast<size_t>(length)] == '\0'
                       ? 0
                       : 4;
        });
    }
    t.Row("DxEndDraw", "a frame with the long texts", 0, [&] {
        x.start(0, 0, 0);
        return x.end();
    });

    t.Row("DxControlGetActiveID", "nothing focused", 0, [&] { return x.activeId(); });
    t.Row("DxControlSetActiveID", "an unknown ID", 0, [&] { return x.setActiveId(123456); });
    // INT_MIN was given to a button and to an edit box above, so one destroy is not enough to make
    // the ID unknown. The loop goes on until none is left.
    t.Row("DxControlSetActiveID", "ID INT_MIN after it was destroyed", 0, [&] {
        while (x.send(INT_MIN, TAVRO_CMD_DESTROY, 0) == 0) {
        }
        return x.setActiveId(INT_MIN);
    });
    // The call returns 1 for a control that exists, although an invisible one can't take the
    // focus. The row after it checks the second half: the active ID is still 0.
    t.Row("DxControlSetActiveID", "an invisible button (keeps the focus where it was)", 1,
          [&] { return x.setActiveId(kHidden); });
    t.Row("DxControlGetActiveID", "after focusing an invisible button", 0,
          [&] { return x.activeId(); });
    // The edit box really gets the focus first, which the active ID confirms; otherwise 1 is
    // returned and the row fails. The wanted 0 then comes from the unknown ID alone.
    t.Row("DxControlSetActiveID", "the edit box, then an unknown ID", 0, [&] {
        x.setActiveId(kEdit);
        return x.activeId() == kEdit ? x.setActiveId(-123) : 1;
    });
    // The first destroy has to succeed before the second is tried, so the row can't pass on a
    // control that was missing from the start.
    t.Row("DxControlSendHandle", "destroy a control twice", kNoControl, [&] {
        return x.send(kStatic, TAVRO_CMD_DESTROY, 0) == 0 ? x.send(kStatic, TAVRO_CMD_DESTROY, 0)
                                                          : 1;
    });
    t.Row("DxControlSendHandle", "the text of a destroyed control", kNoControl,
          [&] { return x.send(kStatic, TAVRO_CMD_GET_TEXT_LENGTH, 0); });

    // The static combo isn't in this list because the rows above destroyed it. What is left over
    // here would show in the normal frame, take its click, or upset the navigation rows, which
    // expect just one button.
    made.insert(made.end(), {kButton, kEdit, kEditable, kHidden});
    for (int m : made) {
        while (x.send(m, TAVRO_CMD_DESTROY, 0) == 0) {
        }
    }
}

void RectRows(Table& t, Exports& x) {
    // These rectangles hold their left and top edges but not the right and bottom ones. The
    // largest one therefore covers every coordinate but INT_MAX, and its width of 2^32 - 1 doesn't
    // fit an int.
    const RECT small{0, 0, 10, 10}, all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const RECT inverted{10, 10, 0, 0}, zero{0, 0, 0, 0};
    const RECT rects[] = {small, all};
    // Crossing is the same both ways round, but the second relation asks whether a lies inside b:
    // the small one in the large one gives 1, the reverse 0. The all-zero rectangle covers no
    // point, so it crosses nothing, yet its edges lie within the small one.
    const struct {
        const char* what;
        const RECT *a, *b;
        int cross, subset;
    } pairs[] = {
        {"a null", nullptr, &small, 0, 0},
        {"b null", &small, nullptr, 0, 0},
        {"both null", nullptr, nullptr, 0, 0},
        {"the whole int range and a small one", &all, &small, 1, 0},
        {"a small one inside the whole int range", &small, &all, 1, 1},
        {"an inverted one", &inverted, &all, 0, 0},
        {"the all-zero one", &zero, &small, 0, 1},
    };
    for (const auto& p : pairs) {
        // Compared with 0 first, so any non-zero answer counts as yes and the row wants a plain 1.
        t.Row("Rect_IsCross", p.what, p.cross, [&] { return x.isCross(p.a, p.b) != 0; });
        t.Row("Rect_IsSubSet", p.what, p.subset, [&] { return x.isSubSet(p.a, p.b) != 0; });
    }
    // The point at INT_MAX sits on the far edge, which is outside, while the one at INT_MIN sits
    // on the near edge, which is inside. A null array gives 0 even with a count of 5, so the
    // pointer is tested and not just the count.
    const struct {
        const char* what;
        POINT pt;
        const RECT* rects;
        unsigned count;
        int want;
    } points[] = {
        {"null array, count 0", {5, 5}, nullptr, 0, 0},
        {"null array, count 5", {5, 5}, nullptr, 5, 0},
        {"INT_MIN point in the whole range", {INT_MIN, INT_MIN}, &all, 1, 1},
        {"INT_MAX point (on the far edge)", {INT_MAX, INT_MAX}, &all, 1, 0},
        {"an inverted rectangle", {5, 5}, &inverted, 1, 0},
    };
    for (const auto& p : points)
        t.Row("Rect_IsPointInArray", p.what, p.want,
              [&] { return x.pointInArray(p.pt, p.rects, p.count); });
    // The index is that of the first rectangle in the array that is met, or -1 for none. The
    // largest rectangle overlaps both entries and gives 0, the small one, although the second
    // entry equals it.
    const struct {
        const char* what;
        const RECT* r;
        const RECT* rects;
        unsigned count;
        int booked, index;
    } books[] = {
        {"null rectangle", nullptr, rects, 2, 0, -1},
        {"null array", &small, nullptr, 2, 0, -1},
        {"count 0, null array", &small, nullptr, 0, 0, -1},
        {"both null, count 0", nullptr, nullptr, 0, 0, -1},
        {"an inverted rectangle", &inverted, rects, 2, 0, -1},
        {"the whole int range", &all, rects, 2, 1, 0},
    };
    for (const auto& b : books) {
        t.Row("Rect_IsBookPosFromArray", b.what, b.booked,
              [&] { return x.isBooked(b.r, b.rects, b.count); });
        t.Row("Rect_GetBookPosFromArray", b.what, b.index,
              [&] { return x.bookPos(b.r, b.rects, b.count); });
    }
    RECT out{};
    const POINT p{3, 4}, farPoint{INT_MAX, INT_MAX}, nearPoint{INT_MIN, INT_MIN};
    t.Row("Rect_MakeFromDot", "null out", 0, [&] { return Handle(x.fromDot(nullptr, &p)); });
    t.Row("Rect_MakeFromDot", "null point", 0, [&] { return Handle(x.fromDot(&out, nullptr)); });
    // The far edges are the point plus one, so INT_MAX wraps round to INT_MIN. The row fixes that
    // wrapped value as the result and also asks that the pointer returned is the one passed in.
    t.Row("Rect_MakeFromDot", "INT_MAX point (the edge wraps)", 1, [&] {
        return x.fromDot(&out, &farPoint) == &out && out.left == INT_MAX && out.right == INT_MIN;
    });
    t.Row("Rect_MakeFrom2Dot", "null out", 0, [&] { return Handle(x.from2Dot(nullptr, &p, &p)); });
    t.Row("Rect_MakeFrom2Dot", "null first point", 0,
          [&] { return Handle(x.from2Dot(&out, nullptr, &p)); });
    t.Row("Rect_MakeFrom2Dot", "null second point", 0,
          [&] { return Handle(x.from2Dot(&out, &p, nullptr)); });
    // The larger point is given first. The result still has INT_MIN as its left and top, so the
    // call sorts the two, and the far edges are INT_MAX plus one, again wrapped to INT_MIN.
    t.Row("Rect_MakeFrom2Dot", "INT_MIN and INT_MAX points", 1, [&] {
        return x.from2Dot(&out, &farPoint, &nearPoint) == &out && out.left == INT_MIN &&
               out.top == INT_MIN && out.right == INT_MIN && out.bottom == INT_MIN;
    });
}

}  // namespace

// The host destroys its window before DxCoda: the device outlives its window. Frames,
// window changes and controls keep to their results, and DxCoda still ends normally.
void DestroyedWindowRows(Table& t, Exports& x, const std::vector<uint8_t>& image) {
    {
        // The inner block is what destroys the window: its end runs the destructor while the
        // context made over it lives on. A frame with text has been drawn by then, so the device
        // has been in real use.
        e2e::TestWindow doomed(kWidth, kHeight);
        ReadyScene(x, doomed, image);
        x.Capture(0, 0, 0, [&] { x.plain("text", 10, 10, 0.5f, 255, 255, 255, 255); });
    }
    const std::string s = " after the host destroyed its window";
    // The frame begun here stays open for the next row to end, so begin and end are checked under
    // their own names.
    t.Row("DxStartDraw", "a frame" + s, 0, [&] {
        const int started = x.start(0, 0, 0);
        x.fill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255);
        x.copy(30, 30, 0.5f, 0, 0, 0, 8, 8);
        x.plain("text", 10, 10, 0.5f, 255, 255, 255, 255);
        return started;
    });
    t.Row("DxEndDraw", "a frame" + s, 0, [&] { return x.end(); });
    // Saving still works without a window, so no failed save is announced, and a report of one
    // would fail the row. The file is deleted whether or not the frame ended well.
    t.Row("DxSaveScreenshot", "a frame saved" + s, 0, [&] {
        const std::string shot = e2e::TempPath("hostile_orphan", "bmp");
        const int taken = x.save(shot.c_str());
        x.start(0, 0, 0);
        const int ended = x.end();
        DeleteFileA(shot.c_str());
        return ended == 0 ? taken : 1000 + ended;
    });
    // Nothing to switch: a reset over the dead window would break the device's release.
    t.Row("DxChangeWindow", "full screen" + s, -1, [&] { return x.change(1); });
    t.Row("DxChangeWindow", "window" + s, -1, [&] { return x.change(0); });
    t.Row("DxControlCreateButton", "a button" + s, 1,
          [&] { return Handle(x.button(5, 10, 10, 50, 20, 1, "x")); });
    t.Row("DxControlSendHandle", "destroy a button" + s, 0,
          [&] { return x.send(kButtonId, TAVRO_CMD_DESTROY, 0); });
    t.Row("DxCoda", "ends the use" + s, 0, [&] { return x.coda(), 0; });
}

// A host that ends the library from its own window procedure, on a message the library passed
// on to it: a press outside the controls, Escape, the window's destruction.
decltype(&DxCoda) host_coda = nullptr;
// Which message sets off DxCoda. A window procedure has a fixed signature and can't be handed the
// test's variables, so the case is passed to it through these three.
UINT host_coda_message = 0;
bool host_coda_done = false;

LRESULT CALLBACK EndingHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The flag limits this to one DxCoda per case. It is also how the row learns that the message
    // got through the library to the host at all.
    if (message == host_coda_message && !host_coda_done) {
        host_coda();
        host_coda_done = true;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The class is registered on the first call only, since a second registration under the same name
// fails; the window itself is new for each case. The caller owns it and destroys it.
HWND EndingHostWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = EndingHostProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TavroHostileEnding";
        RegisterClassA(&wc);
        registered = true;
    }
    HWND hwnd = CreateWindowA("TavroHostileEnding", "ending", WS_CAPTION | WS_SYSMENU, 40, 30, 660,
                              520, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

void HostEndsInItsProcedureRows(Table& t, Exports& x) {
    host_coda = x.coda;
    // A combo is used for Escape and an edit box for the other two, so DxCoda runs while different
    // controls have the focus and are in the middle of handling a message.
    const struct {
        const char* what;
        UINT message;
        bool combo;  // a static combo has the focus, else an edit box
    } cases[] = {
        {"from the host's procedure at a press outside the controls", WM_LBUTTONDOWN, false},
        {"from the host's procedure at Escape", WM_KEYDOWN, true},
        {"from the host's procedure as its window is destroyed", WM_DESTROY, false},
    };
    for (const auto& c : cases) {
        t.Row("DxCoda", c.what, 0, [&] {
            HWND hwnd = EndingHostWindow();
            x.init(hwnd, 640, 480, 0);
            x.setFont("IPAGothic", 16, 0);
            x.button(1, 10, 10, 80, 24, 1, "OK");
            if (c.combo)
                x.staticCombo(2, 10, 50, 120, 20, 1, "a\nb");
            else
                x.edit(2, 10, 50, 120, 20, 1);
            x.setActiveId(2);
            x.start(0, 0, 0);
            x.end();
            // Armed after the window is shown and a frame has been drawn, so that messages from
            // making and activating the window can't set it off early.
            host_coda_message = c.message;
            host_coda_done = false;
            if (c.message == WM_LBUTTONDOWN) {
                // (500, 400) is clear of the button at 10..89 by 10..33 and of the box below it,
                // so the press is handed on to the host. The release follows when the context is
                // already gone.
                SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 400));
                SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(500, 400));
            } else if (c.message == WM_KEYDOWN) {
                SendMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
                SendMessageA(hwnd, WM_KEYUP, VK_ESCAPE, 0);
            }
            // Read before the window goes, because in the third case it is DestroyWindow itself
            // that brings on the message. For the other two, a DxCoda that had not happened by now
            // gives 2.
            const bool endedBefore = host_coda_done;
            DestroyWindow(hwnd);
            MSG msg;
            // Messages posted for the destroyed window or by the ended context are taken off the
            // queue, so the next case doesn't begin with them.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            host_coda_message = 0;
            // If the host never saw the message, the context is still there. It is ended here so
            // that the next case gets a fresh one and not this handle again.
            if (!host_coda_done) {
                x.coda();
                return 1;  // the message never reached the host
            }
            return endedBefore || c.message == WM_DESTROY ? 0 : 2;
        });
    }
}

// The private-font exports: without a context (null-context message), then on a live one with
// paths and blocks that are no font, cut short or claim what they do not hold, and the test font
// itself (also from memory with a size far past its end).
void PrivateFontRows(Table& t, bool live) {
    // With either export missing no row runs, and this says nothing about it. The parent notices:
    // both names are in the list of exports and their count would be 0.
    const auto addFile = E2E_EXPORT(DxAddFontFile);
    const auto addMem = E2E_EXPORT(DxAddFontMem);
    if (!addFile || !addMem)
        return;
    std::ifstream in(e2e::TestFontPath(), std::ios::binary);
    const std::vector<uint8_t> font{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    const unsigned size = static_cast<unsigned>(font.size());
    if (!live) {
        t.SetNoContext(true);
        t.Row("DxAddFontFile", "no context", kFail,
              [&] { return addFile(e2e::TestFontPath().c_str()); });
        t.Row("DxAddFontMem", "no context", kFail, [&] { return addMem(font.data(), size); });
        t.SetNoContext(false);
        return;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string missing = e2e::TempPath("hostile_missing", "ttf");
    const std::string longName = std::string(kLong, 'f') + ".ttf";
    const std::string garbage = e2e::TempPath("hostile_garbage", "ttf");
    e2e::WriteBytes(garbage, RandomBytes(3000));
    const std::string half = e2e::TempPath("hostile_half", "ttf");
    // Unlike the random bytes, half a font begins with a proper header and table list, so its
    // start looks right and the missing part shows only further in.
    e2e::WriteBytes(half, Cut(font, font.size() / 2));
    const struct {
        const char* what;
        const char* path;
    } files[] = {
        {"null", nullptr},
        {"empty", ""},
        {"a missing file", missing.c_str()},
        {"a directory", temp},
        {"a name of 100,000 bytes", longName.c_str()},
        {"a name ending in a lead byte", kEndsInLead},
        {"random bytes", garbage.c_str()},
        {"the font cut in half", half.c_str()},
    };
    for (const auto& f : files)
        t.Row("DxAddFontFile", f.what, kFail, [&] { return addFile(f.path); });
    DeleteFileA(garbage.c_str());
    DeleteFileA(half.c_str());
    // Adding returns how many fonts the file holds. The number is kept because adding the same
    // font again, and from memory below, must give the same answer; it is not assumed to be 1.
    int fonts = 0;
    t.Row("DxAddFontFile", "the test font", 1,
          [&] { return (fonts = addFile(e2e::TestFontPath().c_str())) >= 1; });
    t.Row("DxAddFontFile", "the test font again", 1,
          [&] { return addFile(e2e::TestFontPath().c_str()) == fonts; });

    // The start of a font collection: the tag, the version as 0, 1, 0, 0 and then a count of four
    // FF bytes, with zeros up to 64. A reader that trusted the count would run far past the block.
    std::vector<uint8_t> manyFonts = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    manyFonts.resize(64);
    // Bytes 4 and 5 of a font file hold the number of tables. Set to 65535 in a block of 64 bytes,
    // they promise a table list of which almost nothing is there.
    std::vector<uint8_t> manyTables = Cut(font, 64);
    manyTables[4] = manyTables[5] = 0xFF;
    const std::vector<uint8_t> random = RandomBytes(4096);
    const struct {
        const char* what;
        const void* data;
        unsigned size;
    } blocks[] = {
        {"null data, size 100", nullptr, 100},
        {"null data, size 0", nullptr, 0},
        {"size 0", font.data(), 0},
        {"1 byte", font.data(), 1},
        {"4096 random bytes", random.data(), 4096},
        {"the font cut in half", font.data(), size / 2},
        {"the font cut by one byte", font.data(), size - 1},
        {"a collection claiming 2^32 - 1 fonts", manyFonts.data(), 64},
        {"a font claiming 65535 tables", manyTables.data(), 64},
    };
    for (const auto& b : blocks)
        t.Row("DxAddFontMem", b.what, kFail, [&] { return addMem(b.data, b.size); });
    t.Row("DxAddFontMem", "the test font", 1, [&] { return addMem(font.data(), size) == fonts; });
    // The size given is far larger than the vector. The call has to find the font's real end from
    // the font's own tables, and the count must match that of the honest size.
    t.Row("DxAddFontMem", "the test font, size UINT_MAX", 1,
          [&] { return addMem(font.data(), UINT_MAX) == fonts; });
}

// The image size and the version, with or without a context: slots no table has, null pointers
// (allowed), the version needing no context.
void SizeAndVersionRows(Table& t, Exports& x, bool live, const char* when) {
    const std::string w = std::string(" ") + when;
    // Turned into its opposite: a live context means no message. The version rows need no special
    // care, as NullMessagesOf gives 0 for that export either way.
    t.SetNoContext(!live);
    int width = 0, height = 0;
    // Slot 0 is the one ReadyScene filled, so it has a size on a live context and fails without
    // one. The other slots fail both ways, but without a context each must also write its message.
    // Null pointers are no error of their own: on slot 0 the call still succeeds.
    const struct {
        const char* what;
        int slot;
        bool sizes;
        int want;
    } sizes[] = {
        {"slot 0 (filled)", 0, true, live ? 0 : kFail},
        {"slot 0, null pointers", 0, false, live ? 0 : kFail},
        {"slot -1", -1, true, kFail},
        {"slot INT_MIN", INT_MIN, true, kFail},
        {"slot INT_MAX", INT_MAX, true, kFail},
        {"slot 100,000, null pointers", 100000, false, kFail},
    };
    for (const auto& r : sizes) {
        t.Row("DxGGetSize", r.what + w, r.want, [&] {
            return r.sizes ? x.getSize(r.slot, &width, &height)
                           : x.getSize(r.slot, nullptr, nullptr);
        });
    }
    t.Row("DxGetVersion", "the version" + w, TAVRO_VERSION, [&] { return x.getVersion(); });
    t.SetNoContext(false);
}

// ---- text styles -----------------------------------------------------------------------------

// The two style exports: without a context (the null-context message, TAVRO_E_FAIL), and on a
// live one with widths and offsets out of range (TAVRO_E_FAIL), colours of any int, then the
// hostile lines drawn with both styles on at their widest. The rows end with both off.
void StyleRows(Table& t, Exports& x, bool live) {
    const auto outline = E2E_EXPORT(DxSetMesOutline);
    const auto shadow = E2E_EXPORT(DxSetMesShadow);
    // These two pointers are not part of Exports, so ok() doesn't cover them. Their absence is
    // reported as a wrong result, and the return avoids calling through null.
    if (!outline || !shadow) {
        t.Check("the style exports are found", false);
        return;
    }
    if (!live) {
        t.SetNoContext(true);
        t.Row("DxSetMesOutline", "no context", kFail, [&] { return outline(2, 0, 0, 0, 255); });
        t.Row("DxSetMesShadow", "no context", kFail, [&] { return shadow(2, 2, 0, 0, 0, 255); });
        t.SetNoContext(false);
        return;
    }
    // -1 and 5 are the nearest values outside the range, since 0 and 4 are accepted further down.
    // The pairs for the shadow do the same at 9 and -9 around the accepted -8 and 8, one axis at a
    // time, so each axis has to be checked.
    const int widths[] = {-1, 5, INT_MIN, INT_MAX};
    for (int w : widths) {
        t.Row("DxSetMesOutline", "width " + std::to_string(w), kFail,
              [&] { return outline(w, 0, 0, 0, 255); });
    }
    const int offsets[][2] = {{9, 0}, {0, -9}, {INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MIN}};
    for (const auto& o : offsets) {
        t.Row("DxSetMesShadow", "offset " + std::to_string(o[0]) + "," + std::to_string(o[1]),
              kFail, [&] { return shadow(o[0], o[1], 0, 0, 0, 255); });
    }
    // Both styles are left on from here, at their widest, for the lines that follow. The colours
    // go past a byte and are accepted, in contrast to the widths and offsets.
    t.Row("DxSetMesOutline", "width 4, colours past the byte", 0,
          [&] { return outline(4, INT_MIN, INT_MAX, -1, 0x1FF); });
    t.Row("DxSetMesShadow", "offset -8,8, colours past the byte", 0,
          [&] { return shadow(-8, 8, INT_MIN, INT_MAX, -1, 0x1FF); });
    const std::string longMixed = LongMixed();
    // One table serves three exports; the plain and centred ones don't use size and angle. With an
    // outline and a shadow each glyph is drawn more than once, so the long line queues a good deal
    // more than it does unstyled.
    const struct {
        const char* what;
        const char* text;
        int x, y, size;
        float z, angle;
    } lines[] = {
        {"styled, null", nullptr, 10, 10, 16, 0.5f, 0.5f},
        {"styled, 100,000 bytes of every value", longMixed.c_str(), 10, 10, 16, 0.5f, 0.5f},
        {"styled, ending in a lead byte", kEndsInLead, 10, 10, 16, 0.5f, 0.0f},
        {"styled, INT_MIN place", "Ag", INT_MIN, INT_MIN, 16, 0.5f, 0.5f},
        {"styled, INT_MAX place and size", "Ag", INT_MAX, INT_MAX, INT_MAX, 0.5f, 0.5f},
        {"styled, angle NaN, z NaN", "Ag", 300, 300, 16, kNaN, kNaN},
        {"styled, angle +infinity", "Ag", 300, 300, 16, 0.5f, kInf},
    };
    x.start(0, 0, 0);
    for (const auto& l : lines) {
        t.Row("DxPlainMes", l.what, 0,
              [&] { return x.plain(l.text, l.x, l.y, l.z, 255, 255, 255, 255); });
        t.Row("DxCenterMes", l.what, 0,
              [&] { return x.center(l.text, l.x, l.y, l.z, 255, 255, 255, 255); });
        t.Row("DxRotateMes", l.what, 0, [&] {
            return x.rotateMes(l.text, l.x, l.y, l.z, l.size, l.angle, 255, 255, 255, 255);
        });
    }
    x.end();
    // Styles stay in force until they are changed, so they are switched off for the layout and
    // control rows and the normal frame. The outline is ended by its width of 0, the shadow by its
    // alpha of 0.
    t.Row("DxSetMesOutline", "off", 0, [&] { return outline(0, 0, 0, 0, 0); });
    t.Row("DxSetMesShadow", "off (alpha 0)", 0, [&] { return shadow(0, 0, 0, 0, 0, 0); });
}

// ---- text layout ------------------------------------------------------------------------------

struct LayoutExports {
    decltype(&DxMeasureMes) measure = E2E_EXPORT(DxMeasureMes);
    decltype(&DxBoxMes) box = E2E_EXPORT(DxBoxMes);
    decltype(&DxPrepareMes) prepare = E2E_EXPORT(DxPrepareMes);
    // Tested by the child together with Exports::ok, before any row runs, so the layout rows can
    // call these three without looking again.
    bool ok() const { return measure && box && prepare; }
};

void LayoutNoContextRows(Table& t, LayoutExports& l, const char* when) {
    const std::string w = std::string("no context ") + when;
    t.SetNoContext(true);
    // A start value that no measuring of this text would leave by accident. The row hands back the
    // failure code only if the call failed and the 7 is still there; a width that was written
    // gives 0 and fails.
    int width = 7;
    t.Row("DxMeasureMes", w + ", nothing written", kFail, [&] {
        return l.measure("text", 0, 0, &width, nullptr) == kFail && width == 7 ? kFail : 0;
    });
    t.Row("DxBoxMes", w, kFail,
          [&] { return l.box("text", 0, 0, 100, 100, 0, 0.5f, 255, 255, 255, 255, 0, -1); });
    t.Row("DxPrepareMes", w, kFail, [&] { return l.prepare("text"); });
    t.SetNoContext(false);
}

// A context whose set-up failed: measuring needs a font but no device, drawing and preparing
// fail.
void LayoutFailedSetUpRows(Table& t, LayoutExports& l, Exports& x, e2e::TestWindow& w) {
    const std::string s = " after a failed set-up";
    // A size of INT_MAX on both sides gives a context without a device, as in the set-up rows. No
    // font has been set in it yet, which the first three rows depend on.
    x.init(w.hwnd(), INT_MAX, INT_MAX, 0);
    t.Row("DxMeasureMes", "no font" + s, kFail,
          [&] { return l.measure("text", 0, 0, nullptr, nullptr); });
    t.Row("DxBoxMes", "no font" + s, kFail,
          [&] { return l.box("text", 0, 0, 100, 100, 0, 0.5f, 255, 255, 255, 255, 0, -1); });
    t.Row("DxPrepareMes", "no font" + s, kFail, [&] { return l.prepare("text"); });
    x.setFont("IPAGothic", 16, 0);
    // Measuring now succeeds with one line although there is no device, so just the font was
    // missing before. The other two still fail, because they have to put glyphs on a device.
    t.Row("DxMeasureMes", "no device" + s, 1,
          [&] { return l.measure("text", 0, 0, nullptr, nullptr); });
    t.Row("DxBoxMes", "no device" + s, kFail,
          [&] { return l.box("text", 0, 0, 100, 100, 0, 0.5f, 255, 255, 255, 255, 0, -1); });
    t.Row("DxPrepareMes", "no device" + s, kFail, [&] { return l.prepare("text"); });
    // Without this the ReadyScene that comes next would be handed the failed context, and all the
    // live rows would run without a device.
    x.coda();
}

// With a font current and a frame open: odd texts, sizes, gaps, flags and reveals.
void LayoutRows(Table& t, LayoutExports& l, Exports& x) {
    // A marker that can't be mistaken for a result, as the exports return int and this lies far
    // below INT_MIN. Rows with it turn their findings into 1 or 0 instead of comparing a number.
    constexpr long long kSome = LLONG_MIN;
    const std::string longAscii = LongAscii(), longMixed = LongMixed(), longItems = LongItems();
    x.setFont("IPAGothic", 16, 0);
    // At width 1 no letter fits, and still each line takes one, so 100,000 letters make 100,000
    // lines and the loop always moves on. A wrap of 0, as in the null-output row below, sets no
    // width limit, while a negative one is refused.
    const struct {
        const char* what;
        const char* text;
        int wrap, gap;
        long long lines;  // kSome: at least one
    } measures[] = {
        {"null", nullptr, 0, 0, 0},
        {"empty", "", 100, 0, 0},
        {"a lone lead byte", "\x82", 100, 0, 1},
        {"ending in a lead byte", kEndsInLead, 1, 0, kSome},
        {"100,000 ASCII bytes, width 1", longAscii.c_str(), 1, 0, static_cast<long long>(kLong)},
        {"100,000 bytes of every value, gap INT_MAX", longMixed.c_str(), 37, INT_MAX, kSome},
        {"100,000 bytes of line breaks, gap INT_MIN", longItems.c_str(), INT_MAX, INT_MIN, kSome},
        {"width INT_MAX", longMixed.c_str(), INT_MAX, 0, 1},
        {"width -1", "text", -1, 0, kFail},
        {"width INT_MIN", "text", INT_MIN, 0, kFail},
    };
    for (const auto& m : measures) {
        t.Row("DxMeasureMes", m.what, m.lines == kSome ? 1 : m.lines, [&] {
            // Both start at -1, so an output that isn't written fails the test for 0 or more.
            int width = -1, height = -1;
            const int lines = l.measure(m.text, m.wrap, m.gap, &width, &height);
            if (m.lines == kSome)
                return lines > 0 && width >= 0 && height >= 0 ? 1 : 0;
            return lines;
        });
    }
    t.Row("DxMeasureMes", "null outputs", 1,
          [&] { return l.measure("text", 0, 0, nullptr, nullptr); });

    const int longLength = static_cast<int>(kLong);
    // The result is the number of bytes the box took, line breaks included. "ab", a break and "cd"
    // with the largest gap gives 3, as the second line falls below the box. A box lower than one
    // line takes 0. The number shown has no influence: "text" gives 4 even when INT_MIN characters
    // are to be shown.
    const struct {
        const char* what;
        const char* text;
        int left, top, width, height, gap;
        float z;
        int flags, shown;
        long long want;  // kSome: within the text, more than nothing
    } boxes[] = {
        {"null", nullptr, 10, 10, 200, 200, 0, 0.5f, 0, -1, 0},
        {"empty", "", 10, 10, 200, 200, 0, 0.5f, 0, -1, 0},
        {"a lone lead byte", "\x82", 10, 10, 200, 200, 0, 0.5f, 0, -1, 1},
        {"zero width", "text", 10, 10, 0, 200, 0, 0.5f, 0, -1, 0},
        {"zero height", "text", 10, 10, 200, 0, 0, 0.5f, 0, -1, 0},
        {"INT_MIN size", "text", 10, 10, INT_MIN, INT_MIN, 0, 0.5f, 0, -1, 0},
        {"a box lower than a line", "text", 10, 10, 200, 3, 0, 0.5f, 0, -1, 0},
        {"100,000 bytes of every value", longMixed.c_str(), 10, 10, 1000, 700, 0, 0.5f, 0, -1,
         kSome},
        {"100,000 bytes, INT_MAX box at INT_MIN", longMixed.c_str(), INT_MIN, INT_MIN, INT_MAX,
         INT_MAX, 0, 0.5f, TAVRO_BOX_RIGHT, -1, longLength},
        {"100,000 line breaks, gap INT_MIN", longItems.c_str(), 10, 10, 300, 300, INT_MIN, 0.5f,
         TAVRO_BOX_CENTER, -1, longLength},
        {"gap INT_MAX", "ab\ncd", 10, 10, 300, 300, INT_MAX, 0.5f, 0, -1, 3},
        {"INT_MAX place", "text", INT_MAX, INT_MAX, 200, 200, 0, 0.5f, TAVRO_BOX_CENTER, -1, 4},
        {"shown INT_MIN", "text", 10, 10, 200, 200, 0, 0.5f, 0, INT_MIN, 4},
        {"shown INT_MAX", "text", 10, 10, 200, 200, 0, 0.5f, 0, INT_MAX, 4},
        {"z NaN", "text", 10, 10, 200, 200, 0, kNaN, 0, -1, 4},
        {"no kinsoku, width 1", "\x81\x75\x82\xa0\x81\x42", 10, 10, 1, 700, 0, 0.5f,
         TAVRO_BOX_NO_KINSOKU, -1, 6},
        {"flags 3", "text", 10, 10, 200, 200, 0, 0.5f, 3, -1, kFail},
        {"flags 0x20", "text", 10, 10, 200, 200, 0, 0.5f, 0x20, -1, kFail},
        {"flags -1", "text", 10, 10, 200, 200, 0, 0.5f, -1, -1, kFail},
    };
    x.start(0, 0, 0);
    for (const auto& b : boxes) {
        t.Row("DxBoxMes", b.what, b.want == kSome ? 1 : b.want, [&] {
            const int taken = l.box(b.text, b.left, b.top, b.width, b.height, b.gap, b.z, INT_MIN,
                                    INT_MAX, -1, 0x1FF, b.flags, b.shown);
            if (b.want == kSome)
                return taken > 0 && taken <= longLength ? 1 : 0;
            return taken;
        });
        // Sends out the quads of one case before the next, so the long texts don't pile up in the
        // queue. It also puts the drawing of each case right behind its row, where a crash is
        // still blamed on it.
        x.execute();
    }
    x.end();

    const struct {
        const char* what;
        const char* text;
    } prepares[] = {
        {"null", nullptr},
        {"empty", ""},
        {"a lone lead byte", "\x82"},
        {"100,000 bytes of every value", longMixed.c_str()},
    };
    for (const auto& p : prepares)
        t.Row("DxPrepareMes", p.what, 0, [&] { return l.prepare(p.text); });
}

// ---- UTF-8 ------------------------------------------------------------------------------------

// With UTF-8 chosen, malformed strings at every export that takes one: each malformed run is one
// character, nothing is read past the NUL, an edit box keeps every byte. A context of its own,
// made and ended between the other rows' contexts, so they keep reading the system's page.
void Utf8Rows(Table& t, Exports& x, LayoutExports& l, e2e::TestWindow& w,
              const std::vector<uint8_t>& image) {
    // The page can be chosen only while no context lives, so this comes before ReadyScene. The
    // caller must have ended its own context by then.
    t.Row("DxSetTextCodePage", "UTF-8 for the malformed strings", 0,
          [&] { return x.setCodePage(65001); });
    ReadyScene(x, w, image);
    const std::string continuations(kLong, '\x80');
    // The kinds of malformed input: a sequence cut off by the NUL, continuation bytes without a
    // lead, forms longer than needed, surrogates, and values past the last code point. None
    // contains a NUL byte, so size() equals the length that the exports see.
    const struct {
        const char* what;
        std::string s;
    } strings[] = {
        {"UTF-8 cut short at the end", "A\xE3\x81"},
        {"UTF-8 ending in a four-byte lead", "\xC3\xA9\xF0"},
        {"UTF-8 stray continuation bytes",
         "\x80\xBF\x80"
         "A"},
        {"UTF-8 overlong forms", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF"},
        {"UTF-8 surrogates", "\xED\xA0\x80\xED\xBF\xBF"},
        {"UTF-8 past U+10FFFF", "\xF4\x90\x80\x80\xF5\xFF"},
        {"UTF-8 100,000 continuation bytes", continuations},
    };
    // Counts up across all the strings, four controls each, from 900 to 927. None is destroyed one
    // by one; the DxCoda at the end takes them all.
    int id = 900;
    x.start(0, 0, 0);
    for (const auto& c : strings) {
        const char* s = c.s.c_str();
        t.Row("DxSetFont", c.what, 0, [&] { return x.setFont(s, 16, 0); });
        // The malformed face name was accepted as the current font. The test font is put back so
        // that the text rows below differ only in their text.
        x.setFont("IPAGothic", 16, 0);
        t.Row("DxPlainMes", c.what, 0,
              [&] { return x.plain(s, 10, 10, 0.5f, 255, 255, 255, 255); });
        t.Row("DxCenterMes", c.what, 0,
              [&] { return x.center(s, 500, 300, 0.5f, 255, 255, 255, 255); });
        t.Row("DxRotateMes", c.what, 0,
              [&] { return x.rotateMes(s, 500, 300, 0.5f, 16, 0.5f, 255, 255, 255, 255); });
        t.Row("DxControlCreateButton", c.what, 1,
              [&] { return Handle(x.button(id++, 10, 600, 100, 24, 1, s)); });
        t.Row("DxControlCreateStaticCombox", c.what, 1,
              [&] { return Handle(x.staticCombo(id++, 200, 600, 100, 20, 1, s)); });
        t.Row("DxControlCreateEditCombox", c.what, 1,
              [&] { return Handle(x.editCombo(id++, 400, 600, 100, 20, 1, s)); });
        t.Row("DxMeasureMes", c.what + std::string(", wrapped"), 1, [&] {
            int width = 0, height = 0;
            return l.measure(s, 40, 0, &width, &height) >= 1 && width >= 0 && height > 0;
        });
        // One character is to be shown, but the result covers the bytes that fit the box. It must
        // be more than 0 and can't be more than the string, which would mean that the NUL had been
        // passed.
        t.Row("DxBoxMes", c.what + std::string(", shown 1"), 1, [&] {
            const int n = l.box(s, 10, 10, 40, 400, 0, 0.5f, 255, 255, 255, 255, 0, 1);
            return n > 0 && static_cast<size_t>(n) <= c.s.size();
        });
        t.Row("DxPrepareMes", c.what, 0, [&] { return l.prepare(s); });
        // Set and read back: every byte kept.
        const int edit = id++;
        x.edit(edit, 600, 600, 100, 24, 1);
        t.Row("DxControlSendHandle", std::string(c.what) + " in an edit box, read back",
              static_cast<long long>(c.s.size()), [&] {
                  x.send(edit, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(s));
                  return x.send(edit, TAVRO_CMD_GET_TEXT_LENGTH, 0);
              });
    }
    x.end();
    // DxCoda has to come before the system's page is chosen again, because a living context
    // refuses the change. Were the page left on UTF-8, the rows with two-byte characters after
    // this would read their strings differently.
    x.coda();
    t.Row("DxSetTextCodePage", "the system's page after UTF-8", 0,
          [&] { return x.setCodePage(0); });
}

E2E_CHILD(HostileCalls) {
    Exports x;
    LayoutExports layout;
    // Returned before the table exists, so nothing is announced, and the parent reports a child
    // that stopped in its set-up.
    if (!x.ok() || !layout.ok())
        return 2;
    Table t;
    // One window serves almost all the contexts, one after another. Each DxCoda must leave it
    // usable for the next DxInit.
    e2e::TestWindow w(kWidth, kHeight);
    const std::vector<uint8_t> image = e2e::EncodeBmp(Solid(8, 0xFF000000u | kImageRgb));

    // The groups come in three states: no context, a context without a device, a working one.
    // Those up to CodePageRows need that no DxInit has happened or that the last one was ended;
    // the two after them make and end their own contexts.
    NoContextRows(t, x, image, "before DxInit");
    PrivateFontRows(t, false);
    SizeAndVersionRows(t, x, false, "before DxInit");
    StyleRows(t, x, false);
    LayoutNoContextRows(t, layout, "before DxInit");
    CodePageRows(t, x, false);
    SetUpRows(t, x, w);
    LayoutFailedSetUpRows(t, layout, x, w);

    D2DRAW* context = ReadyScene(x, w, image);
    CodePageRows(t, x, true);
    FrameRows(t, x, w, context);
    SpriteRows(t, x, image);
    TextRows(t, x);
    PrivateFontRows(t, true);
    StyleRows(t, x, true);
    LayoutRows(t, layout, x);
    // The order of these two matters: the control rows destroy what they made, and the navigation
    // rows start by expecting that the button of ReadyScene is the one control left.
    ControlRows(t, x, w);
    NavigationRows(t, x, w);
    RectRows(t, x);
    SizeAndVersionRows(t, x, true, "on a context");
    // Placed after all the bad calls on this context and before CodaRows, which ends it. This is
    // where damage shows that no return value revealed.
    NormalFrameAndClick(t, x, w, "after the bad calls");
    CodaRows(t, x, w);

    // The context-free groups run a second time, as a library that has been used and ended may
    // keep pointers that were still null at the start.
    NoContextRows(t, x, image, "after DxCoda");
    PrivateFontRows(t, false);
    StyleRows(t, x, false);
    LayoutNoContextRows(t, layout, "after DxCoda");
    Utf8Rows(t, x, layout, w, image);
    DestroyedWindowRows(t, x, image);
    HostEndsInItsProcedureRows(t, x);
    // Starts again after contexts were ended in the middle of a frame, without a window and from
    // inside a window procedure. A picture and a click that still work show that none of this
    // stuck to the library.
    ReadyScene(x, w, image);
    NormalFrameAndClick(t, x, w, "on a new context");
    x.coda();
    return t.Finish();
}

// ---- the parent: the table's outcome ----------------------------------------------------------

E2E_TEST(HostileCallsAtEveryExportGiveTheirFailureValues) {
    // Starts as a failure, so it doesn't look like a clean end if the child's code is never filled
    // in.
    DWORD exitCode = 1;
    const std::vector<std::string> strings = e2e::DebugStringsOfChild("HostileCalls", &exitCode);

    // Holds what the row announced it would cause beside what has been seen since. One is enough,
    // as the child announces and calls strictly one after another.
    struct Row {
        std::string name;
        int wantNulls = 0, wantSaves = 0, nulls = 0, saves = 0;
    };
    Row row;
    bool inRow = false, done = false;
    std::map<std::string, int> counts;
    // Compares the two when the row is over, which is when the next one is announced or the end
    // mark comes. It does nothing before the first row, and clears inRow so that a row is judged
    // once.
    auto close = [&] {
        if (!inRow)
            return;
        if (row.nulls != row.wantNulls || row.saves != row.wantSaves) {
            e2e::Fail(__FILE__, __LINE__,
                      row.name + ": " + std::to_string(row.nulls) +
                          " null-context messages (want " + std::to_string(row.wantNulls) + "), " +
                          std::to_string(row.saves) + " failed screenshots (want " +
                          std::to_string(row.wantSaves) + ")");
        }
        inRow = false;
    };
    auto startsWith = [](const std::string& s, const char* prefix) {
        return s.compare(0, std::strlen(prefix), prefix) == 0;
    };
    // Messages between two announcements are put down to the earlier one. A set-up call between
    // rows that wrote a null-context message would therefore fail the row before it.
    for (const std::string& s : strings) {
        if (startsWith(s, kRow)) {
            close();
            std::vector<std::string> fields;
            size_t from = std::strlen(kRow);
            // Collects the fields that end in a tab; what remains after the last tab is the fourth
            // and is added below. For example "DxEndDraw", a description, "1" and "0" give a row
            // that wants one message and no failed save.
            for (size_t tab; (tab = s.find('\t', from)) != std::string::npos; from = tab + 1)
                fields.push_back(s.substr(from, tab - from));
            fields.push_back(s.substr(from));
            // An announcement with another number of fields is passed over. The previous row has
            // been closed by then, so what follows is counted but not judged.
            if (fields.size() == 4) {
                row = Row{fields[0] + ": " + fields[1], std::atoi(fields[2].c_str()),
                          std::atoi(fields[3].c_str()), 0, 0};
                inRow = true;
            }
        } else if (s == kNullContext) {
            ++row.nulls;
        } else if (startsWith(s, kSaveFailed)) {
            ++row.saves;
        } else if (startsWith(s, kWrong)) {
            // Reported at once with the child's own text, prefix removed. Reading goes on, so one
            // run shows all the wrong results and the message counts as well.
            e2e::Fail(__FILE__, __LINE__, s.substr(std::strlen(kWrong)));
        } else if (startsWith(s, kCount)) {
            const std::string rest = s.substr(std::strlen(kCount));
            const size_t tab = rest.find('\t');
            if (tab != std::string::npos)
                counts[rest.substr(0, tab)] = std::atoi(rest.c_str() + tab + 1);
        } else if (s == kDone) {
            close();
            done = true;
        }
    }
    // No end mark means the child crashed or left early. The row still open is the call it was in;
    // without one it hadn't begun the table. The counts are then incomplete or missing, so the
    // test stops here instead of adding failures about them.
    if (!done) {
        e2e::Fail(__FILE__, __LINE__,
                  "the child stopped (exit code " + std::to_string(exitCode) + ") in " +
                      (inRow ? row.name : std::string("its set-up")));
        return;
    }
    // The child returns 1 if any result was wrong, and those have been listed above. This also
    // catches a child that finished its table but failed while ending.
    E2E_CHECK_EQ(exitCode, 0);
    int total = 0;
    std::string line;
    for (const char* fn : kExportNames) {
        // A name the child never reported reads as 0 here and fails the check, so an export can't
        // drop out of the table unnoticed.
        const int n = counts[fn];
        E2E_CHECK(n > 0);
        total += n;
        line += std::string(line.empty() ? "" : ", ") + fn + " " + std::to_string(n);
    }
    std::printf("  bad calls: %d across %zu exports (%s)\n", total,
                sizeof kExportNames / sizeof kExportNames[0], line.c_str());
}
