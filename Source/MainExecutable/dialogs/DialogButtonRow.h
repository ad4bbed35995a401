// The row of buttons along the bottom of the program's dialogs: Help (and
// any button that acts on the dialog's own content) at the left edge, the
// buttons that end the dialog at the right edge, the default one last.
#pragma once

#include <initializer_list>

class QBoxLayout;
class QPushButton;

// Adds the row under what layout holds already.
void AddButtonRow(QBoxLayout& layout, std::initializer_list<QPushButton*> leading,
                  std::initializer_list<QPushButton*> trailing);
