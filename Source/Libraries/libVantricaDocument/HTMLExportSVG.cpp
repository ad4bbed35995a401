/*
 * Builds each of the ten steps of the SVG document by filling the fixed text pieces of
 * HTMLExportTemplates with FormatTemplate. Each result goes to the writer as one raw block through
 * WriteBlock. The page and attachment steps walk the models with ForEachPage and ForEachAttachment
 * and pass on the code that walk returns. The font names and width factor are shared globals, read
 * by TextFont, FixedFont and TextWidth as they stand at each call, so SetExportFontsForLanguage
 * has to run before the title, label and navigation steps.
 */
#include "libVantricaDocument/HTMLExportSVG.h"

#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/ResultCodes.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/HTMLExportTemplates.h"
#include "libVantricaDocument/HTMLExportText.h"
#include "libVantricaDocument/HTMLExportWalk.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListInterfaces.h"

#include <string>

// These defaults match the values SetExportFontsForLanguage falls back to, so a step run before it
// still names real fonts and uses the factor 7.3.
CAtlStringA csExportFont_G("Arial");
CAtlStringA csExportFixedWidthFont_G("Courier New");
float fExportFontFactor_G = 7.3f;

namespace {

// ShortenPageName cuts only names longer than this; a name of exactly 20 characters stays whole.
constexpr int kShortNameLength = 20;
constexpr int kNavBarRight = 990;
// Separators sit 3 pixels left of the place the width factor gives them.
constexpr int kSeparatorRight = 987;

struct tagEXPORT_FONTS
{
    UINT languageID;
    const char* font;
    const char* fixedFont;
    float factor;
};

// Each identifier appears once, so at most one row applies; an identifier with no row keeps the
// defaults.
constexpr tagEXPORT_FONTS kExportFonts[] = {
    {0x401, "Arial", "Courier New", 4.2f},     {0x404, "SimSun", "SimSun", 4.5f}, {0x804, "SimSun", "SimSun", 4.5f},
    {0x411, "MS PGothic", "MS PGothic", 4.5f}, {0x412, "Gulim", "Gulim", 4.5f},   {0x419, "Arial", "Courier New", 3.8f},
    {0x422, "Arial", "Courier New", 3.8f},
};

// Every template placeholder takes text, so numbers become decimal text here before FormatTemplate
// sees them, whether the placeholder reads %d or %s.
std::string Number(long long value)
{
    return IntegerText(value);
}

CAtlString WideNumber(UINT value)
{
    return CAtlString(IntegerText(value).c_str());
}

// An index beyond the texts the caller gave yields an empty string, so a short array gives blank
// labels, not a failure.
CAtlString Text(const CAtlArray<CAtlString>& texts, eHTMLExportText index)
{
    return static_cast<size_t>(index) < texts.GetCount() ? texts[index] : CAtlString();
}

std::string TextFont()
{
    return std::string(csExportFont_G.GetString());
}

std::string FixedFont()
{
    return std::string(csExportFixedWidthFont_G.GetString());
}

// A null writer gives E_POINTER, and every step that writes through here returns that code
// unchanged.
HRESULT WriteBlock(IORVELXMLWriter* writer, const std::string& block)
{
    if (writer == nullptr)
        return E_POINTER;
    return writer->OutputSVGBlockForExport(block.c_str());
}

// page must not be null. Page 3 named "Intro" gives "Page 3: Intro", or "Intro :3 Page" right to
// left.
CAtlString PageTitle(INotePageModel* page, UINT number, const CAtlArray<CAtlString>& texts, bool rightToLeft)
{
    const CAtlString name = page->GetPageName();
    const CAtlString numberText = WideNumber(number);
    CAtlString title;
    if (rightToLeft) {
        title = name + u" :" + numberText + u" " + Text(texts, kHTMLTextPage);
    } else {
        title = Text(texts, kHTMLTextPage) + u" " + numberText + u": " + name;
    }
    return title;
}

// The width the factor gives a text of the navigation bar, in single
// precision, truncated.
int TextWidth(const CAtlString& text)
{
    // Width counts UTF-8 bytes, not characters: four two-byte characters measure 8 bytes, and 8 ×
    // 7.3 = 58.4 truncates to 58.
    const int bytes = MakeUTF8StringFromUnicodeString(text).GetLength();
    return static_cast<int>(static_cast<float>(bytes) * fExportFontFactor_G);
}

} // namespace

// Resetting first keeps the fonts of an earlier export's language from lasting into one whose
// identifier has no row.
void SetExportFontsForLanguage(UINT languageID)
{
    csExportFont_G = "Arial";
    csExportFixedWidthFont_G = "Courier New";
    fExportFontFactor_G = 7.3f;
    for (const tagEXPORT_FONTS& fonts : kExportFonts) {
        if (fonts.languageID != languageID)
            continue;
        csExportFont_G = fonts.font;
        csExportFixedWidthFont_G = fonts.fixedFont;
        fExportFontFactor_G = fonts.factor;
    }
}

// Labels are laid out right to left from x = 990. With factor 7.3 and "Normal View", "Slide Sorter
// View" and "Attachments": the widths are 80, 124 and 80, and separator is 36 with half 18. That
// gives attachmentsX 910, separator2X 889, slideX 750, separator1X 729 and normalX 634.
tagNAVBAR_POSITIONS CalculateNavBarPositions(const CAtlArray<CAtlString>& texts)
{
    const int normal = TextWidth(Text(texts, kHTMLTextNormalView));
    const int slide = TextWidth(Text(texts, kHTMLTextSlideSorterView));
    const int attachments = TextWidth(Text(texts, kHTMLTextAttachments));
    // The gap between labels is five factor widths. Each separator sits half a gap left of the
    // label after it, on top of the 3-pixel shift.
    const int separator = static_cast<int>(fExportFontFactor_G * 5.0f);
    const int half = separator / 2;
    tagNAVBAR_POSITIONS positions;
    positions.attachmentsX = kNavBarRight - attachments;
    positions.separator2X = kSeparatorRight - attachments - half;
    positions.slideX = kNavBarRight - attachments - separator - slide;
    positions.separator1X = kSeparatorRight - attachments - separator - slide - half;
    positions.normalX = kNavBarRight - attachments - 2 * separator - slide - normal;
    return positions;
}

// A null page counts as nameless. A 25-character name keeps its first 20 characters plus "...", or
// "..." plus its last 20 right to left.
CAtlString ShortenPageName(INotePageModel* page, UINT pageNumber, const CAtlArray<CAtlString>& texts, bool rightToLeft)
{
    const CAtlString name = page != nullptr ? page->GetPageName() : CAtlString();
    if (name.GetLength() > kShortNameLength)
        return rightToLeft ? u"..." + name.Right(kShortNameLength) : name.Left(kShortNameLength) + u"...";
    if (!name.IsEmpty())
        return name;
    const CAtlString numberText = WideNumber(pageNumber);
    return rightToLeft ? numberText + u" " + Text(texts, kHTMLTextPage)
                       : Text(texts, kHTMLTextPage) + u" " + numberText;
}

HRESULT WriteSVGHeaderToSVGFile(IORVELXMLWriter* writer)
{
    return WriteBlock(writer, csSVGHeaderBlock_G);
}

HRESULT WriteAllPageTitlesToSVG(IORVELXMLWriter* writer, IPageListModel* pages, const CAtlArray<CAtlString>& texts,
                                bool rightToLeft)
{
    // Both titles of a page carry the same number in their ids. The page title gets the text font
    // and full name, the thumbnail title the fixed-width font and the shortened name.
    return ForEachPage(pages, [&](INotePageModel* page, UINT number) {
        const HRESULT hr =
            WriteBlock(writer, FormatTemplate(csSVGPageTitle_G,
                                              {Number(number), TextFont(),
                                               HTMLExportText::XMLText(PageTitle(page, number, texts, rightToLeft))}));
        if (FAILED(hr))
            return hr;
        return WriteBlock(writer,
                          FormatTemplate(csSVGThumbTitle_G,
                                         {Number(number), FixedFont(),
                                          HTMLExportText::XMLText(ShortenPageName(page, number, texts, rightToLeft))}));
    });
}

HRESULT WriteAllAttachmentNamesToSVG(IORVELXMLWriter* writer, IAttachmentsModel* attachments)
{
    return ForEachAttachment(attachments, [&](const tagATTACHMENT_ID&, IPublicAttachmentInfo* info, UINT index) {
        // Aliases get no title. The id is 1-based, so the attachment at index 2 becomes "attach3",
        // while its script entry in step 8 is gAttachLink[2].
        if (info->GetAttachmentType() == ATTACHMENT_SHORTCUT)
            return S_OK;
        return WriteBlock(
            writer, FormatTemplate(csSVGAttachTitle_G,
                                   {Number(index + 1), TextFont(), HTMLExportText::XMLText(info->GetDisplayName())}));
    });
}

HRESULT WriteProjectNameToSVG(IORVELXMLWriter* writer, const CAtlString& base)
{
    return WriteBlock(writer, FormatTemplate(csSVGProjectName_G, {TextFont(), HTMLExportText::XMLText(base)}));
}

HRESULT WriteNavBarNamesToSVG(IORVELXMLWriter* writer, const CAtlArray<CAtlString>& texts, bool hasAttachments)
{
    std::string block = FormatTemplate(csSVGNavBarBlock_G,
                                       {FixedFont(), HTMLExportText::XMLText(Text(texts, kHTMLTextNormalView)),
                                        FixedFont(), HTMLExportText::XMLText(Text(texts, kHTMLTextSlideSorterView))});
    // Both view labels are always written; the attachments label joins the same block only when
    // asked, so the step is still one write.
    if (hasAttachments)
        block += FormatTemplate(csSVGNavBarBlockAttachmentsAvail_G,
                                {FixedFont(), HTMLExportText::XMLText(Text(texts, kHTMLTextAttachments))});
    return WriteBlock(writer, block);
}

HRESULT WriteSVGCenterToSVGFile(IORVELXMLWriter* writer)
{
    // The centre block closes the definitions, so this step must come after every title and label
    // step.
    return WriteBlock(writer, std::string(csSVGArrowBlock_G) + csSVGCenterBlock_G);
}

HRESULT WriteAllPagesToSVGFile(IORVELXMLWriter* writer, IPageListModel* pages)
{
    if (pages == nullptr)
        return E_POINTER;
    // Each page's group is "pagegrp<number>" around what WritePageToXML writes in export form. A
    // failing page returns its code, and the clip's closing tags are then not written.
    HRESULT hr = WriteBlock(writer, csSVGPageClipStart_G);
    if (SUCCEEDED(hr))
        hr = ForEachPage(pages, [&](INotePageModel* page, UINT number) {
            HRESULT written = WriteBlock(writer, FormatTemplate(csSVGBeginPageGroup_G, {Number(number)}));
            if (SUCCEEDED(written))
                written = page->WritePageToXML(writer, XSAVE_EXPORT, static_cast<LONG>(number));
            if (SUCCEEDED(written))
                written = WriteBlock(writer, csSVGEndPageGroup_G);
            return written;
        });
    if (FAILED(hr))
        return hr;
    return WriteBlock(writer, csSVGPageClipEnd_G);
}

HRESULT WriteDynamicECMAToSVGFile(IORVELXMLWriter* writer, IPageListModel* pages, IAttachmentsModel* attachments,
                                  const CAtlArray<CAtlString>& texts, const CAttachmentCopyNames& copyNames)
{
    if (pages == nullptr || attachments == nullptr)
        return E_POINTER;
    const UINT count = attachments->GetNumberOfAttachments();
    // The whole script is built in memory and written once at the end, so a failure during the
    // walk writes nothing of this step.
    std::string script = csSVGBeginScript_G;
    // gNumAttachments counts every attachment, aliases included, though aliases get no array
    // entry.
    script += FormatTemplate(csSVGNumPageAttach, {Number(pages->GetNumberOfPages()), Number(count)});
    const tagNAVBAR_POSITIONS positions = CalculateNavBarPositions(texts);
    script += FormatTemplate(csSVGNavBar_G,
                             {Number(positions.normalX), Number(positions.separator1X), Number(positions.slideX),
                              Number(positions.separator2X), Number(positions.attachmentsX)});
    // The array is declared only when there is at least one attachment; with none, gAttachLink is
    // never defined.
    if (count != 0)
        script += FormatTemplate(csSVGAttachArrayNew_G, {Number(count)});
    const HRESULT hr =
        ForEachAttachment(attachments, [&](const tagATTACHMENT_ID&, IPublicAttachmentInfo* info, UINT index) {
            switch (info->GetAttachmentType()) {
            case ATTACHMENT_FILE_COPY:
                // The link leads to the copy, whose name may differ from
                // the display name (see MakeAttachmentCopyNames).
                if (index >= copyNames.GetCount() || copyNames[index].IsEmpty())
                    return E_INVALIDARG;
                script += FormatTemplate(csSVGAttachArrayLine_G,
                                         {Number(index), HTMLExportText::ScriptString(copyNames[index])});
                break;
            // A web link's entry is its display name, escaped the same way as a copy's name.
            case ATTACHMENT_URL:
                script += FormatTemplate(csSVGAttachArrayLink_G,
                                         {Number(index), HTMLExportText::ScriptString(info->GetDisplayName())});
                break;
            default:
                break;
            }
            return S_OK;
        });
    if (FAILED(hr))
        return hr;
    script += csSVGEndScript_G;
    return WriteBlock(writer, script);
}

HRESULT WriteCoreECMAToSVGFile(IORVELXMLWriter* writer, const COrvelDirectoryPath& root)
{
    if (writer == nullptr)
        return E_POINTER;
    COrvelDirectoryPath data = root;
    data.AddDirectoryToPath(u"Data");
    const COrvelFilePath core = data.CreateFilePath(u"coredrawing.xml");
    // The emptiness checks come after the path is built. Either an empty root or an empty result
    // gives E_FAIL before the writer is used, and the file's content is copied as it stands.
    if (root.IsEmptyPath() || core.IsEmptyPath())
        return E_FAIL;
    return writer->CopyFileToXMLWriter(core);
}

HRESULT WriteSVGFooterToSVGFile(IORVELXMLWriter* writer)
{
    return WriteBlock(writer, csSVGFooterBlock_G);
}
