// The prompt for a content server's user name and password: a small fixed
// layout of the application's icon, a title, a message, the two fields and
// the OK and Cancel buttons; the fields widen with the window and the
// buttons keep their distance from its right edge. Return confirms, Escape
// cancels, and the keyboard loop runs user name, password, OK, Cancel.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class CGalleryCredentialWindow : public QDialog
{
    Q_OBJECT

public:
    // The window's content size.
    static constexpr int kWidth = 346;
    static constexpr int kHeight = 263;

    explicit CGalleryCredentialWindow(QWidget* parent = nullptr);

    // Fills in the user name (the password field stays empty).
    void setProposedUserName(const QString& userName);
    QString userName() const;
    QString password() const;

    QLabel* iconView() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* userNameLabel() const { return m_userNameLabel; }
    QLineEdit* userNameField() const { return m_userName; }
    QLabel* passwordLabel() const { return m_passwordLabel; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_message;
    QLabel* m_userNameLabel;
    QLineEdit* m_userName;
    QLabel* m_passwordLabel;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
