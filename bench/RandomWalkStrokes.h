// Strokes for the drawing and page benchmarks: random walks that are the same
// on every run, so that figures from different runs compare.
#pragma once

#include "drawing/RectF.h"

#include <random>
#include <vector>

// Each stroke starts at a random point of the width × height area and moves
// by up to ±step along each axis from one point to the next.
inline std::vector<std::vector<PointF>> MakeRandomWalkStrokes(int strokes, int points, float width, float height,
                                                              float step)
{
    std::mt19937 random(20261213);
    std::uniform_real_distribution<float> x(0.0f, width), y(0.0f, height), move(-step, step);
    std::vector<std::vector<PointF>> out(static_cast<size_t>(strokes));
    for (auto& stroke : out) {
        stroke.reserve(static_cast<size_t>(points));
        PointF p(x(random), y(random));
        for (int i = 0; i < points; ++i) {
            stroke.push_back(p);
            p = PointF(p.X + move(random), p.Y + move(random));
        }
    }
    return out;
}
