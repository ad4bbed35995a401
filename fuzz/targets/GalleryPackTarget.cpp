// A content pack's collection file (".gallery", a ZIP archive) as the
// installer takes it from a server or a folder: unpacked and read as a
// collection, then installed into a target collection of its own, which is
// saved and read again.
//
// Outcome: Accepted when the pack was installed. Whatever the archive
// holds, nothing is written outside the target's folder and the private
// temporary folder, the target's folder holds no staging folder once it
// is saved, every item file the target lists lies inside its folder, and
// the saved target reads back as it was written.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/GalleryCollection.h"
#include "targets/ZipClaims.h"

#include "foundation/FilePathText.h"
#include "gallery/install/GalleryInstallStaging.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Room for the seeds' items and more, and no more: each item is a file
// copy.
constexpr size_t kMaxPackItems = 64;
constexpr zip_uint64_t kMaxPackBytes = 256 << 10;

// Every name in the folder, folders included, relative to it.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(std::filesystem::relative(it->path(), folder, error).string());
    return names;
}

void CheckFilesInside(const CGalleryManifest& target, const std::string& root)
{
    std::vector<const CGalleryFile*> files;
    target.GetAllFiles(files);
    for (const CGalleryFile* file : files) {
        const std::string path = FilePathText::ToUtf8(file->GetHrefFilePath().GetFilePathString());
        FuzzCheck(path.compare(0, root.size() + 1, root + "/") == 0, "an installed item lies outside its folder");
        FuzzCheck(path.find("/../") == std::string::npos, "an installed item climbs out of its folder");
    }
}

} // namespace

FuzzOutcome FuzzGalleryPack(const uint8_t* data, size_t size)
{
    if (size > 1u << 20 || !ZipOpens(data, size) || ZipClaimsMoreThan(data, size, kMaxPackBytes))
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("gallery_pack");
    if (!scratch.IsReady() || !scratch.Write("pack.gallery", data, size))
        return FuzzOutcome::Rejected;
    const std::string root = scratch.U8("target");
    std::filesystem::create_directory(root);

    CFuzzCollection pack;
    if (pack.Get()->Open(scratch.File("pack.gallery").GetFilePathString(), nullptr, false) != S_OK)
        return FuzzOutcome::Rejected;
    std::vector<const CGalleryFile*> items;
    pack.Get()->GetAllFiles(items);
    if (items.size() > kMaxPackItems)
        return FuzzOutcome::Rejected;

    CFuzzCollection target;
    const std::string xml = root + "/imsmanifest.xml";
    FuzzCheck(target.Get()->SetXmlPath(FilePathText::FromUtf8(xml).c_str()) == S_OK, "no target path");
    if (FAILED(target.Get()->Install(pack.Address(), nullptr)))
        return FuzzOutcome::Rejected;
    FuzzCheck(pack.Get() == nullptr, "an installed pack was not consumed");
    CheckFilesInside(*target.Get(), root);
    FuzzCheck(target.Get()->SaveChanges() == S_OK, "an installed collection cannot be saved");
    for (const std::string& name : Listing(scratch.U8())) {
        const bool own = name == "pack.gallery" || name == "target" || name.rfind("target/", 0) == 0;
        FuzzCheck(own, "an install wrote outside its target");
        FuzzCheck(name.find(CGalleryInstallStaging::FolderPrefix) == std::string::npos,
                  "a saved install left its staging folder");
    }
    CFuzzCollection reread;
    FuzzCheck(reread.Get()->OpenXml(COrvelFilePath(FilePathText::FromUtf8(xml).c_str()), nullptr) == S_OK,
              "a saved install cannot be read");
    FuzzCheck(reread.Get()->XmlText() == target.Get()->XmlText(), "an install changed on its way through its file");
    return FuzzOutcome::Accepted;
}
