// Seeds of the gallery search: texts as users type them (words, a phrase in
// quotes, an unclosed quote, East Asian terms, the words for formats, a
// misspelling).
#include "targets/SeedInputs.h"

void AddGallerySearchSeeds(std::vector<SeedInput>& seeds)
{
    const std::pair<const char*, const char*> texts[] = {
        {"words.txt", "red apple"},
        {"phrase.txt", "big \"red apple\" tree"},
        {"unclosed.txt", "\"red apple"},
        {"east-asian.txt", "りんご 사과"},
        {"format-words.txt", "flash sound \"lesson activities\""},
        {"misspelt.txt", "colr"},
    };
    for (const auto& [name, text] : texts)
        seeds.push_back({"gallery_search", name, text});
}
