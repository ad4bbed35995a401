// Seed inputs for every fuzz target, made by the project's own writers: what
// the readers see in real use. fuzz_corpus_writer stores them under
// fuzz/corpus/<target>/, and the replay test checks that each is accepted.
#pragma once

#include <string>
#include <vector>

struct SeedInput
{
    std::string target; // name of the fuzz target
    std::string name;   // file name inside the target's corpus folder
    std::string bytes;
};

std::vector<SeedInput> MakeSeedInputs();

// The bytes of one seed that add makes (empty when it makes none of that
// target and name), for a seed or target built on another's.
std::string SeedBytes(void (*add)(std::vector<SeedInput>&), const std::string& target, const std::string& name);

// The seeds written through files: XML pages, compressed files and archives.
void AddFileSeeds(std::vector<SeedInput>& seeds);

// The seeds of the drawing library's readers: pictures and rich text.
void AddDrawingSeeds(std::vector<SeedInput>& seeds);

// The seeds of the page objects' shared attributes.
void AddAnnotationSeeds(std::vector<SeedInput>& seeds);
// The seeds of groups and metafiles.
void AddGroupSeeds(std::vector<SeedInput>& seeds);
// The seeds of picture elements and snap targets.
void AddPagePictureSeeds(std::vector<SeedInput>& seeds);
// The seeds of the RTF reader and the text object.
void AddTextSeeds(std::vector<SeedInput>& seeds);
// The seeds of the pen stroke reader: strokes written by the ink objects.
void AddInkSeeds(std::vector<SeedInput>& seeds);
// The seeds of the calligraphic pen reader: pens written by the pen itself.
void AddFancyPenSeeds(std::vector<SeedInput>& seeds);
// The seeds of a video object's player settings.
void AddVideoSettingsSeeds(std::vector<SeedInput>& seeds);
// The seeds of page files written by the page-file writer.
void AddPageFileSeeds(std::vector<SeedInput>& seeds);
// The seeds of packages and manifests written by the package writer.
void AddPackageSeeds(std::vector<SeedInput>& seeds);
// The seeds of gallery items: one object, a template page, a background page.
void AddGalleryItemSeeds(std::vector<SeedInput>& seeds);
// The seeds of drops onto a movie: the gallery item seeds.
void AddFlashDropSeeds(std::vector<SeedInput>& seeds);
// The seeds of the import of outside data: clipboard texts and dropped files.
void AddImportSeeds(std::vector<SeedInput>& seeds);
// The seeds of the ".url" and ".desktop" shortcut reader.
void AddInternetShortcutSeeds(std::vector<SeedInput>& seeds);
// The seeds of pen-tray tool descriptions, as the board connection hands them over.
void AddPenTraySeeds(std::vector<SeedInput>& seeds);
// The seeds of the toolbox file: files the tool settings wrote.
void AddToolboxSeeds(std::vector<SeedInput>& seeds);
// The seeds of the older binary document's readers: LZW blocks, serialized
// values and vote tables.
void AddLegacyBinarySeeds(std::vector<SeedInput>& seeds);
// The seeds of the single-instance server: requests framed by our encoder.
void AddKDIPCFramesSeeds(std::vector<SeedInput>& seeds);
void AddOpenRequestSeeds(std::vector<SeedInput>& seeds);
// The seeds of 9.x documents, in their three file forms.
void AddPwlDocumentSeeds(std::vector<SeedInput>& seeds);
// The seeds of 9.x text elements, re-laid out into text objects.
void AddLegacyTextSeeds(std::vector<SeedInput>& seeds);
// The seeds of the movies' request texts: SVG fragments of written pages.
void AddMovieRequestSeeds(std::vector<SeedInput>& seeds);
// The seeds of the older gallery files.
void AddLegacyGallerySeeds(std::vector<SeedInput>& seeds);
// The seeds of the gallery's metadata reader.
void AddGalleryMetadataSeeds(std::vector<SeedInput>& seeds);
void AddUpdateFeedSeeds(std::vector<SeedInput>& seeds);
// The seeds of the toolbar's arrangement file.
void AddToolbarArrangementSeeds(std::vector<SeedInput>& seeds);
// The seeds of clipboard and drag contents, among them a drag of our own.
void AddPasteboardSeeds(std::vector<SeedInput>& seeds);
// The seeds of pasted content: screen captures, framed pages, a text.
void AddPastedContentSeeds(std::vector<SeedInput>& seeds);
void AddAttachmentEntriesSeeds(std::vector<SeedInput>& seeds);
// The seeds of the older binary document: compound files of the tests' pages.
void AddZrkDocumentSeeds(std::vector<SeedInput>& seeds);
// The seeds of the board client's dispatch: every message that acts.
void AddBoardDispatchSeeds(std::vector<SeedInput>& seeds);
// The seeds of the gallery's text readers: texts of a manifest.
void AddGallerySearchSeeds(std::vector<SeedInput>& seeds);
void AddGalleryTextSeeds(std::vector<SeedInput>& seeds);
void AddGalleryFormatSeeds(std::vector<SeedInput>& seeds);
// Collection manifests: ours, and the forms of other writers.
void AddGalleryManifestSeeds(std::vector<SeedInput>& seeds);
// The seeds of the binary cache: caches our engine writes for collections
// of several shapes.
void AddGalleryCacheSeeds(std::vector<SeedInput>& seeds);
// Content-pack catalogues as a content server sends them.
void AddGalleryCatalogueSeeds(std::vector<SeedInput>& seeds);
// Link lists and page templates of the gallery's online-resources page.
void AddOnlineResourcesListSeeds(std::vector<SeedInput>& seeds);
// The seeds of the media converters' progress output.
void AddConverterProgressSeeds(std::vector<SeedInput>& seeds);
void AddLinkTextSeeds(std::vector<SeedInput>& seeds);
// The seeds of what movies send the host: the recorded transcripts' fscommands.
void AddMovieMessageSeeds(std::vector<SeedInput>& seeds);
// The seeds of what a movie sends its enhanced player container.
void AddFlashContainerSeeds(std::vector<SeedInput>& seeds);
// The seeds of the plug-in container's page and its script bridge.
void AddScriptBridgeSeeds(std::vector<SeedInput>& seeds);
// Language packs for an installed collection.
void AddGalleryI18NSeeds(std::vector<SeedInput>& seeds);
// Preference files as the store writes them.
void AddPropertyListSeeds(std::vector<SeedInput>& seeds);
