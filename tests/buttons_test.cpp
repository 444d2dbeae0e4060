// The text button and the arrow button: layout, the quads they draw, the press/track/release
// state machine through real window messages, WM_COMMAND, the focus and the arrow's
// notifications.
#include "controls/buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "controls/manager.h"
#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/control_fixture.h"
#include "tests/support/host_window.h"
#include "tests/support/quads.h"
#include "text/text_draw.h"

namespace {

using tavro::CTavroTextButton;
using tavro::CTavroTriangleButton;
using tavro::QUADVERTEX;
using tavro::Rect;

using tavro::test::DrawnQuad;
using tavro::test::Fill;
using tavro::test::Fills;
using tavro::test::Textured;

// A 15 px font, with text metrics that give it a 15 px cell.
class ButtonTest : public tavro::test::ControlFixture {
  protected:
    ButtonTest() {
        fontHeight = 15;
        fake->fonts.metrics = tavro::TextMetrics{15, 12, 3, 0, 0, 6, 14};
    }

    // The cast is unchecked, so the ID must belong to a text button; the arrow tests keep their
    // own pointers instead.
    CTavroTextButton* Button(int id) {
        return static_cast<CTavroTextButton*>(Manager()->FindControl(id));
    }
};

TEST_F(ButtonTest, TextButtonDrawsShadowBevelFaceAndCentredCaptionInItsLayers) {
    // Position (10, 20) and size 60 by 30 give the outer rectangle (10, 20, 70, 50). The raised
    // face takes 2 px off the right and bottom for the shadow, leaving (10, 20, 68, 48).
    ASSERT_NE(DxControlCreateButton(1, 10, 20, 60, 30, 1, "ab"), nullptr);
    const float z = 0.6f;
    const uint32_t shadow = 0xC0808080u, bevel = 0xC0E0E0E0u, face = 0xC0C0C0C0u;
    // Kept for the caption check at the end, which needs the unpressed, unfocused frame.
    const std::vector<DrawnQuad> rest = Frame();
    std::vector<Fill> expected = {{68, 20, 70, 50, z + 0.03f, shadow},
                                  {10, 48, 68, 50, z + 0.03f, shadow},
                                  {10, 20, 68, 22, z + 0.02f, bevel},
                                  {10, 22, 12, 48, z + 0.02f, bevel},
                                  {12, 22, 68, 48, z + 0.01f, face}};
    // Sorted so that the comparison doesn't hang on the order in which the quads are written down
    // here.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Fills(rest), expected);

    // Pressed, the face moves 2 px right and down and light and shadow change sides; the focused
    // button is drawn at 0.4.
    Send(tavro::kWmLButtonDown, 20, 30);
    // Only the base depth changes with the focus; the steps of 0.03, 0.02 and 0.01 that separate
    // shadow, bevel and face stay the same.
    const float zf = 0.4f;
    expected = {{10, 20, 70, 22, zf + 0.03f, shadow},
                {10, 22, 12, 50, zf + 0.03f, shadow},
                {68, 22, 70, 50, zf + 0.02f, bevel},
                {12, 48, 68, 50, zf + 0.02f, bevel},
                {12, 22, 68, 48, zf + 0.01f, face}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Fills(Frame()), expected);
    Send(tavro::kWmLButtonUp, 20, 30);

    // The caption is what DxCenterMes draws on the face's centre at the button's depth.
    const std::vector<DrawnQuad> caption = Textured(rest);
    // With the button gone, the next frame's only textured quads are the reference caption's.
    DxControlSendHandle(1, TAVRO_CMD_DESTROY, 0);
    const std::vector<DrawnQuad> reference = Textured(
        Frame([] { DxCenterMes("ab", (10 + 68) / 2, (20 + 48) / 2, 0.6f, 0, 0, 0, 255); }));
    ASSERT_EQ(caption.size(), 2u);
    ASSERT_EQ(reference.size(), 2u);
    // The comparison is bytewise over all four vertices, so position, depth, colour and texture
    // coordinates must match exactly, not just nearly.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(std::memcmp(caption[i].v, reference[i].v, sizeof caption[i].v), 0) << i;
}

TEST_F(ButtonTest, PressAndReleaseInsidePostsOneCommandAndDropsTheFocus) {
    DxControlCreateButton(1, 10, 20, 60, 30, 1, "ab");
    CTavroTextButton* b = Button(1);
    // The press is consumed: 0 comes back instead of the host procedure's result.
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 20, 30), 0);
    EXPECT_EQ(DxControlGetActiveID(), 1);
    EXPECT_EQ(b->press.tracking, 1);
    EXPECT_EQ(b->press.pressed, 1);
    EXPECT_TRUE(fake->windows.posted.empty());
    // (69, 49) is the last pixel inside a button that spans 10 to 70 and 20 to 50, so it still
    // counts as a click.
    EXPECT_EQ(Send(tavro::kWmLButtonUp, 69, 49),
              tavro::test::kHostResult);  // the release itself goes on to the host
    ASSERT_EQ(fake->windows.posted.size(), 1u);
    const auto& p = fake->windows.posted[0];
    EXPECT_EQ(p.window, window);
    EXPECT_EQ(p.message, tavro::kWmCommand);
    // The control's ID alone fills wParam, and lParam carries no window handle.
    EXPECT_EQ(p.wParam, 1u);
    EXPECT_EQ(p.lParam, 0);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(b->press.pressed, 0);
    // Losing the focus also takes the button back from the focused depth 0.4 to 0.6.
    EXPECT_EQ(b->z, 0.6f);
}

TEST_F(ButtonTest, ReleaseOutsidePostsNothingAndKeepsTheFocusUntilTheNextRelease) {
    // 70000 doesn't fit in 16 bits; cut to a low word it would be 4464, which the wParam check at
    // the end would catch.
    DxControlCreateButton(70000, 10, 20, 60, 30, 1, "ab");
    CTavroTextButton* b = Button(70000);
    Send(tavro::kWmLButtonDown, 20, 30);
    // Leaving the button lifts it but keeps the press alive: pressed falls to 0 while tracking
    // stays 1. The move itself still reaches the host.
    EXPECT_EQ(Send(tavro::kWmMouseMove, 200, 200), tavro::test::kHostResult);
    EXPECT_EQ(b->press.tracking, 1);
    EXPECT_EQ(b->press.pressed, 0);
    EXPECT_EQ(b->faceRect.left, 10);  // laid out unpressed at once
    // Coming back while still tracking presses the button again without a new button-down.
    Send(tavro::kWmMouseMove, 30, 30);
    EXPECT_EQ(b->press.pressed, 1);
    Send(tavro::kWmMouseMove, 200, 200);
    Send(tavro::kWmLButtonUp, 200, 200);
    EXPECT_TRUE(fake->windows.posted.empty());
    // A release outside ends the tracking but not the focus, so the two have to be checked
    // separately.
    EXPECT_EQ(DxControlGetActiveID(), 70000);
    EXPECT_EQ(b->press.tracking, 0);
    // The next release that reaches it, while not tracking, only takes the focus away.
    Send(tavro::kWmLButtonUp, 30, 30);
    EXPECT_TRUE(fake->windows.posted.empty());
    EXPECT_EQ(DxControlGetActiveID(), 0);

    // The whole 32-bit ID goes in wParam.
    Send(tavro::kWmLButtonDown, 20, 30);
    Send(tavro::kWmLButtonUp, 20, 30);
    ASSERT_EQ(fake->windows.posted.size(), 1u);
    EXPECT_EQ(fake->windows.posted[0].wParam, 70000u);
}

TEST_F(ButtonTest, DisabledAndInvisibleButtons) {
    DxControlCreateButton(1, 0, 0, 50, 20, 1, "ab");
    DxControlCreateButton(2, 100, 0, 50, 20, 0, "cd");
    // Set directly on the object; the creation call's sixth argument, 0 for the second button, is
    // the separate visible flag.
    Button(1)->enabled = 0;

    // Disabled: grey caption, no click through the hit test, no focus.
    for (const DrawnQuad& q : Textured(Frame())) {
        // The buttons start at x = 0 and x = 100, so this picks out the disabled button's glyphs.
        if (q.v[0].x < 100) {
            EXPECT_EQ(q.v[0].diffuse, 0xFF808080u);
        }
    }
    // The call answers 1 even though the focus is refused, so its result can't be used to tell
    // whether the control became active.
    EXPECT_EQ(DxControlSetActiveID(1), 1);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 10, 10), tavro::test::kHostResult);
    Send(tavro::kWmLButtonUp, 10, 10);
    EXPECT_TRUE(fake->windows.posted.empty());

    // Invisible: still drawn and clicked, never focused.
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 110, 10), 0);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    Send(tavro::kWmLButtonUp, 110, 10);
    ASSERT_EQ(fake->windows.posted.size(), 1u);
    EXPECT_EQ(fake->windows.posted[0].wParam, 2u);
    size_t drawnRight = 0;
    for (const DrawnQuad& q : Frame())
        drawnRight += q.v[0].x >= 99 ? 1 : 0;
    // The threshold above is 99, not 100, because the half-pixel shift puts this button's left
    // edge at 99.5.
    EXPECT_EQ(drawnRight, 5u + 2u);  // the frame's five fills and two glyphs
}

TEST_F(ButtonTest, CaptionCommands) {
    // A null caption is accepted and stored as an empty string.
    DxControlCreateButton(1, 0, 0, 50, 20, 1, nullptr);
    EXPECT_EQ(Button(1)->caption, "");
    EXPECT_TRUE(Textured(Frame()).empty());  // an empty caption draws nothing
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("xyz")), 0);
    EXPECT_EQ(Button(1)->caption, "xyz");
    EXPECT_EQ(Textured(Frame()).size(), 3u);
    // The 2 is not a length, since "xyz" has three characters; the text button gives the same
    // answer to both read commands.
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_GET_TEXT_LENGTH, 0), 2);
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_GET_TEXT, 0), 2);
    // A null text pointer clears the caption rather than failing.
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, 0), 0);
    EXPECT_EQ(Button(1)->caption, "");
}

TEST_F(ButtonTest, CaptionUsesTheButtonsFontAndLeavesItCurrent) {
    DxControlCreateButton(1, 0, 0, 50, 20, 1, "ab");
    tavro::FONTTEXSET* buttonFont = Button(1)->font;
    ASSERT_NE(buttonFont, nullptr);
    // Makes another font current after the button has taken its own, so the final check can tell
    // the two apart.
    DxSetFont("other", 20, 0);
    Frame();
    EXPECT_EQ(tavro::TextDrawOf(*tavro::CurrentContext())->CurrentFont(), buttonFont);
}

TEST_F(ButtonTest, ArrowLayoutFollowsTheFace) {
    // Never handed to the manager, so it lives and dies with this test and only its layout is
    // exercised.
    CTavroTriangleButton t(Manager());
    t.SetSize(20, 20);
    t.SetPosition(0, 0);
    auto same = [](const Rect& a, const Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    EXPECT_TRUE(same(t.faceRect, Rect{0, 0, 18, 18}));
    EXPECT_TRUE(same(t.innerRect, Rect{2, 2, 18, 18}));
    // The arrow is the face inset by 3 px on each side: 0 + 3 = 3 and 18 - 3 = 15. Pressed, the
    // face is (2, 2, 20, 20), which gives 5 and 17.
    EXPECT_TRUE(same(t.arrowRect, Rect{3, 3, 15, 15}));
    t.press.pressed = 1;
    // Writing the flag directly moves nothing; the rectangles change only once the layout is run
    // again.
    t.Layout();
    EXPECT_TRUE(same(t.faceRect, Rect{2, 2, 20, 20}));
    EXPECT_TRUE(same(t.innerRect, Rect{2, 2, 18, 18}));
    EXPECT_TRUE(same(t.arrowRect, Rect{5, 5, 17, 17}));
}

TEST_F(ButtonTest, ArrowIsTheQuadWithTwoCornersMovedToTheMiddleOfItsSide) {
    // The manager takes ownership, so t is a borrowed pointer that must not be deleted here.
    auto* t = static_cast<CTavroTriangleButton*>(
        Manager()->AddControl(std::make_unique<CTavroTriangleButton>(Manager())));
    t->SetSize(20, 20);
    t->SetPosition(0, 0);
    // arrowRect (3, 3, 15, 15): corners (2.5, 2.5) to (14.5, 14.5) after the half-pixel shift.
    struct Case {
        // Vertices run top left, top right, bottom right, bottom left. Each direction collapses
        // one side onto its midpoint, (2.5 + 14.5) / 2 = 8.5: for 0 the left side, for 1 the top,
        // for 2 the right and for 3 the bottom, so the arrow points that way.
        int direction;
        float x[4], y[4];
    } cases[] = {
        {0, {2.5f, 14.5f, 14.5f, 2.5f}, {8.5f, 2.5f, 14.5f, 8.5f}},
        {1, {8.5f, 8.5f, 14.5f, 2.5f}, {2.5f, 2.5f, 14.5f, 14.5f}},
        {2, {2.5f, 14.5f, 14.5f, 2.5f}, {2.5f, 8.5f, 8.5f, 14.5f}},
        {3, {2.5f, 14.5f, 8.5f, 8.5f}, {2.5f, 2.5f, 14.5f, 14.5f}},
    };
    for (const Case& c : cases) {
        t->direction = c.direction;
        std::vector<DrawnQuad> arrows;
        // The arrow is told apart from the frame's other quads by its colour alone.
        for (const DrawnQuad& q : Frame())
            if (q.v[0].diffuse == 0xC0000000u)
                arrows.push_back(q);
        ASSERT_EQ(arrows.size(), 1u);
        for (int k = 0; k < 4; ++k) {
            // Exact float comparison works here because halves have exact binary representations.
            EXPECT_EQ(arrows[0].v[k].x, c.x[k]) << c.direction << " vertex " << k;
            EXPECT_EQ(arrows[0].v[k].y, c.y[k]) << c.direction << " vertex " << k;
            EXPECT_EQ(arrows[0].v[k].z, 0.6f);
        }
    }
}

TEST_F(ButtonTest, ArrowThatCouldNotBeQueuedBendsNoOtherQuad) {
    auto* t = static_cast<CTavroTriangleButton*>(
        Manager()->AddControl(std::make_unique<CTavroTriangleButton>(Manager())));
    t->SetSize(20, 20);
    t->SetPosition(0, 0);
    // Room for the frame's five quads only.
    tavro::CurrentContext()->LimitBatch(5);
    const std::vector<DrawnQuad> quads = Frame();
    ASSERT_EQ(quads.size(), 5u);
    for (const DrawnQuad& q : quads)
        EXPECT_TRUE(q.Rectangular());
}

TEST_F(ButtonTest, ArrowNotifiesPressReleaseThenClickAndHoldsTheCapture) {
    tavro::test::NotifyRecorder owner(Manager());
    auto* t = static_cast<CTavroTriangleButton*>(
        Manager()->AddControl(std::make_unique<CTavroTriangleButton>(Manager())));
    t->SetSize(20, 20);
    t->SetPosition(100, 100);
    // Added straight to the manager, the arrow needs its ID set by hand; it is the first number in
    // each recorded pair.
    t->id = 9;
    t->SetNotifyTarget(&owner, tavro::NotifyCode::kButtonClicked);
    // Setting a notify target also marks the control as owned.
    EXPECT_EQ(t->owned, 1);

    using tavro::test::Heard;
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 105, 105), 0);
    EXPECT_EQ(owner.heard, Heard({{9, 16}}));
    EXPECT_EQ(fake->windows.capture, window);
    EXPECT_EQ(Manager()->active, nullptr);              // an arrow never takes the focus
    // The point is far outside the button, but the capture still routes the move to it, and it is
    // consumed rather than passed to the host.
    EXPECT_EQ(Send(tavro::kWmMouseMove, 300, 300), 0);  // through the capture
    EXPECT_EQ(t->press.pressed, 0);
    Send(tavro::kWmMouseMove, 110, 110);
    EXPECT_EQ(t->press.pressed, 1);
    Send(tavro::kWmLButtonUp, 110, 110);
    // Codes 16, 17 and 64 are press, release and click. The release is reported before the click,
    // so an owner can stop what the press began before it acts on the click.
    EXPECT_EQ(owner.heard, Heard({{9, 16}, {9, 17}, {9, 64}}));
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(Manager()->captured, nullptr);

    owner.heard.clear();
    Send(tavro::kWmLButtonDown, 105, 105);
    Send(tavro::kWmLButtonUp, 300, 300);
    // Released outside, the owner still hears the 17 that pairs with the 16, but no click.
    EXPECT_EQ(owner.heard, Heard({{9, 16}, {9, 17}}));
    EXPECT_EQ(t->press.tracking, 0);
}

// A press ended without a release (the part is hidden or goes away) gives back only a capture
// the part itself holds.
TEST_F(ButtonTest, CancelledPressGivesBackOnlyItsOwnCapture) {
    // Two buttons share one manager, and so one capture slot, without being added to it.
    CTavroTriangleButton a(Manager()), b(Manager());
    a.SetSize(20, 20);
    ASSERT_EQ(a.press.OnMouse(a, tavro::kWmLButtonDown, true), tavro::Press::kPressed);
    EXPECT_EQ(Manager()->captured, &a);
    // Cancelling an idle button must not release the capture that another one holds.
    b.press.Cancel(b);  // not tracking, holds nothing
    EXPECT_EQ(Manager()->captured, &a);
    // Cancelling the holder clears both the manager's record and the window's mouse capture, which
    // must not drift apart.
    a.press.Cancel(a);
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(a.press.tracking, 0);
    EXPECT_EQ(a.press.pressed, 0);
    // A release that arrives after the cancel finds no tracking and reports nothing, so it can't
    // turn into a click.
    EXPECT_EQ(a.press.OnMouse(a, tavro::kWmLButtonUp, true), tavro::Press::kNone);
}

}  // namespace
