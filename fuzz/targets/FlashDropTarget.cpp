// A gallery item dropped onto a Flash object's movie: the item is turned
// into the drop text of every kind a movie may ask for, copying what it
// holds into the resources folder beside the movie.
//
// Properties: every drop text made is one well-formed "dnddata" element;
// every name in it under "resources/" is a file that lies directly in the
// movie's resources folder; nothing is written outside the document's
// folder.
//
// Outcome: Accepted when the drop text of some kind was made, Rejected
// when none was (bytes that are no archive are refused unread).
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"
#include "targets/ZipClaims.h"

#include "activecontent/AnnotationFlash.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/TempFileManager.h"

#include <tinyxml.h>

#include <filesystem>
#include <string>

namespace {

// The names of resources in a drop text: the text of the element and of a
// "thumbnail" element, split where a name starts.
void CheckNamedFiles(const std::string& text, const std::string& resources)
{
    const std::string prefix = "resources/";
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        size_t end = text.find(prefix, at + prefix.size());
        const std::string name =
            text.substr(at + prefix.size(), end == std::string::npos ? end : end - at - prefix.size());
        FuzzCheck(!name.empty() && name.find('/') == std::string::npos, "a drop text names a file below resources/");
        FuzzCheck(std::filesystem::is_regular_file(resources + "/" + name), "a drop text names a missing file");
    }
}

void CheckDropText(const CAtlString& data, const std::string& resources)
{
    const CAtlStringA utf8 = MakeUTF8StringFromUnicodeString(data);
    TiXmlDocument document;
    FuzzCheck(SUCCEEDED(InitializeTiXmlDocumentFromText(&document, std::string(utf8.GetString()))),
              "a drop text that is not well-formed");
    TiXmlElement* root = document.RootElement();
    FuzzCheck(root != nullptr && root->ValueStr() == "dnddata" && root->NextSiblingElement() == nullptr,
              "a drop text that is not one dnddata element");
    std::string names;
    for (TiXmlNode* child = root->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (child->ToText() != nullptr)
            names += child->ValueStr();
        else if (child->ToElement() != nullptr && child->ValueStr() == "thumbnail" && child->ToElement()->GetText())
            names += child->ToElement()->GetText();
    }
    CheckNamedFiles(names, resources);
}

} // namespace

FuzzOutcome FuzzFlashDrop(const uint8_t* data, size_t size)
{
    if (size > 1u << 20 || !ZipOpens(data, size))
        return FuzzOutcome::Rejected;
    const CFuzzPictureBudget budget;
    CFuzzScratch scratch("flash_drop");
    if (!scratch.IsReady())
        return FuzzOutcome::Rejected;
    const std::string movie = FlashMovieBytes(400, 300);
    std::filesystem::create_directories(scratch.U8("doc/flash/quiz"));
    if (!scratch.Write("doc/flash/quiz/quiz.swf", reinterpret_cast<const uint8_t*>(movie.data()), movie.size()) ||
        !scratch.Write("item.galleryitem", data, size))
        return FuzzOutcome::Rejected;
    size_t made = 0;
    {
        CTempFileManager manager(nullptr, scratch.Folder("doc"), COrvelFilePath(), COrvelFilePath());
        manager.InitializeFrom95ZipFile();
        CComPtr<CoAnnotationFlash> object;
        object.Attach(new CoAnnotationFlash(&manager, ANNOTATION_FLASH_MOVIE));
        TiXmlDocument element;
        if (FAILED(InitializeTiXmlDocumentFromText(
                &element,
                "<flash x=\"0\" y=\"0\" width=\"200\" height=\"150\" xlink:href=\"flash/quiz/quiz.swf\"/>")) ||
            FAILED(object->LoadFromXML(element.RootElement())))
            return FuzzOutcome::Rejected;
        const std::string resources = scratch.U8("doc/flash/quiz/resources");
        for (const char16_t* kind : {u"image", u"galleryitem", u"path", u"text", u"htmltext", u"swf", u"video", u""}) {
            CAtlString asked(kind);
            COrvelFilePathArray none;
            (void)object->isFlashAreaWaitingForDrop(asked, none);
            CAtlString text;
            CAtlString sent;
            if (FAILED(object->Drops().createAnnInfoForFlash(scratch.File("item.galleryitem"), text, sent)))
                continue;
            CheckDropText(text, resources);
            ++made;
        }
        CantFail(object->UnhookControls());
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.U8(), ec))
        FuzzCheck(entry.path().filename() == "doc" || entry.path().filename() == "item.galleryitem",
                  "the drop wrote outside the document's folder");
    return made > 0 ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
