// Image bytes: the readers the library carries itself (DDS, TGA, the DXT blocks of smaller mip
// levels) over arbitrary bytes and device limits, and the loading exports over the fake device,
// which accepts the images a test registers and refuses everything else. The decoding of PNG,
// JPEG and BMP is the system's and is tried end to end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "platform/graphics.h"
#include "platform/images/dds.h"
#include "platform/images/dxt.h"
#include "platform/images/texture_image.h"

namespace {

using tavro::images::TextureImage;
using tavro::images::TextureLimits;

bool PowerOfTwo(uint32_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

// A texture laid out as the device wants it: power-of-two sides within the limits, a full chain
// halving down to 1 x 1, and every level exactly as many bytes as its rows hold.
void CheckTexture(const TextureImage& image, const TextureLimits& limits) {
    FUZZ_CHECK(!image.levels.empty());
    const uint32_t blockBytes = tavro::images::BlockBytes(image.format);
    FUZZ_CHECK(blockBytes != 0 || image.format == tavro::gfx::kFmtA8R8G8B8 ||
               image.format == tavro::gfx::kFmtX8R8G8B8);
    const auto& top = image.levels.front();
    FUZZ_CHECK(PowerOfTwo(top.width) && PowerOfTwo(top.height));
    FUZZ_CHECK(top.width <= limits.maxWidth || top.height <= limits.maxHeight);
    if (limits.squareOnly)
        FUZZ_CHECK(top.width == top.height);
    uint32_t w = top.width, h = top.height;
    for (const auto& level : image.levels) {
        FUZZ_CHECK(level.width == w && level.height == h);
        if (blockBytes) {
            FUZZ_CHECK(level.rowBytes == (w + 3) / 4 * blockBytes && level.rows == (h + 3) / 4);
        } else {
            FUZZ_CHECK(level.rowBytes == w * 4 && level.rows == h);
        }
        FUZZ_CHECK(level.bytes.size() == static_cast<size_t>(level.rowBytes) * level.rows);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    const auto& last = image.levels.back();
    FUZZ_CHECK(last.width == 1 && last.height == 1);
}

// What the input chooses besides the bytes, taken from its end so that the image bytes keep
// their offsets from the start.
// The slot table grows to the largest slot used, as much memory as the caller asks for; a
// slot in the millions is a legal request for gigabytes and would only end the run.
constexpr int kMaxSlot = 1 << 16;

constexpr unsigned kInputsPerContext = 64;

struct Choices {
    explicit Choices(FuzzedDataProvider& in)
        : exports(in.ConsumeIntegralInRange(0, 7) == 0),
          widthLog(in.ConsumeIntegralInRange(0, 8)),
          heightLog(in.ConsumeIntegralInRange(0, 8)),
          squareOnly(in.ConsumeBool()),
          registered(in.ConsumeBool()),
          imageWidth(in.ConsumeIntegralInRange<uint32_t>(1, 256)),
          imageHeight(in.ConsumeIntegralInRange<uint32_t>(1, 256)),
          slot(in.ConsumeIntegralInRange(-2, kMaxSlot)),
          source{in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                 in.ConsumeIntegral<int>()} {}
    bool exports;
    int widthLog, heightLog;
    bool squareOnly;
    bool registered;
    uint32_t imageWidth, imageHeight;
    int slot;
    int source[4];
};

void OwnReaders(const Choices& c, const std::vector<uint8_t>& bytes) {
    // Small limits keep a header's large claim from costing the run its speed; the limits
    // themselves are what is varied.
    TextureLimits limits;
    limits.maxWidth = 1u << c.widthLog;
    limits.maxHeight = 1u << c.heightLog;
    limits.squareOnly = c.squareOnly;

    tavro::images::DdsImage dds;
    if (tavro::images::DecodeDds(bytes.data(), bytes.size(), &dds)) {
        if (dds.format == 0) {
            FUZZ_CHECK(dds.bitmap.pixels.size() ==
                       static_cast<size_t>(dds.bitmap.width) * dds.bitmap.height);
        } else {
            FUZZ_CHECK(!dds.levels.empty());
        }
        // A file its header says is longer than it is never decodes.
        FUZZ_CHECK(
            !tavro::images::DdsShorterThanDeclared(bytes.data(), bytes.size(), bytes.size()));
    }
    TextureImage image;
    try {
        if (tavro::images::TextureFromOwnFormats(bytes.data(), bytes.size(), limits, &image))
            CheckTexture(image, limits);
    } catch (const std::bad_alloc&) {
        // Memory taken between the readers' check and their use: reported as out of memory.
    }
}

// The loading export over the fake device (which takes the images registered with it and
// refuses everything else), then a frame drawing the slot whatever came of the load.
void Exports(const Choices& c, const std::vector<uint8_t>& bytes) {
    // A context lives for a run of inputs (setting one up costs milliseconds): what one input
    // loads, the next may replace or draw. It is made afresh now and then, since the textures
    // of every slot ever filled stay.
    static std::unique_ptr<tavro::fuzz::Host> kept;
    static unsigned inputs = 0;
    if (inputs++ % kInputsPerContext == 0) {
        kept.reset();
        kept = std::make_unique<tavro::fuzz::Host>();
    }
    tavro::fuzz::Host& host = *kept;
    host.TrimLogs();
    host.fake->graphics.images.clear();
    host.fake->graphics.loads.clear();
    if (c.registered && !bytes.empty()) {
        host.fake->graphics.images[std::string(bytes.begin(), bytes.end())] = {c.imageWidth,
                                                                               c.imageHeight};
    }
    const auto size = static_cast<unsigned int>(bytes.size());
    // Only an image the fake knows, into a slot that can exist, loads; anything else fails.
    const bool loads = c.registered && !bytes.empty() && c.slot >= -1;
    FUZZ_CHECK(DxGLoadMem(bytes.empty() ? nullptr : bytes.data(), size, c.slot) ==
               (loads ? 0 : TAVRO_E_FAIL));
    FUZZ_CHECK(DxStartDraw(0, 0, 0) == 0);
    DxGCopy(0, 0, 0.5f, c.slot, c.source[0], c.source[1], c.source[2], c.source[3]);
    FUZZ_CHECK(DxGExecute() == 0);
    FUZZ_CHECK(DxEndDraw() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const Choices choices(in);
    const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
    if (choices.exports)
        Exports(choices, bytes);
    else
        OwnReaders(choices, bytes);
    return 0;
}
