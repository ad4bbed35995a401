// The answer of a window that takes what is dragged onto it as a copy
// only, whatever the drag proposed.
#pragma once

#include <QDropEvent>

// Accepts a welcome drag or drop as a copy; turns any other away.
inline void AnswerAsCopy(QDropEvent* event, bool welcome)
{
    if (!welcome) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
