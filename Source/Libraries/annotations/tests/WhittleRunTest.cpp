// The thinning of paths and of a finished stroke against the routine they
// replaced: a point-by-point filter over path commands, each point through
// its result codes. Every case must keep exactly the same points, bit for
// bit, in the same order and with the same commands.
#include "annotations/AnnotationPen.h"
#include "annotations/WhittlePointFilter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// ------------------------------------------------ the routine as it was

const float kMaxCosThreshold = std::bit_cast<float>(static_cast<uint32_t>(0xBF3504F7u));

// Point-by-point thinning of 'M', 'L' and 'Z' commands that CWhittlePointFilter must match bit for
// bit. Each run keeps an anchor (the last point written), a pending point (the latest point
// merged) and the reference direction and length of the first segment after the anchor. m_count
// counts the points seen in the run.
class CReferenceFilter
{
public:
    HRESULT FilterPath(const CGraphicsPathCommandArray& in, CGraphicsPathCommandArray& out, SizeF size,
                       float cosThreshold, float sizeFraction)
    {
        m_output = &out;
        m_cosThreshold = cosThreshold;
        m_sizeFraction = sizeFraction;
        m_size = size;
        out.RemoveAll();

        // Written as negated ranges so that NaN, which fails every comparison, is refused too. The
        // output is already cleared, so a refused call leaves it empty.
        if (!(cosThreshold >= -1.0f && cosThreshold <= kMaxCosThreshold))
            return E_INVALIDARG;
        if (!(sizeFraction >= 0.0f && sizeFraction <= 1.0f))
            return E_INVALIDARG;
        if (in.IsEmpty())
            return S_OK;
        // Only the first command must be a move; a line right after a close later simply starts a
        // new run.
        if (in[0].GetCommand() != 'M')
            return E_INVALIDARG;

        // The size is measured from the points only when both sides are zero, so a size like 40 by
        // 0 is used as given and its y tolerance is zero. Commands whose GetPoint fails are
        // skipped in the measure.
        if (m_size.Width == 0.0f && m_size.Height == 0.0f) {
            float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
            bool empty = true;
            for (UINT i = 0; i < in.GetCount(); ++i) {
                PointF p;
                if (FAILED(in[i].GetPoint(p)))
                    continue;
                if (empty) {
                    minX = maxX = p.X;
                    minY = maxY = p.Y;
                    empty = false;
                    continue;
                }
                minX = std::min(minX, p.X);
                maxX = std::max(maxX, p.X);
                minY = std::min(minY, p.Y);
                maxY = std::max(maxY, p.Y);
            }
            m_size = SizeF(maxX - minX, maxY - minY);
        }
        // Each axis tolerance is the size times the fraction; for example, 10 by 10 at 1/32 gives
        // 0.3125 each way.
        m_xTolerance = std::fabs(m_size.Width * m_sizeFraction);
        m_yTolerance = std::fabs(m_size.Height * m_sizeFraction);
        m_count = 0;

        // A move finishes the run before it and starts a new one, a line extends the current run,
        // and a close finishes the run and is copied through. Any other command stops filtering
        // with E_INVALIDARG, leaving what was already written.
        for (UINT i = 0; i < in.GetCount(); ++i) {
            const CGraphicsPathCommand& command = in[i];
            HRESULT hr = S_OK;
            switch (command.GetCommand()) {
            case 'M':
                hr = FinishPoly();
                if (SUCCEEDED(hr))
                    hr = AddToPoly(command);
                break;
            case 'L':
                hr = AddToPoly(command);
                break;
            case 'Z':
                hr = FinishPoly();
                if (SUCCEEDED(hr))
                    m_output->Add(command);
                break;
            default:
                hr = E_INVALIDARG;
                break;
            }
            if (FAILED(hr))
                return hr;
        }
        // The last run has no closing command, so it is finished here.
        return FinishPoly();
    }

private:
    static float Length(float x, float y) { return std::sqrt(x * x + y * y); }

    HRESULT AddToPoly(const CGraphicsPathCommand& command)
    {
        // The first point of a run is written at once and becomes the anchor.
        if (m_count == 0) {
            m_anchor = command;
            m_output->Add(command);
            ++m_count;
            return S_OK;
        }

        PointF a, bp, c;
        HRESULT hr = m_anchor.GetPoint(a);
        if (SUCCEEDED(hr))
            hr = command.GetPoint(c);
        if (FAILED(hr))
            return hr;

        // The second point only sets the reference direction, anchor minus point, so a run that
        // continues straight gives a cosine of -1 against it.
        if (m_count == 1) {
            m_pending = command;
            m_directionX = a.X - c.X;
            m_directionY = a.Y - c.Y;
            m_length = Length(m_directionX, m_directionY);
            ++m_count;
            return S_OK;
        }

        hr = m_pending.GetPoint(bp);
        if (FAILED(hr))
            return hr;
        // d is the newest segment, from pending to c; e is c's offset from the anchor, which is
        // checked against the tolerances.
        const float dx = c.X - bp.X;
        const float dy = c.Y - bp.Y;
        const float dLength = Length(dx, dy);
        const float ex = c.X - a.X;
        const float ey = c.Y - a.Y;

        const bool anchorNearPending = nearf(a, bp);
        float cosine = -1.0f;
        float t = 0.0f;
        // When the anchor or the new point sits on the pending point, the angle is undefined, so
        // the cosine stays -1 and the point merges as straight.
        if (!anchorNearPending && !nearf(bp, c)) {
            cosine = (dx * m_directionX + dy * m_directionY) / (dLength * m_length);
            t = cosine + 1.0f;
        }

        // t is near zero for a straight continuation, below 0.0001. Gentler turns merge only while
        // the cosine stays at or below the threshold and the point stays within the tolerance box
        // around the anchor.
        const bool straightOn = std::fabs(t) < 0.0001f;
        const bool withinTolerance =
            cosine <= m_cosThreshold && std::fabs(ex) <= m_xTolerance && std::fabs(ey) <= m_yTolerance;
        if (straightOn || withinTolerance) {
            m_pending = command;
            // While the pending point still sat on the anchor, the stored direction was
            // degenerate, so it is taken again from the new point.
            if (anchorNearPending) {
                m_directionX = a.X - c.X;
                m_directionY = a.Y - c.Y;
                m_length = Length(m_directionX, m_directionY);
            }
        } else {
            // The turn is too sharp or the point too far, so the pending point is written and
            // becomes the anchor, and the newest segment, reversed, becomes the reference. For
            // example, anchor (0,0), pending (10,0) and new (10,10) give cosine 0 against (-10,0),
            // so (10,0) is written.
            m_output->Add(m_pending);
            m_anchor = m_pending;
            m_pending = command;
            m_directionX = -dx;
            m_directionY = -dy;
            m_length = dLength;
        }
        ++m_count;
        return S_OK;
    }

    HRESULT FinishPoly()
    {
        // A one-point run has already written its move. Otherwise the pending point ends the run
        // unless it lies on the anchor, so a run of one repeated point leaves only its move.
        if (m_count > 1) {
            PointF a, bp;
            HRESULT hr = m_anchor.GetPoint(a);
            if (SUCCEEDED(hr))
                hr = m_pending.GetPoint(bp);
            if (FAILED(hr))
                return hr;
            if (!nearf(a, bp))
                m_output->Add(m_pending);
        }
        // Resetting the count makes the next move or line begin a new run.
        m_count = 0;
        return S_OK;
    }

    CGraphicsPathCommandArray* m_output = nullptr;
    float m_cosThreshold = 0.0f;
    float m_sizeFraction = 0.0f;
    SizeF m_size;
    float m_xTolerance = 0.0f;
    float m_yTolerance = 0.0f;
    // m_anchor is the last point written; m_pending is the last point merged and not yet written.
    CGraphicsPathCommand m_anchor;
    CGraphicsPathCommand m_pending;
    // The reference segment, pointing from its far end back toward the anchor side.
    float m_directionX = 0.0f;
    float m_directionY = 0.0f;
    float m_length = 0.0f;
    // Points seen in the current run: 0 before its first point, 1 after the anchor alone.
    int m_count = 0;
};

// ------------------------------------------------ the cases

struct PathCase
{
    std::string name;
    std::vector<PointF> points;
};

constexpr float kInf = std::numeric_limits<float>::infinity();

// Seeded, so every run sees the same points; each step moves x and y independently by up to plus
// or minus step.
std::vector<PointF> RandomWalk(uint32_t seed, int count, float step, float start)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> delta(-step, step);
    std::vector<PointF> points;
    float x = start;
    float y = start;
    for (int i = 0; i < count; ++i) {
        points.emplace_back(x, y);
        x += delta(random);
        y += delta(random);
    }
    return points;
}

// A pen's path: a heading that turns a little at each step, so that long
// stretches are nearly straight, as drawn strokes are.
std::vector<PointF> Wander(uint32_t seed, int count, float step)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> turn(-0.3f, 0.3f);
    std::uniform_real_distribution<float> pace(0.2f, 1.0f);
    std::vector<PointF> points;
    float x = 400.0f;
    float y = 300.0f;
    float heading = 0.0f;
    for (int i = 0; i < count; ++i) {
        points.emplace_back(x, y);
        heading += turn(random);
        const float length = step * pace(random);
        x += length * std::cos(heading);
        y += length * std::sin(heading);
    }
    return points;
}

// The cases cover single and equal points, exact lines, sharp and shallow zigzags, repeats and
// near repeats, overflow, tiny, denormal and infinite values, a circle, and many seeded walks.
std::vector<PathCase> Cases()
{
    std::vector<PathCase> cases;
    auto add = [&](std::string name, std::vector<PointF> points) {
        cases.push_back(PathCase{std::move(name), std::move(points)});
    };
    add("one point", {PointF(1.0f, 2.0f)});
    add("two points", {PointF(1.0f, 2.0f), PointF(5.0f, 2.0f)});
    add("two equal points", {PointF(1.0f, 2.0f), PointF(1.0f, 2.0f)});
    {
        std::vector<PointF> p;
        for (int i = 0; i < 50; ++i)
            p.emplace_back(static_cast<float>(i) * 3.0f, 10.0f);
        add("straight", p);
        std::vector<PointF> back(p.rbegin(), p.rend());
        p.insert(p.end(), back.begin(), back.end());
        // Coming back along the same line reverses direction at the far end, which must be kept.
        add("straight there and back", p);
    }
    {
        std::vector<PointF> p;
        for (int i = 0; i < 60; ++i)
            p.emplace_back(static_cast<float>(i) * 0.7f, static_cast<float>(i) * 1.3f + 0.001f * (i % 3));
        add("diagonal with a little wobble", p);
    }
    {
        std::vector<PointF> p;
        for (int i = 0; i < 40; ++i)
            p.emplace_back(static_cast<float>(i) * 5.0f, (i % 2) ? 5.0f : 0.0f);
        add("zigzag", p);
        std::vector<PointF> q;
        for (int i = 0; i < 40; ++i)
            q.emplace_back(static_cast<float>(i) * 5.0f, (i % 2) ? 0.05f : 0.0f);
        add("shallow zigzag", q);
    }
    {
        std::vector<PointF> p;
        for (int i = 0; i < 30; ++i) {
            // Integer division makes x step every third point and y every fifth, and every fourth
            // point is pushed twice.
            const PointF q(static_cast<float>(i / 3) * 4.0f, static_cast<float>(i / 5));
            p.push_back(q);
            if (i % 4 == 0)
                p.push_back(q);
        }
        add("duplicates", p);
        std::vector<PointF> near;
        for (int i = 0; i < 30; ++i)
            near.emplace_back(10.0f + static_cast<float>(i % 4) * 0.00003f, 20.0f + static_cast<float>(i / 4) * 0.00005f);
        add("points closer than the nearness", near);
        add("all the same point", std::vector<PointF>(12, PointF(7.5f, -3.25f)));
    }
    {
        std::vector<PointF> huge;
        std::vector<PointF> tiny;
        std::vector<PointF> denormal;
        for (int i = 0; i < 40; ++i) {
            const float s = (i % 3 == 0) ? -1.0f : 1.0f;
            // With s = -1 on every third point, x reaches plus and minus 3e38, so differences such
            // as 3e38 - (-3e38) overflow to infinity.
            huge.emplace_back(s * 3.0e38f * static_cast<float>(i % 5) / 4.0f, 1.0e37f * static_cast<float>(i));
            tiny.emplace_back(1.0e-20f * static_cast<float>(i), s * 1.0e-21f * static_cast<float>(i % 7));
            // Values around 1e-40 lie below the smallest normal float.
            denormal.emplace_back(1.0e-40f * static_cast<float>(i), 1.0e-41f * static_cast<float>(i % 3));
        }
        add("huge coordinates that overflow", huge);
        add("tiny coordinates", tiny);
        add("denormal coordinates", denormal);
        add("infinite coordinates",
            {PointF(0.0f, 0.0f), PointF(kInf, 0.0f), PointF(1.0f, 1.0f), PointF(-kInf, kInf), PointF(2.0f, 2.0f),
             PointF(3.0f, 2.0f), PointF(4.0f, 2.0f)});
        add("large but finite", RandomWalk(7, 300, 1.0e6f, 1.0e30f));
    }
    {
        std::vector<PointF> p;
        for (int i = 0; i < 200; ++i) {
            const float a = static_cast<float>(i) * 0.05f;
            p.emplace_back(100.0f + 50.0f * std::cos(a), 100.0f + 50.0f * std::sin(a));
        }
        add("circle", p);
    }
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Walks grow from 67 points at seed 1 to 1900 at seed 40, and pens vary their step from 2
        // to 6.
        add("random walk " + std::to_string(seed), RandomWalk(seed, 20 + static_cast<int>(seed) * 47, 6.0f, 400.0f));
        add("wandering pen " + std::to_string(seed), Wander(seed, 1800, 2.0f + static_cast<float>(seed % 5)));
    }
    add("small steps", RandomWalk(99, 2000, 0.0002f, 5.0f));
    return cases;
}

CGraphicsPathCommandArray* AsPath(const std::vector<PointF>& points, CGraphicsPathCommandArray& path)
{
    path.RemoveAll();
    for (size_t i = 0; i < points.size(); ++i)
        path.Add(CGraphicsPathCommand(i == 0 ? 'M' : 'L', points[i].X, points[i].Y));
    return &path;
}

// Coordinates are kept as raw bits, so comparison is exact and -0 is told apart from 0.
struct Command
{
    char kind;
    uint32_t x;
    uint32_t y;
    bool operator==(const Command&) const = default;
};

std::vector<Command> Commands(const CGraphicsPathCommandArray& path)
{
    std::vector<Command> commands;
    for (UINT i = 0; i < path.GetCount(); ++i) {
        PointF p;
        const bool hasPoint = SUCCEEDED(path[i].GetPoint(p));
        // Commands without a point record zero bits, so they compare by kind alone.
        commands.push_back(Command{path[i].GetCommand(), hasPoint ? std::bit_cast<uint32_t>(p.X) : 0u,
                                   hasPoint ? std::bit_cast<uint32_t>(p.Y) : 0u});
    }
    return commands;
}

// Runs both filters on the same input with fresh objects; the result code and every written
// command must match.
void ExpectSameAsReference(const CGraphicsPathCommandArray& in, SizeF size, float cosThreshold, float fraction,
                           const std::string& name)
{
    CGraphicsPathCommandArray expected;
    CReferenceFilter reference;
    const HRESULT expectedResult = reference.FilterPath(in, expected, size, cosThreshold, fraction);
    CGraphicsPathCommandArray actual;
    CWhittlePointFilter filter;
    const HRESULT actualResult = filter.FilterPath(in, actual, size, cosThreshold, fraction);
    EXPECT_EQ(actualResult, expectedResult) << name;
    EXPECT_EQ(Commands(actual), Commands(expected)) << name << " cos " << cosThreshold << " fraction " << fraction;
}

} // namespace

TEST(WhittleRun, PathsKeepExactlyThePointsTheyKeptBefore)
{
    // -0.9999 and -0.99995 sit at and inside the straight-on cutoff, where t falls below 0.0001.
    const float thresholds[] = {CWhittlePointFilter::DEFAULT_COS_THETA_THRESHOLD, -1.0f, kMaxCosThreshold, -0.9999f,
                                -0.99995f};
    const float fractions[] = {CWhittlePointFilter::DEFAULT_SIZE_PERCENTAGE_THRESHOLD, 0.0f, 1.0f, 0.2f};
    for (const PathCase& c : Cases()) {
        CGraphicsPathCommandArray path;
        AsPath(c.points, path);
        for (float cosThreshold : thresholds)
            for (float fraction : fractions)
                ExpectSameAsReference(path, SizeF(0.0f, 0.0f), cosThreshold, fraction, c.name);
        // Only a width is given, which covers a size the filter does not measure from the points.
        ExpectSameAsReference(path, SizeF(40.0f, 0.0f), CWhittlePointFilter::DEFAULT_COS_THETA_THRESHOLD,
                              CWhittlePointFilter::DEFAULT_SIZE_PERCENTAGE_THRESHOLD, c.name + " given size");
    }
}

TEST(WhittleRun, SeveralRunsClosesAndBadCommandsMatchTheReference)
{
    const std::vector<std::vector<PointF>> runs = {Wander(3, 300, 4.0f), RandomWalk(5, 40, 6.0f, 10.0f),
                                                   {PointF(1.0f, 1.0f)}, Wander(8, 120, 2.0f)};
    CGraphicsPathCommandArray path;
    for (const std::vector<PointF>& run : runs) {
        CGraphicsPathCommandArray one;
        AsPath(run, one);
        path.Append(one);
        // A close follows each run, so filtering must go on across closes; the one-point run
        // checks a run that writes only its move.
        path.Add(CGraphicsPathCommand('Z', 0.0f, 0.0f));
    }
    // A run after a close that starts with a line, not a move.
    for (const PointF& p : Wander(11, 90, 3.0f))
        path.Add(CGraphicsPathCommand('L', p.X, p.Y));
    ExpectSameAsReference(path, SizeF(0.0f, 0.0f), CWhittlePointFilter::DEFAULT_COS_THETA_THRESHOLD,
                          CWhittlePointFilter::DEFAULT_SIZE_PERCENTAGE_THRESHOLD, "runs");

    CGraphicsPathCommandArray startsWithLine;
    startsWithLine.Add(CGraphicsPathCommand('L', 1.0f, 1.0f));
    // A path whose first command is a line is refused before anything is written.
    ExpectSameAsReference(startsWithLine, SizeF(0.0f, 0.0f), -1.0f, 0.5f, "starts with a line");
    // Refused thresholds and fractions must give the same code and an empty output from both
    // filters.
    ExpectSameAsReference(path, SizeF(0.0f, 0.0f), -0.5f, 0.5f, "threshold too wide");
    ExpectSameAsReference(path, SizeF(0.0f, 0.0f), -1.0f, 1.5f, "fraction too large");
}

TEST(WhittleRun, FinishedStrokeKeepsExactlyThePointsOfTheReference)
{
    for (const PathCase& c : Cases()) {
        CComPtr<CoAnnotationPen> pen;
        // A fresh pen for each case, so no points carry over between cases.
        pen.Attach(new CoAnnotationPen(nullptr));
        CAtlArray<PointF> list;
        for (const PointF& p : c.points)
            list.Add(p);
        ASSERT_EQ(pen->InitializeAnnotationFromVectorList(list), S_OK);
        // The stroke holds its points less consecutive repeats: the
        // reference thins what the stroke holds.
        std::vector<PointF> held;
        for (UINT i = 0; i < pen->GetNumberOfPoints(); ++i)
            held.push_back(pen->GetPoint(i, false, true));
        CGraphicsPathCommandArray path;
        AsPath(held, path);
        CGraphicsPathCommandArray expected;
        CReferenceFilter reference;
        // The expected points come from the reference run on what the pen holds, with the default
        // thresholds and the size measured from the points.
        ASSERT_EQ(reference.FilterPath(path, expected, SizeF(0.0f, 0.0f),
                                       CWhittlePointFilter::DEFAULT_COS_THETA_THRESHOLD,
                                       CWhittlePointFilter::DEFAULT_SIZE_PERCENTAGE_THRESHOLD),
                  S_OK);

        // After reduction, the pen's remaining points must equal the reference output bit for bit,
        // and IsConnected must hold for each of them.
        ASSERT_EQ(pen->CollinearPointReduction(), S_OK) << c.name;
        CGraphicsPathCommandArray actual;
        for (UINT i = 0; i < pen->GetNumberOfPoints(); ++i) {
            const PointF p = pen->GetPoint(i, false, true);
            actual.Add(CGraphicsPathCommand(i == 0 ? 'M' : 'L', p.X, p.Y));
            EXPECT_TRUE(pen->IsConnected(i)) << c.name << " point " << i;
        }
        EXPECT_EQ(Commands(actual), Commands(expected)) << c.name;
    }
}
