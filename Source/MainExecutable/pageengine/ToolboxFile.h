// CToolboxFile: the toolbox file "ToolsMenu.xml" that keeps the user's own
// tool variants between starts: one "Menu" per kind, titled, holding the
// prototype objects of the variants. Reading adds what the file holds to
// the variants; writing replaces the file whole and atomically.
//
// A file that cannot be written is reported to the host and left as it
// was; there is no fallback to a temporary file that no later start would
// read.
#pragma once

#include "foundation/OrvelFilePath.h"

class CToolVariants;
class IORVELXMLWriter;
class KXImage;
class TiXmlElement;

// What the application hears of the toolbox file.
class IToolboxFileHost
{
public:
    virtual ~IToolboxFileHost() = default;
    // The file could not be written, so the user's tool customisations are
    // not saved; the file at path (if any) keeps its old content.
    virtual void OnToolboxFileNotSaved(const COrvelFilePath& path, HRESULT failure) = 0;
};

class CToolboxFile
{
public:
    // The pens and highlighters read from the file draw their tray pictures
    // with these images. The host may be null; it hears of every failed
    // write.
    CToolboxFile(const COrvelFilePath& path, KXImage* penImage, KXImage* hilighterImage, IToolboxFileHost* host);

    // "ToolsMenu.xml" in the program's folder of the user's configuration
    // folder ($XDG_CONFIG_HOME, else ~/.config); empty when neither gives
    // an absolute folder.
    static COrvelFilePath GetUserToolboxFilePath();

    // Adds the variants of every menu the file holds to `variants`: S_OK, or
    // E_FAIL for a file that is missing, unreadable or not XML.
    [[nodiscard]] HRESULT Read(CToolVariants& variants) const;
    // Writes the file from the variants, atomically: S_OK, or the failure
    // (reported to the host) with the old file untouched.
    [[nodiscard]] HRESULT Write(const CToolVariants& variants) const;

    const COrvelFilePath& GetPath() const { return m_path; }

private:
    void ReadMenu(TiXmlElement* menu, CToolVariants& variants) const;
    [[nodiscard]] HRESULT WriteText(IORVELXMLWriter* writer, const CToolVariants& variants) const;
    [[nodiscard]] HRESULT ReportNotSaved(HRESULT failure) const;

    COrvelFilePath m_path;
    KXImage* m_penImage = nullptr;
    KXImage* m_hilighterImage = nullptr;
    IToolboxFileHost* m_host = nullptr;
};
