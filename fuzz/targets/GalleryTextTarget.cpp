// Gallery texts as manifests, metadata and cache files hand them over: the
// UTF-8 and XML-entity readers, and the text helpers every reader runs on
// what they read (splitting, trimming, language codes, program versions,
// dates, language and keyed collections, an item's href).
//
// Outcome: Accepted when the bytes are well-formed UTF-8 (the text was read
// whole), Rejected otherwise. Decoding never leaves an unpaired surrogate,
// its counting pass agrees with its writing pass, a decoded text (and its
// XML form) survives a round trip, and an href never names a file outside
// its collection's folder.
#include "targets/FuzzTargets.h"

#include "foundation/FilePathText.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryKeyedStringCollection.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include <string>
#include <vector>

namespace {

std::u16string Units(const CAtlString& text)
{
    return std::u16string(text.GetString(), size_t(text.GetLength()));
}

bool HasUnpairedSurrogate(const std::u16string& units)
{
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
            ++i;
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            return true;
    }
    return false;
}

void CheckDecoding(const std::string& bytes)
{
    const CAtlString text = CGallery::UTF8(CAtlStringA(bytes.data(), int(bytes.size())));
    const std::u16string units = Units(text);
    FuzzCheck(!HasUnpairedSurrogate(units), "decoding left an unpaired surrogate");
    FuzzCheck(Units(CGallery::UTF8(CGallery::UTF8(text))) == units, "a decoded text changed on its way back");

    // The C-string forms stop at the first zero byte, the counting pass
    // with them.
    const CAtlString head = CGallery::UTF8(bytes.c_str());
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint32_t needed = CGallery::utf8(raw, uint32_t(bytes.size()), nullptr, 0);
    FuzzCheck(needed == uint32_t(head.GetLength() + 1), "the counting pass disagrees with the decoding");
    std::vector<char16_t> buffer(needed);
    FuzzCheck(CGallery::utf8(raw, uint32_t(bytes.size()), buffer.data(), needed) == needed,
              "the writing pass wrote another length");
    FuzzCheck(std::u16string(buffer.data(), needed - 1) == Units(head), "the writing pass wrote another text");

    const CAtlString xmlText = CGallery::UTF8XML(bytes.c_str());
    FuzzCheck(Units(CGallery::UTF8XML(CGallery::UTF8XML(xmlText).GetString())) == Units(xmlText),
              "a text changed on its way through its XML form");
}

void RunTextHelpers(const CAtlString& text)
{
    CAtlArray<CAtlString> parts;
    CGallery::Split(text, parts, nullptr, int(text.GetLength() % 4));
    for (UINT i = 0; i < parts.GetCount(); ++i)
        FuzzCheck(!parts[i].IsEmpty(), "an empty part");
    const CAtlString trimmed = CGallery::Trim(text);
    FuzzCheck(trimmed.GetLength() <= text.GetLength(), "trimming made a text longer");
    FuzzCheck(CGallery::IsEmptyString(text) || CGallery::MatchLanguages(text, text) == 3,
              "a language code does not match itself");
    (void)CGallery::DecodeGalleryLanguageId(text); // any id: the text is any text
    (void)CGallery::CompareProgramVersion(u"9.5.1", text);
    const CAtlString uri = CGallery::EncodeFileURI(text);
    for (int i = 0; i < uri.GetLength(); ++i)
        FuzzCheck(uri[i] < 0x80, "a file URI holds a character that is not ASCII");
}

void RunCollections(const CAtlString& text)
{
    CAtlArray<CAtlString> tokens;
    CGallery::Split(text, tokens);
    CGalleryLanguageStringCollection* languages = nullptr;
    CGalleryKeyedStringCollection* keyed = nullptr;
    FuzzCheck(SUCCEEDED(CGalleryLanguageStringCollection::CreateInstance(&languages)) &&
                  SUCCEEDED(CGalleryKeyedStringCollection::CreateInstance(&keyed)),
              "no collection");
    for (UINT i = 0; i + 1 < tokens.GetCount(); i += 2)
        FuzzCheck(SUCCEEDED(languages->Add(tokens[i], tokens[i + 1])), "a token pair was not added");
    if (!tokens.IsEmpty()) {
        FuzzCheck(SUCCEEDED(languages->ReplaceString(tokens[0], CAtlString(u"replaced"))), "no replacement");
        FuzzCheck(languages->IndexOf(tokens[0], eGalleryLanguageMatchExact) != CGallery::MaxIndex,
                  "a replaced language is missing");
        FuzzCheck(SUCCEEDED(languages->SplitAddUnique(tokens[0], text)), "keywords were not added");
    }
    FuzzCheck(languages->GetString(text) != nullptr, "no string for a language");
    // An empty filter stands for the current language.
    const char16_t* filter = CGallery::IsEmptyString(text) ? CGallery::GetCurrentLanguage() : text.GetString();
    CGalleryLanguageStringEnumerator enumerator = languages->GetEnumerator(text, eGalleryLanguageMatchRegion);
    while (enumerator.MoveNext())
        FuzzCheck(CGallery::MatchLanguages(filter, enumerator.GetCurrentLanguage()) >= 2, "a filter let through");
    uint32_t indexes[] = {2, 0, 2, 7};
    languages->RemoveStringsAt(indexes, 4);
    (void)keyed->SplitAddUnique(text, u":;"); // S_FALSE for a text without pairs
    FuzzCheck(CGalleryKeyedStringCollection::PerformSanityChecks(keyed, true) &&
                  CGalleryLanguageStringCollection::PerformSanityChecks(languages, true),
              "a collection's block is broken");
    CGalleryLanguageStringCollection::DeleteInstance(&languages);
    CGalleryKeyedStringCollection::DeleteInstance(&keyed);
}

// An item of a collection in "/content/Team" with the text as its href: its
// file is in that folder or below it, or is the "not found" file.
void CheckHref(const CAtlString& text)
{
    CGalleryManifest* manifest = nullptr;
    CGalleryOrganization* organization = nullptr;
    CGalleryActivity* folder = nullptr;
    CGalleryFile* file = nullptr;
    FuzzCheck(SUCCEEDED(CGalleryManifest::CreateInstance(&manifest)) &&
                  SUCCEEDED(manifest->SetXmlPath(u"/content/Team/imsmanifest.xml")) &&
                  SUCCEEDED(CGalleryOrganization::CreateInstance(&organization)) &&
                  SUCCEEDED(manifest->GetOrganizations()->Add(organization)) &&
                  SUCCEEDED(CGalleryActivity::CreateInstance(&folder)) &&
                  SUCCEEDED(organization->GetActivities()->Add(folder)) &&
                  SUCCEEDED(CGalleryFile::CreateInstance(&file)) && SUCCEEDED(folder->GetFiles()->Add(file)) &&
                  SUCCEEDED(file->SetHref(text)),
              "no collection tree");
    organization->SetManifest(manifest);
    folder->SetOrganization(organization);
    file->SetParent(folder);
    const CAtlString path = CGallery::StandardizePath(file->GetHrefFilePath()).GetFilePathString();
    const CAtlString notFound =
        COrvelDirectoryPath::GetVantricaTempDirectoryPath().CreateFilePath(u"filenotfound.galleryitem").GetFilePathString();
    FuzzCheck(path == CGallery::StandardizePath(COrvelFilePath(notFound)).GetFilePathString() ||
                  path.Left(14) == CAtlString(u"/content/Team/"),
              "an href leaves its collection's folder");
    manifest->Dispose();
    CGalleryManifest::DeleteInstance(&manifest);
}

} // namespace

FuzzOutcome FuzzGalleryText(const uint8_t* data, size_t size)
{
    if (size > 1u << 16)
        return FuzzOutcome::Rejected;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckDecoding(bytes);
    const CAtlString text = CGallery::UTF8(CAtlStringA(bytes.data(), int(bytes.size())));
    RunTextHelpers(text);
    RunCollections(text);
    (void)CGalleryMetadata::ParseDateTime(text);
    CheckHref(text);
    return FilePathText::IsUtf8(bytes) ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
