// AboutDialogController: the About box. Four tabs show the product's name,
// icon, description, copyright, licence and intellectual-property texts,
// the version line (the build's version and date) and the maker's support
// contacts, whose mail and web addresses are link-styled buttons. The
// window is made and filled when it is first shown; closing it hides it.
// A beta build (its version holds "beta") names the beta programme's mail
// address instead of the support contacts.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class IHelpOpener;
class IViewPrompts;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// What the About box is made with. Empty texts take the build's own.
struct tagABOUT_BOX_SERVICES
{
    // Opens the web and mail addresses (not owned; none: nothing opens).
    IHelpOpener* opener = nullptr;
    // Tells of an address that could not be opened (not owned; may be null).
    IViewPrompts* prompts = nullptr;
    QString version;
    QString buildDate;
    // The folder of "License.txt" and "IntellectualProperty.txt".
    QString resourceFolder;
};

class AboutDialogController : public QObject
{
public:
    // The title font: the largest whole size from kLargestTitleSize down at
    // which the name fits, but never below kSmallestTitleSize.
    static constexpr int kLargestTitleSize = 24;
    static constexpr int kSmallestTitleSize = 8;
    // The room the name leaves in its field.
    static constexpr int kTitleMargin = 20;
    static constexpr int kTitleWidth = 340;

    explicit AboutDialogController(tagABOUT_BOX_SERVICES services = {});
    ~AboutDialogController() override;
    AboutDialogController(const AboutDialogController&) = delete;
    AboutDialogController& operator=(const AboutDialogController&) = delete;

    // The window title, the product's name, description and copyright, and
    // the intellectual-property note (kept, not shown).
    void setStrings(const QString& title, const QString& name, const QString& description, const QString& copyright,
                    const QString& property);
    // Shows the window in front, making and filling it the first time.
    void activateAboutBox();

    // The path of a file of the resource folder.
    QString returnPathForFile(const QString& name) const;
    bool buildIsBetaVersion() const;
    const QString& version() const { return m_version; }
    const QString& buildDate() const { return m_buildDate; }

    // The buttons' actions.
    void mailBtnClick();
    void websiteBtnClick();
    void onOK();
    // Opens the address through the opener; when it cannot be opened the
    // user is told and false is answered.
    bool performOpenURL(const QString& url);

    // The build's version and date, compiled in.
    static QString BuildVersion();
    static QString BuildDate();
    // The maker's addresses.
    static QString SupportMailAddress();
    static QString SupportWebAddress();
    static QString BetaMailAddress();

    // The window and its fields, for the tests (null until first shown).
    QDialog* window() const { return m_window; }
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

private:
    void windowDidLoad();
    void BuildWindow();
    void initForHyperLink();
    void displayBetaInformation();
    void FitTitleFont();
    QString ReadText(const QString& name) const;

    tagABOUT_BOX_SERVICES m_services;
    QString m_version;
    QString m_buildDate;

    QString m_AboutDialogTitle;
    QString m_ApplicationName;
    QString m_AboutDescription;
    QString m_AboutCopyright;
    QString m_AboutProperty;

    QPointer<QDialog> m_window;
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
