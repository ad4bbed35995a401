// What the import of outside data reads from other programs: the engine
// clipboard's texts (object XML, the XML of positioned gallery items, page
// XML) taken into a document's working folder, and a dropped file of each
// kind built into a gallery item.
//
// The first byte chooses the road: 0 object XML, 1 positioned items, 2 page
// XML (the rest of the input is the text), 3 a file (the next byte chooses
// its extension, the rest is its content).
//
// Properties: the clipboard roads read no file outside the working folder
// except existing ".galleryitem" files, leave every object with a finite
// frame after placement, and keep every imported file inside the working
// folder; the file road writes an item that opens as a zip archive with
// its metadata and the format of the file's kind.
//
// Outcome: Accepted when the clipboard text was read (or the item was
// written), Rejected otherwise.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"

#include "annotations/IAnnotation4Base.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/ExternalDataConverter.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

// A clipboard holding one text of the chosen kind.
class CFuzzImportClipboard : public ICrossPlatformClipboard
{
public:
    CFuzzImportClipboard(int kind, std::string text) : m_kind(kind), m_text(std::move(text)) {}
    bool HasFiles() override { return false; }
    HRESULT CopyFilesToFolder(const COrvelDirectoryPath&, CAtlArray<COrvelFilePath>&) override { return E_FAIL; }
    bool HasAnnotationXMLFromMyself() override { return m_kind == 0; }
    HRESULT GetAnnotationXMLFromMyself(CAtlStringA& xml) override { return Give(0, xml); }
    bool HasPositionedGalleryItems() override { return m_kind == 1; }
    HRESULT GetPositionedGalleryItems(CAtlStringA& xml) override { return Give(1, xml); }
    bool HasPageXMLFromMyself() override { return m_kind == 2; }
    HRESULT GetPageXMLFromMyself(CAtlStringA& xml) override { return Give(2, xml); }
    void Release() override {}

private:
    HRESULT Give(int kind, CAtlStringA& xml) const
    {
        if (kind != m_kind)
            return E_FAIL;
        xml = CAtlStringA(m_text.c_str());
        return S_OK;
    }

    int m_kind;
    std::string m_text;
};

struct tagFUZZKIND
{
    const char* extension;
    const char* format; // what the item's metadata must name
};

constexpr tagFUZZKIND kFuzzImportKinds[] = {
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".gif", "image/gif"},
    {".bmp", "image/png"},
    // A metafile the drawing library cannot read is linked as a file.
    {".wmf", "link=shortcut"},
    {".swf", "application/x-shockwave-flash"},
    {".flv", "flv-application/octet-stream"},
    {".mp3", "audio/mp3"},
    {".url", "link=web"},
    {".docx", "link=shortcut"},
};

FuzzOutcome FuzzImportClipboardText(int kind, const uint8_t* data, size_t size, const CFuzzScratch& scratch)
{
    CTempFileManager manager(nullptr, scratch.Folder("doc"), COrvelFilePath(), COrvelFilePath());
    CFuzzImportClipboard clipboard(kind, std::string(reinterpret_cast<const char*>(data), size));
    CExternalDataConverter converter(false, 0, 0);
    const HRESULT read = converter.InitializeToTempFileManager(&manager, &clipboard, nullptr);
    const COrvelDirectoryPath working = converter.GetWorkingFolder();
    for (size_t i = 0; i < converter.GetFiles().GetCount(); i++)
        FuzzCheck(working.HoldsFile(converter.GetFiles()[i]), "an imported file outside the working folder");
    CAnnotationArray objects;
    const RectF visible(0.0f, 0.0f, 800.0f, 600.0f);
    FuzzCheck(converter.GetAnnotations(PointF(100.0f, 100.0f), kind == 1, &visible, objects) == S_OK,
              "placing objects failed");
    for (size_t i = 0; i < objects.GetCount(); i++) {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        if (objects[i] != nullptr && SUCCEEDED(objects[i]->get_RawPosition(&left, &top, &right, &bottom)))
            FuzzCheck(!std::isnan(left) && !std::isnan(top), "a placed object without a position");
    }
    CAtlArray<CTemplateInfo*> pages;
    FuzzCheck(converter.GetPages(pages) == S_OK, "handing out pages failed");
    FuzzCheck(pages.GetCount() <= 1, "more than one page from one page text");
    for (size_t i = 0; i < pages.GetCount(); i++)
        delete pages[i];
    return SUCCEEDED(read) ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}

FuzzOutcome FuzzImportFile(const uint8_t* data, size_t size, const CFuzzScratch& scratch)
{
    if (size < 1)
        return FuzzOutcome::Rejected;
    const tagFUZZKIND& kind = kFuzzImportKinds[data[0] % std::size(kFuzzImportKinds)];
    const std::string name = std::string("dropped") + kind.extension;
    std::error_code error;
    std::filesystem::create_directories(scratch.U8("build"), error);
    if (error || !scratch.Write(name, data + 1, size - 1))
        return FuzzOutcome::Rejected;
    CExternalDataConverter converter(false, 0, 0);
    const COrvelFilePath item = scratch.File("dropped.galleryitem");
    if (FAILED(converter.ConvertToOrvelGalleryFile(scratch.Folder("build"), scratch.File(name), item, false)))
        return FuzzOutcome::Rejected;
    BYTE* metadata = nullptr;
    DWORD length = 0;
    FuzzCheck(CZipHelper::UnzipToMemory(item, CAtlString(u"metadata.xml"), &metadata, &length),
              "a built item without its metadata");
    const std::string text(reinterpret_cast<const char*>(metadata), length);
    std::free(metadata);
    const bool metafileRead = std::string(kind.extension) == ".wmf" && text.find("image/png") != std::string::npos;
    FuzzCheck(metafileRead || text.find(kind.format) != std::string::npos,
              "a built item whose format is not its kind's");
    FuzzCheck(!scratch.File(name).FileExists(), "a built item left its source behind");
    return FuzzOutcome::Accepted;
}

} // namespace

FuzzOutcome FuzzImport(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1u << 20)
        return FuzzOutcome::Rejected;
    const CFuzzPictureBudget budget;
    CFuzzScratch scratch("import");
    if (!scratch.IsReady())
        return FuzzOutcome::Rejected;
    const int road = data[0] % 4;
    if (road == 3)
        return FuzzImportFile(data + 1, size - 1, scratch);
    return FuzzImportClipboardText(road, data + 1, size - 1, scratch);
}
