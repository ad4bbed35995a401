// Seeds of the update feed's target: feeds as the update service serves
// them, with and without a digest, beside other systems' elements, in
// another encoding and with a document type's entities.
#include "targets/SeedInputs.h"

void AddUpdateFeedSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"update_feed", "linux.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<updates>\n"
                     "  <mac versionId=\"5.1.0\" uri=\"https://updates.example/VantricaQuorvia.dmg\"/>\n"
                     "  <linux versionId=\"5.1.0\" uri=\"https://updates.example/vantrica_5.1.0_amd64.deb\"\n"
                     "         sha256=\"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08\"/>\n"
                     "</updates>\n"});
    seeds.push_back({"update_feed", "no_digest.xml",
                     "<updates><linux versionId=\"4.0b\" uri=\"https://updates.example/v.deb\"/></updates>"});
    seeds.push_back({"update_feed", "nested_two.xml",
                     "<feed xmlns=\"urn:example\"><products><linux versionId=\"1\" uri=\"https://a.example/1\"/>"
                     "<!-- newer --><linux versionId=\"2\" uri=\"https://a.example/2\" extra=\"&amp;x\"/>"
                     "</products><notes>text &lt;here&gt;</notes></feed>"});
    seeds.push_back({"update_feed", "latin1.xml",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><u><linux versionId=\"5.0\xe9\" "
                     "uri=\"https://a.example/5\"/></u>"});
    seeds.push_back({"update_feed", "entities.xml",
                     "<!DOCTYPE u [<!ENTITY v \"6.0\"><!ENTITY w \"&v;&v;\">]>"
                     "<u xmlns:p=\"urn:p\"><p:linux versionId=\"&w;\" uri=\"https://a.example/&#54;\"/></u>"});
}
