// The text code page a host may choose: which pages it takes, the lead-byte rule every walk then
// follows, and glyphs and face names made by their Unicode values, on a system whose own ANSI
// code page is 1252 unless a test says otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/manager.h"
#include "draw/context.h"
#include "include/tavro.h"
#include "lists/split_items.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/char_count.h"
#include "tests/support/host_window.h"
#include "text/fonts.h"
#include "text/mbcs.h"
#include "text/text_draw.h"

namespace {

using tavro::fake::kShiftJis;
using tavro::fake::kWesternEuropean;
using V = std::vector<std::string>;

// "スコア" in Shift-JIS, and the same as the UTF-16 the system would give.
constexpr const char* kSukoa = "\x83\x58\x83\x52\x83\x41";

class CodePageTest : public ::testing::Test {
  protected:
    CodePageTest() { fake->codePage.SetSystemPage(kWesternEuropean); }
    void TearDown() override { DxCoda(); }

    void Init() { DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0); }
    tavro::FONTTEXSET* Font(const char* face) {
        DxSetFont(face, 16, 0);
        return tavro::TextDrawOf(*tavro::CurrentContext())->CurrentFont();
    }

    tavro::fake::ScopedFakePlatform fake;
};

TEST_F(CodePageTest, OnlyKnownPagesOfOneOrTwoBytesAndUtf8AreTakenAndOnlyOutsideALiveContext) {
    const tavro::CodePage& cp = fake->codePage;
    struct Case {
        int page;
        int result;
        uint32_t selectedAfter;
    } cases[] = {
        {932, 0, kShiftJis},
        {65000, TAVRO_E_FAIL, kShiftJis},  // UTF-7
        {12345, TAVRO_E_FAIL, kShiftJis},  // unknown
        {-1, TAVRO_E_FAIL, kShiftJis},
        {1252, 0, kWesternEuropean},
        {936, 0, 936},
        {65001, 0, 65001},  // UTF-8
        {0, 0, tavro::kSystemCodePage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DxSetTextCodePage(c.page), c.result) << c.page;
        EXPECT_EQ(cp.Selected(), c.selectedAfter) << c.page;
    }
    // Between DxInit and DxCoda the strings already taken were read in the page of the time.
    Init();
    EXPECT_EQ(DxSetTextCodePage(932), TAVRO_E_FAIL);
    EXPECT_EQ(cp.Selected(), tavro::kSystemCodePage);
    DxCoda();
    EXPECT_EQ(DxSetTextCodePage(932), 0);
    EXPECT_EQ(cp.Selected(), kShiftJis);
    EXPECT_TRUE(cp.DiffersFromSystem());
    fake->codePage.SetSystemPage(kShiftJis);
    EXPECT_FALSE(cp.DiffersFromSystem());
}

TEST_F(CodePageTest, EveryWalkFollowsTheChosenPagesLeadBytes) {
    const tavro::CodePage& cp = fake->codePage;
    // On the 1252 system every byte is a character of its own; with 932 chosen, pairs.
    EXPECT_EQ(tavro::ReadChar(cp, kSukoa).length, 1);
    EXPECT_EQ(tavro::test::CharCount(cp, kSukoa), 6u);
    // 0x0D after a lead byte is a trail byte under 932, a line break under 1252.
    EXPECT_EQ(tavro::SplitItems(cp, "\x83\x0d\x83\x41"), (V{"\x83", "\x83\x41"}));
    ASSERT_EQ(DxSetTextCodePage(932), 0);
    EXPECT_EQ(tavro::ReadChar(cp, kSukoa).code, 0x8358);
    EXPECT_EQ(tavro::test::CharCount(cp, kSukoa), 3u);
    EXPECT_EQ(tavro::SplitItems(cp, "\x83\x0d\x83\x41"), (V{"\x83\x0d\x83\x41"}));
}

TEST_F(CodePageTest, WithAPageChosenGlyphsAndFaceNamesGoByUnicodeAndKeepTheirCodes) {
    ASSERT_EQ(DxSetTextCodePage(932), 0);
    Init();
    fake->fonts.metrics = tavro::TextMetrics{15, 12, 3, 0, 0, 6, 14};
    tavro::fake::FakeGlyph wide;  // the fake finds it by the unit GDI is asked for
    wide.blackBoxX = wide.blackBoxY = 2;
    wide.cellIncX = 13;
    wide.levels.assign(4, 64);
    fake->fonts.glyphs[0x30B9] = wide;
    tavro::FONTTEXSET* font = Font("\x83\x58\x83\x52 Face");
    tavro::FONTTEXSINGLE* g = font->GetGlyph(0x8358);
    EXPECT_EQ(fake->fonts.calls,
              (V{"MakeFont(-16,0,0,0,0,0,0,0,128,7,0,2,49,L\"\\u30B9\\u30B3 Face\")",
                 "GlyphOutlineW(1,0x30b9,6,0,null)", "GlyphOutlineW(1,0x30b9,6,8,buffer)",
                 "TextMetrics(1)"}));
    EXPECT_EQ(font->glyphs.Find(0x8358), g);
    EXPECT_EQ(g->advance, 13);
    EXPECT_NE(g->texture, nullptr);
    fake->fonts.calls.clear();
    font->GetGlyph('A');
    EXPECT_EQ(fake->fonts.calls[0], "GlyphOutlineW(1,0x41,6,0,null)");

    // The walk of a line asks for each two-byte character once, by its Unicode value.
    fake->fonts.calls.clear();
    DxStartDraw(0, 0, 0);
    EXPECT_EQ(DxPlainMes(kSukoa, 0, 0, 0.5f, 255, 255, 255, 255), 0);
    DxEndDraw();
    EXPECT_EQ(fake->fonts.calls,
              (V{"GlyphOutlineW(1,0x30b3,6,0,null)", "GlyphOutlineW(1,0x30b3,6,160,buffer)",
                 "TextMetrics(1)", "GlyphOutlineW(1,0x30a2,6,0,null)",
                 "GlyphOutlineW(1,0x30a2,6,160,buffer)", "TextMetrics(1)"}));
}

TEST_F(CodePageTest, WithTheDefaultGlyphsAndFaceNamesGoByTheirBytes) {
    Init();
    tavro::FONTTEXSET* font = Font("\x83\x58 Face");
    font->GetGlyph(0x8358);
    ASSERT_EQ(fake->fonts.calls.size(), 4u);
    EXPECT_EQ(fake->fonts.calls[0], "MakeFont(-16,0,0,0,0,0,0,0,128,7,0,2,49,\x83\x58 Face)");
    EXPECT_EQ(fake->fonts.calls[1], "GlyphOutline(1,0x8358,6,0,null)");
}

TEST_F(CodePageTest, AChosenPageKnowsItsBlanksByTheirUnicodeValues) {
    // The fake gives every character ink, so a bitmap left out shows.
    auto inked = [](const tavro::FONTTEXSINGLE* g) {
        const auto& page = *static_cast<const tavro::fake::FakeTexture*>(g->texture);
        for (int32_t y = 0; y < g->cellHeight; ++y) {
            for (int32_t x = 0; x < g->advance; ++x) {
                if (page.Texel(g->x + static_cast<uint32_t>(x), g->y + static_cast<uint32_t>(y)) >>
                    24)
                    return true;
            }
        }
        return false;
    };
    struct Case {
        int page;
        uint16_t code;
        bool ink;
    } cases[] = {
        {932, 0x20, false}, {932, 0x8140, false},  // U+3000, the ideographic space
        {936, 0x20, false}, {936, 0x8140, true},   // a character with ink in that page
        {936, 'A', true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(DxSetTextCodePage(c.page), 0);
        Init();
        const tavro::FONTTEXSINGLE* g = Font("face")->GetGlyph(c.code);
        ASSERT_NE(g->texture, nullptr) << c.page << " " << c.code;
        EXPECT_EQ(inked(g), c.ink) << c.page << " " << c.code;
        DxCoda();
    }
}

// ---- typing, the window hook and the clipboard ------------------------------------------------

constexpr int kEdit = 1, kButton = 2;

// A host window, a context over it and an edit box and a button; the text code page is 932 on
// the 1252 system unless a test chose otherwise before Start.
class TypingTest : public CodePageTest {
  protected:
    void Start(bool unicodeHost = false) {
        tavro::test::ClearHostMessages();
        window = tavro::test::NewHostWindow(*fake);
        fake->windows.State(window).unicode = unicodeHost;
        DxInit(static_cast<HWND>(window), 640, 480, 0);
        DxSetFont("face", 16, 0);
        ASSERT_NE(DxControlCreateEdit(kEdit, 10, 20, 100, 24, 1), nullptr);
        ASSERT_NE(DxControlCreateButton(kButton, 10, 60, 60, 24, 1, "b"), nullptr);
    }
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam = 0) {
        return fake->windows.Send(window, message, wParam, lParam);
    }
    void TypeUnits(const std::u16string& units) {
        for (char16_t u : units)
            Send(tavro::kWmChar, u);
    }
    std::string Text() {
        const int n = DxControlSendHandle(kEdit, TAVRO_CMD_GET_TEXT_LENGTH, 0);
        std::string text(static_cast<size_t>(n) + 1, '?');
        DxControlSendHandle(kEdit, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(&text[0]));
        text.pop_back();
        return text;
    }
    static size_t HostCount() { return tavro::test::HostMessages().size(); }

    tavro::WindowHandle window = nullptr;
};

TEST_F(TypingTest, TheHookIsUnicodeOnlyForAPageTheSystemDoesNotUseAndGoesBackAsItCame) {
    struct Case {
        const char* name;
        int page;
        uint32_t system;
        bool unicodeHost;
        tavro::WindowProc hook;
        V hookCalls;  // installing, one message passed on, taking it off
    } cases[] = {
        {"default",
         0,
         kWesternEuropean,
         false,
         &tavro::ManagerWndProc,
         {"SetWindowProc", "CallProc", "SetWindowProc"}},
        {"the system's own page",
         932,
         kShiftJis,
         false,
         &tavro::ManagerWndProc,
         {"SetWindowProc", "CallProc", "SetWindowProc"}},
        {"ANSI host",
         932,
         kWesternEuropean,
         false,
         &tavro::ManagerWndProcW,
         {"SetWindowProcW", "CallProcW", "SetWindowProc"}},
        {"Unicode host",
         932,
         kWesternEuropean,
         true,
         &tavro::ManagerWndProcW,
         {"SetWindowProcW", "CallProcW", "SetWindowProcW"}},
    };
    for (const Case& c : cases) {
        fake->codePage.SetSystemPage(c.system);
        ASSERT_EQ(DxSetTextCodePage(c.page), 0);
        fake->windows.procedureCalls.clear();
        Start(c.unicodeHost);
        EXPECT_EQ(fake->windows.GetWindowProc(window), c.hook) << c.name;
        EXPECT_EQ(fake->windows.IsUnicodeWindow(window), c.hook == &tavro::ManagerWndProcW)
            << c.name;
        EXPECT_EQ(Send(0x0401, 1, 2), tavro::test::kHostResult) << c.name;
        DxCoda();
        EXPECT_EQ(fake->windows.procedureCalls, c.hookCalls) << c.name;
        EXPECT_EQ(fake->windows.GetWindowProc(window), &tavro::test::HostProc) << c.name;
        EXPECT_EQ(fake->windows.IsUnicodeWindow(window), c.unicodeHost) << c.name;
    }
}

TEST_F(TypingTest, TypedUnitsArriveAsTheTextPagesBytesAndWhatItLacksIsDropped) {
    ASSERT_EQ(DxSetTextCodePage(932), 0);
    Start();
    ASSERT_EQ(DxControlSetActiveID(kEdit), 1);
    struct Case {
        std::u16string units;
        std::string text;  // the whole text after them
    } cases[] = {
        {u"\u30B9", "\x83\x58"},
        {u"a\u3042",
         "\x83\x58"
         "a\x82\xa0"},
        {u"\u00E9",
         "\x83\x58"
         "a\x82\xa0"},  // not in 932
        {u"\xD842\xDFB7",
         "\x83\x58"
         "a\x82\xa0"},  // a pair: outside the basic plane
        {u"\xDC00\xD842",
         "\x83\x58"
         "a\x82\xa0"},  // a lone low half, a lone high one
        {u"\u30BD",
         "\x83\x58"
         "a\x82\xa0\x83\x5c"},  // its trail byte is '\\'
        {u"\b",
         "\x83\x58"
         "a\x82\xa0"},  // Backspace: the pair goes whole
    };
    for (const Case& c : cases) {
        TypeUnits(c.units);
        EXPECT_EQ(Text(), c.text);
    }
    EXPECT_EQ(HostCount(), 0u);  // everything went into the box, dropped characters too
}

TEST_F(TypingTest, WhatNoControlTakesReachesTheHostUnchanged) {
    ASSERT_EQ(DxSetTextCodePage(932), 0);
    Start();
    int pointee = 0;
    const auto pointer = reinterpret_cast<intptr_t>(&pointee);
    struct Case {
        int focus;  // 0 for none
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    } cases[] = {
        {0, tavro::kWmChar, 0x3042, 1},
        {kButton, tavro::kWmChar, 0x3042, 1},
        {kButton, tavro::kWmChar, 0x00E9, 1},
        {kButton, tavro::kWmChar, 0xD842, 1},
        {kButton, tavro::kWmChar, 0xDFB7, 1},
        {kEdit, 0x0401, static_cast<uintptr_t>(pointer), pointer},
        {kEdit, tavro::kWmChar, 0x09, 1},  // Tab: not the edit box's
    };
    for (const Case& c : cases) {
        DxControlSetActiveID(c.focus);
        tavro::test::ClearHostMessages();
        EXPECT_EQ(Send(c.message, c.wParam, c.lParam), tavro::test::kHostResult) << c.wParam;
        ASSERT_EQ(HostCount(), 1u) << c.wParam;
        const tavro::test::HostMessage m = tavro::test::HostMessages()[0];
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.wParam, c.wParam);
        EXPECT_EQ(m.lParam, c.lParam);
    }
    EXPECT_EQ(Text(), "");
}

TEST_F(TypingTest, AFinishedCompositionIsReadInUnicodeForAFocusedEditBox) {
    ASSERT_EQ(DxSetTextCodePage(932), 0);
    Start();
    fake->ime.result = u"\u30B9\u00E9\u30A2";
    // Unfocused, the host has the composition and its characters.
    EXPECT_EQ(Send(tavro::kWmImeComposition, 0, tavro::kGcsResultStr), tavro::test::kHostResult);
    EXPECT_EQ(Send(tavro::kWmImeChar, 0x30B9, 1), tavro::test::kHostResult);
    EXPECT_EQ(Text(), "");
    ASSERT_EQ(DxControlSetActiveID(kEdit), 1);
    tavro::test::ClearHostMessages();
    // Focused, the box takes the text (what 932 lacks dropped); the message still reaches the
    // host, the characters the system would make of it for the host do not.
    EXPECT_EQ(Send(tavro::kWmImeComposition, 0, tavro::kGcsResultStr), tavro::test::kHostResult);
    EXPECT_EQ(Send(tavro::kWmImeChar, '?', 1), 0);
    EXPECT_EQ(Send(tavro::kWmImeComposition, 0, 0x0008), tavro::test::kHostResult);  // GCS_COMPSTR
    EXPECT_EQ(Text(), "\x83\x58\x83\x41");
    EXPECT_EQ(HostCount(), 2u);
}

TEST_F(TypingTest, AFinishedCompositionStopsAtTheLimitAndTellsTheHostOfTheChange) {
    ASSERT_EQ(DxSetTextCodePage(932), 0);
    Start();
    ASSERT_EQ(DxControlSetActiveID(kEdit), 1);
    ASSERT_EQ(DxControlSendHandle(kEdit, TAVRO_CMD_SET_LIMIT, 4), TAVRO_SEND_OK);
    DxControlSetOptions(TAVRO_OPT_NOTIFY);
    Send(tavro::kWmChar, 'a');
    fake->windows.posted.clear();
    // "スアイ": the first two-byte character fits in the three bytes left, the second finds one
    // byte of room and is left out whole, and so is the third.
    fake->ime.result = u"\u30B9\u30A2\u30A4";
    Send(tavro::kWmImeComposition, 0, tavro::kGcsResultStr);
    EXPECT_EQ(Text(), "a\x83\x58");
    // One change for the character that went in, posted once both its bytes were in.
    ASSERT_EQ(fake->windows.posted.size(), 1u);
    for (const auto& p : fake->windows.posted) {
        EXPECT_EQ(p.message, tavro::kWmCommand);
        EXPECT_EQ(p.wParam, (uintptr_t{TAVRO_NOTIFY_CHANGE} << 16) | kEdit);
    }
    // A two-byte character typed into the last byte of room changes nothing and posts nothing;
    // a one-byte one still fits.
    fake->windows.posted.clear();
    Send(tavro::kWmChar, 0x3042);
    EXPECT_EQ(Text(), "a\x83\x58");
    EXPECT_TRUE(fake->windows.posted.empty());
    Send(tavro::kWmChar, 'b');
    EXPECT_EQ(Text(),
              "a\x83\x58"
              "b");
    EXPECT_EQ(fake->windows.posted.size(), 1u);
}

TEST_F(TypingTest, TheClipboardIsUnicodeOnlyForAPageTheSystemDoesNotUse) {
    struct Case {
        uint32_t system;
        V calls;
        std::string pasted;
    } cases[] = {
        {kWesternEuropean,
         {"Open", "Empty", "SetUnicodeText(2)", "Close", "Open", "GetUnicodeText", "Close"},
         "\x93\xfa"
         "A"},
        {kShiftJis, {"Open", "Empty", "SetText(3)", "Close", "Open", "GetText", "Close"}, "b"},
    };
    for (const Case& c : cases) {
        fake->codePage.SetSystemPage(c.system);
        ASSERT_EQ(DxSetTextCodePage(932), 0);
        Start();
        ASSERT_EQ(DxControlSetActiveID(kEdit), 1);
        DxControlSendHandle(kEdit, TAVRO_CMD_SET_TEXT,
                            reinterpret_cast<intptr_t>("\x83\x58"
                                                       "a"));
        fake->clipboard.calls.clear();
        Send(tavro::kWmChar, 0x03);  // Ctrl+C of everything
        fake->clipboard.block = std::string("b");
        fake->clipboard.unicodeBlock = std::u16string(u"\u65E5\u00E9A");
        Send(tavro::kWmChar, 0x16);  // Ctrl+V over it
        EXPECT_EQ(fake->clipboard.calls, c.calls);
        EXPECT_EQ(Text(), c.pasted);
        DxCoda();
    }
}

// ---- UTF-8 ------------------------------------------------------------------------------------

TEST_F(TypingTest, InUtf8TypedUnitsPairsAndCompositionsArriveAsTheirUtf8) {
    fake->codePage.SetSystemPage(kWesternEuropean);
    ASSERT_EQ(DxSetTextCodePage(65001), 0);
    Start();
    EXPECT_EQ(fake->windows.GetWindowProc(window), &tavro::ManagerWndProcW);
    ASSERT_EQ(DxControlSetActiveID(kEdit), 1);
    struct Case {
        std::u16string units;
        std::string text;  // the whole text after them
    } cases[] = {
        {u"\u00E9", "\xC3\xA9"},
        {u"\u3042", "\xC3\xA9\xE3\x81\x82"},
        {u"\uD55C", "\xC3\xA9\xE3\x81\x82\xED\x95\x9C"},
        {u"\xD835\xDD38", "\xC3\xA9\xE3\x81\x82\xED\x95\x9C\xF0\x9D\x94\xB8"},
        {u"\xDC00", "\xC3\xA9\xE3\x81\x82\xED\x95\x9C\xF0\x9D\x94\xB8"},  // a lone half
        {u"\b", "\xC3\xA9\xE3\x81\x82\xED\x95\x9C"},  // Backspace: four bytes go
        {u"\b", "\xC3\xA9\xE3\x81\x82"},
    };
    for (const Case& c : cases) {
        TypeUnits(c.units);
        EXPECT_EQ(Text(), c.text);
    }
    fake->ime.result = u"\uD55C\xD835\xDD38";
    Send(tavro::kWmImeComposition, 0, tavro::kGcsResultStr);
    EXPECT_EQ(Text(), "\xC3\xA9\xE3\x81\x82\xED\x95\x9C\xF0\x9D\x94\xB8");
    EXPECT_EQ(HostCount(), 1u);  // only the composition message went on
}

// Typed characters reach the edit box a byte at a time: under a limit each goes in whole or not
// at all, and the host hears of it once all its bytes are in.
TEST_F(TypingTest, InUtf8TheLimitTakesTypedCharactersWholeAndTellsOfEachOnce) {
    fake->codePage.SetSystemPage(kWesternEuropean);
    ASSERT_EQ(DxSetTextCodePage(65001), 0);
    Start();
    ASSERT_EQ(DxControlSetActiveID(kEdit), 1);
    ASSERT_EQ(DxControlSendHandle(kEdit, TAVRO_CMD_SET_LIMIT, 6), TAVRO_SEND_OK);
    DxControlSetOptions(TAVRO_OPT_NOTIFY);
    struct Case {
        const char* what;
        std::u16string units;
        std::string text;  // the whole text after them
        size_t changes;
    } cases[] = {
        {"two bytes", u"\u00E9", "\xC3\xA9", 1},
        {"three bytes", u"\u3042", "\xC3\xA9\xE3\x81\x82", 1},
        {"four bytes with one of room: left out whole", u"\xD835\xDD38", "\xC3\xA9\xE3\x81\x82", 0},
        {"two bytes with one of room: left out whole", u"\u00E9", "\xC3\xA9\xE3\x81\x82", 0},
        {"one byte still fits", u"a",
         "\xC3\xA9\xE3\x81\x82"
         "a",
         1},
        {"Backspace takes the last character", u"\b\b", "\xC3\xA9", 2},
        {"four bytes fit again", u"\xD835\xDD38", "\xC3\xA9\xF0\x9D\x94\xB8", 1},
    };
    for (const Case& c : cases) {
        fake->windows.posted.clear();
        TypeUnits(c.units);
        EXPECT_EQ(Text(), c.text) << c.what;
        EXPECT_EQ(fake->windows.posted.size(), c.changes) << c.what;
        for (const auto& p : fake->windows.posted)
            EXPECT_EQ(p.wParam, (uintptr_t{TAVRO_NOTIFY_CHANGE} << 16) | kEdit) << c.what;
    }
}

TEST_F(TypingTest, InUtf8TheClipboardCarriesUnicodeBothWays) {
    fake->codePage.SetSystemPage(kWesternEuropean);
    ASSERT_EQ(DxSetTextCodePage(65001), 0);
    Start();
    ASSERT_EQ(DxControlSetActiveID(kEdit), 1);
    // A malformed run goes out as one U+FFFD.
    DxControlSendHandle(kEdit, TAVRO_CMD_SET_TEXT,
                        reinterpret_cast<intptr_t>("\xC3\xA9\x80\x80\xF0\x9D\x94\xB8"));
    fake->clipboard.calls.clear();
    Send(tavro::kWmChar, 0x03);
    EXPECT_EQ(fake->clipboard.unicodeBlock, std::u16string(u"\u00E9\uFFFD\xD835\xDD38") + u'\0');
    fake->clipboard.unicodeBlock = std::u16string(u"\uD55C\u3042\xD835\xDD38");
    Send(tavro::kWmChar, 0x16);
    EXPECT_EQ(fake->clipboard.calls, (V{"Open", "Empty", "SetUnicodeText(4)", "Close", "Open",
                                        "GetUnicodeText", "Close"}));
    EXPECT_EQ(Text(), "\xED\x95\x9C\xE3\x81\x82\xF0\x9D\x94\xB8");
}

}  // namespace
