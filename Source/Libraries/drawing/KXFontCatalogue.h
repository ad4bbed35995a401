// KXFontCatalogue: the font families fontconfig offers and the faces of
// each, for the lists in which the user picks a font. It reads either the
// system's fonts (fontconfig's current configuration) or those that one
// configuration file names, which gives a fixed set whatever the machine
// has installed.
#pragma once

#include "foundation/AtlString.h"

#include <memory>
#include <string>
#include <vector>

struct _FcConfig;

class KXFontCatalogue
{
public:
    // One face of a family: its style name and whether it is bold
    // (weight bold or heavier) and italic (italic or oblique).
    struct Member
    {
        CAtlString style;
        bool bold = false;
        bool italic = false;
    };

    // The system's fonts.
    KXFontCatalogue();
    ~KXFontCatalogue();
    KXFontCatalogue(const KXFontCatalogue&) = delete;
    KXFontCatalogue& operator=(const KXFontCatalogue&) = delete;

    // The fonts of a fontconfig configuration file, scanned at once; null
    // when the file cannot be read or its fonts cannot be listed.
    static std::unique_ptr<KXFontCatalogue> FromConfigFile(const std::string& path);

    // Every family once (a face's first family name), in no set order.
    std::vector<CAtlString> Families() const;
    // The faces of the family (fontconfig compares the name without regard
    // to case and blanks); none for a family that is not installed.
    std::vector<Member> MembersOfFamily(const CAtlString& family) const;

private:
    explicit KXFontCatalogue(_FcConfig* config) : m_config(config) {}

    // Null: the current configuration, which fontconfig owns.
    _FcConfig* m_config = nullptr;
};
