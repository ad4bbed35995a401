// AboutBoxWindow: the About box's window. Four tabs: the description (the
// product's name, icon, description and copyright), the licence, the
// intellectual-property texts, and the maker's support contacts, whose mail
// and web addresses are link-styled buttons. Three tabs carry the name,
// the icon and the copyright warning; the name's font shrinks until it
// fits. The window is laid out when made and filled once; what its buttons
// do is its owner's.
#pragma once

#include <QDialog>
#include <QString>

class CAboutBuildInfo;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The texts the box is filled with.
struct tagABOUT_BOX_TEXTS
{
    QString title;
    QString name;
    QString description;
    QString copyright;
    // The intellectual-property note: kept, not shown.
    QString property;
};

class AboutBoxWindow : public QDialog
{
public:
    // The title font: the largest whole size from kLargestTitleSize down at
    // which the name fits, but never below kSmallestTitleSize.
    static constexpr int kLargestTitleSize = 24;
    static constexpr int kSmallestTitleSize = 8;
    // The room the name leaves in its field.
    static constexpr int kTitleMargin = 20;
    static constexpr int kTitleWidth = 340;

    AboutBoxWindow();

    // Fills the tabs: the texts, the version line and addresses of build,
    // and the licence and intellectual-property texts.
    void fill(const tagABOUT_BOX_TEXTS& texts, const CAboutBuildInfo& build, const QString& licence,
              const QString& property);

    QTabWidget* tabView() const { return m_tabView; }
    QLabel* titleText(int tab) const;
    QLabel* descriptionText() const { return m_descriptionText; }
    QLabel* copyrightText() const { return m_copyrightText; }
    QLabel* supportText() const { return m_supportText; }
    QLabel* phoneNumber() const { return m_phoneNumber; }
    QLabel* betaEmailText() const { return m_betaEmailText; }
    QPlainTextEdit* textView() const { return m_textView; }
    QPlainTextEdit* propertyText() const { return m_propertyText; }
    QPushButton* mailBtn() const { return m_mailBtn; }
    QPushButton* websiteBtn() const { return m_websiteBtn; }
    QPushButton* closeBtn() const { return m_closeBtn; }

private:
    void styleLinks(const CAboutBuildInfo& build);
    // A beta names the beta programme's mail address, behind its label,
    // and neither the web site nor the telephone numbers.
    void showBetaContacts();
    void fitTitleFont(const QString& name);

    QTabWidget* m_tabView = nullptr;
    QLabel* m_descriptionText = nullptr;
    QLabel* m_titleText[3] = {};
    QLabel* m_iconView[3] = {};
    QLabel* m_addressTitleText = nullptr;
    QLabel* m_addressText = nullptr;
    QPlainTextEdit* m_textView = nullptr;
    QLabel* m_copyrightText = nullptr;
    QPlainTextEdit* m_propertyText = nullptr;
    QLabel* m_phoneNumber = nullptr;
    QLabel* m_supportText = nullptr;
    QLabel* m_betaEmailText = nullptr;
    QLabel* m_warnTitle[3] = {};
    QLabel* m_warnString[3] = {};
    QPushButton* m_closeBtn = nullptr;
    QPushButton* m_mailBtn = nullptr;
    QPushButton* m_websiteBtn = nullptr;
};
