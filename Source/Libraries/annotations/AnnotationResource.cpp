/*
 * Defines the host services pointer, the drag target interface IDs and the names of dragged data
 * kinds. It also implements the converter host's Flash picture, which is made on first request.
 */
#include "annotations/AnnotationResource.h"

#include "annotations/MovieFileAnnotation.h"
#include "drawing/KXImage.h"
#include "foundation/OrvelFilePath.h"

IAnnotationResource* pAnnotationResource_G = nullptr;

const IID UUID_IDropTargetAnnotation = {0xE60C7274, 0x63EB, 0x4DB7, {0xA6, 0xCA, 0x2E, 0xDE, 0xEC, 0x2C, 0x22, 0xAD}};
const IID UUID_IMovieFileAnnotation = {0xDCB78A49, 0x3E75, 0x4631, {0x8B, 0x91, 0xC5, 0x8F, 0xC3, 0x35, 0xB2, 0xDA}};

const CAtlString DROPT_PWG_SVG(u"pwg_svg");
const CAtlString DROPT_PWG_IMAGE(u"pwg_image");
const CAtlString DROPT_PWG_SOUND(u"pwg_sound");
const CAtlString DROPT_PWG_VIDEO(u"pwg_video");
const CAtlString DROPT_PWG_FLASH(u"pwg_swf");
const CAtlString DROPT_PWG_URL(u"pwg_url");
const CAtlString DROPT_PWG_TEXT(u"pwg_text");
const CAtlString DROPT_PWG(u"pwg");
const CAtlString DROPT_UNKNOWN(u"unknown");
const CAtlString DROPT_SVG(u"svg");
const CAtlString DROPT_IMAGE(u"image");
const CAtlString DROPT_SOUND(u"sound");
const CAtlString DROPT_VIDEO(u"video");
const CAtlString DROPT_FLASH(u"swf");
const CAtlString DROPT_URL(u"url");
const CAtlString DROPT_TEXT(u"text");

CMockPlatformServicesForLibraries::~CMockPlatformServicesForLibraries()
{
    // The bitmap is made by GetFlashBitmap and owned here. Deleting it is harmless when it was
    // never requested, since the pointer is then null.
    delete m_pFlashBitmap;
}

// Both places are relative to the current folder: the first is where an
// installed program keeps its resources, the second where the picture
// lies in a source tree.
KXImage* CMockPlatformServicesForLibraries::GetFlashBitmap()
{
    // Later calls return the same picture, so the files are looked for only once per object.
    if (m_pFlashBitmap != nullptr)
        return m_pFlashBitmap;
    for (const char16_t* place : {u"../Contents/Resources/flash.PNG", u"../../../../Main Executable/Mac/images/flash.PNG"}) {
        const COrvelFilePath path(place);
        if (path.FileExists()) {
            m_pFlashBitmap = new KXBitmap(path.GetFilePathString());
            return m_pFlashBitmap;
        }
    }
    // With neither file present, a blank 100 by 100 bitmap is made, so the method never returns
    // null.
    m_pFlashBitmap = new KXBitmap(100, 100);
    return m_pFlashBitmap;
}
