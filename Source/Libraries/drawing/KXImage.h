// KXImage: one picture as a Cairo ARGB32 image surface (premultiplied,
// native-endian, rows top first, 4 x width bytes a row), and for animated
// GIF files the list of its frames with their delays. Pictures are decoded
// with gdk-pixbuf (PNG, JPEG, GIF, BMP, TIFF, ICO) and animated GIFs with
// giflib; saving picks an encoder by a 16-byte identifier.
//
// KXBitmap is an image whose pixels the object owns, so that a context can
// draw into them; it adds pixel locking.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlString.h"
#include "foundation/Guid.h"
#include "foundation/PlatformShims.h"
#include "foundation/SystemCalls.h"
#include "foundation/WinTypes.h"

#include <cairo.h>

#include <string>
#include <vector>

// Encoder identifiers: thirteen zero bytes and three letters, compared byte
// for byte.
extern const CLSID CLSID_ImageBMP;
extern const CLSID CLSID_ImageGIF;
extern const CLSID CLSID_ImageJPG;
extern const CLSID CLSID_ImagePNG;
extern const CLSID CLSID_ImageTIF;

// The frame-delay property: one 32-bit value per frame, in hundredths of a
// second.
constexpr ULONG PropertyTagFrameDelay = 0x5100;

struct KXPropertyItem
{
    ULONG id = 0;
    ULONG length = 0;
    WORD type = 0;
    // Filled by GetPropertyItem with new uint32_t[]; the caller deletes it.
    void* value = nullptr;
};

struct KXBitmapData
{
    UINT Width = 0;
    UINT Height = 0;
    INT Stride = 0;
    INT PixelFormat = 0;
    void* Scan0 = nullptr;
    UINT_PTR Reserved = 0;
};

struct KXRect
{
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
};

using eKXUnit = int32_t;
using KXPixelFormat = int32_t;
// Straight (not premultiplied) 32-bit ARGB: LockBits with it hands out
// true colours of translucent pixels and UnlockBits premultiplies them back.
inline constexpr KXPixelFormat KXPixelFormat32bppARGB = 0x200A;
// Lock modes. Without KXImageLockModeUserInputBuf a lock covers the whole
// picture in a buffer of its own, which unlocking makes the picture's pixels.
// With it, the caller hands its own buffer (Scan0 and Stride set before the
// lock) for any rectangle inside the picture: Read copies the rectangle's
// pixels into it, Write copies them back into the picture on unlock, and the
// buffer stays the caller's. One such lock at a time per bitmap.
inline constexpr UINT KXImageLockModeRead = 0x1;
inline constexpr UINT KXImageLockModeWrite = 0x2;
inline constexpr UINT KXImageLockModeUserInputBuf = 0x4;
class IStream;
class KXGraphicsContext;
struct KXEncoderParameters;
struct KXColorPalette;

class KXImage
{
public:
    KXImage();
    // Loads the file; with ownsFile the file is deleted when the image is,
    // whether or not it could be decoded.
    KXImage(const CAtlString& path, bool ownsFile);
    KXImage(const KXImage&) = delete;
    KXImage& operator=(const KXImage&) = delete;
    // Null when the file gives no picture.
    static KXImage* FromFile(const CAtlString& path);
    // The picture for drawing into width x height pixels, decoded at a
    // reduced size no smaller than that (KXImageCodecs::DecodeStillReduced):
    // its own width and height are the reduced ones. An animated GIF comes
    // whole, all its frames. Null when the file gives no picture.
    static KXImage* FromFileReduced(const CAtlString& path, UINT width, UINT height);

    virtual ~KXImage();
    // Any identifier not known here writes PNG.
    [[nodiscard]] virtual HRESULT Save(const CAtlString& path, const CLSID* encoderClsid);
    [[nodiscard]] virtual HRESULT Save(IStream* stream, const CLSID* encoderClsid);
    [[nodiscard]] virtual HRESULT Save(IStream* stream, const CLSID* encoderClsid,
                                       const KXEncoderParameters* parameters);
    [[nodiscard]] virtual HRESULT SaveAdd(KXImage* image, const KXEncoderParameters* parameters);
    [[nodiscard]] virtual HRESULT SaveAdd(const KXEncoderParameters* parameters);
    virtual UINT GetWidth() const;
    virtual UINT GetHeight() const;
    virtual float GetHorizontalResolution() const;
    [[nodiscard]] virtual HRESULT GetBounds(RectF* rect, eKXUnit* unit);
    virtual KXPixelFormat GetPixelFormat() const;
    virtual UINT GetFrameDimensionsCount() const;
    [[nodiscard]] virtual HRESULT GetFrameDimensionsList(GUID* dimensionIDs, UINT count);
    virtual UINT GetFrameCount(const GUID* dimensionID) const;
    [[nodiscard]] virtual HRESULT SelectActiveFrame(const GUID* dimensionID, UINT frameIndex);
    virtual UINT GetPropertyItemSize(ULONG propertyID) const;
    [[nodiscard]] virtual HRESULT GetPropertyItem(ULONG propertyID, UINT size, KXPropertyItem* item);
    [[nodiscard]] virtual HRESULT RotateFlip(int32_t type);
    [[nodiscard]] virtual HRESULT GetRawFormat(GUID* format);
    virtual int GetPaletteSize() const;
    [[nodiscard]] virtual HRESULT GetPalette(KXColorPalette* palette, int size);
    virtual KXImage* Clone() const;
    // The current picture (the current frame of an animation); owned by the
    // image.
    virtual cairo_surface_t* GetRawImage() const;

    operator cairo_surface_t*() const { return GetRawImage(); }

    // The memory of the decoded pixels, every frame of an animation counted.
    uint64_t GetPixelBytes() const;
    // Whether the picture was decoded smaller than its own size
    // (FromFileReduced).
    bool IsReduced() const { return m_reduced; }
    // How many picture files this process has decoded so far: what tests
    // and benchmarks read to see whether something decoded a picture.
    static uint64_t GetFilesDecoded();

protected:
    // Takes over the reference.
    void SetSingleImage(cairo_surface_t* image);

    cairo_surface_t* m_image = nullptr;
    int32_t m_currentFrame = 0;
    int32_t m_frameCount = 1;
    // Milliseconds, one per frame.
    std::vector<uint32_t> m_frameDelays;
    std::vector<cairo_surface_t*> m_frames;
    std::string m_ownedFile;
    bool m_reduced = false;

private:
    // wanted: the reduced size for drawing, or 0 x 0 for the whole picture.
    void Load(const std::string& utf8Path, UINT wantedWidth = 0, UINT wantedHeight = 0);
    bool LoadAnimatedGif(const std::string& utf8Path);
};

class KXBitmap : public KXImage
{
public:
    KXBitmap(INT width, INT height);
    KXBitmap(INT width, INT height, KXPixelFormat format);
    // Decoded as by KXImage; such a bitmap has no pixel memory of its own.
    explicit KXBitmap(const CAtlString& path);
    // Copies of the picture.
    explicit KXBitmap(cairo_surface_t* image);
    explicit KXBitmap(const KXImage* image);
    // Windows bitmap handles, drawing contexts, streams and module resources
    // hold no pictures on this platform: these bitmaps have no image and no
    // pixel memory.
    explicit KXBitmap(HBITMAP bitmap);
    KXBitmap(INT width, INT height, KXGraphicsContext* context);
    explicit KXBitmap(IStream* stream);
    KXBitmap(HINSTANCE instance, const WCHAR* resourceName);

    // The file decoded as by the path constructor; null when it gives no
    // picture (missing, unreadable or damaged).
    static KXBitmap* FromFile(const CAtlString& path);
    static KXBitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);
    static KXBitmap* FromHICON(HICON icon);
    static KXBitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement);
    static KXBitmap* FromResource(HINSTANCE instance, const WCHAR* resourceName);

    using KXImage::Save;
    [[nodiscard]] HRESULT Save(IStream* stream, const CLSID* encoderClsid) override;
    [[nodiscard]] HRESULT SaveAdd(KXImage* image, const KXEncoderParameters* parameters) override;
    [[nodiscard]] HRESULT SaveAdd(const KXEncoderParameters* parameters) override;
    float GetHorizontalResolution() const override;
    [[nodiscard]] HRESULT GetBounds(RectF* rect, eKXUnit* unit) override;
    KXPixelFormat GetPixelFormat() const override;
    UINT GetFrameDimensionsCount() const override;
    [[nodiscard]] HRESULT GetFrameDimensionsList(GUID* dimensionIDs, UINT count) override;
    UINT GetFrameCount(const GUID* dimensionID) const override;
    [[nodiscard]] HRESULT SelectActiveFrame(const GUID* dimensionID, UINT frameIndex) override;
    UINT GetPropertyItemSize(ULONG propertyID) const override;
    [[nodiscard]] HRESULT GetPropertyItem(ULONG propertyID, UINT size, KXPropertyItem* item) override;
    [[nodiscard]] HRESULT RotateFlip(int32_t type) override;
    [[nodiscard]] HRESULT GetRawFormat(GUID* format) override;
    int GetPaletteSize() const override;
    [[nodiscard]] HRESULT GetPalette(KXColorPalette* palette, int size) override;
    KXImage* Clone() const override;

    // The straight (not premultiplied) ARGB colour of the pixel at (x, y)
    // of the current picture: E_INVALIDARG outside the picture, E_FAIL
    // without one.
    [[nodiscard]] virtual HRESULT GetPixel(INT x, INT y, uint32_t* color);
    [[nodiscard]] virtual HRESULT SetPixel(INT x, INT y, uint32_t color);
    [[nodiscard]] virtual HRESULT LockBits(const KXRect* rect, UINT flags, KXPixelFormat format, KXBitmapData* data);
    [[nodiscard]] virtual HRESULT UnlockBits(KXBitmapData* data);
    [[nodiscard]] virtual HRESULT SetPalette(const KXColorPalette* palette);
    [[nodiscard]] virtual HRESULT GetHBITMAP(uint32_t background, HBITMAP* bitmap);
    [[nodiscard]] virtual HRESULT GetHICON(HICON* icon);
    // The pixel memory, or null for a bitmap decoded from a file.
    virtual void* GetRawMem() const;

private:
    // The lock into a caller's buffer, while one is open.
    struct CallerLock
    {
        bool open = false;
        KXRect rect;
        UINT flags = 0;
        bool straight = false;
        void* scan0 = nullptr;
        INT stride = 0;
    };

    void InitializeWithImage(cairo_surface_t* image);
    [[nodiscard]] HRESULT LockIntoCallerBuffer(const KXRect& rect, UINT flags, KXPixelFormat format,
                                               KXBitmapData* data);
    void UnlockCallerBuffer();

    unsigned char* m_pixels = nullptr;
    CallerLock m_callerLock;
};

class KXColorMatrix
{
public:
    KXColorMatrix() = default;
    virtual ~KXColorMatrix() = default;
    float* GetRawMatrix() { return m_matrix; }

private:
    float m_matrix[25] = {};
};

// Accepted for the image-drawing interface; nothing here changes drawing.
class KXImageAttributes
{
public:
    virtual ~KXImageAttributes() = default;
    [[nodiscard]] virtual HRESULT SetColorKey(uint32_t low, uint32_t high);
    [[nodiscard]] virtual HRESULT SetColorMatrix(const KXColorMatrix* matrix);
};
