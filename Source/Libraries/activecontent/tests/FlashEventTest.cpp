#include "activecontent/FlashEvent.h"

#include <gtest/gtest.h>

namespace {

class CPropertyReader : public IFlashEvent
{
public:
    std::u16string Get(const char16_t* name) const
    {
        CAtlString value;
        return m_properties.Lookup(CAtlString(name), value) ? std::u16string(value.GetString()) : u"(none)";
    }
    size_t Count() const { return m_properties.GetCount(); }
};

TEST(FlashEvent, SetPropertyKeepsTheLastValueOfAName)
{
    CPropertyReader event;
    event.setProperty(u"variable", u"first");
    event.setProperty(u"object", u"pen");
    event.setProperty(u"variable", u"second");
    EXPECT_EQ(event.Get(u"variable"), u"second");
    EXPECT_EQ(event.Get(u"object"), u"pen");
    EXPECT_EQ(event.Get(u"Variable"), u"(none)");
    EXPECT_EQ(event.Count(), 2u);
}

TEST(FlashEvent, OnEventDoesNothingByDefault)
{
    CPropertyReader event;
    event.onEvent(u"<OnPenDown/>");
    EXPECT_EQ(event.Count(), 0u);
}

} // namespace
