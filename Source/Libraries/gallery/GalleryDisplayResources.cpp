/*
 * Maps each gallery text value to its English text through a table indexed by value minus one. The
 * introduction-page value is the exception: it is resolved at call time to a file address built
 * from the installation folders and encoded as a URI. Values outside the table give an empty
 * string.
 */
#include "gallery/GalleryDisplayResources.h"

#include "gallery/GalleryEncoding.h"
#include "gallery/GalleryPaths.h"

#include <iterator>

namespace {

// The texts by value, from 1; 7 is made from the installation's folders.
constexpr const char16_t* kStrings[] = {
    u"Did you mean:",
    u"See Also",
    u"0 items",
    u"Search Results for %s",
    u"Repeat your original search online",
    u"Gallery Tips and Tricks",
    u"",
    u"Could not connect to the Internet",
    u"Please check your Internet connection and try again.",
    u"My Content",
    (u"Gallery content from earlier versions of Vantrica software must be converted before you can use it with "
     u"this version."),
    u"Convert now",
    u"%d items",
    u"Related Folders",
    u"Pictures and Backgrounds",
    u"Interactive and Multimedia",
    u"Lesson Activities",
    u"Vantrica Files and Pages",
    u"Websites",
    u"1 item",
    u"Online Resources",
    u"Untitled",
    u"A system administrator can add links to this section.",
    u"Earlier Vantrica Content",
    u"File attachments are not preserved in the Gallery.\nYour file attachment will be lost.",
    u"Error",
    u"OK",
    u"Cancel",
    u"Username:",
    u"Password:",
    u"Password Required",
    u"Your network settings require a username and password to access the Internet.",
    u"Not Connected",
};
// The table must hold exactly one entry for each value from 1 up to the last one, so adding a
// value to the enumeration without a text here stops the build.
static_assert(std::size(kStrings) == eGalleryStringNotConnected);

// The gallery's introduction page in the installation's help, else in
// that of the default installation; the first when neither has it.
COrvelFilePath IntroductionPage(const COrvelDirectoryPath& applicationFolder)
{
    // Works on a copy, so the caller's folder is left unchanged. The page path is built whether or
    // not the file exists, and GetString does that check.
    COrvelDirectoryPath folder = applicationFolder;
    folder.AddDirectoryToPath(CAtlString(u"Help"));
    folder.AddDirectoryToPath(CAtlString(u"Vantrica"));
    return folder.CreateFilePath(CAtlString(u"VQIntroGallery.htm"));
}

} // namespace

CAtlString CGalleryDisplayResources::GetString(eGalleryString value)
{
    if (value < 1 || value > eGalleryStringNotConnected)
        return CAtlString();
    // When the page is in neither installation, the address still points at the current
    // installation's copy.
    if (value == eGalleryStringIntroductionPage) {
        COrvelFilePath page = IntroductionPage(CGalleryPaths::GetApplicationDirectoryPath());
        if (!page.FileExists()) {
            const COrvelFilePath installed = IntroductionPage(CGalleryPaths::GetDefaultApplicationDirectoryPath());
            if (installed.FileExists())
                page = installed;
        }
        return CGalleryEncoding::EncodeFileURI(page.GetFilePathString().GetString());
    }
    // The index is shifted by one: value 1 reads kStrings[0] and value 33 reads the last entry,
    // which the range check above keeps in bounds.
    return CAtlString(kStrings[value - 1]);
}

void CGalleryDisplayResources::DeleteActivityThumbnails(CGalleryActivity* /*activity*/) {}
