// Keyboard and gamepad navigation over real window messages on the fake platform: the options,
// the focus order, the spatial choice, the keys of buttons and combos, the focus mark, the
// posted notifications and the edit boxes' length limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons.h"
#include "controls/manager.h"
#include "edit/ime_edit.h"
#include "include/tavro.h"
#include "lists/editable_combo.h"
#include "lists/static_combo.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/control_fixture.h"
#include "tests/support/host_window.h"
#include "tests/support/quads.h"

namespace {

using tavro::test::Fills;
using tavro::test::HostMessages;
using tavro::test::kHostResult;

constexpr uintptr_t kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20, kDown = 0x28,
                    kF4 = 0x73;
constexpr int kShift = 0x10;
// A two-byte character (hiragana a) in code page 932.
const std::string kA = "\x82\xa0";

// One posted notification: (ID, code, handle).
struct Posted {
    int id;
    int code;
    intptr_t handle;
    bool operator==(const Posted& o) const {
        return id == o.id && code == o.code && handle == o.handle;
    }
};
std::ostream& operator<<(std::ostream& out, const Posted& p) {
    return out << "(" << p.id << ", " << p.code << ", " << p.handle << ")";
}

class NavigationTest : public tavro::test::ControlFixture {
  public:
    // For the steps of a table of cases.
    using ControlFixture::Char;
    using ControlFixture::Click;
    using ControlFixture::fake;
    using ControlFixture::Key;
    using ControlFixture::Send;
    using ControlFixture::Type;

  protected:
    // The title screen: a name box, two combos and a Start button in a column, a Quit button
    // right of Start.
    void TitleScreen() {
        name = DxControlCreateEdit(1, 100, 40, 120, 24, 1);
        colour = DxControlCreateStaticCombox(2, 100, 80, 120, 20, 1, "red\ngreen\nblue");
        city = DxControlCreateEditCombox(3, 100, 120, 120, 20, 1, "Kyoto\nOsaka");
        start = DxControlCreateButton(4, 100, 160, 60, 30, 1, "Start");
        quit = DxControlCreateButton(5, 180, 160, 60, 30, 1, "Quit");
        ASSERT_TRUE(name && colour && city && start && quit);
    }
    intptr_t KeyShift(uintptr_t vk) {
        fake->windows.keyStates[kShift] = -128;
        const intptr_t r = Key(vk);
        fake->windows.keyStates[kShift] = 0;
        return r;
    }
    // The WM_COMMAND messages posted since the last call, as (low word, high word, lParam).
    std::vector<Posted> TakePosted() {
        std::vector<Posted> out;
        for (const auto& p : fake->windows.posted) {
            if (p.message == tavro::kWmCommand)
                out.push_back(Posted{static_cast<int>(p.wParam & 0xFFFFu),
                                     static_cast<int>((p.wParam >> 16) & 0xFFFFu), p.lParam});
        }
        fake->windows.posted.clear();
        return out;
    }
    static intptr_t H(void* handle) { return reinterpret_cast<intptr_t>(handle); }
    // Whether the button's focus mark is among the frame's quads.
    bool MarkDrawn(int id) {
        auto* b = static_cast<tavro::CTavroTextButton*>(Manager()->FindControl(id));
        for (const auto& f : Fills(Frame())) {
            if (std::get<5>(f) == b->focusMarkColor && std::get<0>(f) >= b->rect.left &&
                std::get<2>(f) <= b->rect.right)
                return true;
        }
        return false;
    }

    void* name = nullptr;
    void* colour = nullptr;
    void* city = nullptr;
    void* start = nullptr;
    void* quit = nullptr;
};

TEST_F(NavigationTest, OptionsReturnThePreviousFlagsAndRefuseUnknownBits) {
    struct Case {
        int flags;
        int result;
        int after;
    } cases[] = {
        {TAVRO_OPT_KEYBOARD, 0, TAVRO_OPT_KEYBOARD},
        {TAVRO_OPT_KEYBOARD | TAVRO_OPT_NOTIFY, TAVRO_OPT_KEYBOARD, 3},
        {4, TAVRO_E_FAIL, 3},
        {-1, TAVRO_E_FAIL, 3},
        {TAVRO_OPT_NOTIFY, 3, TAVRO_OPT_NOTIFY},
        {0, TAVRO_OPT_NOTIFY, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DxControlSetOptions(c.flags), c.result) << c.flags;
        EXPECT_EQ(DxControlSetOptions(c.after), c.after) << c.flags;  // unchanged by a refusal
    }
    // A new context starts with none.
    DxControlSetOptions(3);
    DxCoda();
    DxInit(static_cast<HWND>(window), 640, 480, 0);
    EXPECT_EQ(DxControlSetOptions(0), 0);
}

TEST_F(NavigationTest, WithoutTheOptionTabEnterAndSpaceReachTheHost) {
    TitleScreen();
    DxControlSetActiveID(4);
    for (uintptr_t vk : {kTab, kReturn, kSpace}) {
        for (uint32_t message : {tavro::kWmKeyDown, tavro::kWmChar, tavro::kWmKeyUp}) {
            HostMessages().clear();
            EXPECT_EQ(SendRaw(message, vk), kHostResult) << vk << " " << message;
            ASSERT_EQ(HostMessages().size(), 1u);
            EXPECT_EQ(HostMessages()[0].wParam, vk);
        }
    }
    EXPECT_EQ(DxControlGetActiveID(), 4);
    EXPECT_TRUE(fake->windows.posted.empty());
    EXPECT_FALSE(MarkDrawn(4));
    // F4 and Alt+Down leave a focused combo's list closed and reach the host.
    DxControlSetActiveID(2);
    EXPECT_EQ(Key(kF4), kHostResult);
    EXPECT_EQ(Key(kDown, tavro::kWmSysKeyDown), kHostResult);
    EXPECT_FALSE(static_cast<tavro::CTavroStaticCombox*>(Manager()->FindControl(2))->listOpen());
}

TEST_F(NavigationTest, TabMovesThroughFocusableControlsInCreationOrderWrapping) {
    TitleScreen();
    DxControlCreateButton(6, 300, 300, 40, 20, 0, "hidden");
    DxControlCreateButton(7, 300, 340, 40, 20, 1, "disabled");
    Manager()->FindControl(7)->SetEnabled(0);
    DxControlSetOptions(TAVRO_OPT_KEYBOARD);
    struct Step {
        bool back;
        int focused;
    } steps[] = {
        {false, 1}, {false, 2}, {false, 3},
        {false, 4}, {false, 5}, {false, 1},  // wraps past the hidden and the disabled button
        {true, 5},  {true, 4},  {true, 3},
    };
    for (const Step& s : steps) {
        HostMessages().clear();
        EXPECT_EQ(s.back ? KeyShift(kTab) : Key(kTab), 0);
        EXPECT_EQ(Char('\t'), 0);
        EXPECT_EQ(Key(kTab, tavro::kWmKeyUp), 0);
        EXPECT_TRUE(HostMessages().empty());
        EXPECT_EQ(DxControlGetActiveID(), s.focused);
    }
    // Shift+Tab without a focused control goes to the last one.
    DxControlSetActiveID(0);
    KeyShift(kTab);
    EXPECT_EQ(DxControlGetActiveID(), 5);
    // A control destroyed, hidden or disabled meanwhile is skipped.
    DxControlSetActiveID(1);
    DxControlSendHandle(2, TAVRO_CMD_DESTROY, 0);
    Manager()->FindControl(3)->SetVisible(0);
    Manager()->FindControl(4)->SetEnabled(0);
    Key(kTab);
    EXPECT_EQ(DxControlGetActiveID(), 5);
    // Destroying the focused control leaves no focus; the next Tab starts from the first.
    DxControlSendHandle(5, TAVRO_CMD_DESTROY, 0);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    Key(kTab);
    EXPECT_EQ(DxControlGetActiveID(), 1);
    // With one focusable control nothing moves.
    Key(kTab);
    EXPECT_EQ(DxControlGetActiveID(), 1);
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_NEXT), 1);
}

TEST_F(NavigationTest, NavigateWithNoControlsOrAnUnknownActionIsHarmless) {
    for (int action = TAVRO_NAV_NEXT; action <= TAVRO_NAV_CANCEL; ++action)
        EXPECT_EQ(DxControlNavigate(action), 0) << action;
    for (int action : {0, 9, -1, 0x7FFFFFFF})
        EXPECT_EQ(DxControlNavigate(action), TAVRO_E_FAIL) << action;
    EXPECT_TRUE(fake->windows.posted.empty());
}

// A 3 x 3 grid of buttons 40 x 20, 60 apart across and 40 down, IDs 1..9 row by row.
TEST_F(NavigationTest, DirectionsInAGridGoToTheNeighbourAndStopAtTheEdges) {
    for (int i = 0; i < 9; ++i)
        DxControlCreateButton(i + 1, 100 + 60 * (i % 3), 100 + 40 * (i / 3), 40, 20, 1, "b");
    struct Case {
        int from, action, to;
    } cases[] = {
        {5, TAVRO_NAV_UP, 2},
        {5, TAVRO_NAV_DOWN, 8},
        {5, TAVRO_NAV_LEFT, 4},
        {5, TAVRO_NAV_RIGHT, 6},
        {1, TAVRO_NAV_UP, 1},
        {1, TAVRO_NAV_LEFT, 1},
        {9, TAVRO_NAV_DOWN, 9},
        {9, TAVRO_NAV_RIGHT, 9},
        {3, TAVRO_NAV_DOWN, 6},
        // Up, the diagonal neighbour (60 across, 40 up) lies outside the cone; right, the one
        // inside it (40 off, 60 across) is farther than the straight one.
        {7, TAVRO_NAV_UP, 4},
        {4, TAVRO_NAV_RIGHT, 5},
    };
    for (const Case& c : cases) {
        DxControlSetActiveID(c.from);
        EXPECT_EQ(DxControlNavigate(c.action), c.to) << c.from << " " << c.action;
        EXPECT_EQ(DxControlGetActiveID(), c.to);
    }
    // Without a focused control any direction starts at the first.
    DxControlSetActiveID(0);
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_LEFT), 1);
}

TEST_F(NavigationTest, DirectionsInAnIrregularLayoutUseTheConeThenDistanceThenOrder) {
    // Centres: A (100, 100), B (200, 120), C (160, 200), D (100, 300), E (300, 100),
    // F (200, 80): B and F lie equally far right of A; E beyond them.
    struct Box {
        int id, cx, cy, w, h;
    } boxes[] = {
        {1, 100, 100, 40, 20}, {2, 200, 120, 60, 20}, {3, 160, 200, 20, 40},
        {4, 100, 300, 80, 20}, {5, 300, 100, 40, 40}, {6, 200, 80, 40, 20},
    };
    for (const Box& b : boxes)
        DxControlCreateButton(b.id, b.cx - b.w / 2, b.cy - b.h / 2, b.w, b.h, 1, "x");
    struct Case {
        int from, action, to;
    } cases[] = {
        {1, TAVRO_NAV_RIGHT, 2},  // B and F tie at the same distance: the earlier one
        {1, TAVRO_NAV_DOWN, 3},   // C at (60, 100): inside the cone, nearer than D
        {3, TAVRO_NAV_UP, 2},     // B (40, -80) is nearer than A (-60, -100) and F (40, -120)
        {3, TAVRO_NAV_LEFT, 3},   // A and D lie 60 across and 100 off: outside the cone
        {4, TAVRO_NAV_RIGHT, 5},  // E (200, -200) lies on the cone's edge; C (60, -100) outside
        {4, TAVRO_NAV_UP, 3},     // C at (60, -100)
        {2, TAVRO_NAV_RIGHT, 5},  // E at (100, -20)
        {5, TAVRO_NAV_LEFT, 2},   // B (-100, 20) and F (-100, -20) tie: the earlier one
        {6, TAVRO_NAV_DOWN, 2},   // B (0, 40); C (-40, 120) is farther
        {2, TAVRO_NAV_UP, 6},     // F straight above
    };
    for (const Case& c : cases) {
        DxControlSetActiveID(c.from);
        EXPECT_EQ(DxControlNavigate(c.action), c.to) << c.from << " " << c.action;
    }
    // Hidden and disabled controls are passed over.
    Manager()->FindControl(2)->SetVisible(0);
    DxControlSetActiveID(1);
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_RIGHT), 6);
    Manager()->FindControl(6)->SetEnabled(0);
    DxControlSetActiveID(1);
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_RIGHT), 5);
}

TEST_F(NavigationTest, TheEdgeOfTheConeCounts) {
    DxControlCreateButton(1, 100, 100, 20, 20, 1, "a");
    DxControlCreateButton(2, 150, 150, 20, 20, 1, "b");  // exactly 45 degrees right and down
    DxControlSetActiveID(1);
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_RIGHT), 2);
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_UP), 1);
    DxControlSetActiveID(1);
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_DOWN), 2);
}

TEST_F(NavigationTest, ButtonKeysClickAndKeepTheFocusOnlyWithTheOption) {
    TitleScreen();
    DxControlSetOptions(TAVRO_OPT_KEYBOARD);
    DxControlSetActiveID(4);
    for (uintptr_t vk : {kReturn, kSpace}) {
        HostMessages().clear();
        EXPECT_EQ(Key(vk), 0);
        EXPECT_EQ(Char(static_cast<uint8_t>(vk)), 0);
        EXPECT_EQ(Key(vk, tavro::kWmKeyUp), 0);
        EXPECT_TRUE(HostMessages().empty());
        ASSERT_EQ(fake->windows.posted.size(), 1u);
        EXPECT_EQ(fake->windows.posted[0].message, tavro::kWmCommand);
        EXPECT_EQ(fake->windows.posted[0].wParam, 4u);  // as a mouse click posts it
        EXPECT_EQ(fake->windows.posted[0].lParam, 0);
        fake->windows.posted.clear();
        EXPECT_EQ(DxControlGetActiveID(), 4);
    }
    // Other keys still reach the host.
    EXPECT_EQ(Key('A'), kHostResult);
    // Navigation clicks whatever the options.
    DxControlSetOptions(0);
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_ACTIVATE), 4);
    ASSERT_EQ(fake->windows.posted.size(), 1u);
    EXPECT_EQ(fake->windows.posted[0].wParam, 4u);
    // Cancel takes the focus away; activating nothing does nothing.
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_CANCEL), 0);
    EXPECT_EQ(DxControlNavigate(TAVRO_NAV_ACTIVATE), 0);
    EXPECT_EQ(fake->windows.posted.size(), 1u);
}

TEST_F(NavigationTest, FocusMarkShowsWithTheOptionOrAfterNavigation) {
    TitleScreen();
    struct Case {
        const char* what;
        int options;
        bool navigate;
        bool mark;
    } cases[] = {
        {"focused by the host, no option", 0, false, false},
        {"focused by the host, keyboard option", TAVRO_OPT_KEYBOARD, false, true},
        {"navigated to, no option", 0, true, true},
        {"focused by the host, notify option", TAVRO_OPT_NOTIFY, false, false},
    };
    for (const Case& c : cases) {
        DxControlSetOptions(c.options);
        DxControlSetActiveID(3);
        if (c.navigate)
            DxControlNavigate(TAVRO_NAV_NEXT);
        else
            DxControlSetActiveID(4);
        EXPECT_EQ(MarkDrawn(4), c.mark) << c.what;
        EXPECT_FALSE(MarkDrawn(5)) << c.what;  // only the focused button
    }
    // A focus moved otherwise ends the mark of a navigated focus.
    DxControlSetOptions(0);
    DxControlSetActiveID(3);
    DxControlNavigate(TAVRO_NAV_NEXT);
    DxControlSetActiveID(5);
    EXPECT_FALSE(MarkDrawn(5));
    // The mark is a band inside the face, in front of it and behind the caption.
    DxControlNavigate(TAVRO_NAV_PREV);
    auto* b = static_cast<tavro::CTavroTextButton*>(Manager()->FindControl(4));
    std::vector<tavro::test::Fill> mark;
    for (const auto& f : Fills(Frame())) {
        if (std::get<5>(f) == b->focusMarkColor)
            mark.push_back(f);
    }
    const float z = b->z + 0.005f;
    // The face's middle of a 60 x 30 button at (100, 160): (102, 162) to (158, 188).
    const std::vector<tavro::test::Fill> expected = {
        {102, 162, 158, 164, z, b->focusMarkColor},
        {102, 164, 104, 188, z, b->focusMarkColor},
        {104, 186, 156, 188, z, b->focusMarkColor},
        {156, 164, 158, 188, z, b->focusMarkColor},
    };
    EXPECT_EQ(mark, expected);
}

TEST_F(NavigationTest, ComboKeysOpenChooseAndCloseTheList) {
    TitleScreen();
    auto* combo = static_cast<tavro::CTavroStaticCombox*>(Manager()->FindControl(2));
    DxControlSetOptions(TAVRO_OPT_KEYBOARD | TAVRO_OPT_NOTIFY);
    DxControlSetActiveID(2);
    EXPECT_EQ(Key(kF4), 0);
    EXPECT_TRUE(combo->listOpen());
    EXPECT_EQ(Key(kF4), 0);
    EXPECT_FALSE(combo->listOpen());
    EXPECT_EQ(Key(kDown, tavro::kWmSysKeyDown), 0);
    EXPECT_TRUE(combo->listOpen());
    // Alt+F4 stays the host's.
    EXPECT_EQ(Key(kF4, tavro::kWmSysKeyDown), kHostResult);
    // The mouse hovers the third row; Enter chooses it.
    Send(tavro::kWmMouseMove, 120, 100 + 2 * kFontHeight + 5);
    EXPECT_EQ(Key(kReturn), 0);
    EXPECT_FALSE(combo->listOpen());
    EXPECT_EQ(TextOf(2), "blue");
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{2, TAVRO_NOTIFY_CHOICE, H(colour)}}));
    // Escape closes without a choice; Enter on a closed static combo is the host's.
    Key(kF4);
    EXPECT_EQ(Key(kEscape), 0);
    EXPECT_FALSE(combo->listOpen());
    EXPECT_EQ(Key(kReturn), kHostResult);
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(NavigationTest, EnterInAnEditableCombosOpenListChoosesOnlyWithTheKeyboardOption) {
    TitleScreen();
    auto* combo = static_cast<tavro::CTavroEditableCombox*>(Manager()->FindControl(3));
    struct Case {
        int options;
        int code;
        bool open;
        const char* text;
    } cases[] = {
        {TAVRO_OPT_NOTIFY | TAVRO_OPT_KEYBOARD, TAVRO_NOTIFY_CHOICE, false, "Kyoto"},
        {TAVRO_OPT_NOTIFY, TAVRO_NOTIFY_ENTER, true, ""},
    };
    for (const Case& c : cases) {
        DxControlSetOptions(c.options);
        DxControlSendHandle(3, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(""));
        DxControlSetActiveID(3);
        combo->OpenList();
        fake->windows.posted.clear();
        EXPECT_EQ(Key(kReturn), 0);
        EXPECT_EQ(combo->listOpen(), c.open) << c.options;
        EXPECT_EQ(TextOf(3), c.text) << c.options;
        EXPECT_EQ(TakePosted(), (std::vector<Posted>{{3, c.code, H(city)}})) << c.options;
        combo->CloseList();
    }
}

TEST_F(NavigationTest, NavigationOpensMovesChoosesAndCancelsAList) {
    TitleScreen();
    auto* combo = static_cast<tavro::CTavroStaticCombox*>(Manager()->FindControl(2));
    DxControlSetOptions(TAVRO_OPT_NOTIFY);
    DxControlSetActiveID(2);
    struct Step {
        int action;
        int focused;
        bool open;
        int row;
        const char* text;
    } steps[] = {
        {TAVRO_NAV_ACTIVATE, 2, true, 0, ""},
        {TAVRO_NAV_DOWN, 2, true, 1, ""},  // the highlight moves; nothing is chosen yet
        {TAVRO_NAV_DOWN, 2, true, 2, ""},
        {TAVRO_NAV_DOWN, 2, true, 2, ""},  // kept at the last row
        {TAVRO_NAV_UP, 2, true, 1, ""},
        {TAVRO_NAV_ACTIVATE, 2, false, 1, "green"},
        {TAVRO_NAV_ACTIVATE, 2, true, 1, "green"},
        {TAVRO_NAV_CANCEL, 2, false, 1, "green"},  // closes, the focus stays
        {TAVRO_NAV_DOWN, 3, false, 1, "green"},    // closed: the focus moves down
        {TAVRO_NAV_UP, 2, false, 1, "green"},
        {TAVRO_NAV_ACTIVATE, 2, true, 1, "green"},
        {TAVRO_NAV_RIGHT, 2, true, 1, "green"},  // nothing to the right: stays open
        {TAVRO_NAV_NEXT, 3, false, 1, "green"},  // the focus leaves: the list closes
        {TAVRO_NAV_CANCEL, 0, false, 1, "green"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(DxControlNavigate(s.action), s.focused) << s.action;
        EXPECT_EQ(combo->listOpen(), s.open) << s.action;
        EXPECT_EQ(combo->popup->currentIndex, s.row) << s.action;
        EXPECT_EQ(TextOf(2), s.text) << s.action;
    }
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{2, TAVRO_NOTIFY_CHOICE, H(colour)}}));
}

TEST_F(NavigationTest, EachNotificationIsPostedOnlyWithTheOptionAndNotForCommands) {
    TitleScreen();
    struct Case {
        const char* what;
        int id;
        void (*act)(NavigationTest&);
        std::vector<int> codes;  // with the option on
    } cases[] = {
        {"a typed character", 1, [](NavigationTest& t) { t.Char('a'); }, {TAVRO_NOTIFY_CHANGE}},
        {"a two-byte character, once whole",
         1,
         [](NavigationTest& t) { t.Type(kA); },
         {TAVRO_NOTIFY_CHANGE}},
        {"Backspace",
         1,
         [](NavigationTest& t) { t.Type("ab\b"); },
         {TAVRO_NOTIFY_CHANGE, TAVRO_NOTIFY_CHANGE, TAVRO_NOTIFY_CHANGE}},
        {"Backspace at the start", 1, [](NavigationTest& t) { t.Char('\b'); }, {}},
        {"Delete at the end", 1, [](NavigationTest& t) { t.Key(0x2E); }, {}},
        {"Delete before a character",
         1,
         [](NavigationTest& t) {
             t.Char('a');
             t.Key(0x24);
             t.Key(0x2E);
         },
         {TAVRO_NOTIFY_CHANGE, TAVRO_NOTIFY_CHANGE}},
        {"a paste",
         1,
         [](NavigationTest& t) {
             t.fake->clipboard.block = std::string("xy", 3);
             t.Char(0x16);
         },
         {TAVRO_NOTIFY_CHANGE}},
        {"an empty paste",
         1,
         [](NavigationTest& t) {
             t.fake->clipboard.block = std::string("", 1);
             t.Char(0x16);
         },
         {}},
        {"a caret move", 1, [](NavigationTest& t) { t.Key(0x25); }, {}},
        {"Enter in the name box",
         1,
         [](NavigationTest& t) { t.Key(kReturn); },
         {TAVRO_NOTIFY_ENTER}},
        {"Enter in the editable combo",
         3,
         [](NavigationTest& t) { t.Key(kReturn); },
         {TAVRO_NOTIFY_ENTER}},
        {"typing in the editable combo",
         3,
         [](NavigationTest& t) { t.Char('k'); },
         {TAVRO_NOTIFY_CHANGE}},
        {"Down chooses a row of the static combo",
         2,
         [](NavigationTest& t) { t.Key(kDown); },
         {TAVRO_NOTIFY_CHOICE}},
        {"Down past the last row changes nothing more",
         2,
         [](NavigationTest& t) {
             for (int i = 0; i < 3; ++i)
                 t.Key(kDown);
         },
         {TAVRO_NOTIFY_CHOICE, TAVRO_NOTIFY_CHOICE}},
        {"a click on a row of the editable combo",
         3,
         [](NavigationTest& t) {
             t.Click(210, 130);  // the button opens the list
             t.Send(tavro::kWmMouseMove, 120, 141 + kFontHeight + 2);
             t.Click(120, 141 + kFontHeight + 2);  // its second row
         },
         {TAVRO_NOTIFY_CHOICE}},
        {"texts set by the host",
         1,
         [](NavigationTest&) {
             for (int id : {1, 2, 3})
                 DxControlSendHandle(id, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("set"));
         },
         {}},
    };
    for (int options : {TAVRO_OPT_NOTIFY, 0}) {
        DxControlSetOptions(options);
        for (const Case& c : cases) {
            for (int id : {1, 2, 3})
                DxControlSendHandle(id, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(""));
            static_cast<tavro::CTavroStaticCombox*>(Manager()->FindControl(2))
                ->popup->currentIndex = 0;
            DxControlSetActiveID(c.id);
            Key(0x24);  // the caret at the start, nothing selected
            fake->windows.posted.clear();
            c.act(*this);
            std::vector<Posted> expected;
            if (options) {
                void* handle = c.id == 1 ? name : c.id == 2 ? colour : city;
                for (int code : c.codes)
                    expected.push_back(Posted{c.id, code, H(handle)});
            }
            EXPECT_EQ(TakePosted(), expected) << c.what << " options " << options;
        }
    }
}

TEST_F(NavigationTest, ANotificationIsPostedSoTheHostMayDestroyTheControlFromItsHandler) {
    TitleScreen();
    DxControlSetOptions(TAVRO_OPT_NOTIFY);
    DxControlSetActiveID(1);
    Key(kReturn);
    ASSERT_EQ(fake->windows.posted.size(), 1u);
    EXPECT_TRUE(HostMessages().empty());  // nothing sent to the host on the way
    // The host handles the posted message later: the control may already be gone.
    DxControlSendHandle(1, TAVRO_CMD_DESTROY, 0);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(Key(kReturn), kHostResult);
    // The ID goes in the low word, cut to 16 bits.
    ASSERT_NE(DxControlCreateEdit(0x12345, 0, 0, 50, 20, 1), nullptr);
    DxControlSetActiveID(0x12345);
    fake->windows.posted.clear();
    Char('q');
    ASSERT_EQ(fake->windows.posted.size(), 1u);
    EXPECT_EQ(fake->windows.posted[0].wParam, (uintptr_t{TAVRO_NOTIFY_CHANGE} << 16) | 0x2345u);
}

TEST_F(NavigationTest, TheLimitKeepsWholeCharactersAtADoubleByteBoundary) {
    TitleScreen();
    struct Case {
        const char* what;
        int limit;
        std::string before;  // set first, with no limit, the caret then at its end
        std::string typed;   // typed byte by byte, then pasted
        std::string pasted;
        std::string text;
    } cases[] = {
        {"typing stops at the limit", 3, "", "abcd", "", "abc"},
        {"a two-byte character needing one byte more is dropped whole", 3, "ab", kA + "c", "",
         "abc"},
        {"a two-byte character that fits", 4, "ab", kA + "c", "", "ab" + kA},
        {"a paste keeps the whole characters that fit", 5, "ab", "", "x" + kA + kA, "abx" + kA},
        {"a paste cut before a two-byte character", 4, "ab", "", "x" + kA, "abx"},
        {"no limit", 0, "ab", "cd", "ef", "abcdef"},
        {"a full text takes nothing", 2, "ab", "c", "d", "ab"},
    };
    DxControlSetActiveID(1);
    for (const Case& c : cases) {
        ASSERT_EQ(DxControlSendHandle(1, TAVRO_CMD_SET_LIMIT, 0), TAVRO_SEND_OK);
        DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(c.before.c_str()));
        Key(0x23);  // End: nothing selected
        ASSERT_EQ(DxControlSendHandle(1, TAVRO_CMD_SET_LIMIT, c.limit), TAVRO_SEND_OK);
        Type(c.typed);
        if (!c.pasted.empty()) {
            fake->clipboard.block = c.pasted + '\0';
            Char(0x16);
        }
        EXPECT_EQ(TextOf(1), c.text) << c.what;
    }
}

TEST_F(NavigationTest, SetTextAndTheLimitItselfCutTheSameWay) {
    TitleScreen();
    struct Case {
        int limit;
        std::string set;
        std::string text;
    } cases[] = {
        {3, "ab" + kA, "ab"}, {4, "ab" + kA, "ab" + kA},     {1, kA, ""},
        {2, kA + "a", kA},    {8, "abcdefghij", "abcdefgh"},
    };
    for (int id : {1, 3}) {  // the edit box and the editable combo
        for (const Case& c : cases) {
            DxControlSendHandle(id, TAVRO_CMD_SET_LIMIT, 0);
            DxControlSendHandle(id, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(c.set.c_str()));
            // A limit below the text cuts it...
            ASSERT_EQ(DxControlSendHandle(id, TAVRO_CMD_SET_LIMIT, c.limit), TAVRO_SEND_OK);
            EXPECT_EQ(TextOf(id), c.text) << id << " " << c.limit;
            // ...and so does CMD_SET_TEXT under it.
            DxControlSendHandle(id, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(c.set.c_str()));
            EXPECT_EQ(TextOf(id), c.text) << id << " " << c.limit;
        }
    }
    // The caret stays inside a cut text, and typing goes on from it.
    auto* edit = static_cast<tavro::CTavroIMEAssistEditControl*>(Manager()->FindControl(1));
    DxControlSendHandle(1, TAVRO_CMD_SET_LIMIT, 0);
    DxControlSendHandle(1, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("abcdef"));
    DxControlSendHandle(1, TAVRO_CMD_SET_LIMIT, 4);
    EXPECT_EQ(edit->caret, 4);
    EXPECT_EQ(edit->anchor, 4);
    // A row chosen in an editable combo is cut too.
    DxControlSendHandle(3, TAVRO_CMD_SET_LIMIT, 3);
    DxControlSetActiveID(3);
    Key(kDown);
    EXPECT_EQ(TextOf(3), "Osa");  // the second row
    // Refused: a negative limit; other controls do not know the command.
    EXPECT_EQ(DxControlSendHandle(1, TAVRO_CMD_SET_LIMIT, -1), TAVRO_SEND_FAILED);
    EXPECT_EQ(DxControlSendHandle(2, TAVRO_CMD_SET_LIMIT, 4), TAVRO_SEND_UNSUPPORTED);
    EXPECT_EQ(DxControlSendHandle(4, TAVRO_CMD_SET_LIMIT, 4), TAVRO_SEND_UNSUPPORTED);
    EXPECT_EQ(DxControlSendHandle(99, TAVRO_CMD_SET_LIMIT, 4), TAVRO_SEND_NO_CONTROL);
}

}  // namespace
