// The program's main menu bar. Its menus translate themselves once the bar
// is built; the top-level titles are translated later, by the application
// delegate when launching has finished.
#pragma once

#include <QMenuBar>

class TranslatedMainMenu : public QMenuBar
{
    Q_OBJECT

public:
    explicit TranslatedMainMenu(QWidget* parent = nullptr) : QMenuBar(parent) {}

    // Called once the bar's menus have been added: translates every menu
    // (with its submenus) of the bar, in order, and not the titles.
    void awakeFromNib();
};
