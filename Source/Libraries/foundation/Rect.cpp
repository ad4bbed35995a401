// Win32-style rectangle arithmetic and the CRect, CPoint and CSize wrappers.
#include "foundation/Rect.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Sign-extends the low 16 bits: 0x0000FFFF gives -1 and 0x00007FFF gives 32767.
LONG LowWordSigned(DWORD packed)
{
    return static_cast<int16_t>(packed & 0xFFFFu);
}
// Same for the high 16 bits: 0xFFFE0000 gives -2.
LONG HighWordSigned(DWORD packed)
{
    return static_cast<int16_t>((packed >> 16) & 0xFFFFu);
}

// A coordinate moved by a distance, held at the limits of its type instead
// of wrapping round: rectangles are grown and moved by amounts read from
// files, and a wrapped edge lands on the far side of the page.
LONG Moved(LONG value, int64_t by)
{
    // LONG is 4 bytes, as the header's size asserts prove, so the 64-bit sum cannot overflow. LONG
    // max plus 10 clamps back to LONG max.
    const int64_t moved = static_cast<int64_t>(value) + by;
    return static_cast<LONG>(
        std::clamp<int64_t>(moved, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

void ZeroRect(tagRECT* r)
{
    if (r)
        r->left = r->top = r->right = r->bottom = 0;
}

} // namespace

BOOL SetRect(tagRECT* r, int left, int top, int right, int bottom)
{
    if (!r)
        return FALSE;
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
    return TRUE;
}

BOOL SetRectEmpty(tagRECT* r)
{
    return SetRect(r, 0, 0, 0, 0);
}

BOOL CopyRect(tagRECT* dst, const tagRECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const tagRECT* r)
{
    // A null pointer counts as empty, and so does an inverted rectangle such as left 10, right 5.
    return !r || r->right <= r->left || r->bottom <= r->top;
}

BOOL PtInRect(const tagRECT* r, tagPOINT p)
{
    // Left and top edges are inside; right and bottom are outside. In {0,0,10,10}, point (10,5) is
    // not contained.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL EqualRect(const tagRECT* a, const tagRECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL InflateRect(tagRECT* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    // Each edge moves outward by dx or dy (negative amounts shrink) and is held at the LONG
    // limits.
    r->left = Moved(r->left, -static_cast<int64_t>(dx));
    r->top = Moved(r->top, -static_cast<int64_t>(dy));
    r->right = Moved(r->right, dx);
    r->bottom = Moved(r->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(tagRECT* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left = Moved(r->left, dx);
    r->right = Moved(r->right, dx);
    r->top = Moved(r->top, dy);
    r->bottom = Moved(r->bottom, dy);
    return TRUE;
}

BOOL IntersectRect(tagRECT* dst, const tagRECT* a, const tagRECT* b)
{
    // Empty inputs, or rectangles that only touch, give FALSE and a zeroed dst. For example,
    // {0,0,10,10} and {10,0,20,10} share no area, because right edges are exclusive.
    if (dst && a && b && !IsRectEmpty(a) && !IsRectEmpty(b) && b->right > a->left && b->left < a->right &&
        b->bottom > a->top && b->top < a->bottom) {
        // a or b may be dst itself: read everything before writing.
        const tagRECT result{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                             std::min(a->bottom, b->bottom)};
        *dst = result;
        return TRUE;
    }
    ZeroRect(dst);
    return FALSE;
}

BOOL UnionRect(tagRECT* dst, const tagRECT* a, const tagRECT* b)
{
    if (!dst)
        return FALSE;
    // An empty or null input is ignored rather than widening the result, so {0,0,5,5} joined with
    // an empty {100,100,100,100} stays {0,0,5,5}.
    const bool useA = !IsRectEmpty(a);
    const bool useB = !IsRectEmpty(b);
    if (useA && useB) {
        const tagRECT result{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                             std::max(a->bottom, b->bottom)};
        *dst = result;
        return TRUE;
    }
    if (useA || useB) {
        *dst = useA ? *a : *b;
        return TRUE;
    }
    ZeroRect(dst);
    return FALSE;
}

BOOL SubtractRect(tagRECT* dst, const tagRECT* a, const tagRECT* b)
{
    if (!dst)
        return FALSE;
    if (IsRectEmpty(a)) {
        ZeroRect(dst);
        return FALSE;
    }
    // Both inputs are copied first because dst may be either of them. A null b becomes an empty
    // rectangle, so a is returned unchanged with TRUE.
    const tagRECT source = *a;
    const tagRECT subtrahend = b ? *b : tagRECT{0, 0, 0, 0};
    *dst = source;
    tagRECT inter;
    if (!IntersectRect(&inter, &source, &subtrahend))
        return TRUE;
    // If b covers all of a, nothing is left: dst is zeroed and the result is FALSE.
    if (EqualRect(&inter, dst)) {
        ZeroRect(dst);
        return FALSE;
    }
    // The result shrinks only when the remainder is one rectangle, meaning b spans a's full height
    // or width and covers one end. {0,0,10,10} minus {0,0,4,10} gives {4,0,10,10}, while minus
    // {3,3,6,6} leaves a whole.
    if (inter.top == dst->top && inter.bottom == dst->bottom) {
        if (inter.left == dst->left)
            dst->left = inter.right;
        else if (inter.right == dst->right)
            dst->right = inter.left;
    } else if (inter.left == dst->left && inter.right == dst->right) {
        if (inter.top == dst->top)
            dst->top = inter.bottom;
        else if (inter.bottom == dst->bottom)
            dst->bottom = inter.top;
    }
    return TRUE;
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    int64_t num = a;
    int64_t den = c;
    // A negative divisor passes its sign to the numerator so that adding half the divisor rounds
    // correctly. Both factors are 32-bit, so their product fits in 64 bits.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t product = num * b;
    const int64_t half = den / 2;
    // MulDiv(5,3,2) gives 15+1=16, then 8; MulDiv(-5,3,2) gives -15-1=-16, then -8. Halves round
    // away from zero.
    product += (product < 0) ? -half : half;
    const int64_t quotient = product / den;
    if (quotient > 0x7FFFFFFF || quotient < -0x7FFFFFFF)
        return -1;
    return static_cast<int>(quotient);
}

template <typename TSelf, typename TRecord, LONG TRecord::*TFirst, LONG TRecord::*TSecond>
CIntPair<TSelf, TRecord, TFirst, TSecond>::CIntPair(DWORD packed)
{
    // 0xFFFF0001 gives first 1 and second -1.
    Set(LowWordSigned(packed), HighWordSigned(packed));
}

template <typename TSelf, typename TRecord, LONG TRecord::*TFirst, LONG TRecord::*TSecond>
CRect CIntPair<TSelf, TRecord, TFirst, TSecond>::operator+(const tagRECT* r) const
{
    CRect moved(r);
    // The pair is the offset: CPoint(3,4) plus {0,0,10,10} gives {3,4,13,14}.
    if (r)
        moved.OffsetRect(First(), Second());
    return moved;
}

template <typename TSelf, typename TRecord, LONG TRecord::*TFirst, LONG TRecord::*TSecond>
CRect CIntPair<TSelf, TRecord, TFirst, TSecond>::operator-(const tagRECT* r) const
{
    CRect moved(r);
    if (r)
        moved.OffsetRect(-First(), -Second());
    return moved;
}

// The packed constructor and the rectangle operators are defined only in this file, so both pair
// types are instantiated here.
template class CIntPair<CPoint, tagPOINT, &tagPOINT::x, &tagPOINT::y>;
template class CIntPair<CSize, tagSIZE, &tagSIZE::cx, &tagSIZE::cy>;

CRect::CRect(tagPOINT topLeft, tagPOINT bottomRight)
{
    left = topLeft.x;
    top = topLeft.y;
    right = bottomRight.x;
    bottom = bottomRight.y;
}

CRect::CRect(tagPOINT topLeft, tagSIZE size)
{
    left = topLeft.x;
    top = topLeft.y;
    // A size {5,7} at (2,3) gives {2,3,7,10}.
    right = left + size.cx;
    bottom = top + size.cy;
}

void CRect::InflateRect(int l, int t, int r, int b)
{
    // Each side moves by its own amount using plain int arithmetic, which is not held at the LONG
    // limits the way ::InflateRect is.
    left -= l;
    top -= t;
    right += r;
    bottom += b;
}

void CRect::InflateRect(const tagRECT* r)
{
    // The rectangle's fields are used as four margins, not as a rectangle: {1,2,3,4} pushes left
    // out by 1, top by 2, right by 3 and bottom by 4.
    if (r)
        InflateRect(r->left, r->top, r->right, r->bottom);
}

void CRect::DeflateRect(int l, int t, int r, int b)
{
    left += l;
    top += t;
    right -= r;
    bottom -= b;
}

void CRect::DeflateRect(const tagRECT* r)
{
    if (r)
        DeflateRect(r->left, r->top, r->right, r->bottom);
}

void CRect::NormalizeRect()
{
    // {10,0,5,8} becomes {5,0,10,8}.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

void CRect::SwapLeftRight(tagRECT* r)
{
    if (r)
        std::swap(r->left, r->right);
}

CRect CRect::MulDiv(int numerator, int denominator) const
{
    // Each edge is scaled and rounded on its own; an edge whose ::MulDiv fails becomes -1.
    return CRect(::MulDiv(left, numerator, denominator), ::MulDiv(top, numerator, denominator),
                 ::MulDiv(right, numerator, denominator), ::MulDiv(bottom, numerator, denominator));
}
