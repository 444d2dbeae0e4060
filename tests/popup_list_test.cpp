// The popup list box: heights snapped to whole rows, its rectangles, hover, the wheel, the press
// and release notifications, its scroll bar as the active child, rows cut at the first glyph that
// does not fit, only the visible rows drawn, and a popup hidden in the middle of a press.
#include "lists/popup_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/control_fixture.h"
#include "text/text_draw.h"

namespace {

using tavro::CTavroPopupListBox;
using tavro::test::DrawnQuad;
using tavro::test::Edges;
using tavro::test::EdgesOf;
using tavro::test::Fill;
using tavro::test::Heard;

constexpr uintptr_t WheelBy(int delta) {
    return static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
}

class PopupTest : public tavro::test::ControlFixture {
  protected:
    // A popup in the manager's list at (100, 50), 96 x 160 asked (146 with 16 px rows: 9 rows),
    // with `count` items "item 0", "item 1", ..., telling `owner` with code 65.
    CTavroPopupListBox* Popup(int count, int32_t height = 160) {
        CTavroPopupListBox* popup = Add<CTavroPopupListBox>();
        popup->SetNotifyTarget(&owner, tavro::NotifyCode::kRowChosen);
        for (int i = 0; i < count; ++i)
            popup->AddItem(("item " + std::to_string(i)).c_str());
        popup->SetSize(96, height);
        popup->SetPosition(100, 50);
        return popup;
    }
    // A glyph of that advance for code, in every font.
    void GlyphWithAdvance(uint32_t code, int16_t advance) {
        tavro::fake::FakeGlyph g;
        g.blackBoxX = g.blackBoxY = 1;
        g.levels = {64};
        g.cellIncX = advance;
        fake->fonts.glyphs[code] = g;
    }

    tavro::test::NotifyRecorder owner{nullptr};  // hears only; belongs to no manager
};

TEST_F(PopupTest, HeightSnapsToWholeRows) {
    struct Case {
        int32_t fontHeight, asked, height, rows;
    } cases[] = {
        {16, 160, 146, 9}, {20, 160, 142, 7}, {16, 146, 146, 9}, {16, 18, 18, 1},  {16, 10, 18, 1},
        {16, 2, 2, 0},     {16, 0, 18, 1},    {16, 1, 18, 1},    {16, -40, 18, 1},
    };
    for (const Case& c : cases) {
        DxSetFont("face", c.fontHeight, 0);
        CTavroPopupListBox* popup = Popup(0, c.asked);
        EXPECT_EQ(popup->GetHeight(), c.height) << c.fontHeight << "/" << c.asked;
        EXPECT_EQ(popup->rowCount, c.rows) << c.fontHeight << "/" << c.asked;
        EXPECT_EQ(popup->scrollBar->page, c.rows);
    }
}

TEST_F(PopupTest, AHeightOfTwoBordersHoldsNoRowAndNoInnerArea) {
    CTavroPopupListBox* popup = Popup(3, 2);
    EXPECT_EQ(popup->rowCount, 0);
    Send(tavro::kWmMouseMove, 120, 51);
    EXPECT_EQ(popup->currentIndex, 0);
    EXPECT_EQ(EdgesOf(popup->highlightRect), Edges(0, 0, 0, 0));
    EXPECT_TRUE(tavro::test::Textured(Frame()).empty());
}

TEST_F(PopupTest, ConstructionLaysOutOneRow) {
    CTavroPopupListBox popup(Manager());
    EXPECT_EQ(popup.GetHeight(), 18);
    EXPECT_EQ(popup.rowCount, 1);
    EXPECT_EQ(popup.currentIndex, 0);
    EXPECT_EQ(popup.CanFocus(), 0);
    EXPECT_EQ(popup.OnKey(tavro::kWmKeyDown, 0x28, 0), 0);
    EXPECT_EQ(popup.scrollBar->ownerLink.target, &popup);
    EXPECT_EQ(popup.scrollBar->ownerLink.code, tavro::NotifyCode::kScrolled);
}

TEST_F(PopupTest, ListInnerHighlightAndScrollBarRectangles) {
    CTavroPopupListBox* popup = Popup(30);
    EXPECT_EQ(EdgesOf(popup->rect), Edges(100, 50, 196, 196));
    EXPECT_EQ(EdgesOf(popup->listRect), Edges(100, 50, 180, 196));
    EXPECT_EQ(EdgesOf(popup->innerRect), Edges(101, 51, 179, 195));
    EXPECT_EQ(EdgesOf(popup->highlightRect), Edges(101, 51, 179, 67));
    EXPECT_EQ(EdgesOf(popup->scrollBar->rect), Edges(180, 50, 196, 196));
    EXPECT_EQ(popup->scrollBar->range, 30);
    EXPECT_EQ(popup->scrollBar->page, 9);
    // The highlight is clipped, and empty once its row is scrolled out of view.
    popup->currentIndex = 9;
    popup->Layout();
    EXPECT_EQ(EdgesOf(popup->highlightRect), Edges(0, 0, 0, 0));
}

TEST_F(PopupTest, HoverMakesTheRowCurrentAlsoPastTheLastItem) {
    CTavroPopupListBox* popup = Popup(3);
    struct Case {
        int y;
        int32_t index;
        Edges highlight;
    } cases[] = {
        {51, 0, {101, 51, 179, 67}},
        {88, 2, {101, 83, 179, 99}},
        {130, 4, {101, 115, 179, 131}},  // past the last item
        {194, 8, {101, 179, 179, 195}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(tavro::kWmMouseMove, 120, c.y), tavro::test::kHostResult);
        EXPECT_EQ(popup->currentIndex, c.index) << c.y;
        EXPECT_EQ(EdgesOf(popup->highlightRect), c.highlight) << c.y;
    }
    Send(tavro::kWmMouseMove, 179, 60);  // off the inner part: nothing changes
    EXPECT_EQ(popup->currentIndex, 8);
    // A click there chooses an index the owner reads as the empty text.
    EXPECT_STREQ(popup->CurrentText(), "");
    Send(tavro::kWmMouseMove, 120, 70);
    EXPECT_STREQ(popup->CurrentText(), "item 1");
}

TEST_F(PopupTest, EachWheelMessageScrollsThreeRowsWhateverItsDelta) {
    CTavroPopupListBox* popup = Popup(30);  // 9 rows: positions 0 to 21
    struct Case {
        int delta;
        int32_t position;
    } cases[] = {{-120, 3}, {-1, 6}, {240, 3}, {0, 3}, {-30000, 6}, {1, 3}, {120, 0}, {120, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(popup->OnMouse(tavro::kWmMouseWheel, 120, 100, WheelBy(c.delta), 0), 0);
        EXPECT_EQ(popup->ScrollPos(), c.position) << c.delta;
    }
    for (int i = 0; i < 10; ++i)
        popup->OnMouse(tavro::kWmMouseWheel, 120, 100, WheelBy(-120), 0);
    EXPECT_EQ(popup->ScrollPos(), 21);
    // Outside the rows nothing scrolls; the highlight waits for the next move.
    popup->OnMouse(tavro::kWmMouseWheel, 190, 100, WheelBy(120), 0);
    EXPECT_EQ(popup->ScrollPos(), 21);
    EXPECT_EQ(EdgesOf(popup->highlightRect), Edges(101, 51, 179, 67));
    Send(tavro::kWmMouseMove, 120, 60);
    EXPECT_EQ(popup->currentIndex, 21);
}

TEST_F(PopupTest, PressAndReleaseNotifyInTheirOrder) {
    Popup(3);
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 120, 60), 0);
    EXPECT_EQ(owner.heard, Heard({{0, 16}}));
    EXPECT_EQ(Manager()->captured, Manager()->controls.back());
    EXPECT_EQ(fake->windows.capture, window);
    Send(tavro::kWmMouseMove, 600, 400);  // through the capture
    Send(tavro::kWmLButtonUp, 120, 70);
    EXPECT_EQ(owner.heard, Heard({{0, 16}, {0, 65}, {0, 17}}));
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(fake->windows.capture, nullptr);

    owner.heard.clear();
    Send(tavro::kWmLButtonDown, 120, 60);
    Send(tavro::kWmLButtonUp, 300, 60);
    EXPECT_EQ(owner.heard, Heard({{0, 16}, {0, 17}}));
    // A release without a press is nobody's.
    owner.heard.clear();
    Send(tavro::kWmLButtonUp, 120, 60);
    EXPECT_TRUE(owner.heard.empty());
}

TEST_F(PopupTest, AScrollBarArrowClickIsReportedAsReleasesAndScrollsTheHighlight) {
    CTavroPopupListBox* popup = Popup(30);
    Send(tavro::kWmLButtonDown, 188, 190);  // the lower arrow
    EXPECT_EQ(popup->activeChild, popup->scrollBar.get());
    Send(tavro::kWmLButtonUp, 188, 190);
    EXPECT_EQ(owner.heard, Heard({{0, 17}, {0, 17}, {0, 17}}));  // press, release, 66
    EXPECT_EQ(popup->ScrollPos(), 1);
    EXPECT_EQ(popup->activeChild, nullptr);
    // Laid out again: row 0 is scrolled out of view.
    EXPECT_EQ(EdgesOf(popup->highlightRect), Edges(0, 0, 0, 0));
}

// The popup lays itself out again at every position the drag reaches; the thumb still follows
// the pointer pixel by pixel, and snaps only at the release.
TEST_F(PopupTest, ItsThumbFollowsThePointerPixelByPixel) {
    CTavroPopupListBox* popup = Popup(30);  // track 66 .. 180 (114 px), thumb 66 .. 100
    Send(tavro::kWmLButtonDown, 188, 70);
    ASSERT_TRUE(popup->scrollBar->dragging());
    int layouts = 0;
    for (int k = 1; k <= 40; ++k) {
        const int32_t before = popup->ScrollPos();
        Send(tavro::kWmMouseMove, 188, 70 + k);
        EXPECT_EQ(popup->scrollBar->thumbRect.top, 66 + k) << k;
        EXPECT_EQ(popup->ScrollPos(), (k * 30 + 57) / 114) << k;
        layouts += popup->ScrollPos() != before ? 1 : 0;
    }
    EXPECT_EQ(layouts, 11);  // each one reported to the owner as a release, and laid out
    EXPECT_EQ(owner.heard.size(), 11u);
    Send(tavro::kWmLButtonUp, 188, 110);
    EXPECT_EQ(popup->ScrollPos(), 11);
    EXPECT_EQ(popup->scrollBar->thumbRect.top, 66 + 11 * 114 / 30);
}

TEST_F(PopupTest, AfterATrackClickHoverWaitsForTheNextPressInTheList) {
    CTavroPopupListBox* popup = Popup(30);
    Click(188, 150);  // the track below the thumb (66 to 100)
    EXPECT_EQ(popup->ScrollPos(), 15);
    EXPECT_TRUE(owner.heard.empty());
    EXPECT_EQ(popup->activeChild, popup->scrollBar.get());
    Send(tavro::kWmMouseMove, 120, 100);
    EXPECT_EQ(popup->currentIndex, 0);  // stale
    EXPECT_EQ(EdgesOf(popup->highlightRect), Edges(101, 51, 179, 67));
    Send(tavro::kWmLButtonDown, 120, 100);
    EXPECT_EQ(popup->activeChild, nullptr);
    Send(tavro::kWmMouseMove, 120, 100);
    EXPECT_EQ(popup->currentIndex, 15 + 3);
    Send(tavro::kWmLButtonUp, 120, 100);
    EXPECT_STREQ(popup->CurrentText(), "item 18");
}

TEST_F(PopupTest, DrawsFrameBackgroundHighlightAndRowsInFrontOfOtherControls) {
    CTavroPopupListBox* popup = Popup(3);
    popup->SetZ(0.2f);
    EXPECT_EQ(popup->scrollBar->z, 0.2f);
    EXPECT_EQ(popup->scrollBar->upButton->z, 0.2f);
    popup->currentIndex = 1;
    popup->Layout();
    const std::vector<DrawnQuad> quads = Frame();
    const std::vector<Fill> fills = tavro::test::Fills(quads);
    const float z = 0.2f;
    const Fill expected[] = {
        {100, 50, 180, 51, z + 0.03f, 0xC0C0C0C0u},  // frame
        {100, 51, 101, 196, z + 0.03f, 0xC0C0C0C0u},
        {179, 51, 180, 196, z + 0.03f, 0xC0C0C0C0u},
        {101, 195, 179, 196, z + 0.03f, 0xC0C0C0C0u},
        {101, 51, 179, 67, z + 0.02f, 0xC0808080u},  // background above and below the row
        {101, 83, 179, 195, z + 0.02f, 0xC0808080u},
        {101, 67, 179, 83, z + 0.01f, 0xC00080FFu},  // highlight
    };
    for (const Fill& f : expected)
        EXPECT_NE(std::find(fills.begin(), fills.end(), f), fills.end())
            << std::get<0>(f) << "," << std::get<1>(f) << "," << std::get<2>(f) << ","
            << std::get<3>(f);
    // Rows: "item 0" .. "item 2", five glyphs each (the space draws nothing), the current one
    // in the selected colour.
    const std::vector<DrawnQuad> glyphs = Cells(quads);
    ASSERT_EQ(glyphs.size(), 15u);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const DrawnQuad& g = glyphs[i];
        EXPECT_EQ(g.v[0].z, z);
        const size_t row = static_cast<size_t>((g.v[0].y + g.v[2].y) / 2 - 51) / 16;
        EXPECT_EQ(g.v[0].diffuse, row == 1 ? 0xC0FFFFFFu : 0xC0000000u) << i;
    }
    popup->SetVisible(0);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PopupTest, RowsAreCutAtTheFirstGlyphThatWouldEndPastTheEdge) {
    // Inner part 101 .. 179, the pen starts at 103: 76 pixels of room.
    GlyphWithAdvance('b', 19);  // four end exactly on the edge
    CTavroPopupListBox* popup = Popup(0);
    popup->AddItem("bbbbb");
    popup->AddItem("aaaaaaaaaa");                          // 8 px each: nine fit
    popup->AddItem("\x83\x65\x83\x4c\x83\x58\x83\x67 a");  // 16 px each, a space of 8
    const std::vector<DrawnQuad> glyphs = Cells(Frame());
    std::vector<int> perRow(3);
    std::vector<float> centres;
    for (const DrawnQuad& g : glyphs) {
        const float cy = (g.v[0].y + g.v[2].y) / 2 + 0.5f;
        const int row = static_cast<int>(cy - 51) / 16;
        ++perRow[static_cast<size_t>(row)];
        EXPECT_EQ(cy, 51 + (16 * (2 * row + 1)) / 2);  // the row's centre line
        if (row == 0) {
            centres.push_back((g.v[0].x + g.v[2].x) / 2 + 0.5f);
            EXPECT_EQ(g.Width(), 20);  // 19 rounded up to even
        }
    }
    EXPECT_EQ(perRow, (std::vector<int>{4, 9, 4}));  // the space fits and draws nothing
    // Centred at pen + advance / 2 (19 / 2 = 9).
    std::sort(centres.begin(), centres.end());
    EXPECT_EQ(centres, (std::vector<float>{112, 131, 150, 169}));
}

TEST_F(PopupTest, OnlyTheVisibleRowsAreDrawn) {
    CTavroPopupListBox* popup = Popup(100);
    popup->scrollBar->SetScrollPos(50);
    // "item NN": six glyphs and a space, which draws nothing.
    EXPECT_EQ(tavro::test::Textured(Frame()).size(), 9u * 6u);
}

TEST_F(PopupTest, SelectNextAndPreviousStayInsideAndAlwaysNotify) {
    CTavroPopupListBox* empty = Popup(0);
    empty->SelectNext();
    EXPECT_EQ(empty->currentIndex, -1);
    EXPECT_STREQ(empty->CurrentText(), "");
    empty->SelectPrevious();
    EXPECT_EQ(empty->currentIndex, 0);
    EXPECT_EQ(owner.heard, Heard({{0, 65}, {0, 65}}));

    CTavroPopupListBox* three = Popup(3);
    three->SelectNext();
    three->SelectNext();
    three->SelectNext();
    EXPECT_EQ(three->currentIndex, 2);
    EXPECT_STREQ(three->CurrentText(), "item 2");
    three->SelectPrevious();
    three->SelectPrevious();
    three->SelectPrevious();
    EXPECT_EQ(three->currentIndex, 0);
    EXPECT_EQ(owner.heard.size(), 8u);
}

TEST_F(PopupTest, HiddenDuringAPressItGivesTheCaptureBackAndEndsThePress) {
    CTavroPopupListBox* popup = Popup(30);
    Send(tavro::kWmLButtonDown, 120, 60);
    ASSERT_EQ(Manager()->captured, popup);
    popup->SetVisible(0);
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(popup->press.tracking, 0);
    EXPECT_EQ(Send(tavro::kWmLButtonUp, 120, 60), tavro::test::kHostResult);
    EXPECT_EQ(owner.heard, Heard({{0, 16}}));

    // The same for a thumb drag and an arrow press on its scroll bar.
    popup->SetVisible(1);
    for (int y : {70, 190}) {
        Send(tavro::kWmLButtonDown, 188, y);
        ASSERT_NE(Manager()->captured, nullptr) << y;
        popup->SetVisible(0);
        EXPECT_EQ(Manager()->captured, nullptr) << y;
        EXPECT_EQ(popup->activeChild, nullptr) << y;
        EXPECT_FALSE(popup->scrollBar->dragging());
        popup->SetVisible(1);
    }
}

TEST_F(PopupTest, RowHeightComesFromTheFontOrItsCellHeight) {
    tavro::D2TEXTDRAW* text = tavro::TextDrawOf(*tavro::CurrentContext());
    EXPECT_EQ(CTavroPopupListBox::RowHeightOf(nullptr), 0);
    EXPECT_EQ(CTavroPopupListBox::RowHeightOf(text->CurrentFont()), 16);
    DxSetFont("face", -20, 0);  // a cell height asked for: the fake's cell is 20 px
    EXPECT_EQ(CTavroPopupListBox::RowHeightOf(text->CurrentFont()), 20);
    DxSetFont("face", 0, 0);  // the default size: the fake's is 16 px
    EXPECT_EQ(CTavroPopupListBox::RowHeightOf(text->CurrentFont()), 16);
    fake->fonts.textMetricsFail = true;  // no cell height known
    DxSetFont("other", 0, 0);
    EXPECT_EQ(CTavroPopupListBox::RowHeightOf(text->CurrentFont()), 0);

    // Such a popup lays out no rows and divides by nothing.
    CTavroPopupListBox* popup = Popup(5);
    EXPECT_FALSE(popup->usable());
    EXPECT_EQ(popup->rowCount, 0);
    Send(tavro::kWmMouseMove, 120, 60);
    popup->OnMouse(tavro::kWmMouseWheel, 120, 60, WheelBy(-120), 0);
    EXPECT_TRUE(tavro::test::Textured(Frame()).empty());
}

}  // namespace
