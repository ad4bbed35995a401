// CFlashPageFile: a Flash object's page-file form and the movie file it
// names. The live form is a "flash" (or "video") element with the movie's
// token in the working folder, its placement, the saved state, the help and
// about pages that came with the movie and the Flash parameters; older
// documents and exports get a still "image" element with a picture of the
// movie instead. Reading the element finds the file the player gets (for a
// video, the wrapper movie made for it) and the movie's size.
#pragma once

#include "activecontent/FlashObjectPart.h"
#include "annotations/AnnotationTypes.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"
#include "foundation/WinTypes.h"

class CAnnProp;
class CoAnnotationFlash;
class IORVELXMLWriter;
class ITempFileManager;
class TiXmlElement;

class CFlashPageFile : private CFlashObjectPart
{
public:
    CFlashPageFile(CoAnnotationFlash& object, ITempFileManager* manager, ANNOTATION_TYPE kind);

    // The object's own part of an element whose common attributes the base
    // has read: the placement (required), the saved state, the pages, the
    // parameters and the movie file.
    [[nodiscard]] HRESULT Load(TiXmlElement* element);
    [[nodiscard]] HRESULT SaveLiveForm(XSAVE mode, IORVELXMLWriter* writer);
    // The still picture: the player's, or else the stock picture at the
    // object's size.
    [[nodiscard]] HRESULT SaveStillImage(IORVELXMLWriter* writer);

    const CAtlString& GetToken() const { return m_strToken; }
    const COrvelFilePath& GetMoviePath() const { return m_MoviePath; }
    CSize GetMovieSize() const { return m_MovieSize; }
    const CAtlStringA& GetHelpHref() const { return m_strHelpHref; }
    const CAtlStringA& GetAboutHref() const { return m_strAboutHref; }
    // The working-folder file of the token.
    COrvelFilePath GetTokenFile() const;
    // The help or about page beside the movie, as a text property; nothing
    // (success) while either name is missing.
    [[nodiscard]] HRESULT GetHelpPage(CAnnProp* property) const { return GetPagePath(m_strHelpHref, property); }
    [[nodiscard]] HRESULT GetAboutPage(CAnnProp* property) const { return GetPagePath(m_strAboutHref, property); }

private:
    void LoadFileData(TiXmlElement* element);
    // The namespace and the attributes every kind writes.
    [[nodiscard]] HRESULT WriteCommonAttributes(XSAVE mode, IORVELXMLWriter* writer);
    [[nodiscard]] HRESULT WriteRectangle(IORVELXMLWriter* writer) const;
    [[nodiscard]] HRESULT WritePages(IORVELXMLWriter* writer) const;
    [[nodiscard]] HRESULT GetPagePath(const CAtlStringA& name, CAnnProp* property) const;

    ITempFileManager* m_pTempFileManager;
    ANNOTATION_TYPE m_eType;
    CAtlString m_strToken;
    COrvelFilePath m_MoviePath;
    CSize m_MovieSize{64, 64};
    CAtlStringA m_strHelpHref;
    CAtlStringA m_strAboutHref;
};
