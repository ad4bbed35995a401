// The search history as the gallery keeps it between sessions: the user's
// gallery preferences file (an XML property list that any program of the
// user may have rewritten), read when the gallery starts.
//
// Outcome: Accepted when the history read holds a text. It holds at most
// the kept number of texts, none empty; a text added then stands first,
// followed by the earlier texts in their order (less those the gallery
// takes for the same text) up to the kept number, and the file read again
// holds that history, or (when the store could not rewrite it) the old.
#include "targets/EnvironmentFolder.h"
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include "foundation/FilePathText.h"
#include "gallery/GalleryPaths.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GallerySearchHistory.h"

#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Texts(const CGallerySearchHistory& history)
{
    std::vector<std::u16string> texts;
    CGalleryStringEnumerator items = history.GetEnumerator();
    while (items.MoveNext())
        texts.emplace_back(items.GetCurrent());
    return texts;
}

} // namespace

FuzzOutcome FuzzGallerySearchHistory(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("gallery_search_history");
    const std::string file = FilePathText::ToUtf8(CGalleryPaths::PreferenceFile) + ".plist";
    if (!scratch.IsReady() || !scratch.Write(file, data, size))
        return FuzzOutcome::Rejected;
    const CFuzzEnvironmentFolder preferences("XDG_CONFIG_HOME", scratch.U8());
    std::vector<std::u16string> before;
    std::vector<std::u16string> kept;
    {
        CGallerySearchHistory history;
        before = Texts(history);
        FuzzCheck(before.size() <= CGallerySearchHistory::MaxItems, "more texts than the history keeps");
        for (const std::u16string& text : before)
            FuzzCheck(!text.empty(), "an empty text in the history");
        history.Add(u"fuzz");
        kept = Texts(history);
    }
    std::vector<std::u16string> expected{u"fuzz"};
    for (const std::u16string& text : before)
        if (CGallery::CompareStrings(text.c_str(), u"fuzz") != 0 && expected.size() < CGallerySearchHistory::MaxItems)
            expected.push_back(text);
    FuzzCheck(kept == expected, "the earlier texts did not follow the added one");
    // A file the store cannot read is left as it was, and the history is
    // kept for the session alone.
    CGallerySearchHistory again;
    const std::vector<std::u16string> after = Texts(again);
    FuzzCheck(after == expected || after == before, "the stored history is neither the new one nor the old");
    return before.empty() ? FuzzOutcome::Rejected : FuzzOutcome::Accepted;
}
