/*
 * Turns a 32-bit in-memory image into the bytes of an image file and back, and finds or counts
 * pixels of one colour in it. The hand-written encoders append to a byte vector, through Put16 and
 * Put32 for little-endian fields and PutBig32 for PNG's big-endian ones. The WIC functions open
 * COM for the one call and release it on return. No state is kept between calls, and the readers
 * and WIC functions report failure as an empty result. The encoders index pixels without checks,
 * so it must hold width * height entries.
 */
#include "images.h"

#include <cstdio>

namespace e2e {

Image ReadBmp(const std::string& path) {
    Image image;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return image;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    // Not used
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
    // below stay inside the data once this test has passed.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M')
        return image;
    // BMP fields are little-endian, and assembling them byte by byte also avoids unaligned reads.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                     data[at + 3] << 24);
    };
    const uint32_t offset = u32(10);
    const int32_t width = static_cast<int32_t>(u32(18));
    const int32_t rawHeight = static_cast<int32_t>(u32(22));
    const int bits = data[28] | data[29] << 8;
    // Compression is not looked at; only the bit depth decides whether the pixels can be read.
    if (width <= 0 || rawHeight == 0 || (bits != 24 && bits != 32))
        return image;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, (15 + 3) &
    // ~3 = 16.
    const size_t stride = (static_cast<size_t>(width) * (bits / 8) + 3) & ~size_t{3};
    // Must come before the pixel loop, which reads through raw pointers. The image is still empty
    // here, so a truncated file leaves no half-filled result.
    if (offset + stride * height > data.size())
        return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // A positive height means the file stores the bottom row first, so with height 10 the
        // image's row 0 is the file's row 9. A negative height means the rows are already top
        // first.
        const int row = rawHeight < 0 ? y : height - 1 - y;
        const uint8_t* p = data.data() + offset + stride * row;
        for (int x = 0; x < width; ++x) {
            const uint8_t* px = p + x * (bits / 8);
            // 24-bit files carry no alpha, so those pixels are made opaque.
            const uint32_t a = bits == 32 ? px[3] : 0xFFu;
            image.pixels[static_cast<size_t>(y) * width + x] =
                a << 24 | uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0];
        }
    }
    return image;
}

namespace {

// Appends v low byte first, as BMP and DDS fields need: 54 becomes 36 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Appends v high byte first, for PNG lengths, sizes and checksums and for the zlib trailer.
void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The CRC-32 that PNG uses, computed bit by bit without a table. It starts from all ones and is
// inverted at the end, and both steps are part of the definition.
uint32_t Crc32(const uint8_t* data, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied just for set bits, without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// Appends one PNG chunk: length, type, body, CRC. The length counts the body alone while the CRC
// covers type and body, which is why the two are joined in typed first. type must have at least
// four characters; an empty body is fine, as for IEND.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    PutBig32(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const Image& image) {
    // Rows are padded to 4 bytes as in ReadBmp. A 5 x 2 image has a stride of 16 and a file size
    // of 54 + 16 * 2 = 86.
    const uint32_t stride = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    const uint32_t size = 54 + stride * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> out{'B', 'M'};
    Put32(out, size);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(image.width));
    Put32(out, static_cast<uint32_t>(image.height));  // bottom-up
    Put16(out, 1);
    Put16(out, 24);
    // Six zero fields end the info header: compression (none), image size, two resolutions and two
    // palette counts.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    // The height was written as positive, so the rows must go out last one first.
    for (int y = image.height - 1; y >= 0; --y) {
        uint32_t row = 0;
        for (int x = 0; x < image.width; ++x, row += 3) {
            const uint32_t p = image.At(x, y);
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
        }
        // row counts the bytes written for this line, so this fills up the rest of the stride.
        for (; row < stride; ++row)
            out.push_back(0);
    }
    return out;
}

// Builds the filtered scanlines, wraps them in a zlib stream without compressing them, then puts
// that into IHDR, IDAT and IEND chunks in the order PNG demands.
std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.At(x, y);
            // PNG wants R, G, B, A in memory, whereas the pixel is 0xAARRGGBB.
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
            raw.push_back(static_cast<uint8_t>(p >> 24));
        }
    }
    // zlib stream of stored blocks.
    std::vector<uint8_t> z{0x78, 0x01};
    size_t at = 0;
    // A stored block holds at most 65535 bytes, so 70000 bytes become blocks of 65535 and 4465.
    // Testing at the end lets empty data still yield the one final block a deflate stream needs.
    do {
        const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        // The first byte of a stored block is 1 for the last block and 0 for the others.
        z.push_back(at + n == raw.size() ? 1 : 0);
        Put16(z, static_cast<uint32_t>(n));
        // Each length is followed by its one's complement, which a decoder checks.
        Put16(z, static_cast<uint32_t>(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes. Both sums stay below 65521, so they fit in 16 bits each
    // when packed below.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, b << 16 | a);

    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(image.width));
    PutBig32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

// Alpha is ignored in the pixels but not in rgb, so rgb must have its top byte clear or nothing
// matches. A single match at (3, 5) gives left 3, top 5, right 4, bottom 6.
Box BoxOf(const Image& image, uint32_t rgb) {
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if ((image.At(x, y) & 0xFFFFFFu) != rgb)
                continue;
            if (box.left < 0 || x < box.left)
                box.left = x;
            // Rows are scanned downwards, so the first match fixes top and the latest match sets
            // bottom.
            if (box.top < 0)
                box.top = y;
            if (x + 1 > box.right)
                box.right = x + 1;
            box.bottom = y + 1;
        }
    }
    return box;
}

int CountOf(const Image& image, uint32_t rgb) {
    int n = 0;
    for (uint32_t p : image.pixels)
        n += (p & 0xFFFFFFu) == rgb;
    return n;
}

}  // namespace e2e

#include <wincodec.h>

namespace e2e {

namespace {

// Holds one COM reference and releases it when the scope ends. Calls fill p through its address; a
// copy would release the same reference twice, so Factory takes it by reference.
template <typename T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
};

// COM for one call, in whatever model the thread already has.
struct ComScope {
    // S_FALSE, meaning the thread already has COM in this model, counts as success and must be
    // balanced by CoUninitialize. If the thread uses the other model the call fails, nothing is
    // owed, and COM is still usable.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ~ComScope() {
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
};

bool Factory(Com<IWICImagingFactory>& factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&factory.p)));
}

}  // namespace

// Writes the 18-byte header, lays the pixels out in file order in stream, then emits them plainly
// or as packets. Sizes are stored in 16 bits.
std::vector<uint8_t> EncodeTga(const Image& image, int bits, bool rle, bool topDown) {
    std::vector<uint8_t> out(18, 0);
    // Image type 2 is plain true colour, 10 the run-length form of it.
    out[2] = rle ? 10 : 2;
    out[12] = static_cast<uint8_t>(image.width);
    out[13] = static_cast<uint8_t>(image.width >> 8);
    out[14] = static_cast<uint8_t>(image.height);
    out[15] = static_cast<uint8_t>(image.height >> 8);
    out[16] = static_cast<uint8_t>(bits);
    // The low bits give the number of alpha bits, and 0x20 marks the top row as first.
    out[17] = static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0));
    std::vector<uint32_t> stream;
    for (int row = 0; row < image.height; ++row) {
        const int y = topDown ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x)
            stream.push_back(image.At(x, y));
    }
    auto put = [&](uint32_t p) {
        out.push_back(static_cast<uint8_t>(p));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p >> 16));
        if (bits == 32)
            out.push_back(static_cast<uint8_t>(p >> 24));
    };
    if (!rle) {
        for (uint32_t p : stream)
            put(p);
        return out;
    }
    // Runs of equal pixels as run packets, the rest as raw packets; packets cross rows.
    size_t i = 0;
    while (i < stream.size()) {
        size_t run = 1;
        // Whole 32-bit values are compared, so pixels that differ in alpha alone break a run even
        // in a 24-bit file.
        while (i + run < stream.size() && run < 128 && stream[i + run] == stream[i])
            ++run;
        if (run > 1) {
            // The high bit marks a run packet and the low seven bits hold the count less one,
            // hence the limit of 128.
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            put(stream[i]);
            i += run;
            continue;
        }
        size_t raw = 1;
        // Takes the next pixel unless it starts a run itself. For A A A B C C the packets are 82
        // A, 00 B, 81 C in hex: B stays alone because the two Cs after it are equal. The size test
        // comes first, so the look-ahead stays in range.
        while (i + raw < stream.size() && raw < 128 &&
               (i + raw + 1 >= stream.size() || stream[i + raw + 1] != stream[i + raw]))
            ++raw;
        out.push_back(static_cast<uint8_t>(raw - 1));
        for (size_t k = 0; k < raw; ++k)
            put(stream[i + k]);
        i += raw;
    }
    return out;
}

namespace {

// Builds the 128 bytes before the pixel data: the magic and a 124-byte header of 31 fields. bits
// is 0 for block formats, which also clears the colour masks; fourCc is 0 for plain pixels.
std::vector<uint8_t> DdsHeader(uint32_t width, uint32_t height, uint32_t pfFlags, uint32_t fourCc,
                               uint32_t bits, uint32_t aMask) {
    std::vector<uint8_t> out{'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, 0x1 | 0x2 | 0x4 | 0x1000);  // caps, height, width, pixel format
    Put32(out, height);
    Put32(out, width);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 1);
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, 32);
    Put32(out, pfFlags);
    Put32(out, fourCc);
    Put32(out, bits);
    Put32(out, bits ? 0x00FF0000u : 0);
    Put32(out, bits ? 0x0000FF00u : 0);
    Put32(out, bits ? 0x000000FFu : 0);
    Put32(out, aMask);
    Put32(out, 0x1000);  // DDSCAPS_TEXTURE
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeDds32(const Image& image, bool alpha) {
    std::vector<uint8_t> out =
        DdsHeader(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height),
                  alpha ? 0x41u : 0x40u, 0, 32, alpha ? 0xFF000000u : 0);
    // pixels is already top row first, as DDS stores it, and Put32 yields the B, G, R, A byte
    // order that the masks describe.
    for (uint32_t p : image.pixels)
        Put32(out, alpha ? p : p & 0xFFFFFFu);
    return out;
}

std::vector<uint8_t> EncodeDdsBlocks(const char* fourCc, uint32_t width, uint32_t height,
                                     const std::vector<uint8_t>& blocks) {
    // Packs the letters with the first in the low byte, so "DXT1" becomes 0x31545844 and Put32
    // writes the letters back in order. The blocks are appended unchecked, so their size must suit
    // width and height.
    const uint32_t code = static_cast<uint32_t>(static_cast<uint8_t>(fourCc[0])) |
                          static_cast<uint32_t>(static_cast<uint8_t>(fourCc[1])) << 8 |
                          static_cast<uint32_t>(static_cast<uint8_t>(fourCc[2])) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(fourCc[3])) << 24;
    std::vector<uint8_t> out = DdsHeader(width, height, 0x4, code, 0, 0);
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

std::vector<uint8_t> EncodeWithWic(const Image& image, const GUID& container) {
    // Declared first and so destroyed last: the interfaces below are released before COM is
    // closed.
    ComScope com;
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IStream> memory;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    Com<IWICPalette> palette;
    const bool gif = IsEqualGUID(container, GUID_ContainerFormatGif);
    // Each step needs the one before it, and the chain stops at the first failure. TRUE lets the
    // stream free its memory when it is released.
    if (!Factory(factory) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &memory.p)) ||
        FAILED(factory->CreateEncoder(container, nullptr, &encoder.p)) ||
        FAILED(encoder->Initialize(memory.p, WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(&frame.p, &options.p)) ||
        FAILED(frame->Initialize(options.p)) ||
        FAILED(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height))))
        return {};
    std::vector<uint8_t> pixels;
    UINT stride = 0;
    WICPixelFormatGUID format = gif ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat24bppBGR;
    if (gif) {
        std::vector<WICColor> colours;
        for (uint32_t p : image.pixels) {
            const WICColor c = 0xFF000000u | (p & 0xFFFFFFu);
            size_t k = 0;
            while (k < colours.size() && colours[k] != c)
                ++k;
            if (k == colours.size())
                colours.push_back(c);
            // An index above 255 is cut here, but the palette size test after the loop then
            // rejects the whole image.
            pixels.push_back(static_cast<uint8_t>(k));
        }
        if (colours.size() > 256 || FAILED(factory->CreatePalette(&palette.p)) ||
            FAILED(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size()))) ||
            FAILED(frame->SetPalette(palette.p)))
            return {};
        stride = static_cast<UINT>(image.width);
    } else {
        stride = static_cast<UINT>(image.width * 3);
        for (uint32_t p : image.pixels) {
            pixels.push_back(static_cast<uint8_t>(p));
            pixels.push_back(static_cast<uint8_t>(p >> 8));
            pixels.push_back(static_cast<uint8_t>(p >> 16));
        }
    }
    // SetPixelFormat may replace the format with the nearest one the encoder supports. The bytes
    // are already laid out for the wanted format, so a substitute counts as failure.
    const GUID wanted = format;
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, wanted) ||
        FAILED(frame->WritePixels(static_cast<UINT>(image.height), stride,
                                  static_cast<UINT>(pixels.size()), pixels.data())) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return {};
    HGLOBAL global = nullptr;
    if (FAILED(GetHGlobalFromStream(memory.p, &global)))
        return {};
    // The memory block can be larger than what was written, so the length comes from the stream.
    STATSTG stat{};
    memory->Stat(&stat, STATFLAG_NONAME);
    const auto* data = static_cast<const uint8_t*>(GlobalLock(global));
    // Copies before unlocking, as the block belongs to the stream and goes with it on return.
    std::vector<uint8_t> out(data, data + stat.cbSize.QuadPart);
    GlobalUnlock(global);
    return out;
}

Image DecodeWithWic(const std::string& path) {
    ComScope com;
    Com<IWICImagingFactory> factory;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICFormatConverter> converter;
    // Widens byte by byte, which is right for ASCII paths.
    std::wstring wide(path.begin(), path.end());
    UINT width = 0, height = 0;
    if (!Factory(factory) ||
        FAILED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder.p)) ||
        FAILED(decoder->GetFrame(0, &frame.p)) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(factory->CreateFormatConverter(&converter.p)) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return {};
    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<size_t>(width) * height);
    // 32bppBGRA read as little-endian integers is 0xAARRGGBB, so the rows land directly in pixels.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                     reinterpret_cast<BYTE*>(image.pixels.data()))))
        return {};
    return image;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that it runs even after a short write; it can also fail itself when
    // flushing buffered data.
    return std::fclose(f) == 0 && ok;
}

}  // namespace e2e
