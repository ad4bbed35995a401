// CWhittleRun: the thinning of one run of points, point by point, on plain
// coordinates. Both the path filter and the ink object's reduction of a
// finished stroke feed it, the latter in place over its own points, so that
// a long stroke is thinned without a copy in and out and without a call or
// a result code per point.
//
// A point is dropped when the path after it keeps nearly the direction of
// the first segment after the last kept point and stays within the
// tolerances of that point. The arithmetic is the filter's own, operation
// for operation, so that every input keeps exactly the points it always
// kept; only work whose result cannot change a decision is skipped.
#pragma once

#include <cmath>

class CWhittleRun
{
public:
    // cosThreshold must be negative (the filter accepts -1 to about -0.71).
    CWhittleRun(float cosThreshold, float xTolerance, float yTolerance)
        : m_cosThreshold(cosThreshold), m_xTolerance(xTolerance), m_yTolerance(yTolerance)
    {}

    // Starts a run at (x, y); the first point is always kept, by the caller.
    void Start(float x, float y)
    {
        m_anchorX = x;
        m_anchorY = y;
        m_count = 1;
    }

    bool IsStarted() const { return m_count > 0; }

    // The next point of the run. True when it lets the point before it go
    // into the output, given back in keptX and keptY.
    bool Add(float x, float y, float& keptX, float& keptY)
    {
        if (m_count == 1) {
            m_pendingX = x;
            m_pendingY = y;
            m_directionX = m_anchorX - x;
            m_directionY = m_anchorY - y;
            m_length = Length(m_directionX, m_directionY);
            m_count = 2;
            return false;
        }

        const float dx = x - m_pendingX;
        const float dy = y - m_pendingY;
        const bool anchorNearPending = Near(m_anchorX, m_anchorY, m_pendingX, m_pendingY);
        // Where either point is too near its neighbour the cosine counts
        // as -1: straight on.
        bool merge = true;
        float dLength = 0.0f;
        bool haveLength = false;
        if (!anchorNearPending && !Near(m_pendingX, m_pendingY, x, y)) {
            const float dot = dx * m_directionX + dy * m_directionY;
            // Both lengths are square roots, so the cosine has the sign of
            // the dot product (or is NaN): from zero up it is neither near
            // -1 nor at or below a negative threshold, and the point stays.
            if (dot >= 0.0f) {
                merge = false;
            } else {
                dLength = Length(dx, dy);
                haveLength = true;
                const float cosine = dot / (dLength * m_length);
                const float t = cosine + 1.0f;
                const bool straightOn = std::fabs(t) < 0.0001f;
                merge = straightOn || (cosine <= m_cosThreshold && std::fabs(x - m_anchorX) <= m_xTolerance &&
                                       std::fabs(y - m_anchorY) <= m_yTolerance);
            }
        }

        if (merge) {
            m_pendingX = x;
            m_pendingY = y;
            if (anchorNearPending) {
                m_directionX = m_anchorX - x;
                m_directionY = m_anchorY - y;
                m_length = Length(m_directionX, m_directionY);
            }
            return false;
        }
        keptX = m_pendingX;
        keptY = m_pendingY;
        m_anchorX = m_pendingX;
        m_anchorY = m_pendingY;
        m_pendingX = x;
        m_pendingY = y;
        m_directionX = -dx;
        m_directionY = -dy;
        m_length = haveLength ? dLength : Length(dx, dy);
        return true;
    }

    // Ends the run. True when its last point is kept, given back in x, y.
    bool Finish(float& x, float& y)
    {
        const bool keep = m_count > 1 && !Near(m_anchorX, m_anchorY, m_pendingX, m_pendingY);
        x = m_pendingX;
        y = m_pendingY;
        m_count = 0;
        return keep;
    }

private:
    static float Length(float x, float y) { return std::sqrt(x * x + y * y); }

    static bool Near(float ax, float ay, float bx, float by)
    {
        return std::fabs(ax - bx) < 0.0001f && std::fabs(ay - by) < 0.0001f;
    }

    float m_cosThreshold;
    float m_xTolerance;
    float m_yTolerance;
    float m_anchorX = 0.0f;
    float m_anchorY = 0.0f;
    float m_pendingX = 0.0f;
    float m_pendingY = 0.0f;
    float m_directionX = 0.0f;
    float m_directionY = 0.0f;
    float m_length = 0.0f;
    int m_count = 0;
};
