// Quads and texture slots through the sprite exports, read back from the fake device's draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"

namespace {

using tavro::QUADVERTEX;

// Each test draws through the exports and then reads what reached the fake device. Quads wait in a
// batch, so nothing can be checked until a flush.
class QuadTest : public ::testing::Test {
  protected:
    void SetUp() override { Init(640, 480); }
    void TearDown() override { DxCoda(); }

    // Closes any earlier context first, so a test can call this again after changing the fake's
    // display modes. The assertion at the end returns from this helper only: called from a test
    // body, a failure does not stop that test.
    void Init(int w, int h) {
        DxCoda();
        DxInit(static_cast<HWND>(fake->windows.NewWindow(w, h)), w, h, 0);
        ASSERT_NE(tavro::CurrentContext()->device(), nullptr);
    }
    tavro::D2DRAW* Context() { return tavro::CurrentContext(); }
    // Looked up anew each time, because another Init makes another device.
    tavro::fake::FakeDevice& Device() { return *fake->graphics.lastDevice; }

    // Flushes and returns the vertices of every quad drawn, in draw order.
    std::vector<std::vector<QUADVERTEX>> Drawn() {
        // Older draws are dropped so the result holds this flush alone. The records stay on the
        // device afterwards, and tests read texture and colour operation from them after calling
        // Drawn.
        Device().draws.clear();
        DxGExecute();
        std::vector<std::vector<QUADVERTEX>> quads;
        for (const auto& d : Device().draws) {
            const size_t n = d.vertexBytes.size() / sizeof(QUADVERTEX);
            // One draw may carry many quads of four vertices: 8 vertices give quads at 0 and 4. An
            // incomplete group at the end would be ignored.
            for (size_t q = 0; q + 4 <= n; q += 4) {
                std::vector<QUADVERTEX> v(4);
                std::memcpy(v.data(), d.vertexBytes.data() + q * sizeof(QUADVERTEX),
                            4 * sizeof(QUADVERTEX));
                quads.push_back(v);
            }
        }
        return quads;
    }
    std::vector<QUADVERTEX> DrawnOne() {
        auto quads = Drawn();
        EXPECT_EQ(quads.size(), 1u);
        // With nothing drawn the expectation above has already failed; four default vertices still
        // let the caller index 0 to 3.
        return quads.empty() ? std::vector<QUADVERTEX>(4) : quads[0];
    }
    // Loads a fake image of the given texture size into slot.
    void Load(const char* name, uint32_t w, uint32_t h, int slot) {
        // The fake finds images by name, so the entry has to exist before the load.
        fake->graphics.images[name] = {w, h};
        EXPECT_EQ(DxGLoad(name, slot), 0);
    }

    tavro::fake::ScopedFakePlatform fake;
};

// The corners run clockwise from the top left. The tolerance is for the rotated quads, whose sine
// and cosine are not exact.
void ExpectCorners(const std::vector<QUADVERTEX>& v, std::vector<std::pair<float, float>> xy,
                   const char* what) {
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(v[k].x, xy[k].first, 1e-4) << what << " vertex " << k;
        EXPECT_NEAR(v[k].y, xy[k].second, 1e-4) << what << " vertex " << k;
    }
}

// The left edge is 100 - 20 / 2 - 0.5 = 89.5 and the top 50 - 10 / 2 - 0.5 = 44.5; right and
// bottom are shifted the same way, so the quad keeps its 20 by 10 size.
TEST_F(QuadTest, FillPlacesTheQuadByItsCentreWithTheHalfPixelShift) {
    ASSERT_EQ(DxGFill(100, 50, 0.5f, 20, 10, 255, 0, 0, 255), 0);
    auto v = DrawnOne();
    ExpectCorners(v, {{89.5f, 44.5f}, {109.5f, 44.5f}, {109.5f, 54.5f}, {89.5f, 54.5f}}, "fill");
    for (const auto& vertex : v) {
        EXPECT_EQ(vertex.z, 0.5f);
        EXPECT_EQ(vertex.rhw, 0.5f);
        // The export takes red, green, blue, alpha; the vertex packs alpha highest, then red,
        // green, blue.
        EXPECT_EQ(vertex.diffuse, 0xFFFF0000u);
    }
    EXPECT_EQ(v[0].u, 0.f);
    EXPECT_EQ(v[2].u, 1.f);
    EXPECT_EQ(v[2].v, 1.f);
    EXPECT_EQ(Device().draws.empty(), false);
    EXPECT_EQ(Device().draws[0].texture, nullptr);

    // Only the low byte of each colour component counts.
    DxGFill(0, 0, 0, 2, 2, 0x1FF, 0x100, 0x234, 0x180);
    // 0x1FF leaves FF for red, 0x100 leaves 00, 0x234 leaves 34 and the alpha 0x180 leaves 80.
    // Clamping would have given FF for all four.
    EXPECT_EQ(DrawnOne()[0].diffuse, 0x80FF0034u);

    // Unlike DxGFill, this one takes the top left corner: 10 - 0.5 = 9.5 on the left and 10 + 30 -
    // 0.5 = 39.5 on the right.
    ASSERT_EQ(Context()->GFillRect(10, 20, 0.1f, 30, 40, 0xFF00FF00u), 0);
    ExpectCorners(DrawnOne(), {{9.5f, 19.5f}, {39.5f, 19.5f}, {39.5f, 59.5f}, {9.5f, 59.5f}},
                  "fill rect");
}

TEST_F(QuadTest, CopyAddressesTexelsOfTheSlotTexture) {
    Load("atlas.png", 256, 256, 0);
    ASSERT_EQ(DxGCopy(100, 100, 0.2f, 0, 64, 32, 32, 16), 0);
    auto v = DrawnOne();
    // Source pixels are divided by the texture's size: 64 / 256 = 0.25 and (64 + 32) / 256 = 0.375
    // across, 32 / 256 = 0.125 and (32 + 16) / 256 = 0.1875 down. The half-pixel shift applies to
    // positions, not to these.
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[1].u, 0.375f);
    EXPECT_EQ(v[0].v, 0.125f);
    EXPECT_EQ(v[3].v, 0.1875f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
    ASSERT_EQ(Device().draws.size(), 1u);
    EXPECT_NE(Device().draws[0].texture, nullptr);
    EXPECT_EQ(Device().draws[0].colorOp, tavro::gfx::kTopModulate);
}

TEST_F(QuadTest, RotateTurnsClockwiseAboutTheCentre) {
    // A quarter turn. The top left corner lies at (-10, -5) from the centre and turns to (5, -10),
    // which is (105, 40), or (104.5, 39.5) after the shift. Vertex 0 is therefore now at the top
    // right of the shape on screen.
    ASSERT_EQ(DxGRotate(100, 50, 0.3f, 20, 10, 1.5707963f, -1, 0, 0, 1, 1), 0);
    ExpectCorners(DrawnOne(), {{104.5f, 39.5f}, {104.5f, 59.5f}, {94.5f, 59.5f}, {94.5f, 39.5f}},
                  "rotate");
    Load("img.png", 64, 64, 2);
    DxGRotate(0, 0, 0, 64, 64, 0.f, 2, 0, 0, 32, 16);  // stretches the source
    auto v = DrawnOne();
    // The source is 32 by 16 of a 64 by 64 texture, so the coordinates end at 0.5 and 0.25
    // although the quad is 64 by 64.
    EXPECT_EQ(v[1].u, 0.5f);
    EXPECT_EQ(v[2].v, 0.25f);
}

TEST_F(QuadTest, ScaledToTheBackBuffer) {
    // With 800 by 600 as the only mode, a request for 640 by 480 has to be scaled.
    fake->graphics.modes = {{800, 600, 60, 22}};
    Init(640, 480);
    ASSERT_EQ(Context()->scaled(), 1);
    DxGFill(110, 50, 0, 20, 10, 0, 0, 0, 255);  // left edge 99.5 after the shift
    auto v = DrawnOne();
    // The shift comes before the scaling: 99.5 * 800 / 640 = 124.375. Scaling first and shifting
    // afterwards would give 124.5.
    EXPECT_EQ(v[0].x, 124.375f);
    EXPECT_EQ(v[0].y, 44.5f * 600.f / 480.f);
}

// Alpha is clamped to 0 to 255, unlike a fill's components: 300 becomes FF and -5 becomes 00. Mode
// 0 ignores it, so 17 still gives FF. The colour itself stays white.
TEST_F(QuadTest, ModeSetsTheBlendModeAndTheCopyColour) {
    struct Case {
        int mode, alpha;
        int32_t blendMode;
        uint32_t colour;
    } cases[] = {
        {1, 300, 1, 0xFFFFFFFFu}, {1, -5, 1, 0x00FFFFFFu}, {0, 17, 0, 0xFFFFFFFFu},
        {3, 128, 3, 0x80FFFFFFu}, {2, 64, 2, 0x40FFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DxGMode(c.mode, c.alpha), 0);
        EXPECT_EQ(Context()->blendMode(), c.blendMode);
        EXPECT_EQ(Context()->colour(), c.colour) << c.mode << "," << c.alpha;
    }
    // A copy from no slot and a fill differ only in colour.
    DxGMode(0, 0);
    // The fill brings its own colour, packed as 0x04010203, while the copy takes the one DxGMode
    // set. The positions must agree, as both go by the centre.
    DxGFill(30, 40, 0.5f, 8, 6, 1, 2, 3, 4);
    auto fill = DrawnOne();
    DxGCopy(30, 40, 0.5f, -1, 0, 0, 8, 6);
    auto copy = DrawnOne();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(copy[k].x, fill[k].x);
        EXPECT_EQ(copy[k].y, fill[k].y);
        EXPECT_EQ(copy[k].diffuse, 0xFFFFFFFFu);
        EXPECT_EQ(fill[k].diffuse, 0x04010203u);
    }
}

TEST_F(QuadTest, SlotsOutsideTheTableDrawUntexturedInTheirColour) {
    Load("a.png", 16, 16, 1);
    DxGMode(1, 128);
    // With an image in slot 1 the table has two slots: 0 exists but is empty, 2 is the first
    // number past the end, and the extremes would overflow careless index arithmetic.
    for (int slot : {-2, -1, 0, 2, 1000, INT32_MIN, INT32_MAX}) {
        Device().draws.clear();
        ASSERT_EQ(DxGCopy(10, 10, 0.5f, slot, 0, 0, 4, 4), 0) << slot;
        DxGRotate(10, 10, 0.5f, 4, 4, 1.f, slot, 0, 0, 4, 4);
        DxGExecute();
        // The copy and the rotation share texture and mode, so the batch sends both in one draw.
        ASSERT_EQ(Device().draws.size(), 1u) << slot;
        EXPECT_EQ(Device().draws[0].texture, nullptr) << slot;
        // A textured copy is modulated with its colour; without a texture the colour is taken
        // alone.
        EXPECT_EQ(Device().draws[0].colorOp, tavro::gfx::kTopSelectArg2) << slot;
    }
}

TEST_F(QuadTest, SlotTableFillsFirstEmptySlotsAndGrowsToTheLargestNumber) {
    auto& slots = Context()->textures();
    fake->graphics.images["x.png"] = {8, 8};
    DxGLoad("x.png", -1);
    DxGLoad("x.png", -1);
    EXPECT_EQ(slots.count, 2);
    DxGLoad("x.png", 5);
    // The count is one more than the largest slot in use, so loading into 5 also creates 3 and 4
    // (and 2) as empty slots.
    EXPECT_EQ(slots.count, 6);
    EXPECT_EQ(slots.Slot(2)->texture, nullptr);
    DxGLoad("x.png", -1);  // the first empty slot
    EXPECT_NE(slots.Slot(2)->texture, nullptr);
    EXPECT_EQ(slots.count, 6);
    // Slots 0, 1, 5 and 2 are filled by now.
    EXPECT_EQ(fake->graphics.liveTextures, 4);
    EXPECT_EQ(
        fake->graphics.loads.front(),
        "file:x.png:DEFAULT,DEFAULT,DEFAULT,0,UNKNOWN,MANAGED,NONE,LINEAR,00000000");  // D3DX
                                                                                       // defaults,
                                                                                       // managed

    // Loading into a filled slot replaces (and releases) only that slot's texture.
    const tavro::gfx::Texture* first = slots.Slot(0)->texture;
    fake->graphics.images["big.png"] = {128, 64};
    DxGLoad("big.png", 1);
    EXPECT_EQ(slots.Slot(0)->texture, first);
    EXPECT_EQ(slots.Slot(1)->width, 128u);
    EXPECT_EQ(slots.Slot(1)->height, 64u);
    // Still four: the replaced texture has been released, since no queued quad was using it.
    EXPECT_EQ(fake->graphics.liveTextures, 4);

    // A slot below -1 is refused without touching the table; a bad image leaves the slot.
    EXPECT_EQ(DxGLoad("x.png", -7), TAVRO_E_FAIL);
    EXPECT_EQ(DxGLoad("missing.png", 1), TAVRO_E_FAIL);
    EXPECT_EQ(DxGLoad(nullptr, 1), TAVRO_E_FAIL);
    EXPECT_EQ(slots.Slot(1)->width, 128u);
    EXPECT_EQ(slots.count, 6);
    EXPECT_EQ(fake->graphics.liveTextures, 4);

    // The slots reference was obtained from the context, so it must not be read after this call.
    DxCoda();
    EXPECT_EQ(fake->graphics.Live(), 0);
}

// Only an image the table will hold makes it grow: growing for an unreadable one into a slot far
// past the end would allocate the whole table first (tens of gigabytes for slot 2^31 - 2 on a
// 64-bit host).
TEST_F(QuadTest, AnImageThatCannotBeReadLeavesTheTableItsSize) {
    auto& slots = Context()->textures();
    fake->graphics.images["x.png"] = {8, 8};
    DxGLoad("x.png", 1);
    const std::string garbage = "not an image";
    // 2 is the first number past the table, and INT32_MAX - 1 the largest slot number accepted,
    // since the count has to be one more and still fit.
    for (int slot : {2, 1000, INT32_MAX - 1}) {
        EXPECT_EQ(DxGLoad("missing.png", slot), TAVRO_E_FAIL) << slot;
        EXPECT_EQ(DxGLoad(nullptr, slot), TAVRO_E_FAIL) << slot;
        EXPECT_EQ(DxGLoadMem(garbage.data(), static_cast<unsigned>(garbage.size()), slot),
                  TAVRO_E_FAIL)
            << slot;
        EXPECT_EQ(DxGLoadMem(nullptr, 0, slot), TAVRO_E_FAIL) << slot;
        EXPECT_EQ(slots.count, 2) << slot;
    }
    EXPECT_EQ(DxGLoad("missing.png", -1), TAVRO_E_FAIL);  // slot 0, empty
    EXPECT_EQ(slots.count, 2);
    // A readable image still makes its slot exist.
    EXPECT_EQ(DxGLoad("x.png", 4), 0);
    // Growth goes straight to the slot asked for: 4 needs five slots, of which only 1 and 4 hold
    // textures.
    EXPECT_EQ(slots.count, 5);
    EXPECT_NE(slots.Slot(4)->texture, nullptr);
    EXPECT_EQ(fake->graphics.liveTextures, 2);
}

// A slot loaded again while a copy of it waits in the batch: the copy must not reach the device
// with a texture the load has released. The old texture lives until the batch has been drawn or
// emptied; with nothing queued it goes at once.
TEST_F(QuadTest, ASlotReplacedWhileItsCopyIsQueuedKeepsTheOldTextureUntilTheFlush) {
    auto& slots = Context()->textures();
    fake->graphics.images["big.png"] = {64, 64};
    const std::string bytes = "image in memory";
    fake->graphics.images[bytes] = {32, 32};
    // The three ways a batch ends. The first two draw the waiting copy; the reset discards it.
    const struct {
        const char* what;
        void (*flush)();
    } ends[] = {
        {"DxGExecute", [] { DxGExecute(); }},
        {"DxEndDraw", [] { DxEndDraw(); }},
        {"a device reset", [] { DxChangeWindow(1); }},
    };
    for (const auto& end : ends) {
        for (bool file : {true, false}) {
            SCOPED_TRACE(std::string(end.what) + (file ? ", DxGLoad" : ", DxGLoadMem"));
            // The reset case leaves mode 1 behind, so this starts each run from the same mode.
            DxChangeWindow(0);
            Load("a.png", 16, 16, 1);
            // Kept for comparing addresses only; the texture is gone after the flush.
            const tavro::gfx::Texture* old = slots.Slot(1)->texture;
            // Taken after the load and before the replacement, so the old texture is included and
            // the new one is not.
            const int live = fake->graphics.liveTextures;
            DxStartDraw(0, 0, 0);
            DxGCopy(10, 10, 0.5f, 1, 0, 0, 4, 4);
            if (file)
                EXPECT_EQ(DxGLoad("big.png", 1), 0);
            else
                EXPECT_EQ(DxGLoadMem(bytes.data(), static_cast<unsigned>(bytes.size()), 1), 0);
            EXPECT_NE(slots.Slot(1)->texture, old);
            EXPECT_EQ(fake->graphics.liveTextures, live + 1);  // the old one waits
            Device().draws.clear();
            end.flush();
            // The reset throws the queued copy away, so there is no draw to look at. For the other
            // two, the copy must show the picture it was queued with, not the one loaded later.
            if (end.flush != ends[2].flush) {
                ASSERT_EQ(Device().draws.size(), 1u);
                EXPECT_EQ(Device().draws[0].texture, old);
            }
            // The old texture has been released and the new one has taken its place in the count,
            // also when the copy was never drawn.
            EXPECT_EQ(fake->graphics.liveTextures, live);
        }
    }
    // Nothing queued: the replaced texture goes at once.
    DxChangeWindow(0);
    const int live = fake->graphics.liveTextures;
    EXPECT_EQ(DxGLoad("big.png", 1), 0);
    EXPECT_EQ(fake->graphics.liveTextures, live);
    // Waiting textures go with the context.
    DxGCopy(10, 10, 0.5f, 1, 0, 0, 4, 4);
    EXPECT_EQ(DxGLoad("a.png", 1), 0);
    DxCoda();
    EXPECT_EQ(fake->graphics.Live(), 0);
}

TEST_F(QuadTest, LoadFromMemory) {
    const std::string bytes = "fake image bytes";
    // For a load from memory the fake uses the bytes themselves as the key.
    fake->graphics.images[bytes] = {4, 4};
    EXPECT_EQ(DxGLoadMem(bytes.data(), static_cast<unsigned>(bytes.size()), -1), 0);
    EXPECT_EQ(Context()->textures().Slot(0)->width, 4u);
    EXPECT_EQ(DxGLoadMem(nullptr, 10, 1), TAVRO_E_FAIL);
    EXPECT_EQ(DxGLoadMem(bytes.data(), 0, 1), TAVRO_E_FAIL);
    // A number outside the table gives a null slot, whereas an empty slot inside it gives a slot
    // whose texture is null.
    EXPECT_EQ(Context()->textures().Slot(1), nullptr);  // nothing loaded, the table not grown
}

// Every load that fills no slot fails, says on one debug line what it could not load and why,
// and leaves the table, the slot and its size as they were.
TEST_F(QuadTest, AFailedLoadReturnsFailureWritesWhyAndLeavesTheSlot) {
    const tavro::HResult kNotFound = static_cast<tavro::HResult>(0x80070002u);
    const tavro::HResult kInvalidData = static_cast<tavro::HResult>(0x88760B59u);
    const std::string garbage = "not an image";
    const struct {
        const char* what;
        tavro::HResult loader;  // what the loader answers for an image it does not know
        // A std::function, because the memory cases capture the garbage string and a plain
        // function pointer could not.
        std::function<int()> load;
        // The exact text of the line. For slot -1 it names the empty slot that was picked, here 0
        // because the held image sits in 1. A loader's error code is appended; refusals made
        // before the loader is asked have none.
        const char* line;
    } cases[] = {
        {"missing file", kNotFound, [] { return DxGLoad("missing.png", 1); },
         "tavro: cannot load \"missing.png\" into slot 1: the file does not exist (0x80070002)\n"},
        {"corrupt file", kInvalidData, [] { return DxGLoad("corrupt.png", 1); },
         "tavro: cannot load \"corrupt.png\" into slot 1: not an image that can be read "
         "(corrupt, truncated or of an unknown format) (0x88760B59)\n"},
        {"truncated memory", kInvalidData,
         [&] { return DxGLoadMem(garbage.data(), static_cast<unsigned>(garbage.size()), 1); },
         "tavro: cannot load the image in memory into slot 1: not an image that can be read "
         "(corrupt, truncated or of an unknown format) (0x88760B59)\n"},
        {"other loader failure", tavro::kFail, [] { return DxGLoad("odd.png", 1); },
         "tavro: cannot load \"odd.png\" into slot 1: the image cannot be read or made into a "
         "texture (0x80004005)\n"},
        {"null name", tavro::kFail, [] { return DxGLoad(nullptr, 1); },
         "tavro: cannot load a file into slot 1: no file name\n"},
        {"null data", tavro::kFail, [] { return DxGLoadMem(nullptr, 10, 1); },
         "tavro: cannot load the image in memory into slot 1: no data\n"},
        {"empty data", tavro::kFail, [&] { return DxGLoadMem(garbage.data(), 0, 1); },
         "tavro: cannot load the image in memory into slot 1: no data\n"},
        {"slot below -1", tavro::kFail, [] { return DxGLoad("x.png", -2); },
         "tavro: cannot load \"x.png\": -2 is not a slot number\n"},
        {"slot past the count", tavro::kFail, [] { return DxGLoad("x.png", INT32_MAX); },
         "tavro: cannot load \"x.png\": 2147483647 is not a slot number\n"},
        {"no memory for the table", tavro::kFail, [] { return DxGLoad("x.png", 40); },
         "tavro: cannot load \"x.png\" into slot 40: no memory for a table of 41 slots\n"},
        {"first empty slot", kNotFound, [] { return DxGLoad("missing.png", -1); },
         "tavro: cannot load \"missing.png\" into slot 0: the file does not exist "
         "(0x80070002)\n"},
    };
    // A 20 by 10 image in a 32 by 16 texture, so the size check below can tell the two apart.
    fake->graphics.images["x.png"] = {20, 10, 32, 16};
    ASSERT_EQ(DxGLoad("x.png", 1), 0);
    // With the table limited to 8 slots, the load into 40 fails as if memory had run out: it needs
    // 41. The two slots already there are unaffected.
    Context()->LimitSlots(8);
    const tavro::gfx::Texture* held = Context()->textures().Slot(1)->texture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, because the fake gives this answer for images it does not know. Known
        // ones such as x.png fail for other reasons.
        fake->graphics.loadFailure = c.loader;
        fake->debug.lines.clear();
        EXPECT_EQ(c.load(), TAVRO_E_FAIL);
        // Comparing the whole list also proves that no second line was written.
        EXPECT_EQ(fake->debug.lines, std::vector<std::string>{c.line});
        EXPECT_EQ(Context()->textures().count, 2);
        EXPECT_EQ(Context()->textures().Slot(1)->texture, held);
        int w = -1, h = -1;
        EXPECT_EQ(DxGGetSize(1, &w, &h), 0);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(20, 10));
        EXPECT_EQ(fake->graphics.liveTextures, 1);
    }
}

// The image's own size, not its texture's; an empty slot, a number outside the table and no
// context fail with both sizes 0. Either pointer may be null.
TEST_F(QuadTest, GetSizeGivesTheImageSizeOfAFilledSlotAndFailsOtherwise) {
    fake->graphics.images["wide.png"] = {100, 30, 128, 32};
    fake->graphics.images["square.png"] = {64, 64};
    // Loading into 2 first makes three slots; the -1 that follows takes slot 0, which leaves 1
    // empty and 3 just outside for the cases below.
    ASSERT_EQ(DxGLoad("wide.png", 2), 0);
    ASSERT_EQ(DxGLoad("square.png", -1), 0);  // slot 0
    const struct {
        int slot;
        int result, width, height;
    } cases[] = {
        {2, 0, 100, 30},         {0, 0, 64, 64},           {1, TAVRO_E_FAIL, 0, 0},
        {3, TAVRO_E_FAIL, 0, 0}, {-1, TAVRO_E_FAIL, 0, 0}, {INT32_MIN, TAVRO_E_FAIL, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from 7 shows that a failure writes the zeros and does not merely leave the
        // variables alone.
        int w = 7, h = 7;
        EXPECT_EQ(DxGGetSize(c.slot, &w, &h), c.result) << c.slot;
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.width, c.height)) << c.slot;
    }
    int w = 0;
    EXPECT_EQ(DxGGetSize(2, &w, nullptr), 0);
    EXPECT_EQ(w, 100);
    // With both pointers null the result still tells whether the slot is filled.
    EXPECT_EQ(DxGGetSize(2, nullptr, nullptr), 0);
    // Loaded again, the slot has the new image's size.
    ASSERT_EQ(DxGLoad("square.png", 2), 0);
    int h = 0;
    EXPECT_EQ(DxGGetSize(2, &w, &h), 0);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(64, 64));

    DxCoda();
    fake->debug.lines.clear();
    // Set away from zero again, so the zeros expected without a context must have been written by
    // the call.
    w = h = 7;
    EXPECT_EQ(DxGGetSize(0, &w, &h), TAVRO_E_FAIL);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0, 0));
    EXPECT_EQ(fake->debug.lines.size(), 1u);  // the null-context message
}

TEST_F(QuadTest, AQuadThatCannotBeQueuedFailsAndKeepsTheOthers) {
    const size_t limit = 1024;
    // Lowers the batch limit to a count the test can reach; it is counted in quads.
    Context()->LimitBatch(limit);
    for (size_t i = 0; i < limit; ++i)
        ASSERT_EQ(DxGFill(10, 10, 0.5f, 2, 2, 0, 0, 0, 255), 0);
    EXPECT_EQ(DxGFill(10, 10, 0.5f, 2, 2, 0, 0, 0, 255), TAVRO_E_FAIL);
    EXPECT_EQ(DxGCopy(10, 10, 0.5f, -1, 0, 0, 2, 2), TAVRO_E_FAIL);
    // A full batch is not flushed on its own, and the two refused quads leave no trace: exactly
    // the first 1024 are drawn.
    EXPECT_EQ(Drawn().size(), limit);
    EXPECT_EQ(DxGFill(10, 10, 0.5f, 2, 2, 0, 0, 0, 255), 0);  // room again after the flush
}

TEST_F(QuadTest, AWindowChangeDropsQueuedQuadsBeforeTheReset) {
    Load("a.png", 8, 8, 0);
    DxGCopy(10, 10, 0.5f, 0, 0, 0, 8, 8);
    EXPECT_EQ(DxChangeWindow(1), 0);
    // Drawn flushes here, so an empty result means that the copy was discarded and not just still
    // waiting.
    EXPECT_TRUE(Drawn().empty());
    DxGCopy(10, 10, 0.5f, 0, 0, 0, 8, 8);  // managed textures survive the reset
    EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(QuadTest, SpriteExportsWithoutAContext) {
    DxCoda();
    fake->debug.lines.clear();
    // The elements of a braced list are evaluated in order, so each export is called once here.
    // TearDown calls DxCoda again afterwards with no context left.
    const int results[] = {DxGFill(0, 0, 0, 1, 1, 0, 0, 0, 0),
                           DxGCopy(0, 0, 0, 0, 0, 0, 1, 1),
                           DxGRotate(0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1),
                           DxGMode(1, 1),
                           DxGExecute(),
                           DxGLoad("x", 0),
                           DxGLoadMem("x", 1, 0)};
    for (int r : results)
        EXPECT_EQ(r, TAVRO_E_FAIL);
    // One line for each of the seven calls, so none of them fails silently.
    EXPECT_EQ(fake->debug.lines.size(), 7u);
}

}  // namespace
