// CKXMatrix: a 2-D affine transform of six float elements a, b, c, d, tx, ty
// mapping (x, y) to (a x + c y + tx, b x + d y + ty), the form Cairo's
// cairo_matrix_t uses (xx = a, yx = b, xy = c, yy = d, x0 = tx, y0 = ty).
#pragma once

#include "drawing/RectF.h"
#include "foundation/WinTypes.h"

#include <cairo.h>

class CKXMatrix
{
public:
    CKXMatrix();
    // The six floats in the order a, b, c, d, tx, ty.
    explicit CKXMatrix(const float* elements);
    CKXMatrix(const CKXMatrix& other) = default;
    CKXMatrix& operator=(const CKXMatrix& other);
    virtual ~CKXMatrix() = default;

    // Each prepends its transform: it applies to points before the old matrix.
    [[nodiscard]] virtual HRESULT RotateAt(float angle, const PointF& centre);
    [[nodiscard]] virtual HRESULT Scale(float sx, float sy);
    [[nodiscard]] virtual HRESULT GetElements(float* elements, int count = 6) const;
    virtual void TransformPoints(PointF* points, int count) const;
    // Kept for source compatibility: callers rely on it changing nothing.
    [[nodiscard]] virtual HRESULT Translate(float dx, float dy);
    [[nodiscard]] virtual HRESULT Reset();
    virtual void SetMatrix(const cairo_matrix_t& m);

    cairo_matrix_t GetCairoMatrix() const;

private:
    float m_a, m_b, m_c, m_d, m_tx, m_ty;
};
