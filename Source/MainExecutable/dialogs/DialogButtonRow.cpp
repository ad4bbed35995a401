/*
 * Builds one horizontal row and appends it to the layout: leading buttons packed at the left, then
 * a stretch, then the trailing buttons pushed to the right.
 */
#include "dialogs/DialogButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

void AddButtonRow(QBoxLayout& layout, std::initializer_list<QPushButton*> leading,
                  std::initializer_list<QPushButton*> trailing)
{
    auto* row = new QHBoxLayout();
    for (QPushButton* button : leading)
        row->addWidget(button);
    row->addStretch();
    for (QPushButton* button : trailing)
        row->addWidget(button);
    layout.addLayout(row);
}
