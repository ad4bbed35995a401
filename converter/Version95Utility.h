// CVersion95Utility: the entry points for 9.x XML documents (".pwl"). Such a
// document comes in one of three file forms: UTF-8 XML text; UTF-16 XML text
// that begins with a byte-order mark (FF FE little-endian, FE FF
// big-endian), which is rewritten as UTF-8 before it is read; or UTF-8 text
// compressed as a whole into one zlib stream, which is inflated as it is
// opened. A UTF-8 byte-order mark is no form of its own: the reader refuses
// it, since the declaration must come first after white space.
#pragma once

#include "converter/HighEfficiencyLegacyXMLParser.h"
#include "foundation/OrvelFilePath.h"

#include <cstddef>

namespace ZRK {

class ITinySAXNotifier;

class CVersion95Utility
{
public:
    // Whether the file begins with either UTF-16 byte-order mark; false for a
    // file that cannot be read.
    static bool IsUTF16File(const COrvelFilePath& path);
    // Whether the first two of the bytes are FF FE, respectively FE FF.
    static bool IsUTF16LE(const BYTE* bytes, size_t length);
    static bool IsUTF16BE(const BYTE* bytes, size_t length);
    // Swaps the bytes of every pair; false, changing nothing, for an odd length.
    static bool UTF16ByteSwap(BYTE* bytes, size_t length);

    // Writes the UTF-8 form of a UTF-16 file (without its mark) to the
    // destination, with "UTF-16" in the XML declaration rewritten as
    // "UTF-8". The file is converted in pieces, so memory does not grow with
    // its size. A last byte that completes no unit is left out, in either
    // byte order; unpaired surrogates become U+FFFD. E_INVALIDARG for a
    // source that cannot be read or has no mark, E_FAIL when the destination
    // cannot be written (it is then left as it was).
    [[nodiscard]] static HRESULT ConvertUnicodeXMLFileToUTF8(const COrvelFilePath& source,
                                                             const COrvelFilePath& destination);

    // Reads a document in any of its three forms through the streaming
    // reader into the notifier: the reader's result, or the conversion's
    // failure for a UTF-16 file. A UTF-16 file is converted into a temporary
    // file first, deleted afterwards; a file that cannot be opened gives
    // E_INVALIDARG.
    [[nodiscard]] static HRESULT Parse9XFile(const COrvelFilePath& source, ITinySAXNotifier* notifier);

    // Imports the document into the folder as an unpacked package: pages,
    // media, attachments, manifest, metadata and preview. The folder is
    // made with its parents when it is missing; one that already holds
    // anything is refused with E_DESTINATION_NOT_EMPTY and left as it is,
    // so that a user's folder is never emptied. A document the reader
    // refuses gives the reader's result, and the folder keeps what was
    // written so far; the manifest, metadata and preview steps report
    // nothing.
    [[nodiscard]] static HRESULT Fill9XFolder(const COrvelFilePath& source, const COrvelDirectoryPath& folder,
                                              eLegacyFileType type);
    // Imports the document into a new folder of this process's own and zips
    // it into the destination (E_FAIL when that fails); the folder is
    // removed whatever happened. Several imports may run at once.
    [[nodiscard]] static HRESULT Load9XPWLFile(const COrvelFilePath& source, const COrvelFilePath& destination,
                                               eLegacyFileType type);
};

// A destination folder that holds files already (ERROR_DIR_NOT_EMPTY), and
// the message the converter shows for it.
constexpr HRESULT E_DESTINATION_NOT_EMPTY = MakeHResult(0x80070091u);
constexpr const char16_t* kDestinationNotEmptyMessage =
    u"The destination folder is not empty; choose an empty or new folder.\n";

} // namespace ZRK
