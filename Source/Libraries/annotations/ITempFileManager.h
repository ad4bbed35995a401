// ITempFileManager: the working folder of an open document as page objects
// see it. The document owns it and hands it to every object it makes; the
// objects keep the pointer without counting a reference (it may be null for
// objects made outside a document) and turn their file tokens into paths
// through it. The operations keep their order (it is the order every
// implementation fills in); the document's working folder implements all of
// them, test doubles answer the ones their tests ask.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/Guid.h"
#include "foundation/OrvelFilePath.h"

class CAnnotationArray;
class CTemplateInfo;
class KXImage;
class TiXmlElement;

class ITempFileManager
{
public:
    virtual ~ITempFileManager() = default;

    // A token beginning "file://attachments" (any case) names a file of the
    // working folder's "attachments" folder by what follows the next "/";
    // any other token the path recorded for it; unknown tokens, and tokens
    // that would lead out of the working folder (absolute, "..", or through
    // a link), give an empty path.
    virtual COrvelFilePath GetPathNameForToken(const CAtlString& token) = 0;
    // Copies the file into the working folder under a name made from the
    // hint and the file's extension and hands out its token; a file already
    // held (same size and checksum) gives the existing token. E_INVALIDARG
    // for an empty or missing source, E_UNEXPECTED when the copy fails.
    [[nodiscard]] virtual HRESULT CopyFileToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                                       CAtlString& token) = 0;
    // The cached picture and reduced picture of the file, owned by the
    // working folder; null for an unknown token.
    virtual KXImage* GetImage(const CAtlString& token) = 0;
    virtual KXImage* GetThumbnail(const CAtlString& token) = 0;
    // The picture for drawing into width x height pixels: decoded at a
    // reduced size no smaller than that, or the whole picture when that is
    // held or needed; owned by the working folder, valid until another
    // picture of the file is asked for. Null for an unknown token.
    virtual KXImage* GetImageForDrawing(const CAtlString& token, UINT width, UINT height) = 0;
    // 0 for an unknown token (the dimension is left alone), else the frame
    // count (1 for a still picture) and the picture's frame dimension.
    virtual LONG GetNumberOfFrames(const CAtlString& token, _GUID* dimension) = 0;
    // Milliseconds; 0 for an unknown token or a frame past the last.
    virtual LONG GetFrameDelay(const CAtlString& token, LONG frame) = 0;
    // Prepares a private copy of the video player for the video of the
    // token: the player movie to load and the settings text it reads.
    [[nodiscard]] virtual HRESULT CreateSWFToWrapFLVVideo(const CAtlString& videoToken, COrvelFilePath& movie,
                                                          CAtlStringA& settingsOut, CAtlStringA settingsIn) = 0;
    virtual COrvelDirectoryPath GetStagingAreaPath() const = 0;
    virtual void CreateAnnotationsOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                                       CAnnotationArray& objects) = 0;
    virtual void CreatePagesOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                                 CAtlArray<CTemplateInfo*>& pages) = 0;
    // Files elsewhere, staged as copies first: S_OK, or the failure of the
    // first copy that could not be staged (the others still give objects).
    virtual HRESULT CreateAnnotationsOnFiles(const CAtlArray<COrvelFilePath>& files, CAnnotationArray& objects) = 0;
    // As CopyFileToWorkingSet, but the source file is moved in.
    [[nodiscard]] virtual HRESULT MoveStagingAreaFileToWorkingSet(const COrvelFilePath& source,
                                                                  const CAtlString& nameHint, CAtlString& token) = 0;
    // Pasted objects and pages: their movies get folders of their own first.
    [[nodiscard]] virtual HRESULT LoadAnnotationsFromPrivateClipboardFormat(TiXmlElement* element,
                                                                            CAnnotationArray& objects) = 0;
    [[nodiscard]] virtual HRESULT LoadPageFromPrivateClipboardFormat(TiXmlElement* element, CTemplateInfo** page) = 0;
};
