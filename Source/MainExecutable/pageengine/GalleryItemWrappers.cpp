/*
 * Writes the small SVG wrapper documents and preview pictures for gallery items. Each public
 * writer first makes its preview and ignores whether that worked. It then hands WriteWrapperFile a
 * lambda that emits the single media element. WriteWrapperFile owns the XML writer and writes the
 * root "svg", with its size and namespaces, around that body. It replaces the target file in one
 * call, and only when every step succeeded. Only WriteVideoSvg returns the outcome; the other
 * writers discard it.
 */
#include "pageengine/GalleryItemWrappers.h"

#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/ResultCodes.h"
#include "foundation/FlashFileHeader.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/WholeFile.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Writes "svg" of width x height with the namespaces its references need,
// the body inside it, and replaces the wrapper file whole; false when any
// step failed (nothing is then written).
bool WriteWrapperFile(const COrvelFilePath& wrapper, LONG width, LONG height,
                      const std::function<HRESULT(IORVELXMLWriter*)>& body)
{
    // An empty target path leaves nowhere to write, so no writer is even created.
    if (wrapper.IsEmptyPath())
        return false;
    IORVELXMLWriter* writer = nullptr;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    // Both the HRESULT and the out pointer are checked, since the Release below needs a non-null
    // writer.
    if (FAILED(hr) || writer == nullptr)
        return false;
    hr = writer->OutputXMLHeader();
    // Each of these writes is an argument, so it runs even after an earlier failure; only the body
    // below is skipped once hr has failed.
    KeepFirstFailure(hr, writer->startElement("svg"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns", "http://www.w3.org/2000/svg"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:xlink", kXLinkNamespace));
    KeepFirstFailure(hr, writer->WriteLongAttribute("width", width));
    KeepFirstFailure(hr, writer->WriteLongAttribute("height", height));
    if (SUCCEEDED(hr))
        hr = body(writer);
    // The closing tag is written regardless, but a failed document is never read out or saved.
    KeepFirstFailure(hr, writer->endElement("svg"));
    CAtlStringA text;
    // On failure text stays empty and the function returns false before any file is touched.
    if (SUCCEEDED(hr))
        text = writer->get_output();
    // Released before both return paths, so the writer is let go whether or not writing succeeded.
    writer->Release();
    if (FAILED(hr))
        return false;
    const CAtlStringA target = wrapper.GetFilePathStringA();
    // Path and text are passed with explicit lengths, so exactly text.GetLength() bytes replace
    // the whole file.
    return SUCCEEDED(WholeFile::Replace(std::string(target.GetString(), static_cast<size_t>(target.GetLength())),
                                        text.GetString(), static_cast<size_t>(text.GetLength())));
}

// The placement every media element of a wrapper starts with.
HRESULT WriteWrapperPlacement(IORVELXMLWriter* writer, LONG width, LONG height)
{
    // Every media element sits at the origin and spans the same width and height as the root svg.
    HRESULT hr = writer->WriteLongAttribute("x", 0);
    KeepFirstFailure(hr, writer->WriteLongAttribute("y", 0));
    KeepFirstFailure(hr, writer->WriteLongAttribute("width", width));
    KeepFirstFailure(hr, writer->WriteLongAttribute("height", height));
    return hr;
}

} // namespace

void WriteImageSvgAndThumbnail(KXImage* picture, const CAtlStringA& reference, const COrvelFilePath& preview,
                               const COrvelFilePath& wrapper, const CAtlString& sound)
{
    // A null picture produces neither the preview nor the wrapper.
    if (picture == nullptr)
        return;
    // The preview is fitted into a kGalleryItemPreviewSide square, and a failure here does not
    // stop the wrapper from being written.
    IgnoreResult(OrvelDrawImageHelper::ShrinkToFile(*picture, preview, kGalleryItemPreviewSide,
                                                    kGalleryItemPreviewSide),
                 "an item without a preview shows the gallery's stock picture");
    // Clamped before the cast so a huge unsigned width cannot become negative; for example
    // 0x80000000 becomes 0x7FFFFFFF.
    const LONG width = static_cast<LONG>(std::min<UINT>(picture->GetWidth(), 0x7FFFFFFF));
    const LONG height = static_cast<LONG>(std::min<UINT>(picture->GetHeight(), 0x7FFFFFFF));
    IgnoreResult(WriteWrapperFile(wrapper, width, height,
                                  [&](IORVELXMLWriter* writer) {
                                      HRESULT hr = writer->startElement("image");
                                      // Sound attributes come only with a non-empty sound token,
                                      // and they precede the placement attributes in the element.
                                      if (!sound.IsEmpty()) {
                                          KeepFirstFailure(hr, writer->WriteTextAttributeW("soundtoken", sound));
                                          KeepFirstFailure(hr, writer->WriteLongAttribute("soundlaunch", 1));
                                      }
                                      KeepFirstFailure(hr, WriteWrapperPlacement(writer, width, height));
                                      KeepFirstFailure(hr, writer->WriteTextAttribute("xlink:href", reference.GetString()));
                                      KeepFirstFailure(hr, writer->endElement("image"));
                                      return hr;
                                  }),
                 "an item without its page shows nothing");
}

// The preview path is ignored, and the wrapper takes the frame size exactly as given.
void WriteFlashSVGAndThumbnail(CSize size, const CAtlStringA& reference, const COrvelFilePath& /*preview*/,
                               const COrvelFilePath& wrapper)
{
    IgnoreResult(WriteWrapperFile(wrapper, size.cx, size.cy,
                                  [&](IORVELXMLWriter* writer) {
                                      HRESULT hr = writer->startElement("flash");
                                      KeepFirstFailure(hr, WriteWrapperPlacement(writer, size.cx, size.cy));
                                      KeepFirstFailure(hr, writer->WriteTextAttribute("xlink:href", reference.GetString()));
                                      KeepFirstFailure(hr, writer->endElement("flash"));
                                      return hr;
                                  }),
                 "an item without its page shows nothing");
}

// This is the only writer here that reports whether its wrapper was written.
bool WriteVideoSvg(const COrvelFilePath& video, const CAtlString& reference, const COrvelFilePath& wrapper)
{
    // A video's header is no movie header: it reads as 0 x 0 and the
    // wrapper takes the least size.
    const CSize measured = CalculateSizeOfFlashMovie(video);
    // For example, a measured 0 x 0 gives 100 x 75, while 320 x 240 stays 320 x 240.
    const LONG width = std::max<LONG>(measured.cx, kGalleryVideoMinWidth);
    const LONG height = std::max<LONG>(measured.cy, kGalleryVideoMinHeight);
    return WriteWrapperFile(wrapper, width, height, [&](IORVELXMLWriter* writer) {
        HRESULT hr = writer->startElement("video");
        KeepFirstFailure(hr, WriteWrapperPlacement(writer, width, height));
        KeepFirstFailure(hr, writer->WriteTextAttribute("type", "video/x-flv"));
        // Unlike the other wrappers, this reference is wide text, so it goes through the W
        // attribute writer.
        KeepFirstFailure(hr, writer->WriteTextAttributeW("xlink:href", reference));
        KeepFirstFailure(hr, writer->endElement("video"));
        return hr;
    });
}

void WriteAnnotationSvgAndThumbnail(IAnnotation4Base* object, const COrvelFilePath& preview,
                                    const COrvelFilePath& wrapper)
{
    if (object == nullptr)
        return;
    // The thumbnail comes from the object itself, so a failure leaves only the wrapper.
    IgnoreResult(CAnnotationManipulator::CreateAnnotationThumbnail(object, preview, kGalleryItemPreviewSide,
                                                                   kGalleryItemPreviewSide),
                 "an item without a preview shows the gallery's stock picture");
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // If the object answers nothing, the zeros stay and the wrapper is 0 x 0.
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    // The clamp keeps the float-to-LONG conversion in range; for example, left 10 and right 50
    // give 40, and an inverted frame gives a negative size.
    const LONG width = static_cast<LONG>(std::clamp(right - left, -2.0e9f, 2.0e9f));
    const LONG height = static_cast<LONG>(std::clamp(bottom - top, -2.0e9f, 2.0e9f));
    IgnoreResult(WriteWrapperFile(wrapper, width, height,
                                  [&](IORVELXMLWriter* writer) { return object->SaveToXML(XSAVE_CURRENT, writer, 0); }),
                 "an item without its page shows nothing");
}
