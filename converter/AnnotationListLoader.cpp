/*
 * Reads a list of annotation records from a COM stream and writes the loaded records out as XML
 * elements. LoadAnnotationList first walks a header of tagged entries. It keeps only the class
 * table of class ids and sizes, and seeks past every other entry by its length. It then reads a
 * record count, and for each record Load reads a class id, NewRecord picks the record type, and
 * that record's LoadAnnotation reads the body. Group records call back into LoadAnnotationList one
 * depth deeper, so nesting is bounded by kMostNestedGroups. WriteAnnotationsToXML walks the list
 * in order, passing over empty slots.
 */
#include "converter/AnnotationBaseData.h"

#include "converter/IStreamSerializer.h"
#include "foundation/Check.h"
#include "foundation/Exception.h"
#include "foundation/ResultCodes.h"
#include "foundation/WideCString.h"

namespace ZRK {

namespace {

// The header tag that marks the class table; an entry with any other tag is stepped over by its
// length.
constexpr WORD kClassTableTag = 0;
// Bytes of the class id that precede each record's body, added to a class-table size when an
// unreadable record is skipped.
constexpr LONGLONG kClassIdSize = 16;

// One class-table entry as read from the header; a skipped record uses the entry whose index
// equals its own position in the list.
struct CClassTableEntry
{
    CLSID clsid;
    DWORD nSize;
};

// Answers an empty record of the type that loads this class id; the rectangle and circle ids share
// the shape type. Ids that are recognised but not loaded, and unknown ids, print a note and answer
// null, which Load turns into E_FAIL.
std::unique_ptr<CAnnotationBaseData> NewRecord(const CLSID& clsid)
{
    if (IsEqualGUID(clsid, CLSID_AnnotationLine))
        return std::make_unique<CAnnotationLineData>(clsid);
    if (IsEqualGUID(clsid, CLSID_AnnotationPen))
        return std::make_unique<CAnnotationPenData>(clsid);
    if (IsEqualGUID(clsid, CLSID_AnnotationRectangle) || IsEqualGUID(clsid, CLSID_AnnotationCircle))
        return std::make_unique<CAnnotationShapeData>(clsid);
    if (IsEqualGUID(clsid, CLSID_AnnotationText))
        return std::make_unique<CAnnotationTextData>(clsid);
    if (IsEqualGUID(clsid, CLSID_AnnotationGroup))
        return std::make_unique<CAnnotationCollectionData>(clsid);
    if (IsEqualGUID(clsid, CLSID_AnnotationDIB))
        return std::make_unique<CAnnotationImageData>(clsid);
    if (IsEqualGUID(clsid, CLSID_AnnotationMetaFile))
        return std::make_unique<CAnnotationMetaFileData>(clsid);
    if (IsEqualGUID(clsid, CLSID_AnnotationList))
        ucaprintf(u"AnnotationListLoader encountered CLSID_AnnotationList, unexpected CLSID\n");
    else if (IsEqualGUID(clsid, CLSID_AnnotationAttributes))
        ucaprintf(u"AnnotationListLoader encountered CLSID_AnnotationAttributes, unexpected CLSID\n");
    else if (IsEqualGUID(clsid, CLSID_VantricaDataExchange))
        ucaprintf(u"AnnotationListLoader encountered CLSID_AnnotationVantricaDataExchange, unexpected CLSID\n");
    else
        ucaprintf(u"AnnotationListLoader encountered an unknownCLSID\n");
    return nullptr;
}

// The current offset, read by a zero-length seek from the current position; position gets whatever
// at holds after the call, which starts at zero.
HRESULT Position(IStream* pStream, ULONGLONG& position)
{
    LARGE_INTEGER none;
    none.QuadPart = 0;
    ULARGE_INTEGER at;
    at.QuadPart = 0;
    const HRESULT hr = pStream->Seek(none, STREAM_SEEK_CUR, &at);
    position = at.QuadPart;
    return hr;
}

} // namespace

// Reads one record: its class id, then its body through the record's own LoadAnnotation. *ppRecord
// is set only on success, so after a failure the slot keeps its earlier value, which is null in a
// freshly resized list.
HRESULT Load(IStream* pStream, std::unique_ptr<CAnnotationBaseData>* ppRecord, int depth,
             CAnnotationLoadReport* pReport)
{
    CLSID clsid = GUID_NULL;
    IgnoreResult(ReadClassStm(pStream, &clsid), "an unreadable class stays GUID_NULL, which no record answers");
    std::unique_ptr<CAnnotationBaseData> record = NewRecord(clsid);
    if (!record)
        return E_FAIL;
    // Set before LoadAnnotation because a group record's loader reads m_depth and m_pReport to
    // load its children one level deeper.
    record->m_depth = depth;
    record->m_pReport = pReport;
    const HRESULT hr = record->LoadAnnotation(pStream);
    if (FAILED(hr))
        return hr;
    *ppRecord = std::move(record);
    return S_OK;
}

// Loads the whole list at the given depth, refusing before reading anything when depth exceeds
// kMostNestedGroups. Answers S_OK, kTooDeeplyNested passed up from any nested group, E_OUTOFMEMORY
// when a record's load reported STG_E_MEDIUMFULL, or E_UNEXPECTED for any other failure; a failed
// header seek throws a COleException instead.
HRESULT LoadAnnotationList(IStream* pStream, CAnnotationList& list, int depth, CAnnotationLoadReport* pReport)
{
    if (depth > kMostNestedGroups)
        return kTooDeeplyNested;
    CIStreamSerializer serializer(pStream);
    std::vector<CClassTableEntry> classTable;
    bool bHaveClassTable = false;
    const WORD nHeaderEntries = serializer.GetWord();
    for (WORD i = 0; i < nHeaderEntries; ++i) {
        const WORD tag = serializer.GetWord();
        const WORD length = serializer.GetWord();
        if (tag == kClassTableTag) {
            // The class table is read field by field rather than by its length; a second
            // class-table entry replaces the first.
            const WORD nClasses = serializer.GetWord();
            classTable.resize(nClasses);
            for (CClassTableEntry& entry : classTable) {
                serializer.GetBytes(reinterpret_cast<BYTE*>(&entry.clsid), sizeof entry.clsid);
                entry.nSize = serializer.GetDWord();
            }
            bHaveClassTable = true;
        } else {
            LARGE_INTEGER move;
            // The length is a WORD, so one header entry is skipped forward by at most 65535 bytes.
            move.QuadPart = length;
            const HRESULT hr = pStream->Seek(move, STREAM_SEEK_CUR, nullptr);
            if (FAILED(hr))
                AfxThrowOleException(hr);
        }
    }

    const WORD nRecords = serializer.GetWord();
    // Every slot starts as a null pointer, and a skipped or failed record leaves its slot null for
    // WriteAnnotationsToXML to pass over.
    list.clear();
    list.resize(nRecords);
    for (WORD i = 0; i < nRecords; ++i) {
        ULONGLONG start = 0;
        // Kept so that a record that fails part way can be stepped over from the start of its
        // class id.
        Position(pStream, start);
        const HRESULT hr = Load(pStream, &list[i], depth, pReport);
        if (hr == S_OK)
            continue;
        if (hr == STG_E_MEDIUMFULL)
            return E_OUTOFMEMORY;
        if (hr == kTooDeeplyNested)
            return hr;
        // Skips the record only when the class table has an entry at this index. Example: a record
        // starting at offset 100 with a table size of 40 is skipped by seeking to 100 and then
        // forward 40 + 16, so the next record is read at 156.
        if (hr == REGDB_E_CLASSNOTREG && bHaveClassTable && i < classTable.size()) {
            // A record that cannot be read is stepped over by the size the
            // class table gives it.
            LARGE_INTEGER move;
            move.QuadPart = static_cast<LONGLONG>(start);
            HRESULT seek = pStream->Seek(move, STREAM_SEEK_SET, nullptr);
            move.QuadPart = static_cast<LONGLONG>(classTable[i].nSize) + kClassIdSize;
            if (SUCCEEDED(seek))
                seek = pStream->Seek(move, STREAM_SEEK_CUR, nullptr);
            if (FAILED(seek))
                return E_UNEXPECTED;
            // Only the metafile's loader answers so.
            if (pReport != nullptr)
                ++pReport->nMetafilesLeftOut;
            continue;
        }
        // Any other result, including E_FAIL for a class id NewRecord rejects, ends the list;
        // slots already loaded stay filled.
        return E_UNEXPECTED;
    }
    return S_OK;
}

// Writes each loaded record's XML in list order. It stops at the first failing record and returns
// its result, leaving the elements already written in place.
HRESULT WriteAnnotationsToXML(IORVELXMLWriter* pWriter, const CAnnotationList& list)
{
    for (const auto& record : list) {
        if (!record)
            continue;
        const HRESULT hr = record->SaveToXML(pWriter);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace ZRK
