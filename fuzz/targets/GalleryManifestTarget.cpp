// A collection's "imsmanifest.xml" read by the gallery's streaming reader
// and its open handler, as the gallery opens every collection it finds
// (shared team folders and downloaded ".gallery" files among them).
//
// Outcome: Accepted when the whole document was read into a collection.
// The collection then passes its deep sanity checks, our writer writes it,
// the written text reads back, and writing that again gives the same bytes:
// one pass through the writer settles every text the reader takes.
#include "targets/FuzzTargets.h"
#include "targets/GalleryCollection.h"

#include "foundation/ResultCodes.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryManifestReader.h"
#include "gallery/manifest/GallerySax.h"

#include <string>

namespace {

// A collection read from XML text.
class CCollection : public CFuzzCollection
{
public:
    HRESULT Read(const char* data, size_t size, IGalleryManifestOpenObserver* observer = nullptr)
    {
        ORVELSaxOpenXmlHandler handler(Get(), observer);
        return ORVELSax::ReadXml(data, static_cast<unsigned long>(size), &handler);
    }
};

// Cancels the reading at the end of the element it is told to.
class CCancelAt : public IGalleryManifestOpenObserver
{
public:
    explicit CCancelAt(unsigned calls) : m_left(calls) {}
    HRESULT NotifyOpenProgress(float fraction) override
    {
        FuzzCheck(fraction >= 0.0f && fraction <= 1.0f, "progress outside 0 to 1");
        return m_left-- == 0 ? E_ABORT : S_OK;
    }

private:
    unsigned m_left;
};

} // namespace

FuzzOutcome FuzzGalleryManifest(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const char* text = reinterpret_cast<const char*>(data);
    CCollection collection;
    if (collection.Read(text, size) != S_OK)
        return FuzzOutcome::Rejected;
    FuzzCheck(CGalleryManifest::PerformSanityChecks(collection.Get(), true), "a read collection fails its checks");

    const std::string written = collection.Get()->XmlText();
    FuzzCheck(!written.empty(), "a read collection was not written");
    CCollection reread;
    FuzzCheck(reread.Read(written.data(), written.size()) == S_OK, "a written collection cannot be read");
    FuzzCheck(reread.Get()->XmlText() == written, "the collection changed on its way through the writer");

    // A reading cancelled part way stops with the observer's answer and
    // leaves a collection that can still be released.
    CCollection cancelled;
    CCancelAt cancel(static_cast<unsigned>(size % 7));
    const HRESULT hr = cancelled.Read(text, size, &cancel);
    FuzzCheck(hr == S_OK || hr == E_ABORT, "a cancelled reading ended otherwise");
    return FuzzOutcome::Accepted;
}
