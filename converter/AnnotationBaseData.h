// The page objects of the older binary document (".zrk") as its page
// streams "FGANN" and "BGANN" hold them: lists of records, each a 16-byte
// class identifier and a body read with the byte serializer, and the 9.x
// XML element each record writes.
//
// A record list:
//   WORD h header entries: WORD tag, WORD length, then for tag 0 the class
//     table (WORD k, k entries of class identifier and DWORD record size),
//     for any other tag length bytes that are skipped;
//   WORD n records: class identifier, then the record's body.
// Every body begins with the base part:
//   WORD f fields (WORD id, WORD length, the field; id 0 of length 8 is the
//     bounding rectangle as four signed WORDs), WORD a attributes (WORD id,
//     WORD length; 0 a string, 1 and 3 a WORD, 2 a date, 4 a vote table,
//     others skipped by their length). Attribute values are not kept.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/Guid.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/Rect.h"
#include "foundation/Stream.h"
#include "foundation/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace ZRK {

extern const CLSID CLSID_AnnotationLine;
extern const CLSID CLSID_AnnotationPen;
extern const CLSID CLSID_AnnotationRectangle;
extern const CLSID CLSID_AnnotationCircle;
extern const CLSID CLSID_AnnotationText;
extern const CLSID CLSID_AnnotationGroup;
extern const CLSID CLSID_AnnotationDIB;
extern const CLSID CLSID_AnnotationMetaFile;
// Known only to be refused.
extern const CLSID CLSID_AnnotationList;
extern const CLSID CLSID_AnnotationAttributes;
extern const CLSID CLSID_VantricaDataExchange;

class CAnnotationBaseData;
// Records are owned by the list that holds them; an entry stays null when
// its record was left out.
using CAnnotationList = std::vector<std::unique_ptr<CAnnotationBaseData>>;

// What reading one page's lists met that the page's reader reports.
struct CAnnotationLoadReport
{
    // Metafile records stepped over by the class table.
    int nMetafilesLeftOut = 0;
    // Bitmap records whose bytes were no picture, left out when written.
    int nPicturesLeftOut = 0;
};

// Groups nested deeper than this make their list fail: no document nests
// groups so deep, and a hostile one must not run the reader out of stack.
constexpr int kMostNestedGroups = 64;
// What such a list answers, passed up through every list and group above.
constexpr HRESULT kTooDeeplyNested = MakeHResult(0x80030109u);

class CAnnotationBaseData
{
public:
    explicit CAnnotationBaseData(const CLSID& clsid) : m_clsid(clsid) {}
    virtual ~CAnnotationBaseData() = default;
    CAnnotationBaseData(const CAnnotationBaseData&) = delete;
    CAnnotationBaseData& operator=(const CAnnotationBaseData&) = delete;

    // Reads the body (after the class identifier).
    virtual HRESULT LoadAnnotation(IStream* pStream) = 0;
    // One field of the base part; the bounding rectangle, anything else is
    // skipped by its length. Stream failures are thrown.
    virtual HRESULT AnnBaseLoadFieldFromStream(WORD id, int length, IStream* pStream);
    virtual HRESULT SaveToXML(IORVELXMLWriter* pWriter) = 0;

    // Reads the base part: the attribute step's result, or the code of an
    // exception thrown while reading.
    HRESULT LoadAnnotationBase(IStream* pStream);
    // Reads the attribute part and keeps nothing; S_OK. Stream failures are
    // thrown.
    HRESULT LoadAnnotationAttributes(IStream* pStream);
    // The bounding box from a rectangle in any corner order; a width or
    // height of 0 counts as 1.
    void put_BoundingRect(const tagRECT& rect);

    const CLSID& GetClassID() const { return m_clsid; }
    float m_x = 0;
    float m_y = 0;
    float m_width = 0;
    float m_height = 0;
    COLORREF m_colour = 0;
    // 0 (clear) to 255 (opaque).
    LONG m_transparency = 255;

    // How deep in groups the record lies; set by the list that reads it.
    int m_depth = 0;
    // Filled by the list reader for the page's reader.
    CAnnotationLoadReport* m_pReport = nullptr;

protected:
    // 255 for the copy-pen raster operation (13), else 128.
    static LONG TransparencyForRasterOperation(WORD rasterOperation);

private:
    CLSID m_clsid;
};

class CAnnotationLineBasedData : public CAnnotationBaseData
{
public:
    using CAnnotationBaseData::CAnnotationBaseData;
    LONG m_strokeWidth = 3;

protected:
    // "stroke", "stroke-width" and, unless opaque, "opacity".
    HRESULT WriteCommonAttributes(IORVELXMLWriter* pWriter) const;
};

class CAnnotationLineData : public CAnnotationLineBasedData
{
public:
    using CAnnotationLineBasedData::CAnnotationLineBasedData;
    HRESULT LoadAnnotation(IStream* pStream) override;
    HRESULT SaveToXML(IORVELXMLWriter* pWriter) override;
    float m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};

struct CPenPoint
{
    float x = 0;
    float y = 0;
    bool flag = false;
};

class CAnnotationPenData : public CAnnotationLineBasedData
{
public:
    using CAnnotationLineBasedData::CAnnotationLineBasedData;
    HRESULT LoadAnnotation(IStream* pStream) override;
    HRESULT SaveToXML(IORVELXMLWriter* pWriter) override;
    // The point mapped from the source rectangle into the bounding box. A
    // source width or height of 0 gives no scale: that side maps at 1.
    void GetPoint(size_t index, float& x, float& y) const;

    std::vector<CPenPoint> m_points;
    float m_sourceLeft = 0, m_sourceTop = 0, m_sourceWidth = 0, m_sourceHeight = 0;
};

class CAnnotationShapeData : public CAnnotationLineBasedData
{
public:
    using CAnnotationLineBasedData::CAnnotationLineBasedData;
    HRESULT LoadAnnotation(IStream* pStream) override;
    HRESULT SaveToXML(IORVELXMLWriter* pWriter) override;
    COLORREF BFillToFillColor(bool bFilled) const { return bFilled ? m_colour : 0xFFFFFFFF; }

    enum { kEllipse = 0, kRectangle = 1 };
    LONG m_kind = kRectangle;
    // 0xFFFFFFFF: no fill.
    COLORREF m_fillColour = 0xFFFFFFFF;
};

class CAnnotationTextData : public CAnnotationBaseData
{
public:
    using CAnnotationBaseData::CAnnotationBaseData;
    HRESULT LoadAnnotation(IStream* pStream) override;
    HRESULT SaveToXML(IORVELXMLWriter* pWriter) override;

    // Splits the text into lines at CR, LF and CR LF; CR CR LF (a soft
    // break) leaves a CR at the end of its line.
    void PutFullFormatedText(const CAtlString& text);
    // The font size of a size pair: y when both are equal, else their mean
    // rounded half up.
    static LONG get_Size(LONG x, LONG y);
    // The paragraphs the lines make (see SaveToXML).
    std::vector<CAtlString> GetParagraphs() const;

    bool m_bItalic = false;
    bool m_bBold = false;
    CAtlString m_fontName = u"Times New Roman";
    BYTE m_fontByte = 0;
    LONG m_sizeX = 0;
    LONG m_sizeY = 0;
    std::vector<CAtlString> m_lines;
    LONG m_fontSize = 24;
};

class CAnnotationCollectionData : public CAnnotationBaseData
{
public:
    using CAnnotationBaseData::CAnnotationBaseData;
    HRESULT LoadAnnotation(IStream* pStream) override;
    HRESULT SaveToXML(IORVELXMLWriter* pWriter) override;
    CAnnotationList m_children;
};

class CAnnotationCacheableData : public CAnnotationBaseData
{
public:
    using CAnnotationBaseData::CAnnotationBaseData;
    // Clears the two 16-bit fields and reads the base part.
    HRESULT LoadAnnotationCacheable(IStream* pStream);
    // An "image" element at the bounding box whose "xlink:href" holds the
    // file's bytes in base64; E_FAIL for an empty path or a file that
    // cannot be read.
    HRESULT SaveToXML(IORVELXMLWriter* pWriter, const COrvelFilePath& path);
    using CAnnotationBaseData::SaveToXML;

    WORD m_field1 = 0;
    WORD m_field2 = 0;
};

// A device-independent bitmap (header, colour table and pixels, without the
// file header of a ".bmp" file), stored as it is or LZW-compressed.
class CAnnotationImageData : public CAnnotationCacheableData
{
public:
    using CAnnotationCacheableData::CAnnotationCacheableData;
    HRESULT LoadAnnotation(IStream* pStream) override;
    // The bitmap as a PNG picture in an "image" element; S_FALSE, writing
    // nothing and counting it in the report, when there are no bytes or
    // they are no picture.
    HRESULT SaveToXML(IORVELXMLWriter* pWriter) override;

    // The bitmap's bytes; empty when they could not be read or expanded.
    std::vector<BYTE> m_bitmap;

    // Pictures larger than this are not kept (the expanded size is checked
    // before anything is allocated).
    static constexpr DWORD kMostBitmapBytes = 256u << 20;
};

// A metafile picture: its body cannot be read; a list steps over it with
// its class table.
class CAnnotationMetaFileData : public CAnnotationCacheableData
{
public:
    using CAnnotationCacheableData::CAnnotationCacheableData;
    // REGDB_E_CLASSNOTREG, reading nothing.
    HRESULT LoadAnnotation(IStream* pStream) override;
    // E_FAIL, writing nothing.
    HRESULT SaveToXML(IORVELXMLWriter* pWriter) override;
};

// Reads one record (class identifier and body) into *ppRecord: S_OK, or
// E_FAIL for an unknown or refused class, or the record loader's failure.
HRESULT Load(IStream* pStream, std::unique_ptr<CAnnotationBaseData>* ppRecord, int depth = 0,
             CAnnotationLoadReport* pReport = nullptr);
// Reads a record list: S_OK; E_OUTOFMEMORY when a record ran out of room;
// E_UNEXPECTED for a record that cannot be loaded and cannot be stepped
// over with the class table; kTooDeeplyNested for groups nested too deep.
HRESULT LoadAnnotationList(IStream* pStream, CAnnotationList& list, int depth = 0,
                           CAnnotationLoadReport* pReport = nullptr);
// Each record's element in order; the first failure is returned.
HRESULT WriteAnnotationsToXML(IORVELXMLWriter* pWriter, const CAnnotationList& list);

} // namespace ZRK
