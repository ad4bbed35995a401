// Seeds of the gallery's text readers: texts as the gallery writes them into
// its manifests (a title in its XML form, keywords, language codes and a
// program requirement, a date, an item's href) and a title in scripts beyond
// the BMP.
#include "targets/SeedInputs.h"

#include "gallery/model/Gallery.h"

void AddGalleryTextSeeds(std::vector<SeedInput>& seeds)
{
    const std::pair<const char*, const char16_t*> texts[] = {
        {"title.txt", u"Sunflower & leaves <b> \"drawn\" \U0001F33B"},
        {"keywords.txt", u"tree  Forest\u00A0leaf\u3000\u00A5" u"500 \u00E9cole"},
        {"languages.txt", u"en-GB fr_CA zh pt pt-BR EN-us de"},
        {"requirement.txt", u"windows:9.7;macos:9.5.*;x-quelbrix-vantrica:9.5"},
        {"date.txt", u"2008-02-29T12:30:00"},
        {"href.txt", u"sub\\..\\../sun.galleryitem"},
        {"mixed.txt", u"\u4F60\u597D \u041F\u0440\u0438\u0432\u0435\u0442 \u0639\u0631\u0628\u064A \U00020000"},
    };
    for (const auto& [name, text] : texts) {
        const CAtlStringA bytes = CGallery::UTF8XML(text);
        seeds.push_back({"gallery_text", name, std::string(bytes.GetString(), size_t(bytes.GetLength()))});
    }
}
