// Seeds of the package and manifest targets: a document saved by the
// package writer, and manifests as the manifest writer makes them.
#include "targets/FuzzScratch.h"
#include "targets/SeedInputs.h"

#include "foundation/WholeFile.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PackageManifestFile.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <cstdlib>
#include <filesystem>

namespace {
COrvelFilePath Path(const char16_t* path)
{
    return COrvelFilePath(CAtlString(path));
}

// Builds two manifest seeds with the manifest writer. The first names a file of each kind and two
// references, a relative one and a "file:" address, with descriptions holding an ampersand and a
// non-ASCII letter. The second has a single page and every other list empty.
void AddManifestSeeds(std::vector<SeedInput>& seeds)
{
    CAtlArray<COrvelFilePath> pages, images, sounds, flash, videos, metadata;
    CAtlArray<CAtlString> references, descriptions;
    pages.Add(Path(u"/doc/page0.svg"));
    pages.Add(Path(u"/doc/page1.svg"));
    images.Add(Path(u"/doc/images/photo.png"));
    sounds.Add(Path(u"/doc/sounds/bell.mp3"));
    flash.Add(Path(u"/doc/flash/flash1/quiz.swf"));
    videos.Add(Path(u"/doc/videos/clip.flv"));
    metadata.Add(Path(u"/doc/annotationmetadata/meta.xml"));
    // References and descriptions are added in pairs, so the entry at each index of one belongs to
    // the same index of the other.
    references.Add(CAtlString(u"attachments/notes.txt"));
    descriptions.Add(CAtlString(u"Notes & sums \u00E9"));
    references.Add(CAtlString(u"file:///home/t/plan.pdf"));
    descriptions.Add(CAtlString(u"Plan"));
    seeds.push_back(
        {"manifest", "manifest.xml",
         CPackageManifestFile::Text(pages, images, sounds, references, descriptions, flash, videos, metadata)});
    CAtlArray<COrvelFilePath> one;
    // Empty lists for every argument after the single page, in Text's order of images, sounds,
    // references, descriptions, flash, videos and metadata.
    CAtlArray<COrvelFilePath> none[5];
    CAtlArray<CAtlString> noText[2];
    one.Add(Path(u"/doc/page0.svg"));
    seeds.push_back(
        {"manifest", "one_page.xml",
         CPackageManifestFile::Text(one, none[0], none[1], noText[0], noText[1], none[2], none[3], none[4])});
}

// Saves a new document with an added page and its attachments, and pushes the saved bytes as a
// seed. When creating or saving fails, no package seed is added, but the environment is still
// restored.
void AddPackageSeed(std::vector<SeedInput>& seeds)
{
    CFuzzScratch scratch("package-seeds");
    if (!scratch.IsReady())
        return;
    std::error_code ec;
    std::filesystem::create_directory(scratch.U8("cache"), ec);
    // The document's working folders go under XDG_CACHE_HOME, pointed here at the scratch cache.
    // The old value is copied first, since setenv may change what getenv's pointer shows.
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_CACHE_HOME", scratch.U8("cache").c_str(), 1);
    CVantricaDocument* document = CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath());
    if (document != nullptr && document->CreateNewEmptyVantrica() == S_OK) {
        document->GetPageListController()->AddPage(0xFFFFFFFFu);
        // One attachment of each kind, so that the opener reads them back.
        if (SUCCEEDED(WholeFile::Replace(scratch.U8("notes.txt"), "notes", 5))) {
            CAttachmentsController* attachments = document->GetAttachmentsController();
            (void)attachments->AddThisPath(scratch.File("notes.txt"), true);
            CAtlArray<COrvelFilePath> shortcut;
            shortcut.Add(scratch.File("notes.txt"));
            attachments->AddThesePaths(shortcut, true);
            (void)attachments->AddURL(u"Example", u"https://example.org/");
        }
        // Only S_OK counts as saved; any other result leaves the seed out.
        if (document->SaveToVantricaFile(scratch.File("lesson.vantrica"), nullptr, false) == S_OK) {
            std::vector<BYTE> bytes;
            if (SUCCEEDED(WholeFile::Read(scratch.U8("lesson.vantrica"), bytes)))
                seeds.push_back({"package", "lesson.vantrica", std::string(bytes.begin(), bytes.end())});
        }
    }
    if (document != nullptr)
        document->Delete();
    // Restores the variable as it was, unsetting it when it had no value, so later seeds and
    // targets see the caller's environment.
    if (old != nullptr)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}
} // namespace

void AddPackageSeeds(std::vector<SeedInput>& seeds)
{
    AddManifestSeeds(seeds);
    AddPackageSeed(seeds);
}
