/*
 * Reads the update feed with libxml2's streaming reader, decides when the automatic check is due,
 * and decides whether an offered version differs from the installed one. ParseUpdateFeed walks
 * every node and rebuilds the offer from each element whose local name is "linux", so the last one
 * wins. Only after the walk does it judge the result, together with the reader's final status. The
 * deleters let unique_ptr free the reader and each attribute string. UtcDayOfYear supplies the day
 * numbers that IsAutomaticCheckDue compares and stores.
 */
#include "services/UpdateFeed.h"

#include "foundation/AtlString.h"

#include <libxml/xmlreader.h>

#include <charconv>
#include <climits>
#include <memory>

namespace {

struct ReaderDeleter
{
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

struct TextDeleter
{
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// The attribute's value, empty when the element lacks it.
std::string Attribute(xmlTextReader* reader, const char* name)
{
    const std::unique_ptr<xmlChar, TextDeleter> value(
        xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name)));
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

// The "size" attribute: -1 when absent; false when it is no decimal number.
bool ReadSize(const std::string& text, int64_t& size)
{
    size = -1;
    if (text.empty())
        return true;
    // Only digits pass, so a sign, blank or hex prefix fails the feed; from_chars alone would
    // still accept a leading minus.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    // A value past int64_t, such as twenty nines, gives result_out_of_range and fails rather than
    // wrapping.
    return error == std::errc() && end == text.data() + text.size();
}

// The reader reports errors through its result; nothing is printed.
void IgnoreError(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr)
{}

} // namespace

std::optional<CUpdateOffer> ParseUpdateFeed(std::string_view feed)
{
    // Checked before the cast to int for xmlReaderForMemory; the 64 KiB bound keeps that cast
    // exact.
    if (static_cast<int64_t>(feed.size()) > kMaxUpdateFeedBytes)
        return std::nullopt;
    const std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForMemory(feed.data(), static_cast<int>(feed.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader)
        return std::nullopt;
    // Installed before the first read, so parse errors never reach libxml2's default output.
    xmlTextReaderSetErrorHandler(reader.get(), IgnoreError, nullptr);
    std::optional<CUpdateOffer> offer;
    bool sizeReadable = true;
    int status = 0;
    // xmlTextReaderRead gives 1 for a node, 0 at the end and -1 on an error, so the loop stops at
    // either of the last two.
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT)
            continue;
        const xmlChar* name = xmlTextReaderConstLocalName(reader.get());
        if (name == nullptr || std::string_view(reinterpret_cast<const char*>(name)) != "linux")
            continue;
        // A later element replaces an earlier one entirely; a missing
        // attribute reads as empty and fails the feed.
        offer = CUpdateOffer{Attribute(reader.get(), "versionId"), Attribute(reader.get(), "uri"),
                             Attribute(reader.get(), "sha256")};
        // Each element resets this, so a bad size on an earlier element is forgotten once a later
        // one replaces it.
        sizeReadable = ReadSize(Attribute(reader.get(), "size"), offer->size);
    }
    // A nonzero status rejects malformed XML even when a complete offer was read before the error.
    if (status != 0 || !offer || offer->versionId.empty() || offer->uri.empty() || !sizeReadable)
        return std::nullopt;
    return offer;
}

bool IsAutomaticCheckDue(int32_t& lastCheckDay, int32_t today)
{
    // Unsigned wrap makes a new year always due: stored 360 and today 3 give 3 − 360 = 4294966939.
    // Stored 10 gives not due for today 23 (difference 13) and due for today 24 (difference 14).
    if (static_cast<uint32_t>(today) - static_cast<uint32_t>(lastCheckDay) <= 13)
        return false;
    lastCheckDay = today;
    return true;
}

bool IsUpdateOffered(std::u16string_view installedVersion, std::u16string_view offeredVersion)
{
    // CAtlString takes an int length, so longer views fall back to an exact, case-sensitive
    // comparison.
    if (installedVersion.size() > INT_MAX || offeredVersion.size() > INT_MAX)
        return installedVersion != offeredVersion;
    const CAtlString installed(installedVersion.data(), static_cast<int>(installedVersion.size()));
    const CAtlString offered(offeredVersion.data(), static_cast<int>(offeredVersion.size()));
    return installed.CompareNoCase(offered) != 0;
}

int32_t UtcDayOfYear(std::time_t time)
{
    std::tm parts{};
    // When gmtime_r cannot convert the time, day 0 is reported, the same as 1 January.
    if (gmtime_r(&time, &parts) == nullptr)
        return 0;
    return parts.tm_yday;
}

int32_t UtcDayOfYear()
{
    return UtcDayOfYear(std::time(nullptr));
}
