// A host's own fonts over the fake GDI: what counts as font bytes, what is added and refused,
// paths in the text code page, and everything given back at DxCoda.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "text/private_fonts.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file in binary mode, so no byte is translated. A file that cannot be opened
// gives an empty vector rather than an error; the size assertion in the length test catches that.
Bytes TestFont() {
    std::ifstream in(TAVRO_TEST_FONT, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes v at `at` with its most significant byte first, the order font files use, so 0x00010000
// becomes 00 01 00 00. A buffer that is too short grows with zeros just far enough; a longer one
// keeps its size.
void Put32(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4)
        b.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The offset counts from the start of the buffer, not from the directory, which lets several fonts
// of a collection name the same table. Neither value is checked here, so a case can describe a
// table that lies past the end.
struct Table {
    uint32_t offset, length;
};

// A table directory with the given signature at `at`, its tables' bytes zero; the buffer grows
// to the directory's end only.
void Directory(Bytes& b, size_t at, uint32_t tag, const std::vector<Table>& tables) {
    Put32(b, at, tag);
    // The table count is the upper half of this word: two tables give 0x00020000.
    Put32(b, at + 4, static_cast<uint32_t>(tables.size()) << 16);
    Put32(b, at + 8, 0);
    for (size_t i = 0; i < tables.size(); ++i) {
        // The header takes 12 bytes and a record 16, so a directory at 0 ends at 28 with one table
        // and at 44 with two. The cases below place their first table right there.
        const size_t r = at + 12 + 16 * i;
        Put32(b, r, 0x676C7966u);  // 'glyf'
        Put32(b, r + 4, 0);
        Put32(b, r + 8, tables[i].offset);
        Put32(b, r + 12, tables[i].length);
    }
}

// The final resize works both ways: it adds zeros for the tables' bytes, or cuts the directory
// itself. Two tables need 44 bytes of directory, so a size of 30 leaves the second record
// incomplete.
Bytes Sfnt(uint32_t tag, const std::vector<Table>& tables, size_t size) {
    Bytes b;
    Directory(b, 0, tag, tables);
    b.resize(size);
    return b;
}

// A collection of fonts whose directories start at the given offsets, each with one table at
// 200 of 20 bytes (shared).
Bytes Collection(uint32_t fonts, const std::vector<uint32_t>& offsets, size_t size) {
    // The font count is written as given and need not match the number of offsets, which is how
    // the cases claim no fonts or 2^32 - 1 of them.
    Bytes b;
    Put32(b, 0, 0x74746366u);
    Put32(b, 4, 0x00010000u);
    Put32(b, 8, fonts);
    for (size_t i = 0; i < offsets.size(); ++i)
        Put32(b, 12 + 4 * i, offsets[i]);
    // A directory with one table takes 28 bytes, so those at 40, 80 and 120 end at 68, 108 and
    // 148, clear of each other and of the table at 200. One at 300 first grows the buffer to 328
    // and is then cut off by the resize to 220.
    for (uint32_t at : offsets)
        Directory(b, at, 0x00010000u, {{200, 20}});
    b.resize(size);
    return b;
}

// The length runs to the end of the furthest table, rounded up to a multiple of four when the
// buffer has those bytes. A table of 5 at 28 ends at 33: in a buffer of 40 the answer is 36, in
// one of 33 it stays 33.
TEST(FontDataLengthTest, IsTheFurthestTableEndOfAWholeFontAndZeroForAnythingElse) {
    const Bytes font = TestFont();
    ASSERT_GT(font.size(), 100u);
    Bytes padded = font;
    // The filler is not zero, so bytes after the font cannot pass for table padding.
    padded.resize(font.size() + 4096, 0xAB);
    const struct {
        const char* what;
        Bytes bytes;
        size_t want;
    } cases[] = {
        {"the test font", font, font.size()},
        {"the test font with bytes after it", padded, font.size()},
        {"the test font cut by one byte", Bytes(font.begin(), font.end() - 1), 0},
        {"TrueType, a table of 5 at 28, padding there", Sfnt(0x00010000u, {{28, 5}}, 40), 36},
        {"TrueType, a table of 5 at 28, no padding", Sfnt(0x00010000u, {{28, 5}}, 33), 33},
        {"OpenType with CFF outlines", Sfnt(0x4F54544Fu, {{28, 4}}, 32), 32},
        {"Apple's 'true'", Sfnt(0x74727565u, {{28, 4}}, 32), 32},
        {"the furthest of two tables, listed first", Sfnt(0x00010000u, {{60, 8}, {44, 4}}, 68), 68},
        {"an unknown signature", Sfnt(0x12345678u, {{28, 4}}, 32), 0},
        {"no tables", Sfnt(0x00010000u, {}, 32), 0},
        {"a directory past the end", Sfnt(0x00010000u, {{28, 4}, {32, 4}}, 30), 0},
        {"a table past the end", Sfnt(0x00010000u, {{28, 40}}, 60), 0},
        {"a table end past 32 bits", Sfnt(0x00010000u, {{0xFFFFFFF0u, 0xFFFFFFF0u}}, 64), 0},
        {"fewer than 12 bytes", Bytes{0, 1, 0, 0, 0, 1}, 0},
        {"a collection of two fonts sharing a table", Collection(2, {40, 80}, 220), 220},
        {"a collection, a font's directory past the end", Collection(2, {40, 300}, 220), 0},
        {"a collection of no fonts", Collection(0, {}, 220), 0},
        {"a collection claiming 2^32 - 1 fonts", Collection(0xFFFFFFFFu, {40}, 220), 0},
        {"a collection pointing at no font",
         [] {
             // Redirects the only font to offset 100, between its directory (40 to 68) and its
             // table (200), where no signature stands.
             Bytes b = Collection(1, {40}, 220);
             Put32(b, 12, 100);  // zeros there
             return b;
         }(),
         0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tavro::FontDataLength(c.bytes.data(), c.bytes.size()), c.want) << c.what;
    }
    // A null pointer has to be answered before the claimed size is believed.
    EXPECT_EQ(tavro::FontDataLength(nullptr, 1000), 0u);
}

// TearDown runs while the fake platform still exists, so the context gives its fonts back to the
// fake that issued them. Tests may call DxCoda themselves; the one in TearDown then finds no
// context.
class PrivateFontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake->fonts.files[u"C:\\game\\font.ttf"] = std::string(font.begin(), font.end());
        fake->fonts.files[u"C:\\game\\notes.txt"] = "not a font at all";
        const Bytes three = Collection(3, {40, 80, 120}, 220);
        fake->fonts.files[u"C:\\game\\three.ttc"] = std::string(three.begin(), three.end());
        window = static_cast<HWND>(fake->windows.NewWindow());
        DxInit(window, 640, 480, 0);
    }
    void TearDown() override { DxCoda(); }

    // Counts the recorded calls that begin with the prefix since the list was last cleared.
    // Passing the opening bracket too keeps a longer function name from matching.
    int Calls(const std::string& prefix) {
        const auto& calls = fake->fonts.calls;
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
            return c.compare(0, prefix.size(), prefix) == 0;
        }));
    }
    // Counts additions, not faces: the collection of three fonts is one entry here, although
    // adding it returns 3.
    size_t Live() { return fake->fonts.privateFonts.size(); }

    const Bytes font = TestFont();
    tavro::fake::ScopedFakePlatform fake;
    HWND window = nullptr;
};

// Memory blocks are added again even when their bytes are the same, while a repeated path answers
// with its earlier face count. Five successful calls therefore leave four entries.
TEST_F(PrivateFontTest, AddedFontsAreTheProcessesUntilDxCodaGivesEveryOneBack) {
    EXPECT_EQ(DxAddFontFile("C:\\game\\font.ttf"), 1);
    EXPECT_EQ(DxAddFontFile("C:\\game\\three.ttc"), 3);
    EXPECT_EQ(DxAddFontMem(font.data(), static_cast<unsigned>(font.size())), 1);
    EXPECT_EQ(DxAddFontMem(font.data(), static_cast<unsigned>(font.size())), 1);  // a second copy
    EXPECT_EQ(Live(), 4u);
    // A path added before is not asked again.
    EXPECT_EQ(DxAddFontFile("C:\\game\\three.ttc"), 3);
    EXPECT_EQ(Calls("AddPrivateFontFile("), 2);
    EXPECT_EQ(Live(), 4u);

    fake->fonts.calls.clear();
    DxCoda();
    EXPECT_EQ(Live(), 0u);
    // The whole list is compared, so the removals must run from the newest to the oldest and
    // nothing else may be asked of the fonts.
    EXPECT_EQ(fake->fonts.calls,
              (std::vector<std::string>{"RemovePrivateFont(4)", "RemovePrivateFont(3)",
                                        "RemovePrivateFont(2)", "RemovePrivateFont(1)"}));

    // A new context starts with none and gives back its own.
    DxInit(window, 640, 480, 0);
    // The record of added paths ends with its context: the same path is really added again, or
    // nothing would be live.
    EXPECT_EQ(DxAddFontFile("C:\\game\\font.ttf"), 1);
    EXPECT_EQ(Live(), 1u);
    DxCoda();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(PrivateFontTest, AFileOrBlockThatIsNoFontFailsAndChangesNothing) {
    std::string longPath(100000, 'p');
    const Bytes random = [] {
        Bytes b(4096);
        // The block starts 7, 138, 13, 144, which is none of the accepted signatures.
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<uint8_t>(i * 131 + 7);
        return b;
    }();
    const struct {
        const char* what;
        const char* path;
        // Null and empty paths are turned away before the system is asked; the others get as far
        // as one call and fail there.
        int systemCalls;
    } files[] = {
        {"null", nullptr, 0},
        {"empty", "", 0},
        {"a missing file", "C:\\game\\missing.ttf", 1},
        {"a text file", "C:\\game\\notes.txt", 1},
        {"a path of 100,000 bytes", longPath.c_str(), 1},
        {"a path ending in a lead byte", "C:\\game\\\x82", 1},
    };
    for (const auto& f : files) {
        fake->fonts.calls.clear();
        EXPECT_EQ(DxAddFontFile(f.path), TAVRO_E_FAIL) << f.what;
        EXPECT_EQ(Calls("AddPrivateFontFile("), f.systemCalls) << f.what;
    }
    const struct {
        const char* what;
        const void* data;
        // The size the caller claims, which for the shortened cases is less than the data really
        // has.
        unsigned size;
    } blocks[] = {
        {"null data, size 100", nullptr, 100},
        {"null data, size 0", nullptr, 0},
        {"size 0", font.data(), 0},
        {"the font cut short", font.data(), static_cast<unsigned>(font.size() - 1)},
        {"random bytes", random.data(), static_cast<unsigned>(random.size())},
        {"11 bytes", font.data(), 11},
    };
    for (const auto& b : blocks) {
        fake->fonts.calls.clear();
        EXPECT_EQ(DxAddFontMem(b.data, b.size), TAVRO_E_FAIL) << b.what;
        // Bytes that are no whole font never reach the system.
        EXPECT_EQ(Calls("AddPrivateFontMemory("), 0) << b.what;
    }
    // What the system refuses.
    fake->fonts.addPrivateFontFails = true;
    EXPECT_EQ(DxAddFontFile("C:\\game\\font.ttf"), TAVRO_E_FAIL);
    EXPECT_EQ(DxAddFontMem(font.data(), static_cast<unsigned>(font.size())), TAVRO_E_FAIL);
    // Nothing has succeeded up to here, so a single live entry would mean that one of the refusals
    // above left something behind.
    EXPECT_EQ(Live(), 0u);
    fake->fonts.addPrivateFontFails = false;
    // Refused once, taken once the system takes it.
    EXPECT_EQ(DxAddFontFile("C:\\game\\font.ttf"), 1);
    EXPECT_EQ(Live(), 1u);
}

TEST_F(PrivateFontTest, OnlyTheFontsOwnBytesAreHandedOnWhateverSizeIsClaimed) {
    // The vector ends where the font does, so UINT_MAX claims bytes that do not exist. The length
    // has to come from the font's own tables, and both sizes must hand on font.size() bytes.
    for (unsigned size : {static_cast<unsigned>(font.size()), UINT_MAX}) {
        fake->fonts.calls.clear();
        EXPECT_EQ(DxAddFontMem(font.data(), size), 1) << size;
        EXPECT_EQ(fake->fonts.calls, (std::vector<std::string>{"AddPrivateFontMemory(" +
                                                               std::to_string(font.size()) + ")"}))
            << size;
    }
}

TEST_F(PrivateFontTest, APathIsReadInTheTextCodePage) {
    // 日あ.ttf in code page 932.
    const char kPath[] = "C:\\\x93\xfa\x82\xa0.ttf";
    // The fake knows the file by its UTF-16 name only, so the add succeeds only if the bytes were
    // converted as code page 932.
    fake->fonts.files[u"C:\\\u65E5\u3042.ttf"] = std::string(font.begin(), font.end());
    const struct {
        const char* what;
        uint32_t systemPage;
        int chosen;
    } cases[] = {
        {"the system's page, 932", 932, 0},
        {"932 chosen on a 1252 system", 1252, 932},
    };
    for (const auto& c : cases) {
        // SetUp has already made a context; it is closed first so that the pages are set before
        // the next DxInit.
        DxCoda();
        fake->codePage.SetSystemPage(c.systemPage);
        ASSERT_EQ(DxSetTextCodePage(c.chosen), 0) << c.what;
        DxInit(window, 640, 480, 0);
        EXPECT_EQ(DxAddFontFile(kPath), 1) << c.what;
        EXPECT_EQ(Live(), 1u) << c.what;
    }
    DxCoda();
    // The chosen page outlives the context, as the loop relies on, so it is put back to the
    // system's page for later tests.
    DxSetTextCodePage(0);
}

TEST_F(PrivateFontTest, FontsAlreadySelectedAreMadeAgainWithTheNewFaces) {
    DxSetFont("TavroTest", 16, 0);
    DxStartDraw(0, 0, 0);
    DxPlainMes("A", 0, 0, 0.5f, 255, 255, 255, 255);
    EXPECT_EQ(Calls("MakeFont("), 1);
    ASSERT_EQ(DxAddFontFile("C:\\game\\font.ttf"), 1);
    // The selected font is dropped as soon as the new one is added, even between DxStartDraw and
    // DxEndDraw. The next text drawn makes it again, which brings the MakeFont count to 2.
    EXPECT_EQ(Calls("DeleteFont("), 1);
    DxPlainMes("A", 0, 0, 0.5f, 255, 255, 255, 255);
    DxEndDraw();
    EXPECT_EQ(Calls("MakeFont("), 2);
    // A refused font changes nothing.
    DxAddFontFile("C:\\game\\notes.txt");
    EXPECT_EQ(Calls("DeleteFont("), 1);
}

TEST(PrivateFontNoContextTest, FailsWithTheNullContextMessage) {
    tavro::fake::ScopedFakePlatform fake;
    const Bytes font = TestFont();
    EXPECT_EQ(DxAddFontFile("C:\\game\\font.ttf"), TAVRO_E_FAIL);
    EXPECT_EQ(DxAddFontMem(font.data(), static_cast<unsigned>(font.size())), TAVRO_E_FAIL);
    // One debug line for each of the two calls.
    EXPECT_EQ(fake->debug.lines.size(), 2u);
    EXPECT_TRUE(fake->fonts.calls.empty());
}

}  // namespace
