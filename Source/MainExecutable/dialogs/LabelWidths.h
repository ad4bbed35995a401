// The widths the properties window measures its labels and buttons at: text
// set in a font of a family through the drawing library, as the panels
// draw it, truncated to whole points.
#pragma once

#include "drawing/KXFont.h"

#include <QString>

#include <initializer_list>

// The width of text in a font of family; 0 when it cannot be measured.
int MeasuredLabelWidth(const QString& text, const QString& family, float size, int32_t style);
// The widest of the labels in the title-bar font, at the panels' label size.
int WidestTitleLabel(std::initializer_list<QString> labels);
