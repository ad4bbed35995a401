// Affine matrix kept in single precision; composition goes through Cairo's
// double-precision matrix functions.
#include "drawing/KXMatrix.h"

#include <numbers>

CKXMatrix::CKXMatrix() : m_a(1.0f), m_b(0.0f), m_c(0.0f), m_d(1.0f), m_tx(0.0f), m_ty(0.0f)
{}

CKXMatrix::CKXMatrix(const float* e) : m_a(e[0]), m_b(e[1]), m_c(e[2]), m_d(e[3]), m_tx(e[4]), m_ty(e[5])
{}

// Copies through a Cairo matrix: each float widens to double and narrows back exactly, so the
// elements match the other's.
CKXMatrix& CKXMatrix::operator=(const CKXMatrix& other)
{
    SetMatrix(other.GetCairoMatrix());
    return *this;
}

cairo_matrix_t CKXMatrix::GetCairoMatrix() const
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, m_a, m_b, m_c, m_d, m_tx, m_ty);
    return m;
}

void CKXMatrix::SetMatrix(const cairo_matrix_t& m)
{
    m_a = static_cast<float>(m.xx);
    m_b = static_cast<float>(m.yx);
    m_c = static_cast<float>(m.xy);
    m_d = static_cast<float>(m.yy);
    m_tx = static_cast<float>(m.x0);
    m_ty = static_cast<float>(m.y0);
}

// Assigns a default-built matrix, giving the identity with a = d = 1 and b, c, tx, ty at 0.
HRESULT CKXMatrix::Reset()
{
    *this = CKXMatrix();
    return S_OK;
}

HRESULT CKXMatrix::GetElements(float* e, int) const
{
    if (!e)
        return E_INVALIDARG;
    e[0] = m_a;
    e[1] = m_b;
    e[2] = m_c;
    e[3] = m_d;
    e[4] = m_tx;
    e[5] = m_ty;
    return S_OK;
}

// Cairo prepends the scale: from the identity, Scale(2, 3) gives a = 2 and d = 3, and maps (1, 1)
// to (2, 3) before any older transform.
HRESULT CKXMatrix::Scale(float sx, float sy)
{
    cairo_matrix_t m = GetCairoMatrix();
    cairo_matrix_scale(&m, sx, sy);
    SetMatrix(m);
    return S_OK;
}

// The three prepended steps act on a point in reverse order: shift the centre to the origin,
// rotate by angle degrees, shift back, so the centre itself stays fixed.
HRESULT CKXMatrix::RotateAt(float angle, const PointF& centre)
{
    cairo_matrix_t m = GetCairoMatrix();
    cairo_matrix_translate(&m, centre.X, centre.Y);
    cairo_matrix_rotate(&m, static_cast<double>(angle) * std::numbers::pi / 180.0);
    cairo_matrix_translate(&m, -centre.X, -centre.Y);
    SetMatrix(m);
    return S_OK;
}

void CKXMatrix::TransformPoints(PointF* points, int count) const
{
    if (!points)
        return;
    // A count of zero or less leaves the points as they are.
    for (int i = 0; i < count; ++i) {
        const float x = points[i].X;
        const float y = points[i].Y;
        points[i].X = m_a * x + m_c * y + m_tx;
        points[i].Y = m_b * x + m_d * y + m_ty;
    }
}

HRESULT CKXMatrix::Translate(float, float)
{
    return S_OK;
}
