/*
 * Tests the property records: the class each one reports, the identifiers it accepts, cloning,
 * copying, equality, its per-class invalid value, and the combining of one property over several
 * members. A table of factories builds one record per class and drives the parameterised tests.
 * Combining is exercised through fake members that either fill the record they are handed or
 * answer E_NOTIMPL. The expectations fix the rules: equality compares class and value, never
 * identifier, and a disagreement leaves the record holding its class's invalid value with S_FALSE.
 */
#include "annotations/AnnProp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using MakeRecord = std::function<std::unique_ptr<CAnnProp>(PROPERTYID)>;

// One record class: the name used in test names, the class the record must report, and a factory
// that takes the identifier.
struct RecordKind
{
    const char* name;
    eAnnPropClass recordClass;
    MakeRecord make;
};

// The FontInfo and Members factories ignore the identifier they are given.
const RecordKind kRecordKinds[] = {
    {"Long", eAnnPropClass::Long, [](PROPERTYID id) { return std::make_unique<CLongProp>(id, 7); }},
    {"Bool", eAnnPropClass::Bool, [](PROPERTYID id) { return std::make_unique<CBoolProp>(id, true); }},
    {"Float", eAnnPropClass::Float, [](PROPERTYID id) { return std::make_unique<CFloatProp>(id, 1.5f); }},
    {"Color", eAnnPropClass::Color, [](PROPERTYID id) { return std::make_unique<CColorProp>(id, 0x0000FFu); }},
    {"LineCap", eAnnPropClass::LineCap,
     [](PROPERTYID id) { return std::make_unique<CLineCapProp>(id, LineCapArrowAnchor); }},
    {"DashStyle", eAnnPropClass::DashStyle,
     [](PROPERTYID id) { return std::make_unique<CDashStyleProp>(id, DashStyleDot); }},
    {"String", eAnnPropClass::String,
     [](PROPERTYID id) { return std::make_unique<CStringProp>(id, CAtlString(u"x")); }},
    {"FontInfo", eAnnPropClass::FontInfo, [](PROPERTYID) { return std::make_unique<CFontInfoProp>(); }},
    {"Members", eAnnPropClass::Members, [](PROPERTYID) { return std::make_unique<CMembersProp>(); }},
};

class RecordValidity : public ::testing::TestWithParam<RecordKind>
{};

// Each identifier accepts exactly the record class of the table (or any
// record where it reads no value); the others are detected.
TEST_P(RecordValidity, AcceptsOnlyItsIdentifiers)
{
    const RecordKind& kind = GetParam();
    // The range includes -1 and 63, which the class table test expects to take no record.
    for (int id = -1; id <= 64; ++id) {
        std::unique_ptr<CAnnProp> record = kind.make(static_cast<PROPERTYID>(id));
        // The identifier is set again after construction because some factories ignore it (the
        // font record always carries PROP_FONT).
        record->m_id = static_cast<PROPERTYID>(id);
        const eAnnPropClass wanted = GetPropertyRecordClass(static_cast<PROPERTYID>(id));
        // An identifier whose class is Any accepts every record, and one whose class is None
        // accepts none of them.
        const bool expected = wanted == eAnnPropClass::Any || wanted == kind.recordClass;
        EXPECT_EQ(record->IsValidForItsId(), expected) << kind.name << " for id " << id;
    }
}

TEST_P(RecordValidity, CloneKeepsClassIdentifierAndValue)
{
    std::unique_ptr<CAnnProp> record = GetParam().make(PROP_COMMENT);
    std::unique_ptr<CAnnProp> copy(record->Clone());
    EXPECT_EQ(copy->GetRecordClass(), record->GetRecordClass());
    EXPECT_EQ(copy->m_id, record->m_id);
    EXPECT_TRUE(copy->IsEqual(*record));
}

// A record of another class is never read as this one.
TEST_P(RecordValidity, OtherClassesAreRefused)
{
    for (const RecordKind& other : kRecordKinds) {
        if (other.recordClass == GetParam().recordClass)
            continue;
        // A clone is taken first, so that a refused CopyFrom can be shown to leave the record
        // unchanged.
        std::unique_ptr<CAnnProp> record = GetParam().make(PROP_COLOR);
        std::unique_ptr<CAnnProp> before(record->Clone());
        std::unique_ptr<CAnnProp> foreign = other.make(PROP_COLOR);
        EXPECT_EQ(record->CopyFrom(*foreign), E_INVALIDARG) << GetParam().name << " from " << other.name;
        EXPECT_FALSE(record->IsEqual(*foreign));
        EXPECT_TRUE(record->IsEqual(*before));
    }
}

INSTANTIATE_TEST_SUITE_P(AllRecords, RecordValidity, ::testing::ValuesIn(kRecordKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordClassTable, UnusedAndOutOfRangeIdentifiersTakeNoRecord)
{
    // These identifiers, including the negative one and those past the table, map to None.
    for (int id : {27, 28, 41, 42, -1, 63, 1000})
        EXPECT_EQ(GetPropertyRecordClass(static_cast<PROPERTYID>(id)), eAnnPropClass::None) << id;
    EXPECT_EQ(GetPropertyRecordClass(PROP_TEXT_MODEL), eAnnPropClass::TextModel);
    EXPECT_EQ(GetPropertyRecordClass(PROP_PICTURE_FILL_IF_COLOR), eAnnPropClass::Color);
    EXPECT_EQ(GetPropertyRecordClass(PROP_MEMBERS), eAnnPropClass::Members);
}

struct InvalidCase
{
    const char* name;
    std::function<std::unique_ptr<CAnnProp>()> make;
    std::function<std::unique_ptr<CAnnProp>()> expected;
};

TEST(RecordInvalidValue, EachClassStoresItsOwn)
{
    CFontInfo font(CAtlString(u"Arial"), 0, 12.0f, true, false, false, 0x0000FFu);
    // The invalid value depends on the identifier as well as the class: lock flags become -1 but
    // alpha becomes 0, and colors become 0xFFFFFFFE. A font record after SetInvalidValue compares
    // equal to one freshly built from the same font.
    const InvalidCase cases[] = {
        {"lock flags", [] { return std::make_unique<CLongProp>(PROP_LOCK_FLAGS, 30); },
         [] { return std::make_unique<CLongProp>(PROP_LOCK_FLAGS, -1); }},
        {"alpha", [] { return std::make_unique<CLongProp>(PROP_ALPHA, 200); },
         [] { return std::make_unique<CLongProp>(PROP_ALPHA, 0); }},
        {"bool", [] { return std::make_unique<CBoolProp>(PROP_CLONER, true); },
         [] { return std::make_unique<CBoolProp>(PROP_CLONER, false); }},
        {"float", [] { return std::make_unique<CFloatProp>(PROP_INK_WIDTH, 3.0f); },
         [] { return std::make_unique<CFloatProp>(PROP_INK_WIDTH, 0.0f); }},
        {"color", [] { return std::make_unique<CColorProp>(PROP_COLOR, 0xFFu); },
         [] { return std::make_unique<CColorProp>(PROP_COLOR, 0xFFFFFFFEu); }},
        {"cap", [] { return std::make_unique<CLineCapProp>(PROP_END_CAP, LineCapArrowAnchor); },
         [] { return std::make_unique<CLineCapProp>(PROP_END_CAP, static_cast<eKXLineCap>(255)); }},
        {"dash", [] { return std::make_unique<CDashStyleProp>(PROP_DASH_STYLE, DashStyleDot); },
         [] { return std::make_unique<CDashStyleProp>(PROP_DASH_STYLE, static_cast<eKXDashStyle>(5)); }},
        {"string", [] { return std::make_unique<CStringProp>(PROP_COMMENT, CAtlString(u"note")); },
         [] { return std::make_unique<CStringProp>(PROP_COMMENT, CAtlString(u"?")); }},
        {"font", [&font] { return std::make_unique<CFontInfoProp>(&font); },
         [&font] { return std::make_unique<CFontInfoProp>(&font); }},
    };
    for (const InvalidCase& c : cases) {
        std::unique_ptr<CAnnProp> record = c.make();
        record->SetInvalidValue();
        EXPECT_TRUE(record->IsEqual(*c.expected())) << c.name;
    }
}

TEST(RecordEquality, StringsCompareCaseSensitively)
{
    CStringProp upper(PROP_COMMENT, CAtlString(u"A"));
    CStringProp lower(PROP_COMMENT, CAtlString(u"a"));
    CStringProp same(PROP_LINK, CAtlString(u"A"));
    EXPECT_FALSE(upper.IsEqual(lower));
    // Identifiers are not compared.
    EXPECT_TRUE(upper.IsEqual(same));
}

TEST(RecordEquality, ValuesOnlyAcrossIdentifiers)
{
    // Records compare by value only, so an alpha of 5 equals a line width of 5.
    EXPECT_TRUE(CLongProp(PROP_ALPHA, 5).IsEqual(CLongProp(PROP_LINE_WIDTH, 5)));
    EXPECT_FALSE(CLongProp(PROP_ALPHA, 5).IsEqual(CLongProp(PROP_ALPHA, 6)));
    // The same identifier and number still differ when the classes differ.
    EXPECT_FALSE(CLongProp(PROP_COLOR, 5).IsEqual(CColorProp(PROP_COLOR, 5)));
}

TEST(FontRecord, IdentifierIsAlwaysFont)
{
    CFontInfo font(CAtlString(u"Arial"), 0, 10.0f, false, true, false, 0);
    // Every constructor gives PROP_FONT, including one given a null font, and so does a clone.
    EXPECT_EQ(CFontInfoProp().m_id, PROP_FONT);
    EXPECT_EQ(CFontInfoProp(&font).m_id, PROP_FONT);
    EXPECT_EQ(CFontInfoProp(nullptr).m_id, PROP_FONT);
    std::unique_ptr<CAnnProp> copy(CFontInfoProp(&font).Clone());
    EXPECT_EQ(copy->m_id, PROP_FONT);
    EXPECT_TRUE(AnnPropCast<CFontInfoProp>(copy.get())->m_value.IsEqual(font));
}

TEST(RecordCopy, CopiesTheValueNotTheIdentifier)
{
    CColorProp target(PROP_FILL_COLOR, 0);
    // CopyFrom takes the value and keeps the target's own identifier.
    ASSERT_EQ(target.CopyFrom(CColorProp(PROP_COLOR, 0x123456u)), S_OK);
    EXPECT_EQ(target.m_value, 0x123456u);
    EXPECT_EQ(target.m_id, PROP_FILL_COLOR);
}

// A member that answers with a value, or does not answer at all.
struct Member
{
    bool answers;
    std::function<HRESULT(CAnnProp*)> fill;
};

HRESULT Combine(CAnnProp* record, const std::vector<Member>& members)
{
    // Adapts a member list to CombinePropertyOverMembers: the callback gets a member index and the
    // record to fill, and a silent member answers E_NOTIMPL.
    return CombinePropertyOverMembers(record, static_cast<UINT>(members.size()), [&](UINT i, CAnnProp* answer) {
        if (!members[i].answers)
            return E_NOTIMPL;
        return members[i].fill(answer);
    });
}

Member ColorMember(COLORREF c)
{
    // Each fill sets the value when the record casts to its class, and answers E_INVALIDARG
    // otherwise.
    return {true, [c](CAnnProp* r) {
                return AnnPropCast<CColorProp>(r) ? (AnnPropCast<CColorProp>(r)->m_value = c, S_OK) : E_INVALIDARG;
            }};
}
Member LockMember(LONG flags)
{
    return {true, [flags](CAnnProp* r) {
                return AnnPropCast<CLongProp>(r) ? (AnnPropCast<CLongProp>(r)->m_value = flags, S_OK) : E_INVALIDARG;
            }};
}
Member Text(const char16_t* s)
{
    return {true, [s](CAnnProp* r) {
                return AnnPropCast<CStringProp>(r) ? (AnnPropCast<CStringProp>(r)->m_value = s, S_OK) : E_INVALIDARG;
            }};
}
// The null fill is never called, because the answers flag is checked first.
const Member kSilent = {false, nullptr};

struct CombineCase
{
    const char* name;
    std::function<std::unique_ptr<CAnnProp>()> record;
    std::vector<Member> members;
    HRESULT result;
    std::function<std::unique_ptr<CAnnProp>()> expected;
};

TEST(CombineProperty, OverMembersAsTheTableSays)
{
    const COLORREF red = 0x0000FFu;
    const COLORREF blue = 0xFF0000u;
    auto color = [](COLORREF c) { return [c] { return std::make_unique<CColorProp>(PROP_COLOR, c); }; };
    auto lock = [](LONG f) { return [f] { return std::make_unique<CLongProp>(PROP_LOCK_FLAGS, f); }; };
    auto text = [](const char16_t* s) {
        return [s] { return std::make_unique<CStringProp>(PROP_COMMENT, CAtlString(s)); };
    };
    // Agreement among the members that answer gives S_OK and their value. Any difference gives
    // S_FALSE and the class's invalid value. Silent members are skipped wherever they appear, so
    // red, silent, blue still differ. When nobody answers, or there are no members, the result is
    // E_NOTIMPL and the record keeps its 7. "a" and "A" differ because strings compare
    // case-sensitively.
    const CombineCase cases[] = {
        {"red red blue",
         color(0),
         {ColorMember(red), ColorMember(red), ColorMember(blue)},
         S_FALSE,
         color(0xFFFFFFFEu)},
        {"one member", color(0), {ColorMember(red)}, S_OK, color(red)},
        {"all agree", color(0), {ColorMember(blue), ColorMember(blue), ColorMember(blue)}, S_OK, color(blue)},
        {"silent first", color(0), {kSilent, ColorMember(red), ColorMember(red)}, S_OK, color(red)},
        {"silent between", color(0), {ColorMember(red), kSilent, ColorMember(blue)}, S_FALSE, color(0xFFFFFFFEu)},
        {"nobody answers", color(7), {kSilent, kSilent}, E_NOTIMPL, color(7)},
        {"no members", color(7), {}, E_NOTIMPL, color(7)},
        {"mixed locks", lock(0), {LockMember(30), LockMember(0)}, S_FALSE, lock(-1)},
        {"mixed case", text(u""), {Text(u"a"), Text(u"A")}, S_FALSE, text(u"?")},
    };
    for (const CombineCase& c : cases) {
        std::unique_ptr<CAnnProp> record = c.record();
        EXPECT_EQ(Combine(record.get(), c.members), c.result) << c.name;
        EXPECT_TRUE(record->IsEqual(*c.expected())) << c.name;
    }
}

TEST(CombineProperty, StopsAtTheFirstDifference)
{
    int asked = 0;
    // The third member counts its calls; asked staying 0 shows combining stops as soon as colors 1
    // and 2 differ.
    std::vector<Member> members = {ColorMember(1), ColorMember(2), {true, [&asked](CAnnProp*) {
                                                                        ++asked;
                                                                        return S_OK;
                                                                    }}};
    CColorProp record(PROP_COLOR, 0);
    EXPECT_EQ(Combine(&record, members), S_FALSE);
    EXPECT_EQ(asked, 0);
}

TEST(CombineProperty, FontsAreMergedNotCompared)
{
    CFontInfo arial(CAtlString(u"Arial"), 0, 12.0f, true, false, false, 0);
    CFontInfo times(CAtlString(u"Times New Roman"), 0, 12.0f, true, false, false, 0);
    auto font = [](const CFontInfo& f) {
        return Member{true, [f](CAnnProp* r) {
                          AnnPropCast<CFontInfoProp>(r)->m_value = f;
                          return S_OK;
                      }};
    };
    CFontInfoProp record;
    // Different faces still give S_OK: the fonts are merged through CFontInfo::Combine rather than
    // compared, as the expected value is built.
    EXPECT_EQ(Combine(&record, {font(arial), font(times)}), S_OK);
    CFontInfo expected = arial;
    expected.Combine(times);
    EXPECT_TRUE(record.m_value.IsEqual(expected));
}

} // namespace
