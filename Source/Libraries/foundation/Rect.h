// Integer rectangles, points and sizes in the shape of the Win32 records, and
// the class-library wrappers CRect, CPoint and CSize over them. Right and
// bottom edges are exclusive; a rectangle with right <= left or
// bottom <= top is empty. The page-object code computes bounds, hit areas
// and invalidation rectangles with these.
#pragma once

#include "foundation/WinTypes.h"

struct tagRECT
{
    // CRect::TopLeft and BottomRight read left/top and right/bottom as one tagPOINT each, so this
    // field order must stay.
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

// CIntPair's operators return CPoint and CRect before those classes are defined.
class CSize;
class CRect;
class CPoint;

// What CPoint and CSize share: a pair of ints made from either record (or
// packed into one word, low 16 bits first, each sign-extended), moved by
// either and compared with the record it extends.
template <typename TSelf, typename TRecord, LONG TRecord::*TFirst, LONG TRecord::*TSecond>
class CIntPair : public TRecord
{
public:
    CIntPair() {}
    CIntPair(int first, int second) { Set(first, second); }
    CIntPair(tagPOINT p) { Set(p.x, p.y); }
    CIntPair(tagSIZE s) { Set(s.cx, s.cy); }
    // Explicit, so a DWORD never becomes a pair without being asked.
    explicit CIntPair(DWORD packed);

    bool operator==(TRecord r) const { return First() == r.*TFirst && Second() == r.*TSecond; }
    bool operator!=(TRecord r) const { return !(*this == r); }
    // Two of a kind compare through this one: being symmetric, it is the
    // same call reversed, so C++20 finds no doubt between the two.
    friend bool operator==(const TSelf& a, const TSelf& b)
    {
        return a.*TFirst == b.*TFirst && a.*TSecond == b.*TSecond;
    }
    // Points and sizes are both accepted as offsets, so a CSize can also be moved by a tagPOINT.
    void operator+=(tagSIZE s) { Move(s.cx, s.cy); }
    void operator-=(tagSIZE s) { Move(-s.cx, -s.cy); }
    void operator+=(tagPOINT p) { Move(p.x, p.y); }
    void operator-=(tagPOINT p) { Move(-p.x, -p.y); }

    TSelf operator-() const { return TSelf(-First(), -Second()); }
    TSelf operator+(tagSIZE s) const { return TSelf(First() + s.cx, Second() + s.cy); }
    TSelf operator-(tagSIZE s) const { return TSelf(First() - s.cx, Second() - s.cy); }
    // Adding a point gives a CPoint for either pair type; the definition follows CPoint further
    // down.
    CPoint operator+(tagPOINT p) const;
    // A rectangle moved by the pair (the other way for "-"); a null one
    // stays as CRect makes it.
    CRect operator+(const tagRECT* r) const;
    CRect operator-(const tagRECT* r) const;

protected:
    // TFirst and TSecond point at x and y, or cx and cy, so one body serves both records.
    LONG First() const { return this->*TFirst; }
    LONG Second() const { return this->*TSecond; }
    void Set(int first, int second)
    {
        this->*TFirst = first;
        this->*TSecond = second;
    }
    // Plain int addition with no clamping, unlike the free rectangle functions.
    void Move(int first, int second)
    {
        this->*TFirst += first;
        this->*TSecond += second;
    }
};

class CPoint : public CIntPair<CPoint, tagPOINT, &tagPOINT::x, &tagPOINT::y>
{
public:
    using CIntPair::CIntPair;

    void SetPoint(int newX, int newY) { Set(newX, newY); }
    void Offset(int dx, int dy) { Move(dx, dy); }
    void Offset(tagPOINT p) { Move(p.x, p.y); }
    void Offset(tagSIZE s) { Move(s.cx, s.cy); }

    using CIntPair::operator-;
    CSize operator-(tagPOINT p) const;
};

class CSize : public CIntPair<CSize, tagSIZE, &tagSIZE::cx, &tagSIZE::cy>
{
public:
    using CIntPair::CIntPair;

    void SetSize(int newCX, int newCY) { Set(newCX, newCY); }

    using CIntPair::operator-;
    // A size minus a point gives a CPoint: CSize(5,7) minus (2,3) is CPoint(3,4).
    CPoint operator-(tagPOINT p) const;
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
    // Views left/top in place as a CPoint, so writing through it moves the corner. This relies on
    // CPoint adding no field, which is asserted below.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Halves truncate toward zero: {0,0,5,5} gives (2,2) and {-5,-5,0,0} gives (-2,-2).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Lets a CRect be passed wherever the free functions take a tagRECT pointer.
    operator tagRECT*() { return this; }
    operator const tagRECT*() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // True only when all four edges are zero; {5,5,5,5} is empty but not null.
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
    // Shrinks through ::InflateRect with negated amounts, so the edges are held at the LONG limits
    // there too.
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
    // With a rectangle pointer, += and -= use its four fields as margins, not as an offset.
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
    // IntersectRect reads both inputs before writing, so this may be input and output at once.
    // With no overlap, this becomes all zeros.
    void operator&=(const tagRECT& r) { ::IntersectRect(this, this, &r); }
    CRect operator&(const tagRECT& r) const
    {
        // IntersectRect and UnionRect write c on every path when dst is non-null, so the
        // default-constructed edges never reach the caller.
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
        // Width is taken before left changes: {2,0,7,5} moved to x 10 gives {10,0,15,5}.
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

// The reinterpret casts in TopLeft and BottomRight and the use of CRect as a tagRECT* depend on
// these exact sizes.
static_assert(sizeof(tagRECT) == 16 && sizeof(CRect) == 16, "CRect adds no field");
static_assert(sizeof(CPoint) == 8 && sizeof(CSize) == 8, "CPoint and CSize add no field");

template <typename TSelf, typename TRecord, LONG TRecord::*TFirst, LONG TRecord::*TSecond>
CPoint CIntPair<TSelf, TRecord, TFirst, TSecond>::operator+(tagPOINT p) const
{
    return CPoint(First() + p.x, Second() + p.y);
}

// The distance between two points is a size: (5,7) minus (2,3) is CSize(3,4).
inline CSize CPoint::operator-(tagPOINT p) const
{
    return CSize(x - p.x, y - p.y);
}

inline CPoint CSize::operator-(tagPOINT p) const
{
    return CPoint(cx - p.x, cy - p.y);
}
