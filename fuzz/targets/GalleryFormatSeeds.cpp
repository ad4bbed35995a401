// Seeds of the item-format reader: format texts as item files carry them
// (first byte 0), and item metadata files (first byte 1).
#include "targets/SeedInputs.h"

#include <string>

void AddGalleryFormatSeeds(std::vector<SeedInput>& seeds)
{
    // Each pair is a seed's file name and a format text: a main type followed by ;-separated
    // parameters.
    const std::pair<const char*, const char*> formats[] = {
        {"item.txt", "application/x-quelbrix-galleryitem;x-original-type=image/png"},
        {"sound.txt", "application/x-quelbrix-galleryitem;x-original-type=audio/mp3;x-quelbrix-vantrica-sound=yes"},
        {"template.txt", "image/xml+svg;x-quelbrix-vantrica-page=template;x-quelbrix-gallery-lessonactivity=yes"},
        {"background.txt", "image/xml+svg;x-quelbrix-vantrica-page=background;x-quelbrix-vantrica-link=web"},
        {"flash.txt", "application/x-shockwave-flash;x-quelbrix-vantrica-animation=yes"},
        {"website.txt", "image/png;x-quelbrix-gallery-website=yes;x-quelbrix-vantrica-link=shortcut"},
    };
    for (const auto& [name, format] : formats)
        seeds.push_back({"gallery_format", name, std::string(1, '\0') + format});
    const std::string metadata =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<lom:lom xmlns:lom=\"http://ltsc.ieee.org/xsd/LOM\"><lom:general><lom:title><lom:string "
        "language=\"en\">Clock</lom:string></lom:title></lom:general><lom:technical>"
        "<lom:format>application/x-quelbrix-galleryitem;x-original-type=video/mpeg&amp;x</lom:format>"
        "</lom:technical></lom:lom>";
    // A first byte 1 marks metadata XML; the &amp; inside lom:format puts an entity reference in
    // the format itself.
    seeds.push_back({"gallery_format", "metadata.xml", std::string(1, '\1') + metadata});
    // A metadata file with no lom:format element at all, and no namespace declaration.
    seeds.push_back({"gallery_format", "no-format.xml", std::string(1, '\1') + "<lom:lom><lom:title/></lom:lom>"});
}
