// Editing checked against a reference model of the text: a plain byte string whose characters
// follow code page 932's rule (a lead byte and the byte after it form one character). The text
// buffer's operations must leave the same bytes as the model; the edit box, driven by typed
// characters, keys, clicks and the clipboard, must keep caret and anchor on character
// boundaries. Every width the buffer keeps must equal what measuring its text afresh gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/manager.h"
#include "draw/context.h"
#include "edit/ime_edit.h"
#include "edit/text_buffer.h"
#include "fuzz/fuzz_host.h"
#include "text/text_draw.h"

namespace {

using tavro::CTavroTextBufferWithCaret;

bool IsLead(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The positions where characters start, and the end: the walk from the first byte.
std::vector<int32_t> Boundaries(const std::string& text) {
    std::vector<int32_t> at;
    size_t i = 0;
    while (i < text.size()) {
        at.push_back(static_cast<int32_t>(i));
        i += (IsLead(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    }
    at.push_back(static_cast<int32_t>(text.size()));
    return at;
}

bool IsBoundary(const std::vector<int32_t>& at, int32_t pos) {
    for (int32_t b : at) {
        if (b == pos)
            return true;
    }
    return false;
}

// The text as InsertText and SetText take it: up to its NUL, a trailing lone lead byte left out.
std::string Taken(const std::string& text) {
    std::string t = text.substr(0, text.find('\0'));
    const std::vector<int32_t> at = Boundaries(t);
    if (at.size() >= 2) {
        const int32_t last = at[at.size() - 2];
        if (static_cast<size_t>(last) + 1 == t.size() && IsLead(static_cast<uint8_t>(t[last])))
            t.pop_back();
    }
    return t;
}

std::string Bytes(const CTavroTextBufferWithCaret& b) {
    return std::string(b.Data(), static_cast<size_t>(b.End()));
}

// The bytes are the model's, the NUL ends them, and the kept widths and character steps are those
// of the same text measured afresh.
void CheckBuffer(const CTavroTextBufferWithCaret& b, tavro::FONTTEXSET* font,
                 const tavro::CodePage& cp) {
    const std::string text = Bytes(b);
    FUZZ_CHECK(b.Data()[b.End()] == '\0');
    FUZZ_CHECK(b.WidthAt(b.End()) == -1);
    CTavroTextBufferWithCaret fresh(cp, font);
    fresh.InsertText(0, text.c_str());
    // A text that ends in a lone lead byte (typed one byte at a time) is measured afresh by
    // appending that byte.
    if (fresh.End() < b.End())
        fresh.InsertByte(fresh.End(), static_cast<uint8_t>(text.back()));
    FUZZ_CHECK(Bytes(fresh) == text);
    const std::vector<int32_t> at = Boundaries(text);
    for (size_t i = 0; i + 1 < at.size(); ++i) {
        FUZZ_CHECK(b.NextPos(at[i]) == at[i + 1]);
        FUZZ_CHECK(b.PrevPos(at[i + 1]) == at[i]);
        FUZZ_CHECK(b.CharStartAt(at[i]) == at[i]);
        FUZZ_CHECK(b.WidthAt(at[i]) == fresh.WidthAt(at[i]));
        FUZZ_CHECK(b.WidthAt(at[i]) >= 0);
        if (at[i + 1] - at[i] == 2)
            FUZZ_CHECK(b.WidthAt(at[i] + 1) == 0);
    }
    FUZZ_CHECK(b.TextWidth(0, b.End()) == fresh.TextWidth(0, fresh.End()));
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", static_cast<uint8_t>(c));
        out += buf;
    }
    return out;
}

int32_t PickPos(FuzzedDataProvider& in, const std::vector<int32_t>& at) {
    if (in.ConsumeIntegralInRange(0, 7) == 0)
        return in.ConsumeIntegralInRange(-3, 3) + (in.ConsumeBool() ? at.back() : 0);
    return at[in.ConsumeIntegralInRange<size_t>(0, at.size() - 1)];
}

void BufferOps(FuzzedDataProvider& in, tavro::FONTTEXSET* font, const tavro::CodePage& cp) {
    CTavroTextBufferWithCaret b(cp, font);
    std::string model;
    for (int step = 0; step < 200 && in.remaining_bytes() > 0; ++step) {
        const std::vector<int32_t> at = Boundaries(model);
        const int32_t end = static_cast<int32_t>(model.size());
        const int op = in.ConsumeIntegralInRange(0, 4);
        switch (op) {
            case 0: {
                const int32_t pos = PickPos(in, at);
                const std::string text = in.ConsumeRandomLengthString(40);
                const std::string taken = Taken(text);
                const int32_t n = b.InsertText(pos, text.c_str());
                FUZZ_CHECK(n == static_cast<int32_t>(taken.size()));
                model.insert((pos < 0 || pos > end) ? model.size() : static_cast<size_t>(pos),
                             taken);
                break;
            }
            case 1: {
                const std::string text = in.ConsumeRandomLengthString(60);
                b.SetText(text.c_str());
                model = Taken(text);
                break;
            }
            case 2: {  // one byte, anywhere inside the text
                const int32_t pos = in.ConsumeIntegralInRange(0, end);
                const auto byte = in.ConsumeIntegralInRange<uint8_t>(1, 255);
                b.InsertByte(pos, byte);
                model.insert(static_cast<size_t>(pos), 1, static_cast<char>(byte));
                break;
            }
            case 3: {
                const int32_t start = PickPos(in, at);
                const int32_t stop = PickPos(in, at);
                b.DeleteRange(start, stop);
                const int32_t from = (start < 0 || start > end) ? 0 : start;
                if (stop > from && stop <= end)
                    model.erase(static_cast<size_t>(from), static_cast<size_t>(stop - from));
                break;
            }
            default: {
                const int32_t pos = PickPos(in, at);
                b.DeleteCharAt(pos);
                // The bytes from pos, read as a character: inside a two-byte one (only where
                // a typed lead byte has just left the caret) that is the byte after the lead
                // and what it pairs with.
                if (pos >= 0 && pos < end) {
                    const size_t i = static_cast<size_t>(pos);
                    const size_t n =
                        (IsLead(static_cast<uint8_t>(model[i])) && i + 1 < model.size()) ? 2 : 1;
                    model.erase(i, n);
                }
                break;
            }
        }
        if (std::getenv("FUZZ_TRACE"))
            std::fprintf(stderr, "op %d: buffer %s model %s\n", op, Hex(Bytes(b)).c_str(),
                         Hex(model).c_str());
        FUZZ_CHECK(Bytes(b) == model);
        CheckBuffer(b, font, cp);
    }
}

const uintptr_t kKeys[] = {tavro::kVkLeft,
                           tavro::kVkRight,
                           tavro::kVkHome,
                           tavro::kVkEnd,
                           tavro::kVkDelete,
                           tavro::kVkInsert,
                           'C',
                           'V',
                           'X',
                           'A'};

// The box has no length limit, and its operations and these checks cost the text's length:
// copying a selection and pasting it again and again doubles the text, and megabytes of it
// only slow the run down (an input then takes a minute); long texts are the strings target's.
constexpr int32_t kMaxText = 1 << 13;

void EditBoxOps(FuzzedDataProvider& in, tavro::fuzz::Host& host, tavro::FONTTEXSET* font,
                const tavro::CodePage& cp) {
    tavro::TavroControlManager* m = tavro::ControlManagerOf(*tavro::CurrentContext());
    FUZZ_CHECK(m != nullptr);
    const int32_t width = in.ConsumeIntegralInRange(0, 300);
    auto* edit = tavro::CreateEditControl(*m, 1, 10, 10, width, 24, 1);
    FUZZ_CHECK(edit != nullptr);
    DxControlSetActiveID(1);
    auto& windows = host.fake->windows;
    // A two-byte character arrives as two WM_CHAR messages: right after its lead byte the caret
    // sits behind it, inside the pair it forms for now with the byte that follows.
    bool typedLead = false;
    int32_t inside = -1;  // that position
    for (int step = 0; step < 300 && in.remaining_bytes() > 0 && edit->buffer.Length() <= kMaxText;
         ++step) {
        const int op = in.ConsumeIntegralInRange(0, 5);
        typedLead = false;
        if (std::getenv("FUZZ_TRACE"))
            std::fprintf(stderr, "op %d\n", op);
        switch (op) {
            case 0:
            case 1: {
                const auto c = in.ConsumeIntegral<uint8_t>();
                windows.Send(host.window, tavro::kWmChar, c, 1);
                typedLead = IsLead(c);
                break;
            }
            case 2:
                windows.keyStates[static_cast<int32_t>(tavro::kVkShift)] =
                    in.ConsumeBool() ? int16_t(-128) : int16_t(0);
                windows.keyStates[static_cast<int32_t>(tavro::kVkControl)] =
                    in.ConsumeBool() ? int16_t(-128) : int16_t(0);
                windows.Send(host.window, tavro::kWmKeyDown, in.PickValueInArray(kKeys), 0);
                break;
            case 3: {  // a press, drag or release anywhere near the box
                const uint32_t msgs[] = {tavro::kWmLButtonDown, tavro::kWmMouseMove,
                                         tavro::kWmLButtonUp};
                const int x = in.ConsumeIntegralInRange(-20, 340);
                const int y = in.ConsumeIntegralInRange(0, 40);
                windows.Send(host.window, in.PickValueInArray(msgs), 1, tavro::test::MouseAt(x, y));
                break;
            }
            case 4: {
                const std::string text = in.ConsumeRandomLengthString(40);
                DxControlSendHandle(1, TAVRO_CMD_SET_TEXT,
                                    reinterpret_cast<intptr_t>(text.c_str()));
                break;
            }
            default:
                host.fake->clipboard.block = in.ConsumeRandomLengthString(40);
                break;
        }
        const CTavroTextBufferWithCaret& b = edit->buffer;
        const std::vector<int32_t> at = Boundaries(Bytes(b));
        if (std::getenv("FUZZ_TRACE")) {  // replaying a finding: the state after each step
            std::fprintf(stderr, "step %d: caret %d anchor %d text", step, edit->caret,
                         edit->anchor);
            for (char c : Bytes(b))
                std::fprintf(stderr, " %02x", static_cast<uint8_t>(c));
            std::fprintf(stderr, "\n");
        }
        FUZZ_CHECK(edit->caret >= 0 && edit->caret <= b.End());
        FUZZ_CHECK(edit->anchor >= 0 && edit->anchor <= b.End());
        if (typedLead && !IsBoundary(at, edit->caret)) {
            FUZZ_CHECK(edit->anchor == edit->caret);
            inside = edit->caret;
        } else if (edit->caret != inside && edit->anchor != inside) {
            inside = -1;
        }
        // That position stays a place for the caret (Delete there removes the byte after the
        // lead, which then pairs with the next), and for the end of a selection begun there,
        // until both have left it; the lead byte stays in front of it.
        FUZZ_CHECK(IsBoundary(at, edit->caret) || edit->caret == inside);
        FUZZ_CHECK(IsBoundary(at, edit->anchor) || edit->anchor == inside);
        if (inside > 0 && !IsBoundary(at, inside) &&
            (edit->caret == inside || edit->anchor == inside))
            FUZZ_CHECK(inside <= b.End() && IsLead(static_cast<uint8_t>(b.Data()[inside - 1])));
        CheckBuffer(b, font, cp);
        if (step % 32 == 0)
            host.TrimLogs();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    tavro::fuzz::Host host;
    tavro::D2TEXTDRAW* text = tavro::TextDrawOf(*tavro::CurrentContext());
    FUZZ_CHECK(text != nullptr);
    tavro::FONTTEXSET* font = text->CurrentFont();
    if (in.ConsumeBool())
        BufferOps(in, in.ConsumeBool() ? font : nullptr, text->codePage());
    else
        EditBoxOps(in, host, font, text->codePage());
    return 0;
}
