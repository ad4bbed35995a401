// CDefaultToolSettings: the predefined variants of every tool kind (the
// entries of the pen, highlighter, creative-pen, eraser, line, shape and
// text menus) as the tray and the menus ask for them. The variants are read
// from the toolbox file (CToolboxFile) once when the settings are made,
// completed with the built-in ones (CBuiltInToolVariants), and written back
// when the file could not be read and when the settings are destroyed.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/OrvelFilePath.h"
#include "pageengine/BuiltInToolVariants.h"
#include "pageengine/SelectionTool.h"
#include "pageengine/ToolVariants.h"
#include "pageengine/ToolboxFile.h"

class KXBitmap;
class KXImage;

class CDefaultToolSettings
{
public:
    // The eraser bitmaps (small, medium, large) are owned from here on.
    // The host may be null; it hears of every failed write.
    CDefaultToolSettings(const COrvelFilePath& path, KXImage* penImage, KXImage* hilighterImage,
                         CAtlArray<KXBitmap*>& eraserBitmaps, IToolboxFileHost* host = nullptr);
    ~CDefaultToolSettings();
    CDefaultToolSettings(const CDefaultToolSettings&) = delete;
    CDefaultToolSettings& operator=(const CDefaultToolSettings&) = delete;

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

    const COrvelFilePath& GetToolboxFilePath() const { return m_file.GetPath(); }

private:
    // Declared first so that the variants drawing with its eraser bitmaps
    // go before them.
    CBuiltInToolVariants m_builtIns;
    CToolboxFile m_file;
    CToolVariants m_variants;
    CSelectionTool* m_selectionTool = nullptr;
};
