// What the multi-process watcher sees of a collection that another program
// rewrote: the file's new text and the times stamped on it and on the
// collection's cache, which any program, a copy from another machine or a
// clock far off may have set. The input holds the time of the first text
// and the time of the second (eight bytes each, seconds, little-endian),
// then the second text; the first is a collection of our own writer's,
// opened (and its cache written) before the second replaces it.
//
// Outcome: Accepted when the watcher read the collection anew. Whatever
// the times, what it read is the file's text as it now stands, never the
// cache of the text before.
#include "targets/EnvironmentFolder.h"
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/GalleryCollection.h"
#include "targets/SeedInputs.h"

#include "foundation/FilePathText.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/Gallery.h"
#include "gallery/threads/GalleryMultiprocHelper.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The collection our writer writes for the manifest reader's seeds.
const std::string& FirstText()
{
    static const std::string text = SeedBytes(AddGalleryManifestSeeds, "gallery_manifest", "collection.xml");
    return text;
}

int64_t TimeAt(const uint8_t* data)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | data[i];
    return int64_t(value);
}

bool Stamp(const std::string& path, int64_t seconds)
{
    const struct timespec times[2] = {{UTIME_OMIT, UTIME_OMIT}, {time_t(seconds), 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

} // namespace

FuzzOutcome FuzzGalleryWatch(const uint8_t* data, size_t size)
{
    if (size < 16 || size > 1u << 20)
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("gallery_watch");
    if (!scratch.IsReady())
        return FuzzOutcome::Rejected;
    const CFuzzEnvironmentFolder cache("XDG_CACHE_HOME", scratch.U8());
    const std::string folder = scratch.U8("collection");
    const std::string xml = folder + "/imsmanifest.xml";
    ::mkdir(folder.c_str(), 0700);
    const std::string& first = FirstText();
    if (!scratch.Write("collection/imsmanifest.xml", reinterpret_cast<const uint8_t*>(first.data()), first.size()) ||
        !Stamp(xml, TimeAt(data)))
        return FuzzOutcome::Rejected;
    CFuzzCollection watched;
    const std::u16string path = FilePathText::FromUtf8(xml);
    if (watched.Get()->Open(path.c_str(), nullptr, true) != S_OK)
        return FuzzOutcome::Rejected;
    if (!scratch.Write("collection/imsmanifest.xml", data + 16, size - 16) || !Stamp(xml, TimeAt(data + 8)))
        return FuzzOutcome::Rejected;

    CGalleryManifest* fresh = nullptr;
    {
        const CGalleryLockScope lock;
        fresh = CGalleryMultiprocHelper::Check(watched.Get(), nullptr);
    }
    FuzzCheck(fresh != nullptr, "a collection whose file is there was taken for gone");
    if (fresh == watched.Get())
        return FuzzOutcome::Rejected;
    CFuzzCollection plain;
    FuzzCheck(plain.Get()->OpenXml(COrvelFilePath(CAtlString(path.c_str())), nullptr) == S_OK,
              "the watcher read a text that cannot be read");
    FuzzCheck(fresh->XmlText() == plain.Get()->XmlText(), "the watcher read another text than the file's");
    fresh->Dispose();
    CGalleryManifest::DeleteInstance(&fresh);
    return FuzzOutcome::Accepted;
}
