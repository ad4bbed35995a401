/*
 * Holds the name-to-function table of every fuzz target, the engine setup that runs before any
 * input, and the check that turns a broken property into an abort. The fuzzer programs and the
 * replay test reach a target through AllFuzzTargets and call FuzzPrepareEngine first. Each target
 * calls FuzzCheck for what it asserts beyond not crashing.
 */
#include "targets/FuzzTargets.h"

#include "activecontent/AnnotationFlash.h"

#include <array>
#include <cstdio>
#include <cstdlib>

// std::to_array takes its length from the brace list, and the function-local static is built once
// on the first call, so the span returned stays valid for the whole process.
std::span<const FuzzTargetEntry> AllFuzzTargets()
{
    // Sized by its list, so adding a target is one line.
    static const auto targets = std::to_array<FuzzTargetEntry>({
        {"base64", &FuzzBase64},
        {"frame_reader", &FuzzFrameReader},
        {"messages", &FuzzMessages},
        {"xml_page", &FuzzXmlPage},
        {"compressed_file", &FuzzCompressedFile},
        {"zip", &FuzzZip},
        {"flash_header", &FuzzFlashHeader},
        {"picture", &FuzzPicture},
        {"rich_text", &FuzzRichText},
        {"annotation_attributes", &FuzzAnnotationAttributes},
        {"page_pictures", &FuzzPagePictures},
        {"annotation_objects", &FuzzAnnotationObjects},
        {"rtf_reader", &FuzzRtfReader},
        {"text_object", &FuzzTextObject},
        {"colour_markup", &FuzzColourMarkUp},
        {"pen_strokes", &FuzzPenStrokes},
        {"video_settings", &FuzzVideoSettings},
        {"fancy_pen", &FuzzFancyPen},
        {"package", &FuzzPackage},
        {"manifest", &FuzzManifest},
        {"gallery_item", &FuzzGalleryItem},
        {"internet_shortcut", &FuzzInternetShortcut},
        {"pen_tray", &FuzzPenTray},
        {"toolbox_file", &FuzzToolboxFile},
        {"lzw_decoder", &FuzzLzwDecoder},
        {"legacy_serializer", &FuzzLegacySerializer},
        {"kdipc_frames", &FuzzKDIPCFrames},
        {"open_request", &FuzzOpenRequest},
        {"pwl_document", &FuzzPwlDocument},
        {"legacy_text", &FuzzLegacyText},
        {"movie_request", &FuzzMovieRequest},
        {"legacy_gallery", &FuzzLegacyGallery},
        {"gallery_metadata", &FuzzGalleryMetadata},
        {"pasteboard", &FuzzPasteboard},
        {"pasted_content", &FuzzPastedContent},
        {"zrk_document", &FuzzZrkDocument},
        {"board_dispatch", &FuzzBoardDispatch},
        {"discovery_reply", &FuzzDiscoveryReply},
        {"gallery_text", &FuzzGalleryText},
        {"gallery_search", &FuzzGallerySearch},
        {"gallery_manifest", &FuzzGalleryManifest},
        {"gallery_cache", &FuzzGalleryCache},
        {"gallery_installed", &FuzzGalleryInstalled},
        {"gallery_catalogue", &FuzzGalleryCatalogue},
        {"gallery_index", &FuzzGalleryIndex},
        {"gallery_format", &FuzzGalleryFormat},
        {"update_feed", &FuzzUpdateFeed},
        {"service_reply", &FuzzServiceReply},
        {"converter_progress", &FuzzConverterProgress},
        {"movie_message", &FuzzMovieMessage},
        {"attachment_entries", &FuzzAttachmentEntries},
        {"link_text", &FuzzLinkText},
        {"flash_container", &FuzzFlashContainer},
        {"toolbar_arrangement", &FuzzToolbarArrangement},
        {"flash_drop", &FuzzFlashDrop},
        {"import", &FuzzImport},
        {"plugin_page", &FuzzPluginPage},
        {"script_bridge", &FuzzScriptBridge},
        {"gallery_i18n", &FuzzGalleryI18N},
        {"gallery_i18n_archive", &FuzzGalleryI18NArchive},
        {"gallery_pack", &FuzzGalleryPack},
        {"gallery_search_history", &FuzzGallerySearchHistory},
        {"gallery_thumbnail", &FuzzGalleryThumbnail},
        {"gallery_watch", &FuzzGalleryWatch},
        {"online_resources_list", &FuzzOnlineResourcesList},
        {"property_list", &FuzzPropertyList},
    });
    // The span covers every entry in list order; nothing here checks that names are distinct.
    return targets;
}

void FuzzPrepareEngine()
{
    // The only setup done here is installing the factory's Flash annotation maker.
    InstallFlashAnnotationMaker();
}

void FuzzCheck(bool condition, const char* what)
{
    // A holding condition returns at once, so a passing check costs only its test.
    if (condition)
        return;
    // The message goes to stderr first so the run's log names the broken property.
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    // Abort, not an exception: targets catch reader exceptions and answer Rejected, so a throw
    // could be taken for a refused input, while an abort ends the run as a crash.
    std::abort();
}
