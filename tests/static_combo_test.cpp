// The static combo box through its export and real window messages: the items string, layout,
// opening and closing, choosing rows by mouse and keys, the focus, drawing, the text commands,
// creation without a usable font, and teardown while one of its parts holds the capture.
#include "lists/static_combo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/control_fixture.h"

namespace {

using tavro::CTavroStaticCombox;
using tavro::test::DrawnQuad;
using tavro::test::Edges;
using tavro::test::EdgesOf;
using tavro::test::Fill;
using tavro::test::kHostResult;
namespace Vk = tavro;  // the virtual keys

constexpr const char* kItems = "red\r\ngreen\nblue\n\n\x90\xc2\r\n";  // 青 (blue) last

class StaticComboTest : public tavro::test::ControlFixture {
  protected:
    // A 100 x 20 combo at (10, 30): text box 10 .. 90, button 90 .. 110, list from y = 50.
    CTavroStaticCombox* Make(const char* items = kItems, int id = 1, int visible = 1) {
        if (!DxControlCreateStaticCombox(id, 10, 30, 100, 20, visible, items))
            return nullptr;
        return Combo(id);
    }
    CTavroStaticCombox* Combo(int id = 1) {
        return static_cast<CTavroStaticCombox*>(Manager()->FindControl(id));
    }
    std::string Text(int id = 1) { return TextOf(id); }
};

TEST_F(StaticComboTest, ItemsStringGivesTheNamesInOrderAndTheTextStartsEmpty) {
    struct Case {
        const char* items;
        std::vector<std::string> names;
    } cases[] = {
        {kItems, {"red", "green", "blue", "\x90\xc2"}},
        {"a\r\n\r\nb\n", {"a", "b"}},
        {"\r\n\n", {}},
        {"", {}},
        {nullptr, {}},
        {"\x83\x5c\n\x82\xa0", {"\x83\x5c", "\x82\xa0"}},  // ソ: its trail byte is '\'
    };
    int id = 1;
    for (const Case& c : cases) {
        CTavroStaticCombox* combo = Make(c.items, id);
        ASSERT_NE(combo, nullptr);
        std::vector<std::string> names;
        for (int32_t i = 0; i < combo->popup->ItemCount(); ++i)
            names.push_back(combo->popup->items.Text(i));
        EXPECT_EQ(names, c.names) << id;
        EXPECT_EQ(combo->popup->scrollBar->range, c.names.empty() ? 1 : int(c.names.size()));
        EXPECT_EQ(Text(id), "");
        ++id;
    }
}

TEST_F(StaticComboTest, LayoutOfBoxButtonAndList) {
    CTavroStaticCombox* combo = Make();
    EXPECT_EQ(EdgesOf(combo->rect), Edges(10, 30, 110, 50));
    EXPECT_EQ(EdgesOf(combo->textBoxRect), Edges(10, 30, 90, 50));
    EXPECT_EQ(EdgesOf(combo->innerTextRect), Edges(12, 32, 88, 48));
    EXPECT_EQ(EdgesOf(combo->button->rect), Edges(90, 30, 110, 50));
    EXPECT_EQ(combo->button->direction, 3);
    EXPECT_EQ(EdgesOf(combo->popup->rect), Edges(10, 50, 110, 196));  // 9 rows of 16
    EXPECT_EQ(combo->popup->z, 0.2f);
    EXPECT_EQ(combo->popup->IsVisible(), 0);
    combo->OpenList();
    EXPECT_EQ(EdgesOf(combo->rect), Edges(10, 30, 110, 196));
    combo->CloseList();
    EXPECT_EQ(EdgesOf(combo->rect), Edges(10, 30, 110, 50));
}

TEST_F(StaticComboTest, TheButtonOrAPressAndReleaseOnTheBoxOpensTheList) {
    CTavroStaticCombox* combo = Make();
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 100, 40), 0);
    EXPECT_EQ(DxControlGetActiveID(), 1);  // the button's press focuses the combo
    EXPECT_FALSE(combo->listOpen());
    Send(tavro::kWmLButtonUp, 100, 40);
    EXPECT_TRUE(combo->listOpen());
    Click(100, 40);  // a second click leaves it open
    EXPECT_TRUE(combo->listOpen());
    Click(50, 40);  // so does one on the box
    EXPECT_TRUE(combo->listOpen());

    combo->CloseList();
    Send(tavro::kWmLButtonDown, 50, 40);
    EXPECT_EQ(Manager()->captured, combo);  // the release comes back wherever it is
    EXPECT_FALSE(combo->listOpen());
    Send(tavro::kWmLButtonUp, 50, 300);  // released outside: stays closed
    EXPECT_FALSE(combo->listOpen());
    EXPECT_EQ(Manager()->captured, nullptr);
    Send(tavro::kWmLButtonDown, 50, 40);
    Send(tavro::kWmMouseMove, 500, 300);
    Send(tavro::kWmLButtonUp, 20, 45);
    EXPECT_TRUE(combo->listOpen());
    EXPECT_EQ(fake->windows.capture, nullptr);
}

TEST_F(StaticComboTest, ClickingARowCopiesTheItemAndCloses) {
    CTavroStaticCombox* combo = Make();
    Click(100, 40);
    Send(tavro::kWmMouseMove, 40, 51 + 2 * 16 + 3);  // hover: row 2
    EXPECT_EQ(combo->popup->currentIndex, 2);
    Click(40, 51 + 2 * 16 + 3);
    EXPECT_FALSE(combo->listOpen());
    EXPECT_EQ(Text(), "blue");
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_GET_TEXT_LENGTH, 0), 4);
    EXPECT_EQ(DxControlGetActiveID(), 1);
    EXPECT_EQ(Manager()->captured, nullptr);

    // A row past the last item gives the empty text.
    Click(100, 40);
    Send(tavro::kWmMouseMove, 40, 51 + 6 * 16);
    Click(40, 51 + 6 * 16);
    EXPECT_EQ(Text(), "");
    // Released off the list: nothing chosen, still open.
    Click(100, 40);
    Send(tavro::kWmLButtonDown, 40, 60);
    Send(tavro::kWmLButtonUp, 300, 300);
    EXPECT_TRUE(combo->listOpen());
    EXPECT_EQ(Text(), "");
}

TEST_F(StaticComboTest, UpAndDownChangeTheTextAtOnceOpenOrNot) {
    CTavroStaticCombox* combo = Make();
    ASSERT_EQ(DxControlSetActiveID(1), 1);
    struct Step {
        uintptr_t key;
        bool openFirst;
        const char* text;
    } steps[] = {
        {Vk::kVkDown, false, "green"},  // relative to index 0, never opened
        {Vk::kVkUp, false, "red"},       {Vk::kVkUp, false, "red"},  // kept at the first
        {Vk::kVkDown, true, "green"},    {Vk::kVkDown, false, "blue"},
        {Vk::kVkDown, true, "\x90\xc2"}, {Vk::kVkDown, false, "\x90\xc2"},  // the last
    };
    for (const Step& s : steps) {
        if (s.openFirst)
            combo->OpenList();
        EXPECT_EQ(Key(s.key), 0);  // consumed
        EXPECT_EQ(Text(), s.text);
        EXPECT_FALSE(combo->listOpen());
    }
    EXPECT_EQ(HostGot(tavro::kWmKeyDown), 0u);
    // Other key messages are not the combo's.
    EXPECT_EQ(Key(Vk::kVkDown, tavro::kWmKeyUp), kHostResult);
    EXPECT_EQ(Key('A'), kHostResult);

    CTavroStaticCombox* empty = Make(nullptr, 2);
    DxControlSetActiveID(2);
    Key(Vk::kVkDown);
    EXPECT_EQ(Text(2), "");
    EXPECT_EQ(empty->popup->currentIndex, -1);
}

TEST_F(StaticComboTest, EscapeClosesOnlyAnOpenList) {
    CTavroStaticCombox* combo = Make();
    DxControlSetActiveID(1);
    EXPECT_EQ(Key(Vk::kVkEscape), kHostResult);  // closed: not consumed, the host gets it
    EXPECT_EQ(HostGot(tavro::kWmKeyDown), 1u);
    combo->OpenList();
    combo->SetText("kept");
    EXPECT_EQ(Key(Vk::kVkEscape), 0);
    EXPECT_FALSE(combo->listOpen());
    EXPECT_EQ(Text(), "kept");
    EXPECT_EQ(HostGot(tavro::kWmKeyDown), 1u);
}

// The open list lies over a button made after the combo: it is drawn in front of it and takes
// the clicks that fall on both.
TEST_F(StaticComboTest, TheOpenListCoversOtherControls) {
    CTavroStaticCombox* combo = Make();
    DxControlCreateButton(9, 10, 60, 100, 40, 1, "under");
    Click(100, 40);
    ASSERT_TRUE(combo->listOpen());
    float nearestButton = 1, farthestList = 0;
    for (const DrawnQuad& q : Frame()) {
        const float z = q.v[0].z;
        if (z >= 0.2f && z < 0.25f)
            farthestList = std::max(farthestList, z);
        else if (z >= 0.6f)
            nearestButton = std::min(nearestButton, z);
    }
    EXPECT_LT(farthestList, nearestButton);
    Send(tavro::kWmMouseMove, 40, 51 + 16 + 8);  // row 1, over the button
    Click(40, 51 + 16 + 8);
    EXPECT_EQ(Text(), "green");
    EXPECT_TRUE(fake->windows.posted.empty());
    // Closed, the button is reachable again.
    Click(40, 80);
    EXPECT_EQ(fake->windows.posted.size(), 1u);
}

TEST_F(StaticComboTest, LosingTheFocusClosesTheList) {
    CTavroStaticCombox* combo = Make();
    Click(100, 40);
    ASSERT_TRUE(combo->listOpen());
    combo->SetText("kept");
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 400, 400), kHostResult);  // a press elsewhere
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_FALSE(combo->listOpen());
    EXPECT_EQ(EdgesOf(combo->rect), Edges(10, 30, 110, 50));
    EXPECT_EQ(combo->z, 0.6f);
    EXPECT_EQ(combo->popup->z, 0.2f);
    EXPECT_EQ(Text(), "kept");
}

TEST_F(StaticComboTest, DrawsFrameFaceTextButtonAndTheOpenList) {
    CTavroStaticCombox* combo = Make();
    combo->SetText("ab");
    auto innerFill = [&](const std::vector<DrawnQuad>& quads, float z) {
        for (const Fill& f : tavro::test::Fills(quads))
            if (std::get<0>(f) == 12 && std::get<1>(f) == 32 && std::get<2>(f) == 88 &&
                std::get<4>(f) == z + 0.01f)
                return std::get<5>(f);
        return 0u;
    };
    const std::vector<DrawnQuad> rest = Frame();
    EXPECT_EQ(innerFill(rest, 0.6f), 0xC0C0C0C0u);
    const std::vector<Fill> fills = tavro::test::Fills(rest);
    for (const Fill& f : std::vector<Fill>{{10, 30, 90, 32, 0.6f + 0.03f, 0xC0808080u},
                                           {10, 32, 12, 50, 0.6f + 0.03f, 0xC0808080u},
                                           {88, 32, 90, 50, 0.6f + 0.03f, 0xC0808080u},
                                           {12, 48, 88, 50, 0.6f + 0.03f, 0xC0808080u}})
        EXPECT_NE(std::find(fills.begin(), fills.end(), f), fills.end()) << std::get<1>(f);
    // The text: two opaque black glyphs centred on the box's middle line, at z; the arrow
    // button's five face fills and arrow; no list.
    const std::vector<DrawnQuad> glyphs = Cells(rest);
    ASSERT_EQ(glyphs.size(), 2u);
    for (const DrawnQuad& g : glyphs) {
        EXPECT_EQ(g.v[0].diffuse, 0xFF000000u);
        EXPECT_EQ(g.v[0].z, 0.6f);
        EXPECT_EQ((g.v[0].y + g.v[2].y) / 2 + 0.5f, 40.0f);
    }
    EXPECT_EQ(fills.size(), 4u + 1u + 6u);

    DxControlSetActiveID(1);
    EXPECT_EQ(innerFill(Frame(), 0.4f), 0xC08080FFu);  // focused and closed
    combo->OpenList();
    const std::vector<DrawnQuad> open = Frame();
    EXPECT_EQ(innerFill(open, 0.4f), 0xC0C0C0C0u);  // focused, but the list is open
    size_t listQuads = 0;
    for (const DrawnQuad& q : open)
        listQuads += q.v[0].z >= 0.2f && q.v[0].z < 0.25f ? 1 : 0;
    EXPECT_GT(listQuads, 0u);

    combo->SetVisible(0);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(StaticComboTest, TextStopsAtTheFirstGlyphThatDoesNotEndStrictlyInside) {
    // Inner box 12 .. 88, the pen starts at 14.
    tavro::fake::FakeGlyph wide;
    wide.blackBoxX = wide.blackBoxY = 1;
    wide.levels = {64};
    wide.cellIncX = 37;  // a second one would end exactly on 88
    fake->fonts.glyphs['w'] = wide;
    CTavroStaticCombox* combo = Make();
    struct Case {
        const char* text;
        size_t glyphs;  // a space that fits draws nothing
    } cases[] = {{"ww", 1}, {"aaaaaaaaaa", 9}, {"\x83\x65\x83\x4c\x83\x58\x83\x67 a", 4}, {"", 0}};
    for (const Case& c : cases) {
        combo->SetText(c.text);
        EXPECT_EQ(tavro::test::Textured(Frame()).size(), c.glyphs) << c.text;
    }
}

TEST_F(StaticComboTest, TextCommands) {
    CTavroStaticCombox* combo = Make();
    combo->popup->currentIndex = 2;
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("not one")), 0);
    EXPECT_EQ(Text(), "not one");
    EXPECT_EQ(combo->popup->currentIndex, 2);
    EXPECT_EQ(
        DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(combo->GetText())),
        0);  // its own text
    EXPECT_EQ(Text(), "not one");
    // A null text or buffer is refused, nothing read or written.
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, 0), TAVRO_SEND_FAILED);
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_GET_TEXT, 0), TAVRO_SEND_FAILED);
    EXPECT_EQ(Text(), "not one");
    EXPECT_EQ(DxControlSendHandle(1, 0, 0), 0);
    for (int code : {2, 6, 7, -1})
        EXPECT_EQ(DxControlSendHandle(1, code, 0), TAVRO_SEND_UNSUPPORTED) << code;
}

TEST_F(StaticComboTest, HiddenAndDisabledCombosIgnoreTheMouse) {
    CTavroStaticCombox* hidden = Make(kItems, 1, 0);
    EXPECT_EQ(hidden->CanFocus(), 0);
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 100, 40), kHostResult);
    Send(tavro::kWmLButtonUp, 100, 40);
    EXPECT_FALSE(hidden->listOpen());
    EXPECT_TRUE(Frame().empty());

    CTavroStaticCombox* disabled = Make(kItems, 2);
    disabled->enabled = 0;
    EXPECT_EQ(disabled->CanFocus(), 0);
    EXPECT_EQ(disabled->OnMouse(tavro::kWmLButtonDown, 50, 40, 0, 0), 0);
}

TEST_F(StaticComboTest, MessagesTheComboDoesNotConsumeReachTheHostOnce) {
    Make();
    DxControlSetActiveID(1);
    tavro::test::ClearHostMessages();
    EXPECT_EQ(Send(tavro::kWmMouseMove, 50, 40), kHostResult);
    EXPECT_EQ(Send(tavro::kWmRButtonDown, 50, 40), kHostResult);
    EXPECT_EQ(fake->windows.Send(window, 0x0102 /* WM_CHAR */, 'x', 0), kHostResult);
    EXPECT_EQ(tavro::test::HostMessages().size(), 3u);
}

TEST_F(StaticComboTest, AWheelOverTheOpenListScrollsItThreeRows) {
    CTavroStaticCombox* combo = Make("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl");
    Click(100, 40);
    // At screen coordinates: the fake's client area starts at the window's corner plus its
    // frame; the point is converted and then hit-tested.
    tavro::Point screen{40, 100};
    tavro::Point origin{0, 0};
    fake->windows.ScreenToClient(window, &origin);  // -(client origin on the screen)
    const intptr_t lParam = tavro::test::MouseAt(screen.x - origin.x, screen.y - origin.y);
    EXPECT_EQ(fake->windows.Send(window, tavro::kWmMouseWheel, uintptr_t{0xFF88} << 16, lParam),
              kHostResult);  // the wheel itself goes on to the host
    EXPECT_EQ(combo->popup->ScrollPos(), 3);
}

// Host sizes and places anywhere in the int range: laid out, drawn, clicked, opened and scrolled
// without overflow (the sanitized build checks).
TEST_F(StaticComboTest, ExtremeSizesAndPlacesAreHandled) {
    const int32_t big = INT32_MAX, small = INT32_MIN;
    struct Case {
        int32_t x, y, width, height;
    } cases[] = {{0, 0, 0, 0},          {10, 10, -50, -20},       {10, 10, 20, 100},
                 {big, big, big, big},  {small, small, big, big}, {0, 0, small, small},
                 {big - 5, 0, 100, 20}, {-100, -100, 50, 20}};
    int id = 1;
    for (const Case& c : cases) {
        ASSERT_NE(DxControlCreateStaticCombox(id, c.x, c.y, c.width, c.height, 1, kItems), nullptr);
        CTavroStaticCombox* combo = Combo(id);
        combo->SetText("a long text that does not fit anywhere");
        Frame();
        combo->OpenList();
        combo->popup->scrollBar->SetScrollPos(big);
        Frame();
        Click(5, 5);
        Send(tavro::kWmMouseWheel, 5, 5, uintptr_t{0xFF88} << 16);
        combo->OnMouse(tavro::kWmLButtonDown, combo->x, combo->y, 0, 0);
        combo->OnMouse(tavro::kWmMouseMove, big, small, 0, 0);
        combo->OnMouse(tavro::kWmLButtonUp, small, big, 0, 0);
        EXPECT_EQ(DxControlSendHandle(id, TAVRO_CMD_DESTROY, 0), 0);
        EXPECT_EQ(Manager()->captured, nullptr) << id;
        ++id;
    }
}

TEST_F(StaticComboTest, CreationNeedsAFontWithRows) {
    // A cell height asked for (negative) or the default size (0): the rows use the cell height.
    DxSetFont("face", -20, 0);
    ASSERT_NE(Make(kItems, 1), nullptr);
    EXPECT_EQ(Combo(1)->popup->GetHeight(), 142);  // 7 rows of 20
    DxSetFont("face", 0, 0);
    ASSERT_NE(Make(kItems, 2), nullptr);
    EXPECT_EQ(Combo(2)->popup->GetHeight(), 146);

    // No cell height known either: nothing is made.
    fake->fonts.textMetricsFail = true;
    DxSetFont("other", 0, 0);
    const size_t before = Manager()->controls.size();
    EXPECT_EQ(DxControlCreateStaticCombox(3, 0, 0, 100, 20, 1, kItems), nullptr);
    EXPECT_EQ(Manager()->controls.size(), before);
    EXPECT_EQ(DxControlSendHandle(3, TAVRO_CMD_DESTROY, 0), TAVRO_SEND_NO_CONTROL);
}

TEST(StaticComboWithoutFontTest, CreationWithoutAFontMakesNothing) {
    tavro::fake::ScopedFakePlatform fake;
    DxInit(static_cast<HWND>(tavro::test::NewHostWindow(*fake)), 640, 480, 0);
    EXPECT_EQ(DxControlCreateStaticCombox(1, 0, 0, 100, 20, 1, kItems), nullptr);
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_GET_TEXT_LENGTH, 0), TAVRO_SEND_NO_CONTROL);
    DxCoda();
    EXPECT_EQ(DxControlCreateStaticCombox(1, 0, 0, 100, 20, 1, kItems), nullptr);  // no context
}

// Up or Down reaching the combo while the list is pressed (the manager swallows keys during a
// capture, so only a direct call can do it): the row is chosen, the list closes and its press
// ends with the capture.
TEST_F(StaticComboTest, UpOrDownDuringAListPressEndsIt) {
    CTavroStaticCombox* combo = Make();
    Click(100, 40);
    Send(tavro::kWmLButtonDown, 40, 60);
    ASSERT_EQ(Manager()->captured, combo->popup.get());
    EXPECT_EQ(Key(Vk::kVkDown), 0);  // swallowed
    EXPECT_TRUE(combo->listOpen());
    EXPECT_EQ(combo->OnKey(tavro::kWmKeyDown, Vk::kVkDown, 0), 1);
    EXPECT_FALSE(combo->listOpen());
    EXPECT_EQ(Text(), "green");
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(Send(tavro::kWmLButtonUp, 40, 60), kHostResult);
    EXPECT_EQ(Text(), "green");
}

// A press on each part, then the combo goes: no capture and no pointer to a part survives.
TEST_F(StaticComboTest, DestroyedWhileAPartHoldsTheCapture) {
    const auto items = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl";
    struct Case {
        const char* part;
        int x, y;
        bool open;
    } cases[] = {
        {"text box", 50, 40, false}, {"button", 100, 40, false}, {"list", 40, 60, true},
        {"thumb", 102, 70, true},    {"arrow", 102, 190, true},
    };
    for (bool coda : {false, true}) {
        for (const Case& c : cases) {
            CTavroStaticCombox* combo = Make(items);
            ASSERT_NE(combo, nullptr);
            if (c.open)
                combo->OpenList();
            Send(tavro::kWmLButtonDown, c.x, c.y);
            ASSERT_NE(Manager()->captured, nullptr) << c.part;
            if (coda) {
                DxCoda();
                EXPECT_EQ(fake->windows.capture, nullptr) << c.part;
                SetUp();
            } else {
                EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_DESTROY, 0), 0) << c.part;
                EXPECT_EQ(Manager()->captured, nullptr) << c.part;
                EXPECT_EQ(Manager()->active, nullptr) << c.part;
                EXPECT_EQ(fake->windows.capture, nullptr) << c.part;
                EXPECT_EQ(Send(tavro::kWmLButtonUp, c.x, c.y), kHostResult) << c.part;
            }
        }
    }
}

// The focus moved away by the host in the middle of a press: the list closes, the press ends and
// the capture is given back, so no hidden part keeps the mouse.
TEST_F(StaticComboTest, FocusTakenDuringAPressEndsIt) {
    const char* items = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl";
    for (const auto& at :
         std::vector<std::pair<int, int>>{{40, 60}, {102, 70}, {102, 190}, {50, 40}, {100, 40}}) {
        CTavroStaticCombox* combo = Make(items);
        Click(100, 40);
        ASSERT_TRUE(combo->listOpen());
        Send(tavro::kWmLButtonDown, at.first, at.second);
        ASSERT_NE(Manager()->captured, nullptr) << at.first << "," << at.second;
        EXPECT_EQ(DxControlSetActiveID(0), 0);
        EXPECT_FALSE(combo->listOpen());
        EXPECT_EQ(Manager()->captured, nullptr) << at.first << "," << at.second;
        EXPECT_EQ(fake->windows.capture, nullptr);
        EXPECT_EQ(combo->activeChild, nullptr);
        Send(tavro::kWmLButtonUp, at.first, at.second);
        EXPECT_FALSE(combo->listOpen()) << at.first << "," << at.second;
        EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_DESTROY, 0), 0);
    }
}

}  // namespace
