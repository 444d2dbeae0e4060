/*
 * Decodes image bytes to 32-bit pixels and encodes 24-bit rows to image files through the Imaging
 * Component. Both public functions check their arguments, enter COM with a ComScope, create a
 * factory and run a chain of calls in which the first failure skips the rest. DecodeWithWic
 * converts the first frame to BGRA and asks HasAlpha whether its alpha means anything; SaveWithWic
 * leaves the writing to Encode and removes the file if that fails. Interface pointers sit in Com
 * holders declared after the ComScope, so they are released before COM is left.
 */
#include "platform/win32/wic_codec.h"

#include <wincodec.h>

#include <string>
#include <vector>

#include "platform/graphics.h"

namespace tavro::win32 {

namespace {

// COM for the length of one call: the host's thread may or may not have it, in either model.
class ComScope {
  public:
    // S_FALSE, for a thread already in this model, is a success too and must be balanced like
    // S_OK.
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // RPC_E_CHANGED_MODE is a failure code: that call added no COM reference, so
        // uninitialising here would take away the host's.
        if (SUCCEEDED(hr_))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // RPC_E_CHANGED_MODE: the thread already has COM in the other model, which serves as well.
    bool ok() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

  private:
    HRESULT hr_;
};

// Owns one COM reference and releases it at the end of the scope. out() hands over the bare slot
// without releasing what it holds, so fill each holder once only.
template <typename T>
class Com {
  public:
    Com() = default;
    ~Com() {
        if (p_)
            p_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

  private:
    T* p_ = nullptr;
};

HRESULT Factory(Com<IWICImagingFactory>& factory) {
    // The version-1 factory is the one every Windows since Vista has.
    return CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                            IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()));
}

// Pixel formats that carry alpha; an indexed one does when its palette has a transparent entry.
bool HasAlpha(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame) {
    WICPixelFormatGUID format{};
    // An unreadable format counts as opaque.
    if (FAILED(frame->GetPixelFormat(&format)))
        return false;
    static const GUID* const kAlphaFormats[] = {
        &GUID_WICPixelFormat32bppBGRA,     &GUID_WICPixelFormat32bppPBGRA,
        &GUID_WICPixelFormat32bppRGBA,     &GUID_WICPixelFormat32bppPRGBA,
        &GUID_WICPixelFormat64bppRGBA,     &GUID_WICPixelFormat64bppPRGBA,
        &GUID_WICPixelFormat64bppBGRA,     &GUID_WICPixelFormat128bppRGBAFloat,
        &GUID_WICPixelFormat16bppBGRA5551,
    };
    // A format in neither list counts as opaque, and DecodeWithWic then overwrites its alpha; so a
    // format whose alpha must survive has to be listed.
    for (const GUID* g : kAlphaFormats) {
        if (IsEqualGUID(format, *g))
            return true;
    }
    static const GUID* const kIndexed[] = {
        &GUID_WICPixelFormat1bppIndexed, &GUID_WICPixelFormat2bppIndexed,
        &GUID_WICPixelFormat4bppIndexed, &GUID_WICPixelFormat8bppIndexed};
    for (const GUID* g : kIndexed) {
        if (!IsEqualGUID(format, *g))
            continue;
        Com<IWICPalette> palette;
        BOOL alpha = FALSE;
        // The palette must be copied from the frame before it can be asked about alpha. A failure
        // at any of the steps also means no alpha.
        return SUCCEEDED(factory->CreatePalette(palette.out())) &&
               SUCCEEDED(frame->CopyPalette(palette.get())) &&
               SUCCEEDED(palette->HasAlpha(&alpha)) && alpha;
    }
    return false;
}

// Converts from the process's ANSI code page. Given length -1, the count includes the NUL: "a.png"
// yields 6, and the last resize trims the string to 5. An empty result, from a failure or an empty
// path, makes SaveWithWic refuse the path.
std::wstring Wide(const char* path) {
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

// `opened` tells whether the file was created (and so may hold a part).
HRESULT Encode(IWICImagingFactory* factory, const std::wstring& path, const GUID& container,
               uint32_t width, uint32_t height, const uint8_t* rows, uint32_t stride,
               bool* opened) {
    // All four are released when Encode returns, the stream last. That closes the file, which
    // SaveWithWic relies on to delete a failed one.
    Com<IWICStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    HRESULT hr = factory->CreateEncoder(container, nullptr, encoder.out());
    if (SUCCEEDED(hr))
        hr = factory->CreateStream(stream.out());
    if (SUCCEEDED(hr)) {
        hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
        *opened = SUCCEEDED(hr);
    }
    if (SUCCEEDED(hr))
        hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr))
        hr = encoder->CreateNewFrame(frame.out(), options.out());
    if (SUCCEEDED(hr))
        hr = frame->Initialize(options.get());
    if (SUCCEEDED(hr))
        hr = frame->SetSize(width, height);
    // SetPixelFormat writes back the format the encoder will really use, so success alone is not
    // enough: the value must be compared again, or the rows would be read in the wrong layout.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr))
        hr = frame->SetPixelFormat(&format);
    if (SUCCEEDED(hr) && !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        hr = E_NOTIMPL;  // the encoder wants another layout: none of ours does
    if (SUCCEEDED(hr)) {
        // The size covers a full stride for every row, so the last row needs its padding bytes as
        // well.
        hr = frame->WritePixels(height, stride, stride * height, const_cast<BYTE*>(rows));
    }
    // The frame must be committed before the encoder; until both are done the file is incomplete.
    if (SUCCEEDED(hr))
        hr = frame->Commit();
    if (SUCCEEDED(hr))
        hr = encoder->Commit();
    return hr;
}

}  // namespace

bool DecodeWithWic(const uint8_t* data, size_t size, images::Bitmap* out) {
    // The upper bound keeps the later cast to DWORD from cutting the size.
    if (!data || size == 0 || size > 0xFFFFFFFFu)
        return false;
    ComScope com;
    if (!com.ok())
        return false;
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICFormatConverter> converter;
    HRESULT hr = Factory(factory);
    if (SUCCEEDED(hr))
        hr = factory->CreateStream(stream.out());
    if (SUCCEEDED(hr)) {
        // The stream reads the caller's bytes in place, without a copy. They need to live only as
        // long as this call, since the stream and decoder are released on return.
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    }
    if (SUCCEEDED(hr)) {
        hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.out());
    }
    if (SUCCEEDED(hr))
        hr = decoder->GetFrame(0, frame.out());
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr))
        hr = frame->GetSize(&width, &height);
    // Bounds each side before any size is computed. It does not bound the product, which is
    // checked separately below.
    if (SUCCEEDED(hr) && (width == 0 || height == 0 || width > 65536 || height > 65536))
        hr = E_FAIL;
    if (SUCCEEDED(hr))
        hr = factory->CreateFormatConverter(converter.out());
    if (SUCCEEDED(hr)) {
        // BGRA bytes read as a little-endian uint32_t give 0xAARRGGBB, with colours not multiplied
        // by alpha.
        hr = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    }
    if (FAILED(hr))
        return false;
    // Computed in 64 bits: 40000 x 40000 x 4 is 6,400,000,000, which would wrap in 32 bits and
    // pass the test below.
    const uint64_t bytes = static_cast<uint64_t>(width) * height * 4;
    if (bytes > 0xFFFFFFFFu || !images::MemoryAvailable(bytes))
        return false;  // CopyPixels takes a 32-bit size; a corrupt header can claim any size
    // Filled as a local and moved out at the end, so a failure leaves *out as it was.
    images::Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.alpha = HasAlpha(factory.get(), frame.get());
    bitmap.pixels.resize(static_cast<size_t>(width) * height);
    // The pixels are read in full before anything is kept: a truncated file fails here.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bytes),
                                     reinterpret_cast<BYTE*>(bitmap.pixels.data()))))
        return false;
    // The alpha of an opaque source is set to full whatever the conversion left there: 0x00112233
    // becomes 0xFF112233.
    if (!bitmap.alpha) {
        for (uint32_t& p : bitmap.pixels)
            p |= 0xFF000000u;
    }
    *out = std::move(bitmap);
    return true;
}

HRESULT SaveWithWic(const char* path, uint32_t imageFormat, uint32_t width, uint32_t height,
                    const uint8_t* rows, uint32_t stride) {
    const GUID* container = nullptr;
    switch (imageFormat) {
        case gfx::kImageBmp:
            container = &GUID_ContainerFormatBmp;
            break;
        case gfx::kImagePng:
            container = &GUID_ContainerFormatPng;
            break;
        case gfx::kImageJpg:
            container = &GUID_ContainerFormatJpeg;
            break;
        default:
            return E_NOTIMPL;
    }
    const std::wstring wide = path ? Wide(path) : std::wstring();
    // A null path, an empty one and one that cannot be converted all end here, before COM is
    // entered.
    if (wide.empty())
        return E_INVALIDARG;
    ComScope com;
    if (!com.ok())
        return E_FAIL;
    Com<IWICImagingFactory> factory;
    HRESULT hr = Factory(factory);
    bool opened = false;
    if (SUCCEEDED(hr))
        hr = Encode(factory.get(), wide, *container, width, height, rows, stride, &opened);
    // Only a file this call opened is deleted; if the stream never opened, whatever has that name
    // is left alone.
    if (FAILED(hr) && opened)
        DeleteFileW(wide.c_str());  // the stream is closed by now
    return hr;
}

}  // namespace tavro::win32
