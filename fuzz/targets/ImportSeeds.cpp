// Seeds of the import target: one text of each clipboard road, and a file
// of each kind.
#include "targets/SeedInputs.h"

#include "annotations/TestSupport/FlashMovieFiles.h"
#include "drawing/TestSupport/AnimatedGif.h"
#include "drawing/TestSupport/PngPictures.h"

namespace {

std::string ImportSeedFile(char kind, const std::string& bytes)
{
    return std::string("\x03", 1) + kind + bytes;
}

} // namespace

void AddImportSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"import", "objects",
                     std::string(1, '\0') + "<svg><rect x=\"100\" y=\"50\" width=\"40\" height=\"30\" fill=\"#ff0000\"/>"
                     "<line x1=\"0\" y1=\"0\" x2=\"30\" y2=\"40\" stroke=\"#000000\"/></svg>"});
    // The seed cannot name an item file that exists when it runs: its
    // items are skipped, as another program's paths are.
    seeds.push_back({"import", "positioned_items",
                     "\x01<clipboard><item xlink:href=\"/tmp/none.galleryitem\" x=\"5\" y=\"6\"/>"
                     "<item xlink:href=\"/etc/passwd\" x=\"0\" y=\"0\"/><item x=\"1\"/></clipboard>"});
    seeds.push_back({"import", "page",
                     "\x02<svg width=\"800\" height=\"600\"><rect x=\"10\" y=\"10\" width=\"40\" height=\"40\" "
                     "fill=\"#00ff00\"/></svg>"});
    seeds.push_back({"import", "picture.png", ImportSeedFile('\x00', OneColourPng(8, 4, 0x336699))});
    seeds.push_back({"import", "animation.gif", ImportSeedFile('\x02', AnimatedGif(10, 20, 30))});
    seeds.push_back({"import", "movie.swf", ImportSeedFile('\x05', FlashMovieBytes(320, 240))});
    seeds.push_back({"import", "video.flv",
                     ImportSeedFile('\x06', std::string("FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00", 13))});
    seeds.push_back({"import", "sound.mp3", ImportSeedFile('\x07', std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10))});
    seeds.push_back({"import", "site.url",
                     ImportSeedFile('\x08', "[InternetShortcut]\nURL=https://example.org/lesson\n")});
    seeds.push_back({"import", "report.docx", ImportSeedFile('\x09', "PK\x03\x04 an office file")});
}
