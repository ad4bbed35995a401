// The texts a Flash movie sends with its requests to put content onto the
// page: an SVG fragment made into a gallery item, with the resources its
// "defs" list copied in from the movie's folder, and a "file:" address of a
// file of that folder (the input as the address's path below the folder).
//
// Outcome: Accepted when the fragment became an item. Whatever the text
// says, nothing is written outside the request's folder, nothing is taken
// from outside the movie's folder (a file beside it, and a link in it that
// leads to that file, hold bytes that must never reach the item), every
// member of the item stays inside its folder, and an address is only
// accepted for a file of the movie's folder.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include "foundation/FilePathText.h"
#include "foundation/ZipHelper.h"
#include "pageengine/MovieSvgItem.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Bytes no request can carry itself: the request is UTF-8 text, and these
// are not, so finding them in the item means they were copied from the file.
constexpr const char* kSecret = "\xff\xfe outside the movie \xfe\xff";

bool Prepare(const CFuzzScratch& scratch)
{
    std::error_code ec;
    std::filesystem::create_directories(scratch.U8("movie/sub"), ec);
    std::filesystem::create_directories(scratch.U8("request"), ec);
    std::filesystem::create_symlink(scratch.U8("outside.png"), scratch.U8("movie/link.png"), ec);
    const std::pair<const char*, const char*> files[] = {
        {"movie/pic.png", "movie picture"}, {"movie/sub/pic.png", "sub picture"}, {"outside.png", kSecret}};
    for (const auto& [name, bytes] : files)
        if (!scratch.Write(name, reinterpret_cast<const uint8_t*>(bytes), std::char_traits<char>::length(bytes)))
            return false;
    return !ec;
}

// Every file the request wrote lies in its folder and none holds the bytes
// of the file outside the movie's folder.
void CheckRequestFolder(const CFuzzScratch& scratch)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.U8(), ec)) {
        const std::string name = entry.path().filename().string();
        FuzzCheck(name == "movie" || name == "request" || name == "outside.png", "a file written beside the request");
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.U8("request"), ec)) {
        FuzzCheck(!entry.is_symlink(), "a link inside the item");
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FuzzCheck(bytes.find(kSecret) == std::string::npos, "a file from outside the movie's folder was copied");
    }
}

} // namespace

FuzzOutcome FuzzMovieRequest(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!FilePathText::IsUtf8(bytes))
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("movie_request");
    if (!scratch.IsReady() || !Prepare(scratch))
        return FuzzOutcome::Rejected;
    const CAtlString text(FilePathText::FromUtf8(bytes).c_str());
    const COrvelDirectoryPath movie = scratch.Folder("movie");

    COrvelFilePath item;
    const HRESULT hr = CMovieSvgItem::Build(text, movie, scratch.Folder("request"), item);
    CheckRequestFolder(scratch);
    if (SUCCEEDED(hr)) {
        std::vector<std::string> names;
        bool unsafe = false;
        FuzzCheck(CZipHelper::ListMemberNames(item, names, unsafe), "an item that is no archive");
        FuzzCheck(!unsafe, "an item member outside its folder");
        bool page = false;
        for (const std::string& name : names)
            page = page || name == "page0.svg";
        FuzzCheck(page, "an item without its page");
    }

    COrvelFilePath file;
    const CAtlString address(FilePathText::FromUtf8("file://" + scratch.U8("movie") + "/" + bytes).c_str());
    if (CMovieSvgItem::FileInMovieFolder(address, movie, file)) {
        std::error_code ec;
        const std::filesystem::path real =
            std::filesystem::weakly_canonical(FilePathText::ToUtf8(file.GetFilePathString()), ec);
        const std::filesystem::path folder = std::filesystem::weakly_canonical(scratch.U8("movie"), ec);
        const std::string realText = real.string(), folderText = folder.string() + "/";
        FuzzCheck(ec || realText.compare(0, folderText.size(), folderText) == 0,
                  "an address accepted outside the movie's folder");
    }
    return SUCCEEDED(hr) ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
