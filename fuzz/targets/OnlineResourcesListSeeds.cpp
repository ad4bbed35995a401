// Seeds of the online-resources link list: an RSS 2.0 list with items,
// a time to live and the kinds of items that are left out, one with
// hostile texts and links, and a list followed
// by a page template with every placeholder.
#include "targets/SeedInputs.h"

#include <string>

void AddOnlineResourcesListSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"online_resources_list", "links.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n <channel>\n"
                     "  <title>School links</title><link>http://school.example/</link><ttl>30</ttl>\n"
                     "  <item><title>Maths &amp; more</title><link>http://maths.example/?a=1&amp;b=2</link></item>\n"
                     "  <item><title>Caf&#xE9;</title><link>\n   https://cafe.example/\n  </link></item>\n"
                     "  <item><title>No link</title></item>\n  <item><link>http://no-title.example/</link></item>\n"
                     " </channel>\n</rss>\n"});
    seeds.push_back({"online_resources_list", "hostile.xml",
                     "<rss version=\"2.0\"><channel><ttl>99999</ttl>"
                     "<item><title><![CDATA[<script>alert(\"x\")</script> 'q']]></title>"
                     "<link>http://x.example/\"onclick=\"alert(1)</link></item>"
                     "<item><title>Script</title><link>javascript:alert(1)</link></item>"
                     "<item><title>Deep</title><a><link>http://deep/</link><ttl>-4</ttl></a></item>"
                     "</channel></rss>"});
    seeds.push_back({"online_resources_list", "template.bin",
                     std::string("<rss version=\"2.0\"><channel><item><title>A</title><link>http://a/</link></item>"
                                 "</channel></rss>") +
                         '\0' +
                         "<!DOCTYPE html><html><body><p><!-- INSERT_SUBTITLE_HERE 5 --></p>"
                         "<!-- MYRESOURCES_START --><h2><!-- INSERT_MYRESOURCES_COUNT_HERE --></h2>"
                         "<!-- MYRESOURCES_END --><div><!-- INSERT_MYRESOURCES_HERE --></div></body></html>"});
}
