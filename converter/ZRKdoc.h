// CZRKdoc: the reader of the older binary document (".zrk"), a compound
// file whose storages and streams hold the pages and their records, and
// the writer of the 9.x XML document (".pwl") that it becomes; the
// converter then imports that document like any other.
//
// Layout (numbers in the byte serializer's forms):
//   "ORVELVANTRICA"   DWORD format version; up to 4 is read
//   "PAGELISTINFO"    DWORD page count n, one unused DWORD, n page ids
//   storage "P<id>"   one page:
//     "PAGEINFO"      colour, size (two signed WORDs), title
//     "PAGEINFO2"     WORD count of entries (WORD tag, WORD length, bytes),
//                     all skipped
//     "FGANN", "BGANN"  the foreground and background record lists
// The oldest files (version 1.1) are no compound files; they begin with the
// bytes 3F 3A E0 85 and are refused with their own message.
//
// Messages go to standard output as the converter's messages do.
#pragma once

#include "converter/AnnotationBaseData.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Storage.h"

#include <memory>
#include <vector>

namespace ZRK {

struct PAGELISTINFO
{
    DWORD nPages = 0;
    std::vector<DWORD> ids;
};

struct PAGE
{
    COLORREF background = 0xFFFFFF;
    CAtlString title;
    LONG width = 0;
    LONG height = 0;
    CAnnotationList foreground;
    CAnnotationList backgroundRecords;
    // The page's place in the page list, from 1, for messages.
    int number = 0;
    CAnnotationLoadReport report;
};

class CZRKdoc
{
public:
    // The first DWORD of a version 1.1 file, as the serializer reads it.
    static constexpr DWORD kLegacyFileMark = 0x3A3F85E0;
    static constexpr DWORD kNewestVersion = 4;

    CZRKdoc();
    virtual ~CZRKdoc();
    CZRKdoc(const CZRKdoc&) = delete;
    CZRKdoc& operator=(const CZRKdoc&) = delete;

    // Whether the path's extension is ".zrk", without regard to case.
    static bool IsZRK(const COrvelFilePath& path);
    // Whether the file is of the 1.1 format; false when it cannot be read.
    static bool IsLegacyZRKFile(const COrvelFilePath& path);

    // Reads the source and writes it as a 9.x document at the destination.
    // A source that cannot be read gives its failure (with a message), and
    // nothing is written. A page's metafile records, and bitmaps that are
    // no picture, are left out with a message naming the page: the rest of
    // the document converts and the result is S_OK.
    HRESULT ConvertZRKToPWL(const COrvelFilePath& source, const COrvelFilePath& destination);

    HRESULT OpenZRK(const COrvelFilePath& path);
    virtual HRESULT LoadOleCompoundDocument(const COrvelFilePath& path);
    HRESULT Load(IStorage* pStorage);
    HRESULT LoadPageList(IStorage* pStorage);
    HRESULT LoadPage(IStorage* pStorage, PAGE* pPage);

    HRESULT SaveToPWLFile(const COrvelFilePath& path);
    HRESULT SaveWhiteboardToXML(IORVELXMLWriter* pWriter);
    HRESULT WritePageToXML(PAGE* pPage, IORVELXMLWriter* pWriter);
    HRESULT WriteAnnotationsToXML(IORVELXMLWriter* pWriter, const CAnnotationList& records);

    void HandsOffPageListStorage();
    void HandsOffPageStorage();

    // The pages read, in page order; an entry is null for a page whose
    // storage could not be opened.
    const std::vector<std::unique_ptr<PAGE>>& GetPages() const { return m_pages; }
    const PAGELISTINFO& GetPageList() const { return m_pageList; }
    bool IsOpenedReadOnly() const { return m_bOpenedReadOnly; }

private:
    void ReleaseStorage();
    void PrintOpenFailure(const COrvelFilePath& path);

    IStorage* m_pRootStorage = nullptr;
    IStream* m_pMainStream = nullptr;
    bool m_bOpenedReadOnly = false;
    DWORD m_openMode = STGM_DIRECT_SWMR | STGM_SHARE_DENY_WRITE | STGM_READWRITE;
    DWORD m_secondOpenMode = STGM_DIRECT_SWMR | STGM_SHARE_DENY_NONE | STGM_READ;
    CAtlString m_temporaryCopy;
    IStream* m_pPageListStream = nullptr;
    IStream* m_pPageInfoStream = nullptr;
    IStream* m_pPageInfo2Stream = nullptr;
    IStream* m_pForegroundStream = nullptr;
    IStream* m_pBackgroundStream = nullptr;
    PAGELISTINFO m_pageList;
    std::vector<std::unique_ptr<PAGE>> m_pages;
};

} // namespace ZRK
