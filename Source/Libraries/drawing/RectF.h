// The drawing library's float geometry values (points, sizes and rectangles
// in user units) and the bridges between them and the integer rectangles of
// the foundation library.
#pragma once

#include "foundation/Rect.h"
#include "foundation/WinTypes.h"

class PointF
{
public:
    PointF() : X(0.0f), Y(0.0f) {}
    PointF(float x, float y) : X(x), Y(y) {}

    PointF operator+(const PointF& p) const { return PointF(X + p.X, Y + p.Y); }
    PointF operator-(const PointF& p) const { return PointF(X - p.X, Y - p.Y); }
    bool Equals(const PointF& p) const { return X == p.X && Y == p.Y; }

    float X;
    float Y;
};

class SizeF
{
public:
    SizeF() : Width(0.0f), Height(0.0f) {}
    SizeF(float width, float height) : Width(width), Height(height) {}

    bool Equals(const SizeF& s) const { return Width == s.Width && Height == s.Height; }

    float Width;
    float Height;
};

class RectF
{
public:
    RectF() : X(0.0f), Y(0.0f), Width(0.0f), Height(0.0f) {}
    RectF(float x, float y, float width, float height) : X(x), Y(y), Width(width), Height(height) {}
    RectF(const PointF& location, const SizeF& size)
        : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height)
    {}

    float GetLeft() const { return X; }
    float GetTop() const { return Y; }
    float GetRight() const { return X + Width; }
    float GetBottom() const { return Y + Height; }
    bool Equals(const RectF& r) const { return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height; }

    // Edges count as inside.
    bool Contains(const RectF& r) const;
    // Rectangles that only touch do not intersect.
    bool IntersectsWith(const RectF& r) const;
    // Both write out whatever the answer; the answer is whether the result has
    // a width and a height above single-precision epsilon.
    static bool Intersect(RectF& out, const RectF& a, const RectF& b);
    static bool Union(RectF& out, const RectF& a, const RectF& b);
    RectF* Clone() const { return new RectF(*this); }

    float X;
    float Y;
    float Width;
    float Height;
};

RectF MakeRectF(const CRect& r);
// Right and bottom are summed in single precision and truncated toward zero.
CRect MakeRect(const RectF& r);
// Both coordinates within 0.0001; never true for a difference that is not a
// number.
bool nearf(PointF a, PointF b);

// The rectangle grown by d (dx across, dy down) on every side; a negative
// value shrinks it.
RectF Inflated(const RectF& rect, float d);
RectF Inflated(const RectF& rect, float dx, float dy);
// The square bounding a circle.
RectF Circle(PointF centre, float diameter);
// Left and top edges included, right and bottom not.
bool Inside(const RectF& rect, PointF p);
// The square of the distance between two points, in single precision.
float SquaredDistance(PointF a, PointF b);
