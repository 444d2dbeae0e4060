// The edit box through real window messages on the fake platform: layout, the key and character
// tables, typing two-byte characters as two messages, mouse placement, drag and double-click
// selection, the clipboard, scrolling, the text commands, the drawn layers and the blinking
// caret, the composition window, and the faults it must not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/manager.h"
#include "draw/context.h"
#include "edit/ime_edit.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/control_fixture.h"
#include "tests/support/geometry.h"
#include "tests/support/host_window.h"
#include "tests/support/quads.h"
#include "text/text_draw.h"

namespace {

using tavro::CTavroIMEAssistEditControl;
using tavro::Rect;
using tavro::test::DrawnQuad;
using tavro::test::Fill;
using tavro::test::Fills;
using tavro::test::HostMessages;
using tavro::test::Textured;

constexpr int kId = 5;
constexpr int kShift = 0x10, kControl = 0x11;
// A two-byte character (hiragana a) in code page 932.
const std::string kA = "\x82\xa0";

// A 640 x 480 context over a host window, a font of height 16 (one-byte characters 8 pixels
// wide, two-byte ones 16, cells 16 high) and an edit box at (10, 20), 100 x 24: its text area is
// (14, 22) to (106, 42), 92 pixels, eleven one-byte characters.
class EditTest : public tavro::test::ControlFixture {
  protected:
    void SetUp() override {
        ControlFixture::SetUp();
        ASSERT_NE(DxControlCreateEdit(kId, 10, 20, 100, 24, 1), nullptr);
    }

    CTavroIMEAssistEditControl* Edit(int id = kId) {
        return static_cast<CTavroIMEAssistEditControl*>(Manager()->FindControl(id));
    }
    void Focus() { ASSERT_EQ(DxControlSetActiveID(kId), 1); }
    // A key with Shift or Ctrl held, as GetKeyState reports it.
    intptr_t KeyWith(int modifier, int vk) {
        fake->windows.keyStates[modifier] = -128;
        const intptr_t r = Key(static_cast<uintptr_t>(vk));
        fake->windows.keyStates[modifier] = 0;
        return r;
    }
    std::string Text(int id = kId) { return TextOf(id); }
    void SetText(const std::string& text) {
        ASSERT_EQ(
            DxControlSendHandle(kId, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(text.c_str())),
            0);
    }
    // The caret quads of a frame (the only ones in the caret colour at the caret's depth).
    static std::vector<Fill> Carets(const std::vector<DrawnQuad>& quads, float z) {
        std::vector<Fill> carets;
        for (const Fill& f : Fills(quads)) {
            if (std::get<4>(f) == z + 0.014f)
                carets.push_back(f);
        }
        return carets;
    }
};

TEST_F(EditTest, LayoutInsetsFrameAndText) {
    CTavroIMEAssistEditControl* e = Edit();
    EXPECT_EQ(e->outerRect, (Rect{10, 20, 110, 44}));
    EXPECT_EQ(e->innerRect, (Rect{12, 22, 108, 42}));
    EXPECT_EQ(e->textRect, (Rect{14, 22, 106, 42}));
    EXPECT_EQ(e->rect, e->outerRect);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(e->CanFocus(), 1);
}

TEST_F(EditTest, NewBoxIsATranslucentWhiteBoxInAGreyFrameAndFocusShowsTheCaret) {
    const float z = 0.6f;
    const uint32_t frame = 0xC0C0C0C0u, back = 0xC0FFFFFFu;
    std::vector<Fill> expected = {{10, 20, 110, 22, z + 0.02f, frame},
                                  {10, 22, 12, 44, z + 0.02f, frame},
                                  {108, 22, 110, 44, z + 0.02f, frame},
                                  {12, 42, 108, 44, z + 0.02f, frame},
                                  {12, 22, 108, 42, z + 0.018f, back}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Fills(Frame()), expected);

    Focus();
    const float zf = 0.4f;
    const std::vector<DrawnQuad> focused = FrameAfter(16);
    // The caret: 2 pixels wide at the text area's left, the font's height centred in it.
    EXPECT_EQ(Carets(focused, zf), (std::vector<Fill>{{14, 24, 16, 40, zf + 0.014f, 0xFF000000u}}));
    EXPECT_EQ(Fills(focused).size(), 6u);
}

TEST_F(EditTest, CaretBlinksOnceASecondAndRestartsVisible) {
    Focus();
    // Frames 125 ms apart: shown for the first half of each second, then hidden.
    const bool pattern[] = {true, true, true, true, true, false, false, false, true, true};
    for (size_t i = 0; i < sizeof pattern; ++i)
        EXPECT_EQ(Carets(FrameAfter(125), 0.4f).size(), pattern[i] ? 1u : 0u) << i;
    // Hidden now; typing restarts the clock, so the next frame shows the caret again.
    for (int i = 0; i < 3; ++i)
        FrameAfter(125);
    EXPECT_TRUE(Carets(FrameAfter(125), 0.4f).empty());
    Char('a');
    EXPECT_EQ(Carets(FrameAfter(125), 0.4f).size(), 1u);
    // Unfocused there is no caret, however the clock stands.
    DxControlSetActiveID(999);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Carets(FrameAfter(125), 0.6f).empty());
}

TEST_F(EditTest, TypingThenShiftHomeSelectsAndTypingReplaces) {
    Focus();
    Type("abc");
    EXPECT_EQ(Edit()->caret, 3);
    KeyWith(kShift, 0x24);
    EXPECT_EQ(Edit()->caret, 0);
    EXPECT_EQ(Edit()->anchor, 3);
    Char('x');
    EXPECT_EQ(Text(), "x");
    EXPECT_EQ(Edit()->caret, 1);
    EXPECT_EQ(Edit()->anchor, 1);
}

TEST_F(EditTest, TwoByteCharacterTypedAsTwoMessagesAndRemovedWhole) {
    Focus();
    Type("ab");
    Key(0x25);  // Left
    Char(0x82);
    EXPECT_EQ(Edit()->caret, 2);  // inside the pair the lead byte forms for now
    Char(0xa0);
    EXPECT_EQ(Text(), "a" + kA + "b");
    EXPECT_EQ(Edit()->caret, 3);
    EXPECT_EQ(Edit()->anchor, 3);
    Char(0x08);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(Edit()->caret, 1);
    // Right over a two-byte character steps it whole; Delete removes it whole.
    Type(kA);
    Key(0x25);
    EXPECT_EQ(Edit()->caret, 1);
    Key(0x2E);
    EXPECT_EQ(Text(), "ab");
}

TEST_F(EditTest, KeyTable) {
    Focus();
    SetText("abc");  // all selected, caret at 3
    struct Case {
        int modifier;  // 0 for none
        int vk;
        int caret, anchor;
    } cases[] = {
        {0, 0x24, 0, 0},         // Home
        {0, 0x25, 0, 0},         // Left at 0 stays
        {0, 0x27, 1, 1},         // Right
        {kShift, 0x23, 3, 1},    // Shift+End extends
        {0, 0x27, 3, 3},         // Right at the end stays, collapses
        {kShift, 0x25, 2, 3},    // Shift+Left
        {kControl, 0x25, 1, 1},  // Ctrl+Left: one character
        {kControl, 0x27, 2, 2},  // Ctrl+Right: one character
        {kShift, 0x24, 0, 2},    // Shift+Home keeps the anchor
        {0, 0x26, 0, 2},         // Up and Down: nothing
        {0, 0x28, 0, 2},         //
        {0, 0x41, 0, 2},         // any other key: nothing
        {0, 0x09, 0, 2},         // Tab: declined, swallowed after
    };
    for (const Case& c : cases) {
        HostMessages().clear();
        if (c.modifier)
            KeyWith(c.modifier, c.vk);
        else
            Key(c.vk);
        EXPECT_EQ(Edit()->caret, c.caret) << c.vk;
        EXPECT_EQ(Edit()->anchor, c.anchor) << c.vk;
        EXPECT_TRUE(HostMessages().empty()) << c.vk;
    }
    EXPECT_EQ(Text(), "abc");

    // Delete: the selection, or the character after the caret; nothing at the end.
    Key(0x2E);
    EXPECT_EQ(Text(), "c");
    Key(0x2E);
    EXPECT_EQ(Text(), "");
    Key(0x2E);
    EXPECT_EQ(Text(), "");
    // Backspace at 0 does nothing and is consumed.
    EXPECT_EQ(Char(0x08), 0);
    EXPECT_FALSE(HostGot(tavro::kWmChar));
}

TEST_F(EditTest, CharacterTable) {
    Focus();
    struct Case {
        uint8_t c;
        bool consumed;
    } cases[] = {{0x00, false}, {0x01, true},  {0x02, false}, {0x03, true},  {0x04, false},
                 {0x07, false}, {0x08, true},  {0x09, false}, {0x0C, false}, {0x0D, true},
                 {0x0E, false}, {0x15, false}, {0x16, true},  {0x17, false}, {0x18, true},
                 {0x19, false}, {0x1A, true},  {0x1B, false}, {0x1D, false}};
    for (const Case& c : cases) {
        HostMessages().clear();
        Char(c.c);
        EXPECT_EQ(HostGot(tavro::kWmChar) > 0, !c.consumed) << int{c.c};
        EXPECT_EQ(Text(), "") << int{c.c};  // none of them types anything
    }
    // 0x1E up to 0xFF are typed.
    Type(
        "\x1e\x1f"
        " ~\x7f");
    EXPECT_EQ(Text(),
              "\x1e\x1f"
              " ~\x7f");
}

TEST_F(EditTest, NulCharacterIsIgnored) {
    Focus();
    Type("ab");
    Key(0x25);
    Char(0);
    EXPECT_EQ(DxControlSendHandle(kId, TAVRO_CMD_GET_TEXT_LENGTH, 0), 2);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(Edit()->caret, 1);
}

TEST_F(EditTest, FocusedBoxKeepsKeyMessagesFromTheHost) {
    Focus();
    for (uint32_t message : {tavro::kWmKeyDown, tavro::kWmKeyUp}) {
        for (int vk : {0x09, 0x1B, 0x2D, 0x41, 0x70}) {
            HostMessages().clear();
            EXPECT_EQ(SendRaw(message, static_cast<uintptr_t>(vk)), 0);
            EXPECT_TRUE(HostMessages().empty()) << message << " " << vk;
        }
    }
    // System keys pass.
    EXPECT_EQ(SendRaw(tavro::kWmSysKeyDown, 0x12), tavro::test::kHostResult);
    // After a click elsewhere the focus is gone and keys reach the host.
    Send(tavro::kWmLButtonDown, 400, 400);
    Send(tavro::kWmLButtonUp, 400, 400);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(Key(0x41), tavro::test::kHostResult);
    EXPECT_EQ(Char('a'), tavro::test::kHostResult);
    EXPECT_EQ(Text(), "");
}

TEST_F(EditTest, CtrlAThenCtrlXEmptiesTheTextOntoTheClipboard) {
    Focus();
    Type("abc");
    Char(0x01);
    EXPECT_EQ(Edit()->caret, 0);
    EXPECT_EQ(Edit()->anchor, 3);
    Char(0x18);
    EXPECT_EQ(Text(), "");
    ASSERT_TRUE(fake->clipboard.block.has_value());
    EXPECT_EQ(*fake->clipboard.block, std::string("abc", 4));
    EXPECT_FALSE(fake->clipboard.isOpen);
    // Pasted back twice.
    Char(0x16);
    Char(0x16);
    EXPECT_EQ(Text(), "abcabc");
    EXPECT_EQ(Edit()->caret, 6);
}

TEST_F(EditTest, CopyPutsTheSelectedBytesAndNothingWhenEmpty) {
    Focus();
    Type("a" + kA + "b");
    Key(0x24);
    KeyWith(kShift, 0x27);
    KeyWith(kShift, 0x27);    // "a" and the two-byte character
    KeyWith(kControl, 0x2D);  // Ctrl+Insert
    ASSERT_TRUE(fake->clipboard.block.has_value());
    EXPECT_EQ(*fake->clipboard.block, "a" + kA + std::string(1, '\0'));
    EXPECT_EQ(Text(), "a" + kA + "b");

    fake->clipboard.calls.clear();
    Key(0x23);
    Char(0x03);  // nothing selected: the clipboard is not touched
    EXPECT_TRUE(fake->clipboard.calls.empty());

    // A copy whose data cannot be set still closes the clipboard.
    fake->clipboard.setFails = true;
    Char(0x01);
    Char(0x03);
    EXPECT_FALSE(fake->clipboard.isOpen);
    EXPECT_EQ(fake->clipboard.calls,
              (std::vector<std::string>{"Open", "Empty", "SetText(4)", "Close"}));
}

TEST_F(EditTest, PasteInsertsTheClipboardBytesAsTheyAre) {
    Focus();
    Type("<>");
    Key(0x25);
    struct Case {
        std::string block;  // as another program left it
        std::string text;   // the edit text after the paste
        int caret;
    } cases[] = {
        {std::string("x\r\ny", 5), "<x\r\ny>", 5},  // line breaks and all, on one line
        {"abc", "<abc>", 4},                        // no NUL: read up to the block's end
        {std::string("a\x82", 3), "<a>", 2},        // half a character is left out
        {std::string("", 1), "<>", 1},
    };
    for (const Case& c : cases) {
        SetText("<>");
        Key(0x24);
        Key(0x27);
        fake->clipboard.block = c.block;
        Char(0x16);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Edit()->caret, c.caret);
        EXPECT_EQ(Edit()->anchor, c.caret);
        EXPECT_FALSE(fake->clipboard.isOpen);
    }
    // Shift+Insert pastes too.
    fake->clipboard.block = std::string("z", 2);
    KeyWith(kShift, 0x2D);
    EXPECT_EQ(Text(), "<z>");
}

TEST_F(EditTest, FailedPasteStillRemovesTheSelection) {
    Focus();
    Type("abc");
    fake->clipboard.block = std::string("x", 2);
    for (bool* fails : {&fake->clipboard.openFails, &fake->clipboard.getFails}) {
        SetText("abc");
        *fails = true;
        Char(0x16);
        *fails = false;
        EXPECT_EQ(Text(), "");
        EXPECT_FALSE(fake->clipboard.isOpen);
    }
    fake->clipboard.block.reset();
    SetText("abc");
    Char(0x16);
    EXPECT_EQ(Text(), "");
}

TEST_F(EditTest, SetTextSelectsItWithTheCaretAtTheEnd) {
    SetText("hello");
    EXPECT_EQ(DxControlSendHandle(kId, TAVRO_CMD_GET_TEXT_LENGTH, 0), 5);
    EXPECT_EQ(Edit()->anchor, 0);
    EXPECT_EQ(Edit()->caret, 5);
    EXPECT_EQ(Edit()->firstVisible, 0);
    // The host's buffer gets the text and its NUL, nothing more.
    char out[8];
    std::fill(std::begin(out), std::end(out), 'Z');
    EXPECT_EQ(DxControlSendHandle(kId, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(out)), 0);
    EXPECT_EQ(std::string(out, 7), std::string("hello\0Z", 7));
    // A null pointer is a failure; nothing is read or written.
    EXPECT_EQ(DxControlSendHandle(kId, TAVRO_CMD_SET_TEXT, 0), TAVRO_SEND_FAILED);
    EXPECT_EQ(DxControlSendHandle(kId, TAVRO_CMD_GET_TEXT, 0), TAVRO_SEND_FAILED);
    EXPECT_EQ(Text(), "hello");
    // Other codes.
    EXPECT_EQ(DxControlSendHandle(kId, 0, 0), 0);
    EXPECT_EQ(DxControlSendHandle(kId, 7, 0), TAVRO_SEND_UNSUPPORTED);
    // A set text ending in half a character keeps only whole ones.
    SetText("ab\x82");
    EXPECT_EQ(Text(), "ab");
}

TEST_F(EditTest, ClickPlacesTheCaretBetweenCharacters) {
    SetText("abcdefgh");
    // Offsets from the text area's left edge (x 14): 0 to 7 give 0, 8 to 15 give 1, ...
    for (int offset = -3; offset < 60; ++offset) {
        Send(tavro::kWmLButtonDown, 14 + offset, 30);
        Send(tavro::kWmLButtonUp, 14 + offset, 30);
        const int expected = offset < 8 ? 0 : (offset < 60 ? offset / 8 : 8);
        EXPECT_EQ(Edit()->caret, expected) << offset;
        EXPECT_EQ(Edit()->anchor, Edit()->caret) << offset;
    }
    EXPECT_EQ(DxControlGetActiveID(), kId);
    // Shift+click extends from the anchor.
    Send(tavro::kWmLButtonDown, 14 + 8, 30);
    Send(tavro::kWmLButtonUp, 14 + 8, 30);
    fake->windows.keyStates[kShift] = -128;
    Send(tavro::kWmLButtonDown, 14 + 40, 30);
    fake->windows.keyStates[kShift] = 0;
    Send(tavro::kWmLButtonUp, 14 + 40, 30);
    EXPECT_EQ(Edit()->anchor, 1);
    EXPECT_EQ(Edit()->caret, 5);
}

TEST_F(EditTest, DragSelectsWithTheCaptureAndGivesItBack) {
    SetText("abcdefgh");
    Send(tavro::kWmLButtonDown, 14 + 8, 30);
    EXPECT_EQ(Manager()->captured, Edit());
    EXPECT_EQ(fake->windows.capture, window);
    // Outside the box too: the capture brings the moves here.
    Send(tavro::kWmMouseMove, 14 + 33, 300);
    EXPECT_EQ(Edit()->anchor, 1);
    EXPECT_EQ(Edit()->caret, 4);
    // Keys are swallowed while the capture is held.
    HostMessages().clear();
    Key(0x41);
    EXPECT_TRUE(HostMessages().empty());
    Send(tavro::kWmLButtonUp, 14 + 33, 300);
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(Edit()->dragging, 0);
    // Moves after the release change nothing.
    Send(tavro::kWmMouseMove, 14 + 60, 30);
    EXPECT_EQ(Edit()->caret, 4);
}

TEST_F(EditTest, DoubleClickSelectsTheCharacterUnderThePointer) {
    SetText("abcdefgh");
    for (int offset : {0, 7, 8, 15, 16, 31, 56, 63}) {
        Send(tavro::kWmLButtonDblClk, 14 + offset, 30);
        EXPECT_EQ(Edit()->anchor, offset / 8) << offset;
        EXPECT_EQ(Edit()->caret, offset / 8 + 1) << offset;
        EXPECT_EQ(Manager()->captured, nullptr);
    }
    // A two-byte character is selected whole.
    SetText("ab" + kA);
    Send(tavro::kWmLButtonDblClk, 14 + 20, 30);
    EXPECT_EQ(Edit()->anchor, 2);
    EXPECT_EQ(Edit()->caret, 4);
}

TEST_F(EditTest, ScrollsInWholeCharactersKeepingContextAroundTheCaret) {
    Focus();
    Type("abcdefghijklmnopqrst");  // 20 characters, 160 pixels
    // The end with the caret in view: the last 11 characters fit in 92 pixels.
    EXPECT_EQ(Edit()->firstVisible, 9);
    Key(0x24);
    EXPECT_EQ(Edit()->firstVisible, 0);
    for (int i = 0; i < 9; ++i)
        Key(0x27);
    EXPECT_EQ(Edit()->firstVisible, 0);  // caret 9: up to 11 shown
    Key(0x27);
    EXPECT_EQ(Edit()->firstVisible, 1);  // caret 10: two more must show
    Key(0x23);
    EXPECT_EQ(Edit()->firstVisible, 9);
    for (int i = 0; i < 10; ++i)
        Key(0x25);
    EXPECT_EQ(Edit()->caret, 10);
    EXPECT_EQ(Edit()->firstVisible, 9);  // the character before the caret stays visible
    Key(0x25);
    EXPECT_EQ(Edit()->firstVisible, 8);

    // Drawn: the characters from the first visible one that end left of the right edge.
    std::vector<DrawnQuad> glyphs = Cells(Frame());
    std::sort(glyphs.begin(), glyphs.end(),
              [](const DrawnQuad& a, const DrawnQuad& b) { return a.Left() < b.Left(); });
    ASSERT_EQ(glyphs.size(), 11u);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].Left(), 14.0f + 8.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(glyphs[i].Width(), 8.0f);
        EXPECT_EQ(glyphs[i].Top(), 24.0f);
        EXPECT_EQ(glyphs[i].v[0].diffuse, 0xFF000000u);
        EXPECT_EQ(glyphs[i].v[0].z, 0.4f);
    }
}

TEST_F(EditTest, SelectionIsHighlightedWithItsTextInTheSelectedColour) {
    Focus();
    Type("abcd");
    KeyWith(kShift, 0x25);
    KeyWith(kShift, 0x25);  // "cd" selected, caret 2
    const std::vector<DrawnQuad> quads = FrameAfter(16);
    const float z = 0.4f;
    const uint32_t back = 0xC0FFFFFFu;
    std::vector<Fill> expected = {{10, 20, 110, 22, z + 0.02f, 0xC0C0C0C0u},
                                  {10, 22, 12, 44, z + 0.02f, 0xC0C0C0C0u},
                                  {108, 22, 110, 44, z + 0.02f, 0xC0C0C0C0u},
                                  {12, 42, 108, 44, z + 0.02f, 0xC0C0C0C0u},
                                  // the background around the highlight
                                  {12, 22, 108, 24, z + 0.018f, back},
                                  {12, 24, 30, 42, z + 0.018f, back},
                                  {46, 24, 108, 42, z + 0.018f, back},
                                  {30, 40, 46, 42, z + 0.018f, back},
                                  {30, 24, 46, 40, z + 0.016f, 0xC00080C0u},
                                  {30, 24, 32, 40, z + 0.014f, 0xFF000000u}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Fills(quads), expected);
    std::vector<DrawnQuad> glyphs = Textured(quads);
    std::sort(glyphs.begin(), glyphs.end(),
              [](const DrawnQuad& a, const DrawnQuad& b) { return a.Left() < b.Left(); });
    ASSERT_EQ(glyphs.size(), 4u);
    const uint32_t colours[] = {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(glyphs[i].v[0].diffuse, colours[i]) << i;

    // Unfocused, the selection stays but is not shown.
    DxControlSetActiveID(999);
    EXPECT_EQ(Fills(FrameAfter(16)).size(), 5u);
    EXPECT_EQ(Edit()->anchor, 4);
}

TEST_F(EditTest, InvisibleOrDisabledBoxIsDrawnButIgnoresInput) {
    ASSERT_NE(DxControlCreateEdit(6, 10, 100, 100, 24, 0), nullptr);
    EXPECT_EQ(DxControlSetActiveID(6), 1);
    EXPECT_EQ(DxControlGetActiveID(), 0);  // it cannot take the focus
    Send(tavro::kWmLButtonDown, 30, 110);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(Fills(Frame()).size(), 10u);  // both boxes drawn

    Focus();
    Edit()->SetEnabled(0);
    HostMessages().clear();
    Type("ab");
    Key(0x41);
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(HostGot(tavro::kWmChar));
    EXPECT_TRUE(HostGot(tavro::kWmKeyDown));
    EXPECT_EQ(Edit()->OnMouse(tavro::kWmLButtonDown, 30, 30, 0, 0), 0);
}

// A font registered by its cell height (a negative height) still gives a caret of that height.
TEST_F(EditTest, NegativeFontHeightGivesACaretOfTheCellHeight) {
    DxSetFont("face", -14, 0);
    ASSERT_NE(DxControlCreateEdit(7, 10, 100, 100, 24, 1), nullptr);
    ASSERT_EQ(DxControlSetActiveID(7), 1);
    CTavroIMEAssistEditControl* e = Edit(7);
    const int32_t cell = e->buffer.Font()->GetGlyph(' ')->cellHeight;
    ASSERT_GT(cell, 0);
    EXPECT_EQ(e->CaretHeight(), cell);
    const std::vector<Fill> carets = Carets(FrameAfter(16), 0.4f);
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_EQ(std::get<3>(carets[0]) - std::get<1>(carets[0]), cell);
}

// Too narrow or too low for any text, or without a font: frame and background only, never a
// negative size, and editing still works.
TEST_F(EditTest, BoxWithoutRoomForTextOrWithoutFontDrawsNoText) {
    struct Case {
        int width, height, firstVisible;
    } cases[] = {{6, 24, 30}, {8, 24, 30}, {0, 24, 30}, {100, 3, 19}, {-20, 24, 30}};
    int id = 10;
    for (const Case& c : cases) {
        ASSERT_NE(DxControlCreateEdit(id, 10, 100, c.width, c.height, 1), nullptr);
        ASSERT_EQ(DxControlSetActiveID(id), 1);
        for (int i = 0; i < 30; ++i)
            Char('w');
        EXPECT_EQ(Text(id), std::string(30, 'w'));
        Key(0x24);
        Key(0x23);
        EXPECT_EQ(Edit(id)->firstVisible, c.firstVisible);  // nothing fits: the end
        for (const DrawnQuad& q : FrameAfter(16)) {
            EXPECT_GE(q.Width(), 0.0f) << c.width << "x" << c.height;
            EXPECT_GE(q.Height(), 0.0f) << c.width << "x" << c.height;
            if (q.v[0].z < 0.5f) {  // the focused box
                EXPECT_EQ(q.texture, nullptr);
            }
        }
        DxControlSendHandle(id, TAVRO_CMD_DESTROY, 0);
        ++id;
    }

    DxReleaseFont("face", 16, 0);
    tavro::TextDrawOf(*tavro::CurrentContext())->SetCurrentFont(nullptr);
    ASSERT_NE(DxControlCreateEdit(20, 10, 100, 100, 24, 1), nullptr);
    ASSERT_EQ(DxControlSetActiveID(20), 1);
    Type("ab" + kA);
    Key(0x25);
    EXPECT_EQ(Edit(20)->caret, 2);
    EXPECT_EQ(Text(20), "ab" + kA);
    const std::vector<DrawnQuad> quads = FrameAfter(16);
    EXPECT_TRUE(Carets(quads, 0.4f).size() == 1u);
    for (const DrawnQuad& q : quads) {
        if (q.v[0].z < 0.5f) {
            EXPECT_EQ(q.texture, nullptr);
        }
    }
}

TEST_F(EditTest, CompositionWindowFollowsTheCaretInClientPixels) {
    Focus();  // gaining the focus places it
    const tavro::CompositionForm* form = fake->ime.CompositionWindowOf(window);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->style, tavro::kCfsPoint);
    EXPECT_EQ(form->currentPos, (tavro::Point{14, 24}));
    EXPECT_EQ(form->area, (Rect{0, 0, 0, 0}));
    Type("a" + kA);
    EXPECT_EQ(fake->ime.CompositionWindowOf(window)->currentPos, (tavro::Point{38, 24}));
    Send(tavro::kWmLButtonDown, 14 + 16, 30);  // over the right half of the 16-pixel character
    Send(tavro::kWmLButtonUp, 14 + 16, 30);
    EXPECT_EQ(fake->ime.CompositionWindowOf(window)->currentPos, (tavro::Point{22, 24}));

    // The window grows to twice the logical size and tells the focused box it moved.
    fake->windows.State(window).clientWidth = 1280;
    fake->windows.State(window).clientHeight = 960;
    EXPECT_EQ(SendRaw(tavro::kWmWindowPosChanged, 0), tavro::test::kHostResult);
    EXPECT_EQ(fake->ime.CompositionWindowOf(window)->currentPos, (tavro::Point{44, 48}));
}

TEST_F(EditTest, WindowWithoutInputContextEditsTheSame) {
    fake->ime.withoutContext.insert(window);
    Focus();
    Type("ab" + kA);
    Key(0x25);
    Char(0x08);
    EXPECT_EQ(Text(), "a" + kA);
    EXPECT_EQ(Edit()->caret, 1);
    EXPECT_EQ(Edit()->SetCaret(3), 0);
    EXPECT_EQ(fake->ime.CompositionWindowOf(window), nullptr);
    fake->ime.withoutContext.clear();
    EXPECT_EQ(Edit()->SetCaret(3), 1);
    EXPECT_NE(fake->ime.CompositionWindowOf(window), nullptr);
}

TEST_F(EditTest, SetCaretSnapsToCharacterStarts) {
    SetText("a" + kA + "b");
    struct Case {
        int in, caret;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {99, 4}};
    for (const Case& c : cases) {
        Edit()->SetCaret(c.in);
        EXPECT_EQ(Edit()->caret, c.caret) << c.in;
    }
}

TEST_F(EditTest, DestroyDuringADragGivesTheCaptureBack) {
    SetText("abc");
    Send(tavro::kWmLButtonDown, 20, 30);
    ASSERT_EQ(fake->windows.capture, window);
    EXPECT_EQ(DxControlSendHandle(kId, TAVRO_CMD_DESTROY, 0), 0);
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(DxControlSendHandle(kId, TAVRO_CMD_DESTROY, 0), TAVRO_SEND_NO_CONTROL);
    Send(tavro::kWmMouseMove, 30, 30);  // nothing left to reach
    // DxCoda tears down a box that holds the capture too.
    DxControlCreateEdit(kId, 10, 20, 100, 24, 1);
    Send(tavro::kWmLButtonDown, 20, 30);
    DxCoda();
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(fake->windows.GetWindowProc(window), &tavro::test::HostProc);
}

TEST_F(EditTest, CreateWithoutContextReturnsNullAndSaysSo) {
    DxCoda();
    fake->debug.lines.clear();
    EXPECT_EQ(DxControlCreateEdit(1, 0, 0, 10, 10, 1), nullptr);
    EXPECT_EQ(DxControlCreateEditCombox(1, 0, 0, 10, 10, 1, "a"), nullptr);
    ASSERT_EQ(fake->debug.lines.size(), 2u);
    EXPECT_EQ(fake->debug.lines[0], fake->debug.lines[1]);
    EXPECT_EQ(fake->debug.lines[0].rfind("D2Draw", 0), 0u);  // the null-context message
}

}  // namespace
