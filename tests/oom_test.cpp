// Out of memory at every allocation an export makes: the export returns its failure value,
// nothing escapes as an exception, and the library keeps working once memory is back. This
// binary replaces the global operator new with one that can be told to fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "draw/context.h"
#include "include/tavro.h"
#include "lists/item_list.h"
#include "platform/fake/fake_platform.h"

namespace {

// Allocations left before operator new fails; negative: never fails.
long allocations_left = -1;

void* Allocate(std::size_t size) {
    if (allocations_left == 0)
        return nullptr;
    if (allocations_left > 0)
        --allocations_left;
    return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Runs call with 0, 1, 2, ... allocations allowed until it succeeds; every failing run must
// give `failure`. Returns how many runs failed.
template <typename Call, typename Result>
int FailEachAllocation(Call call, Result failure, Result success, int limit = 1000) {
    for (int allowed = 0; allowed < limit; ++allowed) {
        allocations_left = allowed;
        const Result result = call();
        allocations_left = -1;
        if (result == success)
            return allowed;
        EXPECT_EQ(result, failure) << "with " << allowed << " allocations allowed";
    }
    ADD_FAILURE() << "never succeeded";
    return limit;
}

class OutOfMemoryTest : public ::testing::Test {
  protected:
    void TearDown() override {
        allocations_left = -1;
        DxCoda();
    }
    HWND Window() { return static_cast<HWND>(fake->windows.NewWindow(640, 480)); }

    tavro::fake::ScopedFakePlatform fake;
};

TEST_F(OutOfMemoryTest, InitFailsCleanlyAndCanBeRetried) {
    HWND w = Window();
    bool ready = false;
    for (int allowed = 0; allowed < 1000 && !ready; ++allowed) {
        allocations_left = allowed;
        D2DRAW* handle = DxInit(w, 640, 480, 0);
        allocations_left = -1;
        // Out of memory half way leaves no context behind to be reused half-made.
        EXPECT_EQ(handle == nullptr, tavro::CurrentContext() == nullptr) << allowed;
        ready = handle && tavro::CurrentContext()->device();
        if (!ready) {
            DxCoda();
            EXPECT_EQ(fake->graphics.Live(), 0) << allowed;  // whatever was made is given back
        }
    }
    ASSERT_TRUE(ready);
    EXPECT_EQ(DxStartDraw(0, 0, 0), 0);
}

TEST_F(OutOfMemoryTest, ButtonCreationReturnsNullAndLeavesNoHalfMadeButton) {
    DxInit(Window(), 640, 480, 0);
    DxSetFont("face", 16, 0);
    const int failures = FailEachAllocation(
        [] { return DxControlCreateButton(7, 10, 10, 80, 24, 1, "OK") != nullptr ? 1 : 0; }, 0, 1);
    EXPECT_GT(failures, 0);
    // Exactly one button with ID 7 exists now, and it works.
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_DESTROY, 0), 0);
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_DESTROY, 0), 3);
}

TEST_F(OutOfMemoryTest, FontsTextAndImagesFailWithTheirFailureValue) {
    DxInit(Window(), 640, 480, 0);
    EXPECT_GT(FailEachAllocation([] { return DxSetFont("face", 16, 0); }, TAVRO_E_FAIL, 0), 0);
    // Glyphs are made on first use: their allocations fail inside the text export.
    DxStartDraw(0, 0, 0);
    FailEachAllocation([] { return DxPlainMes("Ab", 10, 10, 0.5f, 255, 255, 255, 255); },
                       TAVRO_E_FAIL, 0);
    DxEndDraw();
    fake->graphics.images["x.png"] = {8, 8};
    const int textures = fake->graphics.liveTextures;
    FailEachAllocation([] { return DxGLoad("x.png", 3); }, TAVRO_E_FAIL, 0);
    EXPECT_NE(tavro::CurrentContext()->textures().Slot(3)->texture, nullptr);
    // A texture made before the table could grow is given back: only the loaded one is new.
    EXPECT_EQ(fake->graphics.liveTextures, textures + 1);
}

TEST_F(OutOfMemoryTest, ReleasingAFontWithQueuedTextNeedsNoMemoryAndDropsNothing) {
    DxInit(Window(), 640, 480, 0);
    DxSetFont("face", 16, 0);
    DxSetFont("other", 16, 0);
    DxSetFont("face", 16, 0);
    DxPlainMes("Ab", 10, 10, 0.5f, 255, 255, 255, 255);
    DxSetFont("other", 16, 0);
    DxPlainMes("Ab", 10, 30, 0.5f, 255, 255, 255, 255);
    ASSERT_EQ(fake->graphics.liveTextures, 2);
    // The queued quads hold their pages: a release with memory and one without both leave the
    // pages to them, and the frame draws all four glyphs.
    EXPECT_EQ(DxReleaseFont("face", 16, 0), 0);
    EXPECT_EQ(fake->graphics.liveTextures, 2);
    allocations_left = 0;
    EXPECT_EQ(DxReleaseFont("other", 16, 0), 0);
    allocations_left = -1;
    EXPECT_EQ(fake->graphics.liveTextures, 2);
    EXPECT_EQ(tavro::CurrentContext()->batch().Size(), 4u);
    fake->graphics.lastDevice->draws.clear();
    EXPECT_EQ(DxEndDraw(), 0);
    size_t drawn = 0;
    for (const auto& d : fake->graphics.lastDevice->draws)
        drawn += d.primitiveCount / 2;
    EXPECT_EQ(drawn, 4u);
    EXPECT_EQ(fake->graphics.liveTextures, 0);
}

TEST_F(OutOfMemoryTest, StaticComboCreationReturnsNullAndLeavesNoHalfMadeCombo) {
    DxInit(Window(), 640, 480, 0);
    DxSetFont("face", 16, 0);
    const int failures = FailEachAllocation(
        [] {
            return DxControlCreateStaticCombox(7, 10, 10, 100, 20, 1, "one\r\ntwo\n\x82\xa0") !=
                           nullptr
                       ? 1
                       : 0;
        },
        0, 1);
    EXPECT_GT(failures, 0);
    // Exactly one combo with ID 7 exists now, with all three items.
    EXPECT_EQ(DxControlSetActiveID(7), 1);
    const HWND window = static_cast<HWND>(tavro::CurrentContext()->window());
    for (int i = 0; i < 3; ++i)
        fake->windows.Send(window, 0x0100, 0x28, 0);  // Down
    char text[8] = {};
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(text)), 0);
    EXPECT_STREQ(text, "\x82\xa0");
    // A text that cannot be copied fails and keeps the old one.
    allocations_left = 0;
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_SET_TEXT,
                                  reinterpret_cast<intptr_t>("a longer text than fits in place")),
              TAVRO_SEND_FAILED);
    allocations_left = -1;
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_GET_TEXT_LENGTH, 0), 2);
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_DESTROY, 0), 0);
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_DESTROY, 0), 3);
}

TEST_F(OutOfMemoryTest, EditBoxAndEditableComboCreationReturnNullAndLeaveNothingHalfMade) {
    DxInit(Window(), 640, 480, 0);
    DxSetFont("face", 16, 0);
    EXPECT_GT(
        FailEachAllocation(
            [] { return DxControlCreateEdit(7, 10, 10, 100, 24, 1) != nullptr ? 1 : 0; }, 0, 1),
        0);
    EXPECT_GT(FailEachAllocation(
                  [] {
                      return DxControlCreateEditCombox(8, 10, 40, 100, 20, 1, "one\ntwo") != nullptr
                                 ? 1
                                 : 0;
                  },
                  0, 1),
              0);
    for (int id : {7, 8}) {
        EXPECT_EQ(DxControlSendHandle(id, TAVRO_CMD_DESTROY, 0), 0);
        EXPECT_EQ(DxControlSendHandle(id, TAVRO_CMD_DESTROY, 0), 3);
    }
}

// Editing that runs out of memory (growing the text, or making a glyph for a new character)
// leaves the text as it was, and editing works again once memory is back.
TEST_F(OutOfMemoryTest, EditingWithoutMemoryLeavesTheTextAsItWas) {
    DxInit(Window(), 640, 480, 0);
    DxSetFont("face", 16, 0);
    ASSERT_NE(DxControlCreateEdit(7, 10, 10, 100, 24, 1), nullptr);
    DxControlSetActiveID(7);
    const HWND window = static_cast<HWND>(tavro::CurrentContext()->window());
    auto text = [] {
        char buffer[64] = {};
        if (DxControlSendHandle(7, TAVRO_CMD_GET_TEXT_LENGTH, 0) >= 63)
            return std::string("<long>");
        DxControlSendHandle(7, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(buffer));
        return std::string(buffer);
    };
    auto send = [&](uint32_t message, uintptr_t wParam) {
        fake->windows.Send(window, message, wParam, 0);
    };
    DxControlSendHandle(7, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("xy"));

    // A set text: -1 and the old text kept, whichever allocation fails.
    EXPECT_GT(FailEachAllocation(
                  [&] {
                      const int r =
                          DxControlSendHandle(7, TAVRO_CMD_SET_TEXT,
                                              reinterpret_cast<intptr_t>("QRSTUVWXYZ0123456789"));
                      const long left = allocations_left;
                      allocations_left = -1;
                      if (r != 0) {
                          EXPECT_EQ(text(), "xy");
                      }
                      allocations_left = left;
                      return r;
                  },
                  TAVRO_SEND_FAILED, 0),
              0);
    DxControlSendHandle(7, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("xy"));
    send(0x0100, 0x24);  // Home

    // Typing a character whose glyph is new: nothing typed while memory is short.
    EXPECT_GT(FailEachAllocation(
                  [&] {
                      send(0x0102, '#');
                      return text();
                  },
                  std::string("xy"), std::string("#xy")),
              0);
    EXPECT_EQ(text(), "#xy");

    // A lead byte typed before "xy" pairs with "x"; deleting "x" would pair it with "y", a
    // character not seen before.
    send(0x0100, 0x24);
    send(0x0102, 0x82);
    EXPECT_GT(FailEachAllocation(
                  [&] {
                      send(0x0100, 0x2E);  // Delete
                      return text();
                  },
                  std::string("\x82#xy"), std::string("\x82xy")),
              0);
}

TEST(ItemListOutOfMemoryTest, AFailedAppendLeavesTheListAsItWas) {
    tavro::ItemList list;
    list.Append("a");
    list.Append("b");                // capacity 2: the next append grows the storage
    for (long allowed : {0L, 1L}) {  // the item's copy fails, then the new storage
        allocations_left = allowed;
        EXPECT_THROW(list.Append("c"), std::bad_alloc) << allowed;
        allocations_left = -1;
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Capacity(), 2u);
        EXPECT_STREQ(list.Text(0), "a");
        EXPECT_STREQ(list.Text(1), "b");
    }
    list.Append("c");
    EXPECT_STREQ(list.Text(2), "c");
}

TEST_F(OutOfMemoryTest, AddingAFontWithoutMemoryFailsAndKeepsNoFontOfTheSystems) {
    DxInit(Window(), 640, 480, 0);
    // The first bytes of a TrueType font: one table of 4 bytes at 28.
    const std::string font("\0\1\0\0\0\1\0\0\0\0\0\0glyf\0\0\0\0\0\0\0\x1c\0\0\0\4abcd", 32);
    fake->fonts.files[u"font.ttf"] = font;
    bool leaked = false;
    EXPECT_GT(FailEachAllocation(
                  [&] {
                      const int added = DxAddFontFile("font.ttf");
                      leaked |= added != 1 && !fake->fonts.privateFonts.empty();
                      return added;
                  },
                  TAVRO_E_FAIL, 1),
              0);
    FailEachAllocation(
        [&] {
            const int added = DxAddFontMem(font.data(), static_cast<unsigned>(font.size()));
            leaked |= added != 1 && fake->fonts.privateFonts.size() != 1;
            return added;
        },
        TAVRO_E_FAIL, 1);
    EXPECT_FALSE(leaked);
    EXPECT_EQ(fake->fonts.privateFonts.size(), 2u);
    DxCoda();
    EXPECT_TRUE(fake->fonts.privateFonts.empty());
}

}  // namespace
