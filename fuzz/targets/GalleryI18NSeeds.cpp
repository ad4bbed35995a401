// Seeds of the language-pack reader: a pack for the fuzz target's
// collection as our writer writes it (titles and keywords of several
// records, an empty title, escaped texts), and one in the forms other
// writers use (a declaration, comments, character references, an
// element without a record to go to).
#include "targets/SeedInputs.h"

void AddGalleryI18NSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back(
        {"gallery_i18n", "i18n.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><i18n "
         "xmlns=\"http://www.orvel.invalid/2006-01/gallery\" language=\"fr\"><manifest id=\"lesson\" "
         "languagestringversion=\"2\"><item id=\"f1\"><title>Dossier &amp; &lt;plus&gt;</title><keyword>classe"
         "</keyword></item><item id=\"a\"><title>Chat \xF0\x9F\x90\xB1</title><keyword>f\xC3\xA9lin</keyword>"
         "<keyword>animal</keyword></item><item id=\"b\"><title></title><keyword>chien</keyword></item></manifest>"
         "<manifest id=\"other\" languagestringversion=\"1\"><item id=\"x\"><title>Autre</title></item></manifest>"
         "</i18n>"});
    seeds.push_back({"gallery_i18n", "forms.xml",
                     "<?xml version=\"1.0\"?>\n<!-- a pack -->\n<i18n language=\"de_DE\">\n"
                     " <item id=\"lost\"><title>Verloren</title></item>\n"
                     " <manifest id=\"lesson\" languagestringversion=\"3\">\n"
                     "  <item id=\"a\"><title>Katze &#x1F431;</title><keyword><![CDATA[Tier]]></keyword></item>\n"
                     "  <item><title>Ohne id</title></item>\n"
                     " </manifest>\n</i18n>\n"});
}
