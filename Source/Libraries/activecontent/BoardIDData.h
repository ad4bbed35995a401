// The identity of the board contact behind a pen or pen-tray event.
#pragma once

class IORVELXMLWriter;

class CBoardIDData
{
public:
    CBoardIDData() = default;
    CBoardIDData(int eventID, int pointerID, int boardID, int toolID)
        : m_nEventID(eventID), m_nPointerID(pointerID), m_nBoardID(boardID), m_nToolID(toolID)
    {}

    // Four sibling elements "id", "pid", "bid", "tid" at the writer's
    // position, with no element around them.
    void toXML(IORVELXMLWriter* writer) const;

    // Which event: 1 pen down, 2 pen move, 3 pen up, 4 pen select, 5 no tool,
    // 6 eraser.
    int m_nEventID = 0;
    int m_nPointerID = 0;
    int m_nBoardID = 0;
    int m_nToolID = 0;
};
