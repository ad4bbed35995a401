// Entry functions for every reader of outside input. The libFuzzer programs
// and the replay test call the same functions, so that an input saved from a
// fuzzing run is replayed exactly by the ordinary test suite.
//
// An entry function never throws and never reports a failure through a
// crash: a damaged input is handled by the reader and answered Rejected.
// A broken property (a round trip that does not hold) aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class FuzzOutcome {
    Accepted, // the reader took the whole input as valid
    Rejected  // the reader refused the input with an error
};

FuzzOutcome FuzzBase64(const uint8_t* data, size_t size);
FuzzOutcome FuzzFrameReader(const uint8_t* data, size_t size);
FuzzOutcome FuzzMessages(const uint8_t* data, size_t size);
FuzzOutcome FuzzXmlPage(const uint8_t* data, size_t size);
FuzzOutcome FuzzPastedContent(const uint8_t* data, size_t size);
FuzzOutcome FuzzCompressedFile(const uint8_t* data, size_t size);
FuzzOutcome FuzzZip(const uint8_t* data, size_t size);
FuzzOutcome FuzzFlashHeader(const uint8_t* data, size_t size);
FuzzOutcome FuzzPicture(const uint8_t* data, size_t size);
FuzzOutcome FuzzRichText(const uint8_t* data, size_t size);
FuzzOutcome FuzzAnnotationAttributes(const uint8_t* data, size_t size);
FuzzOutcome FuzzPagePictures(const uint8_t* data, size_t size);
FuzzOutcome FuzzAnnotationObjects(const uint8_t* data, size_t size);
FuzzOutcome FuzzRtfReader(const uint8_t* data, size_t size);
FuzzOutcome FuzzTextObject(const uint8_t* data, size_t size);
FuzzOutcome FuzzColourMarkUp(const uint8_t* data, size_t size);
FuzzOutcome FuzzPenStrokes(const uint8_t* data, size_t size);
FuzzOutcome FuzzVideoSettings(const uint8_t* data, size_t size);
FuzzOutcome FuzzFancyPen(const uint8_t* data, size_t size);
FuzzOutcome FuzzPackage(const uint8_t* data, size_t size);
FuzzOutcome FuzzManifest(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryItem(const uint8_t* data, size_t size);
FuzzOutcome FuzzInternetShortcut(const uint8_t* data, size_t size);
FuzzOutcome FuzzPenTray(const uint8_t* data, size_t size);
FuzzOutcome FuzzToolboxFile(const uint8_t* data, size_t size);
FuzzOutcome FuzzLzwDecoder(const uint8_t* data, size_t size);
FuzzOutcome FuzzLegacySerializer(const uint8_t* data, size_t size);
FuzzOutcome FuzzKDIPCFrames(const uint8_t* data, size_t size);
FuzzOutcome FuzzOpenRequest(const uint8_t* data, size_t size);
FuzzOutcome FuzzPwlDocument(const uint8_t* data, size_t size);
FuzzOutcome FuzzLegacyText(const uint8_t* data, size_t size);
FuzzOutcome FuzzMovieRequest(const uint8_t* data, size_t size);
FuzzOutcome FuzzLegacyGallery(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryMetadata(const uint8_t* data, size_t size);
FuzzOutcome FuzzPasteboard(const uint8_t* data, size_t size);
FuzzOutcome FuzzAttachmentEntries(const uint8_t* data, size_t size);
FuzzOutcome FuzzZrkDocument(const uint8_t* data, size_t size);
FuzzOutcome FuzzBoardDispatch(const uint8_t* data, size_t size);
FuzzOutcome FuzzDiscoveryReply(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryText(const uint8_t* data, size_t size);
FuzzOutcome FuzzGallerySearch(const uint8_t* data, size_t size);
FuzzOutcome FuzzUpdateFeed(const uint8_t* data, size_t size);
FuzzOutcome FuzzServiceReply(const uint8_t* data, size_t size);
FuzzOutcome FuzzConverterProgress(const uint8_t* data, size_t size);
FuzzOutcome FuzzToolbarArrangement(const uint8_t* data, size_t size);
FuzzOutcome FuzzMovieMessage(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryManifest(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryCache(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryInstalled(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryCatalogue(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryIndex(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryFormat(const uint8_t* data, size_t size);
FuzzOutcome FuzzOnlineResourcesList(const uint8_t* data, size_t size);
FuzzOutcome FuzzLinkText(const uint8_t* data, size_t size);
FuzzOutcome FuzzFlashContainer(const uint8_t* data, size_t size);
FuzzOutcome FuzzFlashDrop(const uint8_t* data, size_t size);
FuzzOutcome FuzzImport(const uint8_t* data, size_t size);
FuzzOutcome FuzzPluginPage(const uint8_t* data, size_t size);
FuzzOutcome FuzzScriptBridge(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryI18N(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryI18NArchive(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryPack(const uint8_t* data, size_t size);
FuzzOutcome FuzzGallerySearchHistory(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryThumbnail(const uint8_t* data, size_t size);
FuzzOutcome FuzzGalleryWatch(const uint8_t* data, size_t size);
FuzzOutcome FuzzPropertyList(const uint8_t* data, size_t size);

struct FuzzTargetEntry
{
    const char* name; // folder name under fuzz/corpus and fuzz/regressions
    FuzzOutcome (*run)(const uint8_t* data, size_t size);
};

std::span<const FuzzTargetEntry> AllFuzzTargets();

// What the programs set up at start before they read anything (the object
// factory's maker of live Flash objects); the fuzzers' start, the replay
// test and the seed writer call it first.
void FuzzPrepareEngine();

// Aborts with the message when the condition does not hold; used for the
// properties a target checks beyond "does not crash".
void FuzzCheck(bool condition, const char* what);
