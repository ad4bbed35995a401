// Picture export: every page of a document as one picture file, in page
// order, into one folder. The first function decides the names and checks
// the folder without writing anything; the second draws and writes the
// pages (the picture format follows each path's extension).
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

class IVantricaDocument;

// One path per page, "<name>_<n><extension>" with n from 1, the name being
// baseName or, when that is empty, the document's name. The extension keeps
// its dot (".png"). A missing folder is created. E_FAIL when the folder
// cannot be created or written to, or a name would leave the folder; then
// the list is not filled. anyExists becomes true when a listed file exists
// already, and stays true once it is.
[[nodiscard]] HRESULT CalcSaveVantricaToImageFilesList(IVantricaDocument* document, const CAtlString& extension,
                                                       const COrvelDirectoryPath& folder,
                                                       CAtlArray<COrvelFilePath>& files, bool& anyExists,
                                                       const CAtlString& baseName);

// Writes page i to files[i], width pixels wide and as high as the page's
// proportions make it (truncated). Stops at the first page that cannot be
// written with the writer's code; the pages before it stay written.
[[nodiscard]] HRESULT DoSaveVantricaToImageFiles(IVantricaDocument* document, const CAtlArray<COrvelFilePath>& files,
                                                 int width);
