// The index file of an earlier version's gallery folder ("galleryindex.xml"),
// read when an earlier My Content or gallery folder is brought in: each
// record names an item file that is converted and described. An in-process
// stand-in takes the converter's place: it gives every item a prepared
// gallery item and refuses the files named "fail".
//
// Outcome: Accepted when the index was read and the sub-folder brought in.
// Either way every item lies in the collection's folder and the items' and
// folders' creation times follow each other in reading order.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/GalleryCollection.h"

#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ZipHelper.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/install/GalleryOldStyleImport.h"
#include "gallery/model/GalleryOrganization.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>


namespace {

// Each record may convert and describe an item file: a bounded number per
// run keeps runs short.
constexpr size_t kMostRecords = 16;

// The gallery item the stub converter hands out, made once.
const std::string& PreparedItem()
{
    static const std::string item = [] {
        CFuzzScratch scratch("gallery_index_item");
        FuzzCheck(scratch.IsReady(), "no scratch folder");
        const COrvelDirectoryPath package = scratch.Folder("package");
        FuzzCheck(CDirectoryManipulator::CreateDirectory(package), "no package folder");
        FuzzCheck(CGalleryItemFileHelper::WriteMetadataXml(package.CreateFilePath(u"metadata.xml"),
                                                           CAtlString(u"image/png"), CAtlString(u"Template")) == S_OK,
                  "no metadata");
        const COrvelFilePath file = scratch.File("item.galleryitem");
        FuzzCheck(CZipHelper::ZipFolderToFile(package, file) == S_OK, "no gallery item");
        std::ifstream in(scratch.U8("item.galleryitem"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return item;
}

// The converter's stand-in: the prepared item for every file but those
// named "fail", as the converter program would write it.
HRESULT ConvertInProcess(const COrvelFilePath& source, const COrvelFilePath& destination)
{
    if (std::filesystem::path(FilePathText::ToUtf8(source)).filename().string().find("fail") != std::string::npos)
        return E_FAIL;
    const std::string& prepared = PreparedItem();
    std::ofstream out(FilePathText::ToUtf8(destination), std::ios::binary | std::ios::trunc);
    out.write(prepared.data(), std::streamsize(prepared.size()));
    out.close();
    return out ? S_OK : E_FAIL;
}

size_t Count(std::string_view text, std::string_view word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

bool WriteText(const CFuzzScratch& scratch, const std::string& name, const std::string& text)
{
    return scratch.Write(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The items and folders below the folder, in reading order, checked as
// they go.
void CheckTree(const CGalleryActivity* folder, const COrvelDirectoryPath& content, uint32_t& next, bool& first)
{
    const auto follows = [&](const CGalleryObject* object) {
        const uint32_t time = object->GetMetadata()->GetCreationDateTime();
        FuzzCheck(first || time == next, "creation times are not consecutive");
        first = false;
        next = time + 1;
    };
    for (uint32_t i = 0; i < folder->GetFiles()->GetCount(); ++i) {
        const CGalleryFile* file = folder->GetFiles()->GetAt(i);
        FuzzCheck(file->GetParent() == folder, "an item of another folder");
        FuzzCheck(content.HoldsFile(file->GetHrefFilePath()) && file->GetHrefFilePath().FileExists(),
                  "an item outside the collection's folder");
        follows(file);
    }
    for (uint32_t i = 0; i < folder->GetActivities()->GetCount(); ++i) {
        const CGalleryActivity* sub = folder->GetActivities()->GetAt(i);
        follows(sub);
        CheckTree(sub, content, next, first);
    }
}

} // namespace

FuzzOutcome FuzzGalleryIndex(const uint8_t* data, size_t size)
{
    if (size > 1u << 16)
        return FuzzOutcome::Rejected;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (Count(text, "record") > kMostRecords)
        return FuzzOutcome::Rejected;

    PreparedItem();
    CFuzzScratch scratch("gallery_index");
    FuzzCheck(scratch.IsReady(), "no scratch folder");
    std::error_code error;
    for (const char* folder : {"earlier/Sub", "base/sub", "collection"})
        std::filesystem::create_directories(scratch.U8(folder), error);
    FuzzCheck(scratch.Write("earlier/galleryindex.xml", data, size), "cannot write the index");
    for (const char* item : {"base/a.pwg", "base/sub/b.pwg", "base/fail.pwg", "outside.pwg"})
        FuzzCheck(WriteText(scratch, item, "older item"), "cannot write an item");

    CFuzzCollection collection;
    FuzzCheck(collection.Get()->SetXmlPath(scratch.File("collection/imsmanifest.xml").GetFilePathString()) == S_OK,
              "no collection path");
    CGalleryOrganization* organization = nullptr;
    FuzzCheck(CGallery::CreateRecordIn(collection.Get()->GetOrganizations(), &organization) == S_OK,
              "no organization");
    organization->SetManifest(collection.Get());
    CGalleryActivity* target = nullptr;
    FuzzCheck(CGallery::CreateRecordIn(organization->GetActivities(), &target) == S_OK, "no folder");
    target->SetOrganization(organization);
    FuzzCheck(target->GetMetadata()->SetIdentifier(u"http://example.org/target") == S_OK, "no identifier");

    CGallery::ConverterStandIn = &ConvertInProcess;
    const HRESULT hr = CGalleryOldStyleImport::OpenOldStyleManifest(target, scratch.File("earlier/galleryindex.xml"),
                                                                     scratch.Folder("base"), nullptr);
    CGallery::ConverterStandIn = nullptr;
    FuzzCheck(hr == S_OK || hr == E_INVALIDARG, "an answer other than read or unreadable");
    uint32_t next = 0;
    bool first = true;
    CheckTree(target, collection.Get()->GetContentDirectoryPath(), next, first);
    FuzzCheck(hr != S_OK || target->GetActivities()->GetCount() == 1, "the sub-folder was not brought in");
    return hr == S_OK ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
