// Seeds of the content-pack catalogue: items installed, updatable and new,
// with titles in several languages, localisation versions and language
// packs, removals; and a small catalogue with a declaration, a comment and
// character references.
#include "targets/SeedInputs.h"

void AddGalleryCatalogueSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back(
        {"gallery_catalogue", "gallery_categories.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gallery>\n <categories>\n"
         "  <category id=\"shapes\" version=\"3\" size=\"1234\" count=\"12\" disksize=\"4096\">\n"
         "   <title><text language=\"en\">Shapes</text><text language=\"de\">Formen</text></title>\n"
         "   <files>\n"
         "    <file id=\"pack-a\" version=\"2.0\" strings=\"en:1.0;de_DE:2.5;fr:1.0\">shapes one.gallery</file>\n"
         "    <file id=\"new\" version=\"1\">shapes two.gallery</file>\n"
         "   </files>\n"
         "   <strings><pack language=\"en\">en.xml</pack><pack language=\"de\">de.xml</pack>"
         "<pack language=\"fr_FR\">fr.xml</pack></strings>\n"
         "  </category>\n"
         "  <category id=\"maps\" version=\"1\"><title><text language=\"en\">Maps</text></title>"
         "<files><file id=\"pack-b\" version=\"1.0\" strings=\"fr:1.0\">maps.gallery</file></files></category>\n"
         " </categories>\n"
         " <mandatory><removals><remove id=\"old-pack\"/></removals></mandatory>\n</gallery>\n"});
    seeds.push_back({"gallery_catalogue", "forms.xml",
                     "<?xml version=\"1.0\"?>\n<!-- a catalogue -->\n<c><categories><i id=\"caf&#xE9;\" version=\"1\">"
                     "<title><t language=\"fr\">Caf&#xE9; &amp; th&#xE9;</t></title><files/></i></categories></c>\n"});
}
