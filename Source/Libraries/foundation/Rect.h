// Integer rectangles, points and sizes in the shape of the Win32 records, and
// the class-library wrappers CRect, CPoint and CSize over them. Right and
// bottom edges are exclusive; a rectangle with right <= left or
// bottom <= top is empty. The page-object code computes bounds, hit areas
// and invalidation rectangles with these.
#pragma once

#include "foundation/WinTypes.h"

struct tagRECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct tagPOINT
{
    LONG x;
    LONG y;
};

struct tagSIZE
{
    LONG cx;
    LONG cy;
};

using RECT = tagRECT;
using POINT = tagPOINT;
using SIZE = tagSIZE;
using LPRECT = tagRECT*;
using LPCRECT = const tagRECT*;
using LPPOINT = tagPOINT*;

BOOL SetRect(tagRECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(tagRECT* r);
BOOL CopyRect(tagRECT* dst, const tagRECT* src);
BOOL IsRectEmpty(const tagRECT* r);
BOOL PtInRect(const tagRECT* r, tagPOINT point);
BOOL EqualRect(const tagRECT* a, const tagRECT* b);
BOOL InflateRect(tagRECT* r, int dx, int dy);
BOOL OffsetRect(tagRECT* r, int dx, int dy);
BOOL IntersectRect(tagRECT* dst, const tagRECT* a, const tagRECT* b);
BOOL UnionRect(tagRECT* dst, const tagRECT* a, const tagRECT* b);
BOOL SubtractRect(tagRECT* dst, const tagRECT* a, const tagRECT* b);

// a * b / c in 64 bits, rounded to the nearest integer with halves away from
// zero; -1 when c is 0 or the quotient does not fit in 32 bits.
int MulDiv(int a, int b, int c);

class CSize;
class CRect;

class CPoint : public tagPOINT
{
public:
    CPoint() {}
    CPoint(int initX, int initY)
    {
        x = initX;
        y = initY;
    }
    CPoint(tagPOINT p)
    {
        x = p.x;
        y = p.y;
    }
    CPoint(tagSIZE s)
    {
        x = s.cx;
        y = s.cy;
    }
    // Low 16 bits are x, high 16 bits y, each sign-extended.
    explicit CPoint(DWORD packed);

    void SetPoint(int newX, int newY)
    {
        x = newX;
        y = newY;
    }
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(tagPOINT p) { Offset(p.x, p.y); }
    void Offset(tagSIZE s) { Offset(s.cx, s.cy); }

    bool operator==(tagPOINT p) const { return x == p.x && y == p.y; }
    bool operator!=(tagPOINT p) const { return !(*this == p); }
    // Two points compare through this one, which C++20 can also use
    // reversed without doubt.
    bool operator==(const CPoint& p) const { return x == p.x && y == p.y; }
    void operator+=(tagSIZE s) { Offset(s); }
    void operator-=(tagSIZE s) { Offset(-s.cx, -s.cy); }
    void operator+=(tagPOINT p) { Offset(p); }
    void operator-=(tagPOINT p) { Offset(-p.x, -p.y); }

    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint operator+(tagSIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(tagSIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(tagPOINT p) const { return CPoint(x + p.x, y + p.y); }
    CSize operator-(tagPOINT p) const;
    CRect operator+(const tagRECT* r) const;
    CRect operator-(const tagRECT* r) const;
};

class CSize : public tagSIZE
{
public:
    CSize() {}
    CSize(int initCX, int initCY)
    {
        cx = initCX;
        cy = initCY;
    }
    CSize(tagSIZE s)
    {
        cx = s.cx;
        cy = s.cy;
    }
    CSize(tagPOINT p)
    {
        cx = p.x;
        cy = p.y;
    }
    // Low 16 bits are cx, high 16 bits cy, each sign-extended.
    explicit CSize(DWORD packed);

    void SetSize(int newCX, int newCY)
    {
        cx = newCX;
        cy = newCY;
    }

    bool operator==(tagSIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(tagSIZE s) const { return !(*this == s); }
    bool operator==(const CSize& s) const { return cx == s.cx && cy == s.cy; }
    void operator+=(tagSIZE s)
    {
        cx += s.cx;
        cy += s.cy;
    }
    void operator-=(tagSIZE s)
    {
        cx -= s.cx;
        cy -= s.cy;
    }
    void operator+=(tagPOINT p)
    {
        cx += p.x;
        cy += p.y;
    }
    void operator-=(tagPOINT p)
    {
        cx -= p.x;
        cy -= p.y;
    }

    CSize operator-() const { return CSize(-cx, -cy); }
    CSize operator+(tagSIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(tagSIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CPoint operator+(tagPOINT p) const { return CPoint(cx + p.x, cy + p.y); }
    CPoint operator-(tagPOINT p) const { return CPoint(cx - p.x, cy - p.y); }
    CRect operator+(const tagRECT* r) const;
    CRect operator-(const tagRECT* r) const;
};

class CRect : public tagRECT
{
public:
    CRect() {}
    CRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const tagRECT& src) { ::CopyRect(this, &src); }
    CRect(const tagRECT* src) { ::CopyRect(this, src); }
    CRect(tagPOINT topLeft, tagPOINT bottomRight);
    CRect(tagPOINT topLeft, tagSIZE size);
    CRect(const CRect& src) = default;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize SizeF() const { return CSize(Width(), Height()); }
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator tagRECT*() { return this; }
    operator const tagRECT*() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(tagPOINT point) const { return ::PtInRect(this, point); }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(tagPOINT topLeft, tagPOINT bottomRight)
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(const tagRECT* src) { ::CopyRect(this, src); }
    CRect& operator=(const tagRECT& src)
    {
        ::CopyRect(this, &src);
        return *this;
    }
    CRect& operator=(const CRect& src)
    {
        ::CopyRect(this, &src);
        return *this;
    }

    BOOL EqualRect(const tagRECT* r) const { return ::EqualRect(this, r); }
    bool operator==(const tagRECT& r) const { return ::EqualRect(this, &r) != FALSE; }
    bool operator!=(const tagRECT& r) const { return !::EqualRect(this, &r); }
    bool operator==(const CRect& r) const { return ::EqualRect(this, &r) != FALSE; }

    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(tagSIZE size) { InflateRect(size.cx, size.cy); }
    void InflateRect(int l, int t, int r, int b);
    void InflateRect(const tagRECT* r);
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(tagSIZE size) { DeflateRect(size.cx, size.cy); }
    void DeflateRect(int l, int t, int r, int b);
    void DeflateRect(const tagRECT* r);

    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(tagPOINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(tagSIZE s) { OffsetRect(s.cx, s.cy); }
    void operator+=(tagPOINT p) { OffsetRect(p); }
    void operator+=(tagSIZE s) { OffsetRect(s); }
    void operator-=(tagPOINT p) { OffsetRect(-p.x, -p.y); }
    void operator-=(tagSIZE s) { OffsetRect(-s.cx, -s.cy); }
    void operator+=(const tagRECT* r) { InflateRect(r); }
    void operator-=(const tagRECT* r) { DeflateRect(r); }
    CRect operator+(tagPOINT p) const
    {
        CRect c(*this);
        c += p;
        return c;
    }
    CRect operator+(tagSIZE s) const
    {
        CRect c(*this);
        c += s;
        return c;
    }
    CRect operator-(tagPOINT p) const
    {
        CRect c(*this);
        c -= p;
        return c;
    }
    CRect operator-(tagSIZE s) const
    {
        CRect c(*this);
        c -= s;
        return c;
    }
    CRect operator+(const tagRECT* r) const
    {
        CRect c(*this);
        c.InflateRect(r);
        return c;
    }
    CRect operator-(const tagRECT* r) const
    {
        CRect c(*this);
        c.DeflateRect(r);
        return c;
    }

    void NormalizeRect();
    void SwapLeftRight() { SwapLeftRight(this); }
    static void SwapLeftRight(tagRECT* r);

    BOOL IntersectRect(const tagRECT* a, const tagRECT* b) { return ::IntersectRect(this, a, b); }
    void operator&=(const tagRECT& r) { ::IntersectRect(this, this, &r); }
    CRect operator&(const tagRECT& r) const
    {
        CRect c;
        ::IntersectRect(&c, this, &r);
        return c;
    }
    BOOL UnionRect(const tagRECT* a, const tagRECT* b) { return ::UnionRect(this, a, b); }
    void operator|=(const tagRECT& r) { ::UnionRect(this, this, &r); }
    CRect operator|(const tagRECT& r) const
    {
        CRect c;
        ::UnionRect(&c, this, &r);
        return c;
    }
    BOOL SubtractRect(const tagRECT* a, const tagRECT* b) { return ::SubtractRect(this, a, b); }

    void MoveToX(int x)
    {
        right = Width() + x;
        left = x;
    }
    void MoveToY(int y)
    {
        bottom = Height() + y;
        top = y;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(tagPOINT p) { MoveToXY(p.x, p.y); }

    CRect MulDiv(int numerator, int denominator) const;
};

static_assert(sizeof(tagRECT) == 16 && sizeof(CRect) == 16, "CRect adds no field");
static_assert(sizeof(CPoint) == 8 && sizeof(CSize) == 8, "CPoint and CSize add no field");
