// Arbitrary bytes wherever the library takes a string: face names, captions, item strings, control
// texts and drawn lines, with lone lead bytes, no closing line break, and lengths up to
// 10,000 bytes. The strings are drawn (combo lists opened) so every text path measures them, and
// the string helpers must keep every character of their input. Half the inputs run with UTF-8 as
// the text code page, their walks checked against the tests' reference reader.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "controls/control.h"
#include "draw/context.h"
#include "fuzz/fuzz_host.h"
#include "lists/split_items.h"
#include "tests/support/char_count.h"
#include "tests/support/utf8_reference.h"
#include "text/mbcs.h"
#include "text/text_draw.h"

namespace {

// A string from the input, now and then repeated to a very long one: 1,000 to 10,000 bytes,
// spread evenly over the powers of ten, lines wider than 16-bit coordinates at the usual font
// sizes. A long string is drawn three ways and by every control made after it, so long strings
// stay rare (one string in 64, and not merely because the input ran out) and the fuzzer spends
// most of its time on the bytes; strings of 100,000 bytes at every export are in the end-to-end
// table of bad calls.
std::string TakeString(FuzzedDataProvider& in) {
    std::string s = in.ConsumeRandomLengthString(200);
    if (!s.empty() && in.ConsumeIntegralInRange(0, 63) == 63) {
        const auto target =
            static_cast<size_t>(std::pow(10.0, 3.0 + in.ConsumeIntegralInRange(0, 100) / 100.0));
        std::string longer;
        longer.reserve(target + s.size());
        while (longer.size() < target)
            longer += s;
        s = longer.substr(0, target);
    }
    return s;
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

void CheckHelpers(const tavro::CodePage& cp, const std::string& s) {
    const char* text = s.c_str();
    const std::string visible = s.substr(0, s.find('\0'));
    // The items, joined again, are the input without its line breaks, characters kept whole.
    std::string joined;
    for (const std::string& item : tavro::SplitItems(cp, text)) {
        FUZZ_CHECK(!item.empty());
        joined += item;
    }
    std::string kept;
    if (cp.Utf8()) {
        // Every character as the reference reads it, and the items are its bytes without the
        // line breaks (a break is never inside a malformed run).
        const std::vector<tavro::test::RefChar> expected = tavro::test::RefDecode(visible);
        std::vector<tavro::test::RefChar> walked;
        for (const char* p = text; *p != '\0';) {
            const tavro::CharCode c = tavro::ReadChar(cp, p);
            walked.push_back(tavro::test::RefChar{c.code, c.length});
            p += c.length;
        }
        FUZZ_CHECK(walked == expected);
        std::u16string units;
        tavro::Utf8ToUtf16(visible.data(), visible.size(), &units);
        size_t unitCount = 0;
        for (const tavro::test::RefChar& c : expected)
            unitCount += c.value > 0xFFFF ? 2 : 1;
        FUZZ_CHECK(units.size() == unitCount);
    }
    for (size_t i = 0; i < visible.size(); ++i) {
        const auto b = static_cast<uint8_t>(visible[i]);
        if (cp.IsLeadByte(b) && i + 1 < visible.size()) {
            kept += visible.substr(i, 2);
            ++i;
        } else if (!IsLineBreak(visible[i])) {
            kept += visible[i];
        }
    }
    FUZZ_CHECK(joined == kept);
    FUZZ_CHECK(tavro::test::CharCount(cp, text) <= visible.size());
    FUZZ_CHECK(tavro::MbsCompare(cp, text, text) == 0);
    size_t tokenBytes = 0;
    for (const std::string& token : tavro::MbsTokenize(cp, text, " \r\n"))
        tokenBytes += token.size();
    FUZZ_CHECK(tokenBytes <= visible.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool utf8 = in.ConsumeBool();
    tavro::fuzz::Host host(utf8 ? 65001 : 0);
    const tavro::CodePage& cp = tavro::TextDrawOf(*tavro::CurrentContext())->codePage();
    int nextId = 1;
    // A few steps an input: enough for a string to reach a control and then a frame. Every
    // control made is drawn in every later frame, so longer sequences cost more than they find
    // (many controls together are the message stream's target).
    for (int step = 0; step < 8 && in.remaining_bytes() > 0; ++step) {
        const std::string s = TakeString(in);
        const char* text = s.c_str();
        switch (in.ConsumeIntegralInRange(0, 7)) {
            case 0:
                DxSetFont(text, in.ConsumeIntegralInRange(-40, 40), in.ConsumeIntegral<int>());
                if (in.ConsumeBool())
                    DxReleaseFont(text, in.ConsumeIntegralInRange(-40, 40), 0);
                break;
            case 1:
                DxControlCreateButton(nextId++, 10, 10, 200, 30, 1, text);
                break;
            case 2:
            case 3: {  // a combo with these items, its list opened by the arrow key and drawn
                const int id = nextId++;
                const bool editable = in.ConsumeBool();
                void* made = editable ? DxControlCreateEditCombox(id, 10, 50, 200, 20, 1, text)
                                      : DxControlCreateStaticCombox(id, 10, 50, 200, 20, 1, text);
                if (made) {
                    DxControlSetActiveID(id);
                    host.fake->windows.Send(host.window, tavro::kWmKeyDown, tavro::kVkDown, 0);
                    host.fake->windows.Send(host.window, tavro::kWmLButtonDown, 1,
                                            tavro::test::MouseAt(205, 60));
                    host.fake->windows.Send(host.window, tavro::kWmLButtonUp, 0,
                                            tavro::test::MouseAt(205, 60));
                }
                break;
            }
            case 4: {
                const int id = nextId++;
                if (DxControlCreateEdit(id, 10, 90, in.ConsumeIntegralInRange(0, 400), 24, 1)) {
                    FUZZ_CHECK(DxControlSendHandle(id, TAVRO_CMD_SET_TEXT,
                                                   reinterpret_cast<intptr_t>(text)) ==
                               TAVRO_SEND_OK);
                    const int length = DxControlSendHandle(id, TAVRO_CMD_GET_TEXT_LENGTH, 0);
                    FUZZ_CHECK(length >= 0 && static_cast<size_t>(length) <= s.size());
                    // UTF-8 keeps every byte up to the NUL, malformed runs too.
                    if (utf8)
                        FUZZ_CHECK(static_cast<size_t>(length) == std::strlen(text));
                }
                break;
            }
            case 5:
                if (nextId > 1)
                    DxControlSendHandle(in.ConsumeIntegralInRange(1, nextId - 1),
                                        TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(text));
                break;
            case 6:
                CheckHelpers(cp, s);
                break;
            default: {  // a frame with the line drawn three ways
                DxStartDraw(0, 0, 0);
                const int x = in.ConsumeIntegral<int16_t>();
                const int y = in.ConsumeIntegral<int16_t>();
                if (in.ConsumeBool()) {  // styled: the widths and offsets in range take
                    const int width = in.ConsumeIntegralInRange(-1, 5);
                    const int dx = in.ConsumeIntegralInRange(-9, 9);
                    const int dy = in.ConsumeIntegralInRange(-9, 9);
                    const int a = in.ConsumeIntegralInRange(-1, 256);
                    const bool widthOk = width >= 0 && width <= 4;
                    const bool offsetOk = dx >= -8 && dx <= 8 && dy >= -8 && dy <= 8;
                    FUZZ_CHECK(DxSetMesOutline(width, 255, 0, 0, a) ==
                               (widthOk ? 0 : TAVRO_E_FAIL));
                    FUZZ_CHECK(DxSetMesShadow(dx, dy, 0, 0, 0, a) == (offsetOk ? 0 : TAVRO_E_FAIL));
                }
                DxPlainMes(text, x, y, 0.5f, 255, 255, 255, 255);
                DxCenterMes(text, x, y, 0.5f, 255, 255, 255, 255);
                DxRotateMes(text, x, y, 0.5f, in.ConsumeIntegralInRange(-5, 64),
                            in.ConsumeFloatingPoint<float>(), 255, 255, 255, 255);
                DxEndDraw();
                host.TrimLogs();
                break;
            }
        }
    }
    DxStartDraw(0, 0, 0);
    DxEndDraw();
    return 0;
}
