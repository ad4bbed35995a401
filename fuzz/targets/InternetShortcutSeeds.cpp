// Seeds of the internet-shortcut target: a ".url" file as our own link-file
// writer makes it, the same with Windows line ends and other keys, and
// ".desktop" entries of type Link and Application.
#include "targets/FuzzScratch.h"
#include "targets/SeedInputs.h"

#include "foundation/FileManipulator.h"
#include "foundation/WholeFile.h"

#include <vector>

void AddInternetShortcutSeeds(std::vector<SeedInput>& seeds)
{
    CFuzzScratch scratch("shortcut-seeds");
    if (scratch.IsReady()) {
        const COrvelFilePath link = scratch.File("site.url");
        std::vector<BYTE> bytes;
        if (CFileManipulator::CreateURLShortcut(u"https://example.org/lesson?page=2", link) == S_OK &&
            SUCCEEDED(WholeFile::Read(scratch.U8("site.url"), bytes)))
            seeds.push_back({"internet_shortcut", "own_writer.url",
                             std::string(1, '\0') + std::string(bytes.begin(), bytes.end())});
    }
    seeds.push_back({"internet_shortcut", "windows.url",
                     std::string(1, '\0') +
                         "\xEF\xBB\xBF[DEFAULT]\r\nBASEURL=https://example.org/\r\n[InternetShortcut]\r\n"
                         "URL=https://example.org/\r\nIconIndex=0\r\n"});
    seeds.push_back({"internet_shortcut", "link.desktop",
                     std::string(1, '\1') +
                         "# a link\n[Desktop Entry]\nVersion=1.0\nType=Link\nName=Example\nName[de]=Beispiel\n"
                         "URL=https://example.org/a\\sb\nIcon=text-html\n"});
    seeds.push_back({"internet_shortcut", "application.desktop",
                     std::string(1, '\1') + "[Desktop Entry]\nType=Application\nExec=/usr/bin/true\n"
                                            "[Desktop Action new]\nName=New\n"});
}
