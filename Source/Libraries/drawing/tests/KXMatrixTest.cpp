/*
 * Unit tests for CKXMatrix as a 2D affine transform. A new matrix is the identity, and elements
 * use cairo's order (xx, yx, xy, yy, x0, y0). Scale and RotateAt act on points before the existing
 * matrix does. Map sends one point through TransformPoints.
 */
#include "drawing/KXMatrix.h"

#include <gtest/gtest.h>

namespace {

// Takes the point by value, so the caller's point is left untouched.
PointF Map(const CKXMatrix& m, PointF p)
{
    m.TransformPoints(&p, 1);
    return p;
}

} // namespace

TEST(KXMatrix, StartsAsIdentity)
{
    CKXMatrix m;
    float e[6] = {};
    EXPECT_EQ(m.GetElements(e, 6), S_OK);
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e[i], identity[i]);
}

TEST(KXMatrix, TranslateChangesNothing)
{
    CKXMatrix m;
    EXPECT_EQ(m.Translate(5.0f, 5.0f), S_OK);
    const PointF p = Map(m, PointF(0.0f, 0.0f));
    EXPECT_EQ(p.X, 0.0f);
    EXPECT_EQ(p.Y, 0.0f);
}

TEST(KXMatrix, RotateAtTurnsAboutTheCentre)
{
    CKXMatrix m;
    // A positive angle turns +x toward +y: (20,10), ten units right of the centre, lands ten units
    // below it at (10,20).
    EXPECT_EQ(m.RotateAt(90.0f, PointF(10.0f, 10.0f)), S_OK);
    const PointF p = Map(m, PointF(20.0f, 10.0f));
    EXPECT_NEAR(p.X, 10.0f, 1e-4);
    EXPECT_NEAR(p.Y, 20.0f, 1e-4);
}

TEST(KXMatrix, ElementsMapAsAffineTransform)
{
    const float e[6] = {2, 0.5f, -1, 3, 10, 20};
    const CKXMatrix m(e);
    const PointF p = Map(m, PointF(1.0f, 2.0f));
    EXPECT_FLOAT_EQ(p.X, 2 * 1 + -1 * 2 + 10);
    EXPECT_FLOAT_EQ(p.Y, 0.5f * 1 + 3 * 2 + 20);
}

TEST(KXMatrix, ScaleAndRotationApplyBeforeTheOldMatrix)
{
    const float e[6] = {1, 0, 0, 1, 100, 0};
    CKXMatrix m(e);
    EXPECT_TRUE(SUCCEEDED(m.Scale(2.0f, 3.0f)));
    PointF p = Map(m, PointF(1.0f, 1.0f));
    // The matrix is a pure shift of 100 in x. Scaling (1,1) by (2,3) first gives (2,3), and the
    // shift then gives (102,3).
    EXPECT_FLOAT_EQ(p.X, 102.0f);
    EXPECT_FLOAT_EQ(p.Y, 3.0f);

    CKXMatrix r(e);
    EXPECT_TRUE(SUCCEEDED(r.RotateAt(180.0f, PointF(0.0f, 0.0f))));
    p = Map(r, PointF(1.0f, 0.0f));
    // Rotating 180 degrees sends (1,0) to (-1,0), and the old shift then adds 100, giving 99.
    EXPECT_NEAR(p.X, 99.0f, 1e-4);
    EXPECT_NEAR(p.Y, 0.0f, 1e-4);

    EXPECT_EQ(r.Reset(), S_OK);
    p = Map(r, PointF(1.0f, 0.0f));
    EXPECT_EQ(p.X, 1.0f);
}

TEST(KXMatrix, CopyAndSetMatrixKeepElements)
{
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, 1, 2, 3, 4, 5, 6);
    CKXMatrix m;
    m.SetMatrix(cm);
    CKXMatrix copy;
    copy = m;
    float e[6] = {};
    EXPECT_TRUE(SUCCEEDED(copy.GetElements(e)));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e[i], static_cast<float>(i + 1));
}
