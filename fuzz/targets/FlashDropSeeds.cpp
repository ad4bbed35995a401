// Seeds of the Flash drop target: the gallery items of the gallery item
// target, made by the same writers, dropped on a movie instead.
#include "targets/SeedInputs.h"

void AddFlashDropSeeds(std::vector<SeedInput>& seeds)
{
    std::vector<SeedInput> items;
    AddGalleryItemSeeds(items);
    for (SeedInput& item : items)
        if (!item.bytes.empty())
            seeds.push_back({"flash_drop", item.name, std::move(item.bytes)});
}
