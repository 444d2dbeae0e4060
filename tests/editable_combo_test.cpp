// The editable combo box through its export and real window messages: layout, Up and Down
// replacing the whole text, Escape, the button and the list asked before the edit box, a move
// over the list also reaching the edit box, the focus, drawing, the text commands, and teardown
// while one of its parts holds the capture.
#include "lists/editable_combo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/control_fixture.h"
#include "text/text_draw.h"

namespace {

using tavro::CTavroEditableCombox;
using tavro::test::DrawnQuad;
using tavro::test::Edges;
using tavro::test::EdgesOf;
using tavro::test::kHostResult;

constexpr const char* kItems = "red\r\ngreen\n\nblue\n";

class EditableComboTest : public tavro::test::ControlFixture {
  protected:
    // A 100 x 20 combo at (10, 30): text part 10 .. 90, button 90 .. 110, list from y = 50 with
    // rows of 16 pixels from y = 51.
    CTavroEditableCombox* Make(const char* items = kItems, int id = 1, int visible = 1) {
        if (!DxControlCreateEditCombox(id, 10, 30, 100, 20, visible, items))
            return nullptr;
        return Combo(id);
    }
    CTavroEditableCombox* Combo(int id = 1) {
        return static_cast<CTavroEditableCombox*>(Manager()->FindControl(id));
    }
    std::string Text(int id = 1) { return TextOf(id); }
};

TEST_F(EditableComboTest, LayoutOfTextPartButtonAndList) {
    CTavroEditableCombox* c = Make();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(EdgesOf(c->outerRect), (Edges{10, 30, 90, 50}));
    EXPECT_EQ(EdgesOf(c->textRect), (Edges{14, 32, 86, 48}));
    EXPECT_EQ(EdgesOf(c->button->rect), (Edges{90, 30, 110, 50}));
    EXPECT_EQ(EdgesOf(c->rect), (Edges{10, 30, 110, 50}));
    EXPECT_EQ(c->width, 100);
    // 160 snapped to whole 16-pixel rows inside a 1-pixel border: 146.
    EXPECT_EQ(EdgesOf(c->popup->rect), (Edges{10, 50, 110, 196}));
    EXPECT_EQ(c->popup->z, tavro::kZPinned);
    c->OpenList();
    EXPECT_EQ(EdgesOf(c->rect), (Edges{10, 30, 110, 196}));
    c->CloseList();
    EXPECT_EQ(EdgesOf(c->rect), (Edges{10, 30, 110, 50}));
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(c->popup->ItemCount(), 3);
}

TEST_F(EditableComboTest, UpAndDownReplaceTheWholeTextAndCloseTheList) {
    CTavroEditableCombox* c = Make();
    DxControlSetActiveID(1);
    Type("typed");
    c->OpenList();
    Key(tavro::kVkDown);  // the current row is 0: the second item
    EXPECT_EQ(Text(), "green");
    EXPECT_FALSE(c->listOpen());
    EXPECT_EQ(c->anchor, 0);  // selected, the caret at its end
    EXPECT_EQ(c->caret, 5);
    Key(tavro::kVkUp);
    EXPECT_EQ(Text(), "red");
    Key(tavro::kVkUp);  // kept at the first
    EXPECT_EQ(Text(), "red");
    for (int i = 0; i < 4; ++i)
        Key(tavro::kVkDown);  // kept at the last
    EXPECT_EQ(Text(), "blue");
    // Setting the text leaves the row where it was.
    DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("other"));
    EXPECT_EQ(c->popup->currentIndex, 2);
    EXPECT_EQ(Text(), "other");
    // With no items a choice is the empty text.
    ASSERT_NE(Make(nullptr, 2), nullptr);
    DxControlSetActiveID(2);
    Type("x");
    Key(tavro::kVkDown);
    EXPECT_EQ(Text(2), "");
}

TEST_F(EditableComboTest, EscapeClosesAnOpenListOtherwiseGoesToTheEditBox) {
    CTavroEditableCombox* c = Make();
    DxControlSetActiveID(1);
    Type("ab");
    c->OpenList();
    EXPECT_EQ(Key(tavro::kVkEscape), 0);
    EXPECT_FALSE(c->listOpen());
    // Closed: the edit box's Escape, which does nothing and keeps the key from the host.
    tavro::test::ClearHostMessages();
    EXPECT_EQ(Key(tavro::kVkEscape), 0);
    EXPECT_FALSE(HostGot(tavro::kWmKeyDown));
    EXPECT_EQ(Text(), "ab");
    // The other keys are the edit box's.
    Key(tavro::kVkHome);
    EXPECT_EQ(c->caret, 0);
}

TEST_F(EditableComboTest, ButtonOpensTheListAndARowClickReplacesTheText) {
    CTavroEditableCombox* c = Make();
    Click(100, 40);
    EXPECT_TRUE(c->listOpen());
    EXPECT_EQ(DxControlGetActiveID(), 1);  // the press focused the combo
    Click(100, 40);                        // a second click leaves it open
    EXPECT_TRUE(c->listOpen());
    Type("abc");
    // Row 2 ("blue") lies at y 83 .. 99.
    Send(tavro::kWmMouseMove, 40, 90);
    EXPECT_EQ(c->popup->currentIndex, 2);
    Click(40, 90);
    EXPECT_EQ(Text(), "blue");
    EXPECT_FALSE(c->listOpen());
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(fake->windows.capture, nullptr);
    // A click on the text part places the caret and opens nothing.
    Click(14 + 8, 40);
    EXPECT_FALSE(c->listOpen());
    EXPECT_EQ(c->caret, 1);
}

TEST_F(EditableComboTest, MoveOverTheListAlsoReachesTheEditBox) {
    CTavroEditableCombox* c = Make();
    DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("abcdefgh"));
    c->OpenList();
    // A drag begun on the text part holds the capture; moving over the list hovers its rows and
    // moves the caret as well.
    Send(tavro::kWmLButtonDown, 14 + 8, 40);
    EXPECT_EQ(Manager()->captured, c);
    EXPECT_TRUE(c->listOpen());  // the press in the text part focused the combo, list kept
    Send(tavro::kWmMouseMove, 14 + 33, 70);
    EXPECT_EQ(c->popup->currentIndex, 1);
    EXPECT_EQ(c->anchor, 1);
    EXPECT_EQ(c->caret, 4);
    Send(tavro::kWmLButtonUp, 14 + 33, 70);
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(Text(), "abcdefgh");
}

TEST_F(EditableComboTest, LosingTheFocusClosesTheListAndKeepsTheText) {
    CTavroEditableCombox* c = Make();
    Click(100, 40);
    Type("typed");
    ASSERT_TRUE(c->listOpen());
    Click(400, 400);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_FALSE(c->listOpen());
    EXPECT_EQ(Text(), "typed");
    EXPECT_EQ(c->z, tavro::kZRest);

    // A button press the focus leaves before its release opens nothing.
    Send(tavro::kWmLButtonDown, 100, 40);
    DxControlSetActiveID(999);
    Send(tavro::kWmLButtonUp, 100, 40);
    EXPECT_FALSE(c->listOpen());
    EXPECT_EQ(fake->windows.capture, nullptr);
}

TEST_F(EditableComboTest, DrawsButtonEditBoxAndTheOpenListNothingWhileHidden) {
    CTavroEditableCombox* c = Make();
    DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("ab"));
    const std::vector<DrawnQuad> closed = Frame();
    size_t listQuads = 0, glyphs = 0;
    for (const DrawnQuad& q : closed) {
        listQuads += q.v[0].z < 0.3f ? 1 : 0;
        glyphs += q.texture && q.v[0].z == 0.6f ? 1 : 0;
    }
    EXPECT_EQ(listQuads, 0u);
    EXPECT_EQ(glyphs, 2u);  // the edit text
    // The button's face right of the text part.
    bool button = false;
    for (const DrawnQuad& q : closed)
        button = button || (!q.texture && q.Left() >= 90.0f && q.Top() >= 30.0f);
    EXPECT_TRUE(button);

    c->OpenList();
    listQuads = 0;
    for (const DrawnQuad& q : Frame())
        listQuads += q.v[0].z >= 0.2f && q.v[0].z < 0.3f ? 1 : 0;
    EXPECT_GT(listQuads, 3u);  // frame, rows, their text, the scroll bar

    Make(kItems, 2, 0);
    DxControlSendHandle(1, TAVRO_CMD_DESTROY, 0);
    EXPECT_TRUE(Frame().empty());
    // Hidden, it takes no mouse either.
    Click(100, 40);
    EXPECT_FALSE(Combo(2)->listOpen());
    EXPECT_EQ(DxControlGetActiveID(), 0);
}

TEST_F(EditableComboTest, TextCommandsAreTheEditBoxs) {
    Make();
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, 0), TAVRO_SEND_FAILED);
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_GET_TEXT, 0), TAVRO_SEND_FAILED);
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("\x82\xa0z")),
              0);
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_GET_TEXT_LENGTH, 0), 3);
    EXPECT_EQ(Text(), "\x82\xa0z");
    EXPECT_EQ(DxControlSendHandle(1, 9, 0), TAVRO_SEND_UNSUPPORTED);
}

TEST_F(EditableComboTest, NoComboWithoutAFont) {
    tavro::TextDrawOf(*tavro::CurrentContext())->SetCurrentFont(nullptr);
    EXPECT_EQ(DxControlCreateEditCombox(1, 10, 30, 100, 20, 1, kItems), nullptr);
    EXPECT_EQ(Manager()->controls.size(), 0u);
    DxCoda();
    EXPECT_EQ(DxControlCreateEditCombox(1, 10, 30, 100, 20, 1, kItems), nullptr);
}

TEST_F(EditableComboTest, DestroyWhileAPartHoldsTheCaptureGivesItBack) {
    for (int x : {100, 40}) {  // the button, the text part
        Make();
        Send(tavro::kWmLButtonDown, x, 40);
        ASSERT_EQ(fake->windows.capture, window) << x;
        EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_DESTROY, 0), 0);
        EXPECT_EQ(fake->windows.capture, nullptr) << x;
        EXPECT_EQ(Manager()->captured, nullptr);
        Send(tavro::kWmLButtonUp, x, 40);
    }
    // The list's row press, torn down with DxCoda.
    CTavroEditableCombox* c = Make();
    c->OpenList();
    Send(tavro::kWmLButtonDown, 40, 60);
    ASSERT_EQ(Manager()->captured, c->popup.get());
    DxCoda();
    EXPECT_EQ(fake->windows.capture, nullptr);
}

}  // namespace
