/*
 * Keeps the page's foreground objects in an R-tree keyed by their redraw rectangles, next to
 * arrays indexed by stacking position. m_ids mirrors the model's id list, m_entries holds each
 * object with the area last read for it, and m_unplaced lists positions whose area is empty. Sync
 * chooses between a full Rebuild and an Append of new top objects, then reads again the areas
 * noted through NoteChangedArea and every unplaced one. Collect queries the tree, adds the
 * unplaced positions, sorts by position and reads each area again before testing it.
 */
#include "pageengine/ForegroundIndex.h"

#include "libVantricaDocument/NotePageModel.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using IndexPoint = bg::model::point<LONG, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexValue = std::pair<IndexBox, UINT>;

// Past this many changed areas before a paint, their bounds stand for them.
constexpr size_t kChangedAreasKept = 16;

// Left and top form the min corner and right and bottom the max corner; callers pass only
// rectangles that HasArea accepts.
IndexBox BoxOf(const CRect& r)
{
    return IndexBox(IndexPoint(r.left, r.top), IndexPoint(r.right, r.bottom));
}

// Needs strictly positive width and height, so both a zero-width rect and an inverted one have no
// area.
bool HasArea(const CRect& r)
{
    return r.right > r.left && r.bottom > r.top;
}

// IntersectRect returns FALSE for an empty intersection, so rectangles that only share an edge do
// not meet.
bool Meet(const CRect& a, const tagRECT& b)
{
    CRect both;
    return both.IntersectRect(&a, &b) != FALSE;
}

} // namespace

struct CForegroundIndex::Tree
{
    // Each value is a box paired with a stacking position. rtree::remove matches whole values, so
    // removal needs the exact box that was inserted.
    bgi::rtree<IndexValue, bgi::quadratic<16>> rtree;
};

CForegroundIndex::CForegroundIndex() : m_tree(std::make_unique<Tree>()) {}

CForegroundIndex::~CForegroundIndex() = default;

CRect CForegroundIndex::GetHeldArea(UINT position) const
{
    // A position past the end gives an empty rect instead of reading out of range.
    return position < m_entries.size() ? m_entries[position].area : CRect(0, 0, 0, 0);
}

void CForegroundIndex::NoteChangedArea(const tagRECT& area)
{
    const CRect changed(area);
    if (!HasArea(changed))
        return;
    // The first 16 areas are kept as given. The 17th is merged with them into one bounding rect,
    // and later areas fill the list again from that single entry.
    if (m_changed.size() < kChangedAreasKept) {
        m_changed.push_back(changed);
        return;
    }
    CRect all = m_changed.front();
    for (const CRect& r : m_changed)
        all.UnionRect(&all, &r);
    all.UnionRect(&all, &changed);
    m_changed.assign(1, all);
}

void CForegroundIndex::Sync(const INotePageModel& model, float zoom,
                            const std::function<void(IAnnotation4Base*)>& entered)
{
    const CAtlArray<tagANNOTATION_ID>& ids = model.GetForegroundIDs();
    const UINT count = ids.GetCount();
    const UINT held = static_cast<UINT>(m_ids.size());
    // count < held is tested first: std::equal reads held ids from the model's array, so that
    // array must hold at least that many. For example, held [a,b] and new [a,b,c] appends c, while
    // new [b,a,c] rebuilds.
    if (&model != m_pModel || zoom != m_zoom || count < held ||
        !std::equal(m_ids.begin(), m_ids.end(), ids.GetData())) {
        m_pModel = &model;
        m_zoom = zoom;
        Rebuild(model, entered);
        // Every area was just read, so the noted changes are already covered.
        m_changed.clear();
        return;
    }
    // Only objects put on top: the ones below stay where they are.
    if (count > held)
        Append(model, held, entered);
    // Changed areas are queried against the held areas, so an object that moved away is still
    // found where it was.
    for (const CRect& area : m_changed)
        RefreshWithin(area);
    m_changed.clear();
    // No area can find an object without one; there are few of them.
    const std::vector<UINT> unplaced = m_unplaced;
    for (UINT position : unplaced)
        Refresh(position);
}

void CForegroundIndex::Rebuild(const INotePageModel& model, const std::function<void(IAnnotation4Base*)>& entered)
{
    ++m_rebuilds;
    m_ids.clear();
    m_entries.clear();
    m_unplaced.clear();
    m_tree->rtree.clear();
    const CAtlArray<tagANNOTATION_ID>& ids = model.GetForegroundIDs();
    m_ids.assign(ids.GetData(), ids.GetData() + ids.GetCount());
    m_entries.resize(m_ids.size());
    std::vector<IndexValue> values;
    values.reserve(m_ids.size());
    for (UINT i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        // An id missing from the master list keeps a null entry, so positions stay aligned with
        // m_ids. It sits neither in the tree nor in m_unplaced, so it is never collected until a
        // rebuild.
        entry.object = model.FindInMasterList(m_ids[i]);
        if (entry.object == nullptr)
            continue;
        if (entered)
            entered(entry.object);
        entry.area = entry.object->get_RedrawRect(false, m_zoom);
        if (HasArea(entry.area))
            values.emplace_back(BoxOf(entry.area), i);
        else
            m_unplaced.push_back(i);
    }
    // Built in one go, the tree is packed: faster to build and to query.
    bgi::rtree<IndexValue, bgi::quadratic<16>> packed(values.begin(), values.end());
    m_tree->rtree = std::move(packed);
}

void CForegroundIndex::Append(const INotePageModel& model, UINT from,
                              const std::function<void(IAnnotation4Base*)>& entered)
{
    const CAtlArray<tagANNOTATION_ID>& ids = model.GetForegroundIDs();
    // Starts at the first new position; m_entries already holds `from` entries, so i is also the
    // new entry's index.
    for (UINT i = from; i < ids.GetCount(); ++i) {
        m_ids.push_back(ids[i]);
        Entry entry;
        entry.object = model.FindInMasterList(ids[i]);
        if (entry.object != nullptr) {
            if (entered)
                entered(entry.object);
            entry.area = entry.object->get_RedrawRect(false, m_zoom);
            if (HasArea(entry.area))
                m_tree->rtree.insert(IndexValue(BoxOf(entry.area), i));
            else
                m_unplaced.push_back(i);
        }
        // Pushed even when the object is null, to keep m_entries aligned with m_ids.
        m_entries.push_back(std::move(entry));
    }
}

void CForegroundIndex::Refresh(UINT position)
{
    Entry& entry = m_entries[position];
    if (entry.object == nullptr)
        return;
    const CRect area = entry.object->get_RedrawRect(false, m_zoom);
    // An unchanged area leaves the tree untouched.
    if (area == entry.area)
        return;
    // Removal uses the held area, because the tree stores that box and not the new one.
    if (HasArea(entry.area))
        m_tree->rtree.remove(IndexValue(BoxOf(entry.area), position));
    else
        m_unplaced.erase(std::remove(m_unplaced.begin(), m_unplaced.end(), position), m_unplaced.end());
    entry.area = area;
    if (HasArea(area))
        m_tree->rtree.insert(IndexValue(BoxOf(area), position));
    else
        m_unplaced.push_back(position);
}

void CForegroundIndex::Query(const CRect& area, std::vector<UINT>& positions) const
{
    positions.clear();
    // An empty area finds nothing, matching the rule that empty areas never enter the tree.
    if (!HasArea(area))
        return;
    m_tree->rtree.query(bgi::intersects(BoxOf(area)),
                        boost::make_function_output_iterator([&positions](const IndexValue& value) {
                            positions.push_back(value.second);
                        }));
}

void CForegroundIndex::RefreshWithin(const CRect& area)
{
    std::vector<UINT> positions;
    Query(area, positions);
    for (UINT position : positions)
        Refresh(position);
}

const std::vector<IAnnotation4Base*>& CForegroundIndex::Collect(const tagRECT& area)
{
    m_collected.clear();
    const CRect wanted(area);
    Query(wanted, m_hits);
    // Unplaced positions have no box the query could find, so they are all added here.
    m_hits.insert(m_hits.end(), m_unplaced.begin(), m_unplaced.end());
    // Sorting restores stacking order, and unique drops any position listed twice.
    std::sort(m_hits.begin(), m_hits.end());
    m_hits.erase(std::unique(m_hits.begin(), m_hits.end()), m_hits.end());
    for (UINT position : m_hits) {
        // The query used held areas. Refresh reads the current one, which the Meet test below then
        // uses.
        Refresh(position);
        const Entry& entry = m_entries[position];
        // Null entries and objects that moved out of the area are skipped.
        if (entry.object != nullptr && Meet(entry.area, area))
            m_collected.push_back(entry.object);
    }
    return m_collected;
}
