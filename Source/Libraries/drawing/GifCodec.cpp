// The GIF codec: giflib reads every GIF, still or animated, through one
// compositor whose every allocation the picture budget bounds, and writes a
// still picture with an exact palette where its colours fit, else a
// quantized one.
#include "drawing/GifCodec.h"

#include "drawing/ImageSurfaces.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace KXImageCodecs::Gif {

namespace {

// An open GIF decoder over bytes in memory, closed when it goes.
class GifPtr
{
public:
    explicit GifPtr(const std::vector<unsigned char>& bytes) : m_bytes(bytes)
    {
        m_gif = DGifOpen(this, Read, &m_error);
    }
    ~GifPtr()
    {
        int error = 0;
        if (m_gif)
            DGifCloseFile(m_gif, &error);
    }
    GifPtr(const GifPtr&) = delete;
    GifPtr& operator=(const GifPtr&) = delete;
    GifFileType* get() const { return m_gif; }
    GifFileType* operator->() const { return m_gif; }
    // giflib's text for the last failure.
    const char* ErrorText() const
    {
        const char* text = GifErrorString(m_gif ? m_gif->Error : m_error);
        return text ? text : "the GIF file is damaged";
    }

private:
    static int Read(GifFileType* gif, GifByteType* into, int length)
    {
        auto* self = static_cast<GifPtr*>(gif->UserData);
        const size_t count = std::min(static_cast<size_t>(std::max(length, 0)), self->m_bytes.size() - self->m_at);
        if (count > 0)
            std::memcpy(into, self->m_bytes.data() + self->m_at, count);
        self->m_at += count;
        return static_cast<int>(count);
    }

    const std::vector<unsigned char>& m_bytes;
    size_t m_at = 0;
    int m_error = 0;
    GifFileType* m_gif = nullptr;
};

GraphicsControlBlock NoControlBlock()
{
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    return gcb;
}

// Reads one extension whole; a graphic control extension, which rules the
// image that follows it, is stored through gcb when given.
bool ReadExtension(GifFileType* gif, GraphicsControlBlock* gcb)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    if (gcb && code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        DGifExtensionToGCB(block[0], block + 1, gcb);
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

// Walks the file's records without decoding a pixel: true when it holds two
// frames or more and both their canvases and the pixels to decode stay
// within the cap. width and height receive the canvas size.
bool AnimationFitsTheCap(const std::vector<unsigned char>& bytes, int& width, int& height)
{
    GifPtr gif(bytes);
    if (!gif.get())
        return false;
    width = gif->SWidth;
    height = gif->SHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    const uint64_t frameBytes = static_cast<uint64_t>(width) * height * 4;
    uint64_t frames = 0;
    uint64_t pixelsToDecode = 0;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    while (record != TERMINATE_RECORD_TYPE) {
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK)
            return false;
        if (record == EXTENSION_RECORD_TYPE && !ReadExtension(gif.get(), nullptr))
            return false;
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK)
            return false;
        ++frames;
        pixelsToDecode += static_cast<uint64_t>(gif->Image.Width) * static_cast<uint64_t>(gif->Image.Height);
        if (frames * frameBytes > nMaxPictureBytes_G || pixelsToDecode > nMaxPictureBytes_G)
            return false;
        // Skips the compressed pixels block by block.
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif.get(), &codeSize, &block) != GIF_OK)
            return false;
        while (block) {
            if (DGifGetCodeNext(gif.get(), &block) != GIF_OK)
                return false;
        }
    }
    return frames > 1;
}

// Decodes the current image line by line onto the canvas: only one line of
// the frame is held at a time. Interlaced images arrive in four passes.
bool PaintFrame(GifFileType* gif, const GraphicsControlBlock& gcb, std::vector<GifPixelType>& line,
                std::vector<uint32_t>& canvas, int width, int height)
{
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    constexpr int kInterlacedStart[] = {0, 4, 2, 1};
    constexpr int kInterlacedStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int first = desc.Interlace ? kInterlacedStart[pass] : 0;
        const int step = desc.Interlace ? kInterlacedStep[pass] : 1;
        for (int y = first; y < desc.Height; y += step) {
            if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK)
                return false;
            const int cy = desc.Top + y;
            // Without a canvas the lines are only read, to learn whether
            // they decode.
            if (canvas.empty() || !map || cy < 0 || cy >= height)
                continue;
            for (int x = 0; x < desc.Width; ++x) {
                const int cx = desc.Left + x;
                const int index = line[static_cast<size_t>(x)];
                if (cx < 0 || cx >= width || index == gcb.TransparentColor || index >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[index];
                canvas[static_cast<size_t>(cy) * width + cx] = Premultiply(255, c.Red, c.Green, c.Blue);
            }
        }
    }
    return true;
}

void FreeFrames(AnimatedFrames& frames)
{
    for (cairo_surface_t* frame : frames.frames)
        cairo_surface_destroy(frame);
    frames.frames.clear();
    frames.delays.clear();
}

// Composites the file's frames in order onto a canvas of its screen size,
// each as the disposal method of the one before leaves the canvas, up to
// maxFrames. False when giflib cannot read them or they would need more
// than the picture budget (the screen's canvas, or the pixels to decode,
// which a small file may claim by the billion); frames made so far stay in
// out for the caller to free. Without keepPixels every frame is decoded
// the same way and its delay kept, but no canvas or frame is made: the
// answer and the delays are those of the full decoding, at the cost of one
// line of memory.
bool ComposeFrames(const GifPtr& gif, size_t maxFrames, AnimatedFrames& out, bool keepPixels = true)
{
    if (!gif.get())
        return false;
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    if (width <= 0 || height <= 0 || !FitsTheBudget(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
        return false;
    std::vector<uint32_t> canvas(keepPixels ? static_cast<size_t>(width) * height : 0, 0u);
    std::vector<uint32_t> saved;
    std::vector<GifPixelType> line;
    uint64_t pixelsToDecode = 0;
    GraphicsControlBlock gcb = NoControlBlock();
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    while (record != TERMINATE_RECORD_TYPE && out.delays.size() < maxFrames) {
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK)
            return false;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(gif.get(), &gcb))
                return false;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK)
            return false;
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0)
            return false;
        pixelsToDecode += static_cast<uint64_t>(desc.Width) * static_cast<uint64_t>(desc.Height);
        if (pixelsToDecode > nMaxPictureBytes_G)
            return false;
        if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            saved = canvas;
        line.resize(static_cast<size_t>(desc.Width));
        if (!PaintFrame(gif.get(), gcb, line, canvas, width, height))
            return false;
        if (keepPixels) {
            cairo_surface_t* frame = NewSurface(width, height);
            if (!frame)
                return false;
            cairo_surface_flush(frame);
            unsigned char* data = cairo_image_surface_get_data(frame);
            const int stride = cairo_image_surface_get_stride(frame);
            for (int y = 0; y < height; ++y)
                std::memcpy(data + static_cast<size_t>(y) * stride, &canvas[static_cast<size_t>(y) * width],
                            static_cast<size_t>(width) * 4);
            cairo_surface_mark_dirty(frame);
            out.frames.push_back(frame);
        }
        out.delays.push_back(static_cast<uint32_t>(std::max(gcb.DelayTime, 0)) * 10u);

        if (keepPixels && gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(desc.Top, 0); y < std::min(desc.Top + desc.Height, height); ++y)
                for (int x = std::max(desc.Left, 0); x < std::min(desc.Left + desc.Width, width); ++x)
                    canvas[static_cast<size_t>(y) * width + x] = 0;
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = saved;
        }
        gcb = NoControlBlock();
    }
    return true;
}

} // namespace

// A GIF shown still is its first frame, decoded by the same giflib
// compositor as animations: one reader of GIF files, whose every
// allocation the budget bounds.
cairo_surface_t* DecodeFirstFrame(const std::vector<unsigned char>& bytes, std::string& errorText)
{
    AnimatedFrames first;
    GifPtr gif(bytes);
    if (!ComposeFrames(gif, 1, first) || first.frames.empty()) {
        errorText = gif.ErrorText();
        FreeFrames(first);
        return nullptr;
    }
    errorText.clear();
    return first.frames.front();
}

bool ReadAnimationDelays(const std::vector<unsigned char>& bytes, std::vector<uint32_t>& delays)
{
    delays.clear();
    int width = 0, height = 0;
    if (!AnimationFitsTheCap(bytes, width, height))
        return false;
    GifPtr gif(bytes);
    AnimatedFrames counted;
    if (!ComposeFrames(gif, SIZE_MAX, counted, false) || counted.delays.size() < 2)
        return false;
    delays = std::move(counted.delays);
    return true;
}

bool DecodeAnimation(const std::vector<unsigned char>& bytes, AnimatedFrames& out)
{
    // The headers say what the frames will cost before any is decoded.
    int width = 0, height = 0;
    if (!AnimationFitsTheCap(bytes, width, height))
        return false;
    GifPtr gif(bytes);
    if (!ComposeFrames(gif, SIZE_MAX, out) || out.frames.size() < 2) {
        FreeFrames(out);
        return false;
    }
    return true;
}

namespace {

int AppendToVector(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// The colours of the visible pixels as they are, when they fit in the
// palette's room; false when there are more and they must be quantised.
bool ExactPalette(const std::vector<GifByteType>& red, const std::vector<GifByteType>& green,
                  const std::vector<GifByteType>& blue, const std::vector<bool>& clear, int room, GifColorType* colours,
                  std::vector<GifByteType>& indices)
{
    std::unordered_map<uint32_t, GifByteType> index;
    for (size_t i = 0; i < red.size(); ++i) {
        if (clear[i])
            continue;
        const uint32_t rgb = (uint32_t{red[i]} << 16) | (uint32_t{green[i]} << 8) | blue[i];
        auto [entry, added] = index.try_emplace(rgb, static_cast<GifByteType>(index.size()));
        if (added) {
            if (index.size() > static_cast<size_t>(room))
                return false;
            colours[entry->second] = GifColorType{red[i], green[i], blue[i]};
        }
        indices[i] = entry->second;
    }
    return true;
}

} // namespace

// One frame; a picture of more colours than the palette holds gets 256
// chosen by giflib's quantiser. Pixels under half alpha become the
// transparent index.
bool Encode(cairo_surface_t* surface, std::vector<unsigned char>& out)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<GifByteType> red(count), green(count), blue(count), indices(count);
    std::vector<bool> clear(count);
    bool anyClear = false;
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            auto straight = [a](uint32_t c) {
                return static_cast<GifByteType>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0);
            };
            red[i] = straight((p >> 16) & 0xFF);
            green[i] = straight((p >> 8) & 0xFF);
            blue[i] = straight(p & 0xFF);
            clear[i] = a < 128;
            anyClear = anyClear || clear[i];
        }
    }

    GifColorType colours[256] = {};
    int mapSize = anyClear ? 255 : 256;
    if (!ExactPalette(red, green, blue, clear, mapSize, colours, indices) &&
        GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &mapSize, red.data(),
                          green.data(), blue.data(), indices.data(), colours) != GIF_OK)
        return false;
    constexpr int kTransparentIndex = 255;
    if (anyClear) {
        for (size_t i = 0; i < count; ++i)
            if (clear[i])
                indices[i] = kTransparentIndex;
    }

    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (!map)
        return false;
    int error = 0;
    out.clear();
    GifFileType* gif = EGifOpen(&out, AppendToVector, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return false;
    }
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    if (ok && anyClear) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = kTransparentIndex;
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * width, width) == GIF_OK;
    ok = (EGifCloseFile(gif, &error) == GIF_OK) && ok;
    GifFreeMapObject(map);
    return ok;
}

} // namespace KXImageCodecs::Gif
