// Seeds of the link-text target: each kind of link a selection carries, and
// file fields as users type them.
#include "targets/SeedInputs.h"

#include <utility>

void AddLinkTextSeeds(std::vector<SeedInput>& seeds)
{
    const std::pair<const char*, const char*> links[] = {
        {"web.txt", "http://www.example.org/a?b=c"},
        {"mail.txt", "mailto:teacher@example.org"},
        {"attachment.txt", "file://attachments/notes.txt"},
        {"attachment_caps.txt", "FILE://Attachments/Notes.TXT"},
        {"file.txt", "file:///home/teacher/plan.pdf"},
        {"page.txt", "page://page3.svg"},
        {"page_capital.txt", "Page://page3.svg"},
        {"next.txt", "nextPage();"},
        {"first.txt", "firstPage();"},
        {"typed_backslashes.txt", "  C:\\lessons\\week 2\\plan %s.pdf "},
        {"typed_file_link.txt", "file://file:///tmp/x"},
    };
    for (const auto& [name, text] : links)
        seeds.push_back({"link_text", name, text});
}
