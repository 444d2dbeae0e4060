// The vertical scroll bar: its layout, the thumb's clamping and layers, track clicks, the thumb
// drag with its rounding and the snap at the release, the arrows' notifications, and the ranges
// and tracks that leave nothing to divide by.
#include "controls/scroll_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/support/control_fixture.h"

namespace {

using tavro::CTavroVScrollBar;
using tavro::Rect;
using tavro::test::DrawnQuad;
using tavro::test::Edges;
using tavro::test::EdgesOf;
using tavro::test::Fill;
using tavro::test::Heard;

class ScrollBarTest : public tavro::test::ControlFixture {
  protected:
    // A scroll bar of 16 x height at (x, 0) in the manager's list, telling `owner` with code 66.
    CTavroVScrollBar* Bar(int32_t range, int32_t page, int32_t height = 100, int32_t x = 0) {
        CTavroVScrollBar* bar = Add<CTavroVScrollBar>();
        bar->SetNotifyTarget(&owner, tavro::NotifyCode::kScrolled);
        bar->id = 5;
        bar->SetRange(range);
        bar->SetPage(page);
        bar->SetSize(16, height);
        bar->SetPosition(x, 0);
        return bar;
    }

    tavro::test::NotifyRecorder owner{nullptr};  // hears only; belongs to no manager
};

TEST_F(ScrollBarTest, ArrowsAreSquaresAtBothEndsAndTheTrackLiesBetween) {
    CTavroVScrollBar* bar = Bar(10, 4);
    EXPECT_EQ(EdgesOf(bar->upButton->rect), Edges(0, 0, 16, 16));
    EXPECT_EQ(EdgesOf(bar->downButton->rect), Edges(0, 84, 16, 100));
    EXPECT_EQ(EdgesOf(bar->trackRect), Edges(0, 16, 16, 84));
    EXPECT_EQ(bar->upButton->direction, 1);
    EXPECT_EQ(bar->downButton->direction, 3);
    EXPECT_EQ(bar->upButton->ownerLink.target, bar);
    EXPECT_EQ(bar->upButton->ownerLink.code, tavro::NotifyCode::kScrollUp);
    EXPECT_EQ(bar->downButton->ownerLink.code, tavro::NotifyCode::kScrollDown);
    EXPECT_EQ(bar->CanFocus(), 0);
}

// Track (0, 16, 16, 84): 68 pixels.
TEST_F(ScrollBarTest, UpdateThumbClampsThePositionAndPlacesTheThumb) {
    struct Case {
        int32_t range, page, asked, position;
        Edges thumb;
    } cases[] = {
        {10, 4, 0, 0, {0, 16, 16, 43}},
        {10, 4, 100, 6, {0, 56, 16, 84}},  // clamped to range - page
        {10, 4, -5, 0, {0, 16, 16, 43}},
        {3, 8, 2, 0, {0, 16, 16, 84}},   // page >= range: the whole track
        {1000, 10, 0, 0, {0, 0, 0, 0}},  // page x height < range: no thumb
        {0, 4, 3, 0, {0, 16, 16, 84}},   // no range to divide by: the whole track
        {-7, 4, 3, 0, {0, 16, 16, 84}},
        {10, 0, 3, 3, {0, 0, 0, 0}},  // no page: no thumb
    };
    for (const Case& c : cases) {
        CTavroVScrollBar* bar = Bar(c.range, c.page);
        bar->SetScrollPos(c.asked);
        EXPECT_EQ(bar->GetScrollPos(), c.position) << c.range << "/" << c.page << "/" << c.asked;
        EXPECT_EQ(EdgesOf(bar->thumbRect), c.thumb) << c.range << "/" << c.page << "/" << c.asked;
    }
}

TEST_F(ScrollBarTest, ATrackWithoutHeightHasNoThumbAndNothingIsHit) {
    for (int32_t height : {32, 20, 0}) {  // the arrows take all of it, or more
        CTavroVScrollBar* bar = Bar(10, 4, height, 100);
        bar->SetScrollPos(3);
        EXPECT_EQ(EdgesOf(bar->thumbRect), Edges(0, 0, 0, 0)) << height;
        EXPECT_EQ(bar->GetScrollPos(), 3) << height;
    }
    // The arrows cover it all: a press there is an arrow's, never a drag.
    CTavroVScrollBar* bar = Bar(10, 4, 32, 200);
    Send(tavro::kWmLButtonDown, 205, 16);
    EXPECT_FALSE(bar->dragging());
    EXPECT_EQ(Manager()->captured, bar->downButton.get());
    Send(tavro::kWmLButtonUp, 205, 16);
    EXPECT_EQ(Manager()->captured, nullptr);
}

TEST_F(ScrollBarTest, DrawsArrowsTrackAndTheThumbsFourLayers) {
    CTavroVScrollBar* bar = Bar(10, 4);
    bar->SetZ(0.2f);
    EXPECT_EQ(bar->upButton->z, 0.2f);
    EXPECT_EQ(bar->downButton->z, 0.2f);
    const float z = 0.2f;
    std::vector<Fill> fills = tavro::test::Fills(Frame());
    // The arrows' faces come first in the list of what was drawn; keep the bar's own layers.
    std::vector<Fill> own;
    for (const Fill& f : fills)
        if (std::get<1>(f) >= 16 && std::get<3>(f) <= 84)
            own.push_back(f);
    std::vector<Fill> expected = {
        {0, 43, 16, 84, z + 0.04f, 0xC0C0C0C0u},  // track below the thumb (0, 16, 16, 43)
        {14, 16, 16, 43, z + 0.03f, 0xC0808080u},
        {0, 41, 14, 43, z + 0.03f, 0xC0808080u},  // shadow right and bottom
        {0, 16, 14, 18, z + 0.02f, 0xC0E0E0E0u},
        {0, 18, 2, 41, z + 0.02f, 0xC0E0E0E0u},   // bevel top and left
        {2, 18, 14, 41, z + 0.01f, 0xC0C0C0C0u},  // the flat middle
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(own, expected);
    EXPECT_EQ(fills.size(), own.size() + 2 * 6);  // each arrow: five face fills and the arrow

    bar->SetVisible(0);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 8, 60), tavro::test::kHostResult);
    EXPECT_EQ(bar->GetScrollPos(), 0);
}

TEST_F(ScrollBarTest, TrackClicksMoveByFifteenWithoutNotifying) {
    CTavroVScrollBar* bar = Bar(100, 10);
    bar->SetScrollPos(80);
    // thumb: 16 + 80 * 68 / 100 = 70 to 16 + 90 * 68 / 100 = 77
    EXPECT_EQ(EdgesOf(bar->thumbRect), Edges(0, 70, 16, 77));
    Click(8, 80);
    EXPECT_EQ(bar->GetScrollPos(), 90);  // 95, clamped to range - page
    Click(8, 20);
    EXPECT_EQ(bar->GetScrollPos(), 75);
    EXPECT_TRUE(owner.heard.empty());
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(Manager()->active, nullptr);
}

TEST_F(ScrollBarTest, ArrowClicksMoveByOneAndPassTheArrowsNotificationsOn) {
    CTavroVScrollBar* bar = Bar(10, 4);
    Click(8, 8);  // up at 0: stays, still notifies
    EXPECT_EQ(bar->GetScrollPos(), 0);
    EXPECT_EQ(owner.heard, Heard({{0, 16}, {0, 17}, {0, 66}}));
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(bar->activeChild, nullptr);

    owner.heard.clear();
    Send(tavro::kWmLButtonDown, 8, 90);
    EXPECT_EQ(bar->activeChild, bar->downButton.get());
    EXPECT_EQ(Manager()->captured, bar->downButton.get());  // the arrow holds the capture
    EXPECT_EQ(Manager()->active, nullptr);                  // nothing takes the focus
    Send(tavro::kWmLButtonUp, 8, 90);
    EXPECT_EQ(bar->GetScrollPos(), 1);
    EXPECT_EQ(owner.heard, Heard({{0, 16}, {0, 17}, {0, 66}}));

    // Released off the arrow: no move, only press and release.
    owner.heard.clear();
    Send(tavro::kWmLButtonDown, 8, 90);
    Send(tavro::kWmLButtonUp, 300, 300);
    EXPECT_EQ(bar->GetScrollPos(), 1);
    EXPECT_EQ(owner.heard, Heard({{0, 16}, {0, 17}}));

    // page >= range: arrows never move it, but notify.
    CTavroVScrollBar* full = Bar(3, 8, 100, 100);
    owner.heard.clear();
    Click(108, 90);
    EXPECT_EQ(full->GetScrollPos(), 0);
    EXPECT_EQ(owner.heard, Heard({{0, 16}, {0, 17}, {0, 66}}));
    // The thumb fills the track: a click there is a drag that goes nowhere.
    owner.heard.clear();
    Click(108, 50);
    EXPECT_EQ(full->GetScrollPos(), 0);
    EXPECT_EQ(owner.heard, Heard({{5, 17}}));
}

TEST_F(ScrollBarTest, ThumbFollowsThePointerAndTheReleaseSnapsIt) {
    CTavroVScrollBar* bar = Bar(10, 4);  // thumb (0, 16, 16, 43)
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 8, 20), 0);
    EXPECT_TRUE(bar->dragging());
    EXPECT_EQ(Manager()->captured, bar);
    EXPECT_EQ(Manager()->active, nullptr);
    // Offset in items, rounded: (offset x 10 + 34) / 68.
    struct Step {
        int y;
        int32_t thumbTop, position;
    } steps[] = {{23, 19, 0}, {24, 20, 1}, {27, 23, 1}, {33, 29, 2}, {20, 16, 0}, {5, 16, 0}};
    for (const Step& s : steps) {
        Send(tavro::kWmMouseMove, 300, s.y);  // the capture brings it wherever it is
        EXPECT_EQ(bar->thumbRect.top, s.thumbTop) << s.y;
        EXPECT_EQ(bar->thumbRect.bottom - bar->thumbRect.top, 27) << s.y;
        EXPECT_EQ(bar->thumbFaceRect.top, s.thumbTop) << s.y;
        EXPECT_EQ(bar->thumbInnerRect.top, s.thumbTop + 2) << s.y;
        EXPECT_EQ(bar->GetScrollPos(), s.position) << s.y;
    }
    // Each change told once, with the bar's own id; the pointer went back above the track, so
    // the thumb stayed at its top (dy is clamped, and dragY follows the pointer).
    EXPECT_EQ(owner.heard, Heard({{5, 66}, {5, 66}, {5, 66}}));

    owner.heard.clear();
    Send(tavro::kWmMouseMove, 8, 500);  // far below: the thumb stops at the bottom
    EXPECT_EQ(bar->thumbRect.bottom, 84);
    EXPECT_EQ(bar->GetScrollPos(), 6);  // (41 x 10 + 34) / 68
    Send(tavro::kWmLButtonUp, 8, 500);
    EXPECT_FALSE(bar->dragging());
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(bar->GetScrollPos(), 6);
    EXPECT_EQ(EdgesOf(bar->thumbRect), Edges(0, 56, 16, 84));
    EXPECT_EQ(owner.heard, Heard({{5, 66}, {5, 17}}));
}

TEST_F(ScrollBarTest, AReleaseClampsAPositionTheDragTookPastTheEnd) {
    // A thumb shorter than its share: range 7, page 2, track 68: 19 px for 2 of 7 items.
    CTavroVScrollBar* bar = Bar(7, 2);
    Send(tavro::kWmLButtonDown, 8, 17);
    Send(tavro::kWmMouseMove, 8, 17 + 68 - 19);  // thumb top 65: (49 x 7 + 34) / 68 = 5
    EXPECT_EQ(bar->GetScrollPos(), 5);
    bar->range = 6;  // as if the drag had gone one past range - page
    Send(tavro::kWmLButtonUp, 8, 66);
    EXPECT_EQ(bar->GetScrollPos(), 4);
}

TEST_F(ScrollBarTest, DraggingWithNoRangeDividesByNothing) {
    CTavroVScrollBar* bar = Bar(0, 4);
    Send(tavro::kWmLButtonDown, 8, 50);
    ASSERT_TRUE(bar->dragging());
    Send(tavro::kWmMouseMove, 8, 80);
    EXPECT_EQ(bar->GetScrollPos(), 0);
    EXPECT_EQ(EdgesOf(bar->thumbRect), Edges(0, 16, 16, 84));
    // The track shrinks to nothing during the drag: the next step finds no track to convert.
    bar->SetSize(16, 32);
    Send(tavro::kWmMouseMove, 8, 10);
    Send(tavro::kWmLButtonUp, 8, 10);
    EXPECT_EQ(bar->GetScrollPos(), 0);
    EXPECT_EQ(Manager()->captured, nullptr);
}

TEST_F(ScrollBarTest, CancelledPressesGiveTheCaptureBack) {
    CTavroVScrollBar* bar = Bar(10, 4);
    Send(tavro::kWmLButtonDown, 8, 20);
    Send(tavro::kWmMouseMove, 8, 33);
    bar->CancelPress();
    EXPECT_FALSE(bar->dragging());
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(EdgesOf(bar->thumbRect), Edges(0, 29, 16, 56));  // snapped to position 2

    Send(tavro::kWmLButtonDown, 8, 90);
    ASSERT_EQ(Manager()->captured, bar->downButton.get());
    bar->CancelPress();
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(bar->downButton->press.pressed, 0);
    EXPECT_EQ(bar->activeChild, nullptr);
}

TEST_F(ScrollBarTest, DestroyedWhileDraggingGivesTheCaptureBack) {
    auto bar = std::make_unique<CTavroVScrollBar>(Manager());
    bar->SetSize(16, 100);
    bar->SetPosition(0, 0);
    ASSERT_EQ(bar->OnMouse(tavro::kWmLButtonDown, 8, 20, 0, 0), 1);
    ASSERT_EQ(Manager()->captured, bar.get());
    bar.reset();
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(fake->windows.capture, nullptr);
}

}  // namespace
