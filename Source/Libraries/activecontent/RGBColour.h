// The colours of the selected pen as they travel with pen and pen-tray
// events, and their XML forms in the messages to hosted movies. Plain values:
// any int is kept, nothing is checked.
#pragma once

class IORVELXMLWriter;

class CRGBColour
{
public:
    CRGBColour() = default;
    CRGBColour(int red, int green, int blue) : m_nRed(red), m_nGreen(green), m_nBlue(blue) {}

    // <color><r>..</r><g>..</g><b>..</b></color> at the writer's position.
    void toColorXML(IORVELXMLWriter* writer) const;

    int m_nRed = 0;
    int m_nGreen = 0;
    int m_nBlue = 0;
};

class CRGBStroke
{
public:
    CRGBStroke(CRGBColour colour, int thickness) : m_colour(colour), m_nThickness(thickness) {}

    // <stroke><color>..</color><thickness>..</thickness></stroke>
    void toStrokeXML(IORVELXMLWriter* writer) const;

    CRGBColour m_colour;
    int m_nThickness;
};

class CRGBFill
{
public:
    CRGBFill(CRGBColour colour, int opacity) : m_colour(colour), m_nOpacity(opacity) {}

    // <fill><color>..</color><opacity>..</opacity></fill>
    void toFillXML(IORVELXMLWriter* writer) const;

    CRGBColour m_colour;
    int m_nOpacity;
};
