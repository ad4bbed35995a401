// CBuiltInToolVariants: the variants every tool kind starts with before the
// user changes any, made from the built-in tables. A kind that the toolbox
// file left with fewer variants than its minimum gets the built-in ones
// instead. It owns the eraser bitmaps the built-in erasers draw with.
#pragma once

#include "foundation/AtlArray.h"

class CToolVariants;
class KXBitmap;
class KXImage;

class CBuiltInToolVariants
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
    CBuiltInToolVariants(KXImage* penImage, KXImage* hilighterImage, CAtlArray<KXBitmap*>& eraserBitmaps);
    ~CBuiltInToolVariants();
    CBuiltInToolVariants(const CBuiltInToolVariants&) = delete;
    CBuiltInToolVariants& operator=(const CBuiltInToolVariants&) = delete;

    // Replaces every kind of `variants` that holds fewer than its minimum
    // with the built-in variants of that kind; the others stay as they are.
    void FillMissing(CToolVariants& variants) const;

private:
    void CreatePens(CToolVariants& variants) const;
    void CreateHilighters(CToolVariants& variants) const;
    void CreateErasers(CToolVariants& variants) const;
    void CreateConnectors(CToolVariants& variants) const;
    void CreateFancyPens(CToolVariants& variants) const;
    void CreateShapes(CToolVariants& variants) const;
    void CreateFonts(CToolVariants& variants) const;

    KXImage* m_penImage = nullptr;
    KXImage* m_hilighterImage = nullptr;
    CAtlArray<KXBitmap*> m_eraserBitmaps;
};
