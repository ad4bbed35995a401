// HTML export: the open document as a small web site. Beside the chosen
// page <dir>/<base>.html it writes the folder <dir>/<base> holding the SVG
// document that shows the lesson page by page (HTMLExportSVG.h), the two
// viewer-check scripts and the nine navigation pictures copied from the
// shipped resources, and a copy of every file attachment.
//
// The page and the SVG document are each written whole or not at all: a
// failed export leaves no new page or SVG document, and those of an earlier
// export as they were; what it had copied into the folder stays.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include "libVantricaDocument/HTMLExportSVG.h"

class IAttachmentsModel;
class IORVELXMLWriter;
class IVantricaDocument;

// The version the page names as its generator.
inline constexpr const char* kHTMLExportVersion = "9.5";

// Exports document to htmlFile. root is the folder of the shipped resources
// (it holds "Data"); texts are the eight translated texts (eHTMLExportText).
// The language identifier chooses the fonts (SetExportFontsForLanguage).
// E_FAIL when the export folder cannot be made (unless goOnWithoutFolder),
// or when a data file cannot be copied; otherwise the first failure of a
// step. An attachment whose file cannot be read fails the export with
// E_FILE_NOT_FOUND.
[[nodiscard]] HRESULT SaveVantricaToHTMLFiles(IVantricaDocument* document, const COrvelFilePath& htmlFile,
                                              const COrvelDirectoryPath& root, const CAtlArray<CAtlString>& texts,
                                              bool goOnWithoutFolder, bool rightToLeft, UINT languageID);

// Copies root/Data/svgcheck.js and svgcheck.vbs into folder, and the nine
// pictures of root/Data/images into folder/images, replacing older copies.
// E_FAIL at the first file that cannot be copied.
[[nodiscard]] HRESULT CopyRequiredDataFiles(const COrvelDirectoryPath& root, const COrvelDirectoryPath& folder);

// The name the copy of each file attachment gets in the export folder, by
// list position (empty for aliases and web links). A display name comes from
// the document and may hold "../" or be absolute: the copy's name is its last
// plain component, made legal, and unique (without regard to case) among the
// copies and the export's own files in the folder, numbered "name(1).ext" as
// needed. base is the export's base name (its SVG is "<base>.svg").
void MakeAttachmentCopyNames(IAttachmentsModel* attachments, const CAtlString& base, CAttachmentCopyNames& names);

// Copies every file attachment into folder under its name in copyNames; an
// older copy is replaced. Aliases and web links are skipped. The first copy
// that fails ends it with its code (E_FILE_NOT_FOUND when the attachment's
// file cannot be read or is shorter than the document says).
[[nodiscard]] HRESULT WriteOutAttachments(IAttachmentsModel* attachments, const COrvelDirectoryPath& folder,
                                          const CAttachmentCopyNames& copyNames);

// Writes the web page that shows <base>/<base>.svg through the scripts of
// <base>/, as one block.
[[nodiscard]] HRESULT WriteHTMLPagetoFile(IORVELXMLWriter* writer, const CAtlString& base, const char* version,
                                          const CAtlArray<CAtlString>& texts);
