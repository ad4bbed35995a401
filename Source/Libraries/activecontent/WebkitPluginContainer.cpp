/*
 * Hosts a movie through a web-view side. HookupFlashControl writes an HTML page naming the movie
 * beside it and asks the installed maker for a real side, keeping it only once it has loaded the
 * page. Until then playback, picture and variable calls go through ActiveSide, with the shared
 * placeholder held from construction. The plug-in check asks a replaceable source for a
 * description once, caches the major version it yields, and compares each request against that. A
 * static factory makes these containers the program's plug-in containers.
 */
#include "activecontent/WebkitPluginContainer.h"

#include "activecontent/FlashAnnotation.h"
#include "annotations/FakeFlashContainer.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/FlashFileHeader.h"
#include "foundation/OrvelDirectoryPath.h"

#include <climits>
#include <string>
#include <utility>

// Both constructors take the shared placeholder; its creator ignores the argument.
CWebkitPluginContainer::CWebkitPluginContainer(IFlashAnnotation* object)
    : CVevoraroRizuvContainer(object), m_pPlaceholder(CreateWebkitContainerLoadingImplementationInstance(nullptr))
{}

CWebkitPluginContainer::CWebkitPluginContainer(IFlashAnnotation* object, const CVevoraroRizuv::RecognizerMaker& make)
    : CVevoraroRizuvContainer(object, make),
      m_pPlaceholder(CreateWebkitContainerLoadingImplementationInstance(nullptr))
{}

CWebkitPluginContainer::~CWebkitPluginContainer() = default;

bool CWebkitPluginContainer::IsFlashInstalled(int required)
{
    return IsProperVersionOfFlashInstalledForWebkit(required);
}

bool CWebkitPluginContainer::HookupFlashControl(const COrvelFilePath& movie, CSize& size,
                                                IAppWindowInformation* window, const RectF& rect)
{
    // The background and transparency colours are set from the movie even when the hook-up then
    // refuses or fails.
    SetMovieBackgroundColour(findBKColorOfFlashMovie(movie));
    // A container hooks up once: while it holds a real side, a second call returns false and keeps
    // that side.
    if (m_pRealSide != nullptr)
        return false;
    const CAtlStringA page = MakeWebkitPluginPage(movie.GetFileNameA(), size);
    // The page sits in the movie's directory under a fixed name, so it can name the movie by its
    // bare file name. A failed write ends the hook-up before any side is made.
    const COrvelFilePath pageFile = movie.GetDirectoryPath().CreateFilePath(kPageFileName);
    if (FAILED(CFileManipulator::WriteAsciiStringToFile(pageFile, page.GetString(),
                                                       static_cast<DWORD>(page.GetLength()))))
        return false;
    // Null when no maker is installed; the container then stays on the placeholder and reports
    // false.
    std::unique_ptr<IWebkitInterface> side(CreateWebkitContainerImplementationInstance(this));
    bool hookedUp = false;
    if (side != nullptr) {
        // The side masks the movie's background; it learns the colour
        // before its first picture.
        side->SetTransColor(GetTransparencyColour());
        hookedUp = side->HookupWebkitControl(pageFile, size, window, rect);
        // A side that fails to load the page is destroyed when side leaves scope, and the
        // placeholder stays active.
        if (hookedUp)
            m_pRealSide = std::move(side);
    }
    // Whichever side is active gets the background colour; the placeholder ignores it.
    ActiveSide()->SetBackColor(GetBackgroundColour());
    return hookedUp;
}

long CWebkitPluginContainer::Play()
{
    ActiveSide()->DoFlashPlay();
    return S_OK;
}

long CWebkitPluginContainer::Rewind()
{
    ActiveSide()->DoFlashRewind();
    return S_OK;
}

long CWebkitPluginContainer::StepForward()
{
    ActiveSide()->DoFlashStepForward();
    return S_OK;
}

long CWebkitPluginContainer::StepBack()
{
    ActiveSide()->DoFlashStepBack();
    return S_OK;
}

long CWebkitPluginContainer::Loop()
{
    // Toggles looping: it reads the active side's state and sets the opposite. The placeholder
    // always reports false and ignores the request.
    IWebkitInterface* side = ActiveSide();
    side->DoFlashLoop(!side->DoFlashIsLooping());
    return S_OK;
}

KXImage* CWebkitPluginContainer::GetFlashSnapshotAsKXImagePtr()
{
    // The caller owns the returned bitmap; the base IsPixelTransparent wraps it in a unique_ptr.
    return ActiveSide()->GetKXBitmapOfWebkit();
}

long CWebkitPluginContainer::SetVariable(int id, CAtlString target, CAtlString value)
{
    // Assignments for another content id are dropped with 1, since the side does not filter ids
    // itself.
    if (id != GetVevoraroRizuvID())
        return 1;
    return ActiveSide()->SetVariable(id, std::move(target), std::move(value));
}

void CWebkitPluginContainer::InvalidateFlash(tagRECT& rect)
{
    // Without a page object there is nothing to ask for a redraw.
    if (IFlashAnnotation* object = GetAnnotation())
        IgnoreResult(object->AdviseInvalidateRect(&rect, true), "the object redraws at the next change");
}

// ------------------------------------------------------------ the page

namespace {

// Text for an attribute value between double quotation marks. Everything
// outside printable ASCII goes as a character reference, so the page needs
// no declared encoding and the browser reads the name back unchanged.
std::string EscapeHtmlAttribute(const CAtlStringA& utf8)
{
    // Working on the widened text gives one character reference per code point rather than one per
    // UTF-8 byte.
    const CAtlString wide = MakeWideStringFromUTF8String(utf8);
    std::string out;
    for (int i = 0; i < wide.GetLength(); i++) {
        char32_t c = wide.GetAt(i);
        // A high surrogate followed by a low one is joined into one code point. For example,
        // 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as &#128512;.
        // A lone surrogate goes out as its own reference.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.GetLength() && wide.GetAt(i + 1) >= 0xDC00 &&
            wide.GetAt(i + 1) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide.GetAt(i + 1)) - 0xDC00);
            i++;
        }
        switch (c) {
        case U'&':
            out += "&amp;";
            break;
        case U'<':
            out += "&lt;";
            break;
        case U'>':
            out += "&gt;";
            break;
        case U'"':
            out += "&quot;";
            break;
        case U'\'':
            out += "&#39;";
            break;
        default:
            // Printable ASCII other than the five characters above goes as is. Everything else,
            // tab and newline included, becomes a decimal reference, so 0xE9 becomes &#233;.
            if (c >= 0x20 && c < 0x7F)
                out += static_cast<char>(c);
            else
                out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        }
    }
    return out;
}

// "%.2f" of a whole number of pixels, between double quotation marks.
std::string QuotedPixels(LONG pixels)
{
    // For example, 640 gives "640.00" with its quotes; the count is whole, so the fraction is
    // always .00.
    return "\"" + std::to_string(pixels) + ".00\"";
}

} // namespace

CAtlStringA MakeWebkitPluginPage(const CAtlStringA& movieFileName, CSize size)
{
    const std::string name = EscapeHtmlAttribute(movieFileName);
    std::string page = "<HTML>\n\t<HEAD>\n\t<TITLE>ORVELFlashPlugin</TITLE>\n\t";
    page += "<style TYPE=\"text/css\">\t<!-- body { margin: 0px; padding: 0px } --> </style>";
    page += "\n\t</HEAD>\n\n";
    page += "\n\t<BODY>\n\t\t";
    page += "<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\""
            " codebase=\"http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=7,0,0,0\""
            " width=" +
            QuotedPixels(size.cx) + "height=" + QuotedPixels(size.cy) +
            " id=\"flashplugin\" align=\"middle\" hspace=0 vspace=0 border=0>\n";
    // The escaped name appears twice, as the object's movie parameter and as the embed's source.
    page += "<param name=\"movie\" value=\"" + name + "\" />\n";
    page += "<param name=\"quality\" value=\"high\">\n";
    page += "<param name=\"allowScriptAccess\" value=\"always\">\n";
    page += "<embed src=\"" + name +
            "\" allowScriptAccess=\"always\" quality=\"high\" width=\"100%\" height=\"100%\" name=\"flashplugin\""
            " align=\"middle\" allowScriptAccess=\"sameDomain\" type=\"application/x-shockwave-flash\""
            " pluginspage=\"http://www.macromedia.com/go/getflashplayer\" />\n";
    page += "</object>";
    page += "\n\t</BODY>\n</HTML>";
    // The length is passed explicitly, so the whole text is taken.
    return CAtlStringA(page.data(), static_cast<int>(page.size()));
}

// ------------------------------------------------------------ the plug-in check

namespace {

// White space as a script's regular expressions read "\s".
bool IsScriptSpace(char16_t c)
{
    // Tab through carriage return, space, no-break space, the Unicode space separators, line and
    // paragraph separators and the byte order mark; 0x2000 to 0x200A are caught in the default.
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool IsNameCharacter(char16_t c)
{
    // Letters and white space make up the leading name run that VersionFromDescription removes; a
    // digit or punctuation ends it.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsScriptSpace(c);
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The description source and the cached answer, shared by every check in the process.
struct tagCHECK_STATE
{
    CWebkitContainerVersionCheck::DescriptionSource source;
    // The major version read, or no plug-in; empty until first asked.
    std::optional<std::optional<int>> answer;
};

tagCHECK_STATE& CheckState()
{
    static tagCHECK_STATE state;
    return state;
}

} // namespace

CAtlString CWebkitContainerVersionCheck::VersionFromDescription(const CAtlString& description)
{
    // Example: "Player 10.1 r53" loses the run "Player " to become "10.1 r53". The space before
    // "r" then becomes a point, giving "10.1.53".
    CAtlString text = description;
    // The first run of letters and white space goes.
    int start = 0;
    while (start < text.GetLength() && !IsNameCharacter(text.GetAt(start)))
        start++;
    if (start < text.GetLength()) {
        int end = start;
        while (end < text.GetLength() && IsNameCharacter(text.GetAt(end)))
            end++;
        text = text.Left(start) + text.Mid(end);
    }
    // The first white space followed by "r", or by "b" and digits, becomes
    // a point. Within one run of white space every start finds the same
    // follower, so the search goes on after the run.
    for (int i = 0; i < text.GetLength();) {
        if (!IsScriptSpace(text.GetAt(i))) {
            i++;
            continue;
        }
        int follower = i;
        while (follower < text.GetLength() && IsScriptSpace(text.GetAt(follower)))
            follower++;
        int end = -1;
        if (follower < text.GetLength() && text.GetAt(follower) == u'r') {
            end = follower + 1;
        } else if (follower + 1 < text.GetLength() && text.GetAt(follower) == u'b' &&
                   IsDigit(text.GetAt(follower + 1))) {
            end = follower + 1;
            while (end < text.GetLength() && IsDigit(text.GetAt(end)))
                end++;
        }
        if (end >= 0)
            return text.Left(i) + u"." + text.Mid(end);
        // The follower matched neither pattern, so the search skips the rest of the run.
        i = follower;
    }
    return text;
}

int CWebkitContainerVersionCheck::MajorVersionOf(const CAtlString& version)
{
    int i = 0;
    // Skips leading white space, takes an optional sign, then reads digits up to the first
    // non-digit. "10.1.53" gives 10, and text with no leading digits gives 0.
    while (i < version.GetLength() && IsScriptSpace(version.GetAt(i)))
        i++;
    bool negative = false;
    if (i < version.GetLength() && (version.GetAt(i) == u'-' || version.GetAt(i) == u'+'))
        negative = version.GetAt(i++) == u'-';
    long long value = 0;
    for (; i < version.GetLength() && IsDigit(version.GetAt(i)); i++) {
        value = value * 10 + (version.GetAt(i) - u'0');
        // Saturates at INT_MAX, or INT_MIN when negative, before the accumulator can overflow.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool CWebkitContainerVersionCheck::IsFlashInstalled(int required)
{
    tagCHECK_STATE& state = CheckState();
    // The source is asked only once; later calls reuse the answer until SetDescriptionSource
    // clears it. No source, or a source that returns no description, caches "no plug-in".
    if (!state.answer.has_value()) {
        std::optional<CAtlString> description;
        if (state.source)
            description = state.source();
        if (description.has_value())
            state.answer = MajorVersionOf(VersionFromDescription(*description));
        else
            state.answer = std::optional<int>();
    }
    // "No plug-in" never passes; otherwise the cached major version must reach required, so 10
    // passes 9 and 10 but not 11.
    return state.answer->has_value() && **state.answer >= required;
}

CWebkitContainerVersionCheck::DescriptionSource
CWebkitContainerVersionCheck::SetDescriptionSource(DescriptionSource source)
{
    tagCHECK_STATE& state = CheckState();
    // Clearing the answer makes the next check ask the new source; the old source is returned to
    // the caller.
    state.answer.reset();
    return std::exchange(state.source, std::move(source));
}

bool IsProperVersionOfFlashInstalledForWebkit(int required)
{
    return CWebkitContainerVersionCheck::IsFlashInstalled(required);
}

// ------------------------------------------------------------ the factory

namespace {
class CWebkitPluginContainerFactory final : public IFlashPluginContainerFactory
{
public:
    IFlashInterface* CreatePluginContainer(IFlashAnnotation* object) override
    {
        // A newly allocated container, starting on the placeholder side, for the caller.
        return new CWebkitPluginContainer(object);
    }
};
} // namespace

void InstallWebkitPluginContainers()
{
    // One static factory serves the program; calling this again installs the same object again.
    static CWebkitPluginContainerFactory factory;
    IgnoreResult(SetFlashPluginContainerFactory(&factory), "one maker serves the whole program");
}
