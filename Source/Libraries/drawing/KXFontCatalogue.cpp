/*
 * Lists font families and their faces from fontconfig, for lists where a font is picked. A
 * catalogue holds either no configuration, meaning fontconfig's current one, or a configuration
 * that FromConfigFile built from one file and owns. Families and MembersOfFamily each build a
 * pattern and an object set and pass both to ListCatalogueFaces, which runs FcFontList and frees
 * both inputs. The caller then reads each returned face and destroys the set. Text leaves
 * fontconfig as UTF-8 and is turned into CAtlString through CatalogueText.
 */
#include "drawing/KXFontCatalogue.h"

#include "foundation/FilePathText.h"

#include <fontconfig/fontconfig.h>

#include <set>

namespace {

// The faces of the configuration (null: the current one) that match the
// pattern, with the objects asked for; the caller destroys the set.
FcFontSet* ListCatalogueFaces(FcConfig* config, FcPattern* pattern, FcObjectSet* objects)
{
    // Takes ownership of the pattern and the object set and destroys both whatever the listing
    // gives, so callers must not free or reuse them after the call.
    FcFontSet* set = FcFontList(config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return set;
}

CAtlString CatalogueText(const FcChar8* text)
{
    return CAtlString(FilePathText::FromUtf8(reinterpret_cast<const char*>(text)).c_str());
}

} // namespace

KXFontCatalogue::KXFontCatalogue() = default;

KXFontCatalogue::~KXFontCatalogue()
{
    // Only a configuration this catalogue built is destroyed; a null one stands for the current
    // configuration, which fontconfig owns.
    if (m_config != nullptr)
        FcConfigDestroy(m_config);
}

std::unique_ptr<KXFontCatalogue> KXFontCatalogue::FromConfigFile(const std::string& path)
{
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return nullptr;
    // The FcTrue argument asks fontconfig to report errors. If parsing or the font scan fails, the
    // new configuration is destroyed and the caller gets null.
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return std::unique_ptr<KXFontCatalogue>(new KXFontCatalogue(config));
}

std::vector<CAtlString> KXFontCatalogue::Families() const
{
    // An empty pattern matches every face, so each face in the configuration is listed with only
    // its family.
    FcFontSet* set = ListCatalogueFaces(m_config, FcPatternCreate(), FcObjectSetBuild(FC_FAMILY, nullptr));
    std::vector<CAtlString> families;
    if (set == nullptr)
        return families;
    // A face may share its family with others; only the first face of each name adds an entry.
    std::set<std::string> seen;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr)
            continue;
        if (seen.insert(reinterpret_cast<const char*>(family)).second)
            families.push_back(CatalogueText(family));
    }
    FcFontSetDestroy(set);
    return families;
}

std::vector<KXFontCatalogue::Member> KXFontCatalogue::MembersOfFamily(const CAtlString& family) const
{
    std::vector<Member> members;
    const std::string name = FilePathText::ToUtf8(family);
    if (name.empty())
        return members;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcFontSet* set = ListCatalogueFaces(m_config, pattern, FcObjectSetBuild(FC_STYLE, FC_WEIGHT, FC_SLANT, nullptr));
    if (set == nullptr)
        return members;
    for (int i = 0; i < set->nfont; ++i) {
        Member member;
        FcChar8* style = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) == FcResultMatch && style != nullptr)
            member.style = CatalogueText(style);
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
        // A face counts as bold only at FC_WEIGHT_BOLD or heavier, so a semibold face is not bold.
        // Any slant other than roman, italic or oblique, counts as italic.
        member.bold = weight >= FC_WEIGHT_BOLD;
        member.italic = slant != FC_SLANT_ROMAN;
        members.push_back(member);
    }
    FcFontSetDestroy(set);
    return members;
}
