// CDefaultToolSettings: the predefined variants of every tool kind (the
// entries of the pen, highlighter, creative-pen, eraser, line, shape and
// text menus). It builds the built-in variants and keeps the user's own in
// the toolbox file "ToolsMenu.xml", read once when the settings are made
// and written back when it could not be read and when they are destroyed.
//
// A file that cannot be written is reported to the host and left as it
// was; the settings never fall back to a temporary file that no later start
// would read.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/OrvelFilePath.h"
#include "pageengine/ConnectorTool.h"
#include "pageengine/EraserTool.h"
#include "pageengine/FancyPenTool.h"
#include "pageengine/HilighterTool.h"
#include "pageengine/PenTool.h"
#include "pageengine/SelectionTool.h"
#include "pageengine/ShapeTool.h"
#include "pageengine/TextTool.h"

class IORVELXMLWriter;
class KXBitmap;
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

class CDefaultToolSettings
{
public:
    // The fewest variants of a kind that the file may hold; a kind with
    // fewer gets its built-in variants instead.
    static constexpr UINT kMinimumPens = 6;
    static constexpr UINT kMinimumHilighters = 2;
    static constexpr UINT kMinimumErasers = 3;
    static constexpr UINT kMinimumConnectors = 8;
    static constexpr UINT kMinimumFancyPens = 4;
    static constexpr UINT kMinimumShapes = 15;
    static constexpr UINT kMinimumFonts = 5;

    // The eraser bitmaps (small, medium, large) are owned from here on.
    // The host may be null; it hears of every failed write.
    CDefaultToolSettings(const COrvelFilePath& path, KXImage* penImage, KXImage* hilighterImage,
                         CAtlArray<KXBitmap*>& eraserBitmaps, IToolboxFileHost* host = nullptr);
    ~CDefaultToolSettings();
    CDefaultToolSettings(const CDefaultToolSettings&) = delete;
    CDefaultToolSettings& operator=(const CDefaultToolSettings&) = delete;

    // "ToolsMenu.xml" in the program's folder of the user's configuration
    // folder ($XDG_CONFIG_HOME, else ~/.config); empty when neither gives
    // an absolute folder.
    static COrvelFilePath GetUserToolboxFilePath();

    // 1 for selection, the variant count for kinds 2 to 8 (the pen kind
    // counts pens only), 0 otherwise.
    UINT GetNumberOfTools(TOOL tool) const;
    // A tool with a count for the caller: the shared selection tool, or a
    // copy of the variant. The pen kind's indexes run on into the
    // highlighters. Null for kind 0 and unknown kinds.
    CDrawingTool* GetToolCopy(TOOL tool, UINT index);

    // The stored variant (no count added); an index not below the kind's
    // count selects variant 0, and an empty kind gives null.
    CPenTool* GetPenTool(UINT index) const;
    CHilighterTool* GetHilighterTool(UINT index) const;
    CFancyPenTool* GetFancyPenTool(UINT index) const;
    CTextTool* GetTextTool(UINT index) const;
    CConnectorTool* GetConnectorTool(UINT index) const;
    CShapeTool* GetShapeTool(UINT index) const;
    CEraserTool* GetEraserTool(UINT index) const;
    // A copy of the same with one count for the caller.
    CPenTool* GetPenToolCopy(UINT index) const;
    CHilighterTool* GetHilighterToolCopy(UINT index) const;
    CFancyPenTool* GetFancyPenToolCopy(UINT index) const;
    CTextTool* GetTextToolCopy(UINT index) const;
    CConnectorTool* GetConnectorToolCopy(UINT index) const;
    CShapeTool* GetShapeToolCopy(UINT index) const;
    CEraserTool* GetEraserToolCopy(UINT index) const;

    // Takes the variant's parameters from the object (the variant chosen as
    // in GetToolCopy); kinds 0, 1 and above 8 change nothing.
    void ModifyTool(TOOL tool, UINT index, IAnnotation4Base* object);

    // Reads the file, fills every kind below its minimum with the built-in
    // variants, and writes the file at once when it could not be read: S_OK,
    // or the failure of that write.
    [[nodiscard]] HRESULT LoadToolBoxFile();
    // Writes the file from the current variants, atomically: S_OK, or
    // E_FAIL (reported to the host) with the old file untouched.
    [[nodiscard]] HRESULT SaveToolboxFile();

    const COrvelFilePath& GetToolboxFilePath() const { return m_path; }

private:
    [[nodiscard]] HRESULT ParseFile();
    void LoadToolCategory(TiXmlElement* menu);
    void LoadPensFromNode(TiXmlElement* items);
    void LoadHilightersFromNode(TiXmlElement* items);
    void LoadConnectorsFromNode(TiXmlElement* items);
    void LoadFontsFromNode(TiXmlElement* items);
    void LoadShapesFromNode(TiXmlElement* items);

    void CreateDefaultPens();
    void CreateDefaultHilighters();
    void CreateDefaultErasers();
    void CreateDefaultConnectors();
    void CreateDefaultFancyPens();
    void CreateDefaultShapes();
    void CreateDefaultFonts();

    // A writer gathering the file's text.
    [[nodiscard]] HRESULT GetToolBoxWriter(IORVELXMLWriter** writer);
    [[nodiscard]] HRESULT WriteToolboxText(IORVELXMLWriter* writer);
    [[nodiscard]] HRESULT ReportNotSaved(HRESULT failure);
    void ReleaseVariants();
    void DeleteAllTools();

    CAtlArray<CConnectorTool*> m_connectors;
    CAtlArray<CHilighterTool*> m_hilighters;
    CAtlArray<CPenTool*> m_pens;
    CAtlArray<CShapeTool*> m_shapes;
    CAtlArray<CTextTool*> m_fonts;
    CAtlArray<CFancyPenTool*> m_fancyPens;
    CAtlArray<CEraserTool*> m_erasers;
    CSelectionTool* m_selectionTool = nullptr;
    COrvelFilePath m_path;
    KXImage* m_penImage = nullptr;
    KXImage* m_hilighterImage = nullptr;
    CAtlArray<KXBitmap*> m_eraserBitmaps;
    IToolboxFileHost* m_host = nullptr;
};
