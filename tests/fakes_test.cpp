// The fakes stand in for the system only as far as they behave like it: the clipboard's
// open/close discipline and its blocks, the input method's contexts, a texture's locks of part
// of a level, the code page's lead bytes as the page in effect changes, and the null ports a
// platform leaves unfilled.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_platform.h"
#include "platform/null_ports.h"

namespace {

TEST(FakeClipboard, NeedsOpeningAndKeepsOneBlock) {
    tavro::fake::FakeClipboard clipboard;
    std::string text;
    EXPECT_FALSE(clipboard.SetText("ab", 2));  // not open
    ASSERT_TRUE(clipboard.Open());
    EXPECT_FALSE(clipboard.Open());  // one owner at a time
    EXPECT_FALSE(clipboard.GetText(&text));
    EXPECT_TRUE(clipboard.SetText("a\0b", 3));
    EXPECT_EQ(*clipboard.block, std::string("a\0b\0", 4));
    EXPECT_TRUE(clipboard.GetText(&text));
    EXPECT_EQ(text, "a");  // up to the NUL
    EXPECT_TRUE(clipboard.Empty());
    EXPECT_FALSE(clipboard.block.has_value());
    clipboard.Close();
    EXPECT_EQ(clipboard.calls,
              (std::vector<std::string>{"SetText(2)", "Open", "Open", "GetText", "SetText(3)",
                                        "GetText", "Empty", "Close"}));

    // A block another program left without a NUL reads to its end and no further.
    clipboard.block = std::string("xyz");
    ASSERT_TRUE(clipboard.Open());
    EXPECT_TRUE(clipboard.GetText(&text));
    EXPECT_EQ(text, "xyz");
    clipboard.getFails = true;
    EXPECT_FALSE(clipboard.GetText(&text));
    clipboard.Close();
    clipboard.openFails = true;
    EXPECT_FALSE(clipboard.Open());
}

TEST(FakeIme, KeepsTheCompositionWindowPerWindowUnlessItHasNoContext) {
    tavro::fake::FakeIme ime;
    auto* a = reinterpret_cast<tavro::WindowHandle>(0x10);
    auto* b = reinterpret_cast<tavro::WindowHandle>(0x20);
    ime.withoutContext.insert(b);
    const tavro::CompositionForm form{tavro::kCfsPoint, {10, 20}, {0, 0, 0, 0}};
    EXPECT_TRUE(ime.SetCompositionWindow(a, form));
    EXPECT_FALSE(ime.SetCompositionWindow(b, form));
    ASSERT_NE(ime.CompositionWindowOf(a), nullptr);
    EXPECT_EQ(ime.CompositionWindowOf(a)->currentPos.y, 20);
    EXPECT_EQ(ime.CompositionWindowOf(b), nullptr);
    EXPECT_EQ(ime.calls.front(), "SetCompositionWindow(POINT,10,20)");
}

TEST(FakeTexture, LocksARectangleInsideTheLevelAndRefusesOneOutside) {
    tavro::fake::FakeGraphics graphics;
    auto* made = new tavro::fake::FakeTexture(&graphics, 8, 4, 1, 0, 0, 0);
    tavro::fake::FakeTexture& texture = *made;
    tavro::gfx::LockedRect locked{};
    const tavro::Rect inside{2, 1, 5, 3};
    ASSERT_EQ(texture.LockRect(0, &locked, &inside, 0), tavro::kOk);
    EXPECT_EQ(locked.pitch, 32);  // the level's pitch, not the rectangle's
    static_cast<uint32_t*>(locked.bits)[0] = 0xAABBCCDDu;
    static_cast<uint32_t*>(locked.bits)[8 + 2] = 0x11223344u;
    EXPECT_EQ(texture.UnlockRect(0), tavro::kOk);
    EXPECT_EQ(texture.Texel(2, 1), 0xAABBCCDDu);
    EXPECT_EQ(texture.Texel(4, 2), 0x11223344u);
    for (const tavro::Rect& bad : {tavro::Rect{-1, 0, 2, 2}, tavro::Rect{0, 0, 9, 2},
                                   tavro::Rect{0, 2, 4, 5}, tavro::Rect{3, 1, 3, 2}}) {
        EXPECT_EQ(texture.LockRect(0, &locked, &bad, 0), tavro::kFail);
        EXPECT_FALSE(texture.locked);
    }
    texture.Release();
    EXPECT_EQ(graphics.liveTextures, 0);
}

// The lead-byte table follows every change of the page in effect: a choice, and the system's
// own page when none is chosen.
TEST(FakeCodePage, LeadBytesFollowThePageInEffect) {
    struct Case {
        uint32_t system;
        uint32_t chosen;
        bool lead81, leadA0, leadE0, leadFE;
    };
    const Case cases[] = {
        {932, 0, true, false, true, false},        {1252, 0, false, false, false, false},
        {1252, 932, true, false, true, false},     {932, 1252, false, false, false, false},
        {932, 949, true, true, true, true},        {932, 65001, false, false, false, false},
        {1252, 65001, false, false, false, false},
    };
    tavro::fake::FakeCodePage cp;
    EXPECT_TRUE(cp.IsLeadByte(0x82));  // 932 from the start
    for (const Case& c : cases) {
        ASSERT_TRUE(cp.Select(c.chosen));
        cp.SetSystemPage(c.system);  // after: with no page chosen, the table must follow it
        EXPECT_EQ(cp.IsLeadByte(0x81), c.lead81) << c.system << " " << c.chosen;
        EXPECT_EQ(cp.IsLeadByte(0xA0), c.leadA0) << c.system << " " << c.chosen;
        EXPECT_EQ(cp.IsLeadByte(0xE0), c.leadE0) << c.system << " " << c.chosen;
        EXPECT_EQ(cp.IsLeadByte(0xFE), c.leadFE) << c.system << " " << c.chosen;
        EXPECT_FALSE(cp.IsLeadByte(0x7F));
        EXPECT_FALSE(cp.IsLeadByte(0xFF));
    }
}

TEST(NullPorts, FillOnlyWhatIsMissing) {
    tavro::fake::FakeDebugOutput debug;
    tavro::Platform platform{};
    platform.debug = &debug;
    tavro::FillMissingPorts(platform);
    EXPECT_EQ(platform.debug, &debug);
    ASSERT_NE(platform.graphics, nullptr);
    EXPECT_EQ(platform.graphics->Create(tavro::gfx::kSdkVersion), nullptr);
    EXPECT_FALSE(platform.clipboard->Open());
    EXPECT_FALSE(platform.codePage->IsLeadByte(0x82));
    EXPECT_EQ(platform.clock->Milliseconds(), 0u);
    EXPECT_FALSE(platform.ime->SetCompositionWindow(nullptr, {}));
}

}  // namespace
