/*
 * Implements the engine's three window services with Qt and registers them. Work that needs
 * widgets goes through RunOnGalleryMainThread, which runs it directly on the main thread or posts
 * it there and blocks the caller until it finishes. Because that call waits, the lambdas can
 * capture locals by reference. The services object installs its members in the constructor and
 * clears them in reverse order in the destructor.
 */
#include "dialogs/GalleryQtServices.h"

#include "dialogs/GalleryCredentialWindow.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <utility>

void CGalleryQtRunLoop::RunFor(double seconds)
{
    // A zero or negative step only handles the events already pending, without waiting.
    if (seconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    // The step is rounded up to whole milliseconds, so 0.0015 seconds waits 2 ms; the nested loop
    // keeps serving events until the timer quits it.
    QTimer::singleShot(static_cast<int>(std::ceil(seconds * 1000.0)), &loop, &QEventLoop::quit);
    loop.exec();
}

void RunOnGalleryMainThread(const std::function<void()>& work)
{
    QCoreApplication* application = QCoreApplication::instance();
    // With no application object, or when already on its thread, the work runs inline; a blocking
    // queued call from a thread to itself would never return.
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(application, work, Qt::BlockingQueuedConnection);
}

void CGalleryQtErrorAlert::ShowAlert(const CAtlString& title, const CAtlString& button, const CAtlString& message)
{
    const QString titleText = QStringFromAtl(title);
    const QString buttonText = QStringFromAtl(button);
    const QString messageText = QStringFromAtl(message);
    RunOnGalleryMainThread([&] {
        QMessageBox box(QMessageBox::Warning, titleText, messageText, QMessageBox::NoButton);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.setDefaultButton(box.addButton(buttonText, QMessageBox::AcceptRole));
        box.exec();
    });
}

CGalleryQtCredentialPrompt::CGalleryQtCredentialPrompt(CParentFinder parentFinder)
    : m_parentFinder(std::move(parentFinder))
{
}

bool CGalleryQtCredentialPrompt::AskForCredentials(const CAtlString& proposedUserName, CAtlString& userName,
                                                   CAtlString& password)
{
    bool confirmed = false;
    RunOnGalleryMainThread([&] { confirmed = AskOnMainThread(proposedUserName, userName, password); });
    return confirmed;
}

bool CGalleryQtCredentialPrompt::AskOnMainThread(const CAtlString& proposedUserName, CAtlString& userName,
                                                 CAtlString& password)
{
    // A caller-supplied finder takes precedence over the active window; a null parent gives an
    // application-modal prompt.
    QWidget* parent = m_parentFinder ? m_parentFinder() : QApplication::activeWindow();
    CGalleryCredentialWindow window(parent);
    if (parent != nullptr) {
        window.setWindowModality(Qt::WindowModal);
    } else {
        window.setWindowModality(Qt::ApplicationModal);
    }
    window.setProposedUserName(QStringFromAtl(proposedUserName));
    // Cancel, Escape or closing the window returns false and leaves userName and password
    // untouched.
    if (window.exec() != QDialog::Accepted)
        return false;
    userName = AtlStringFromQ(window.userName());
    password = AtlStringFromQ(window.password());
    return true;
}

CGalleryQtServices::CGalleryQtServices(CGalleryQtCredentialPrompt::CParentFinder parentFinder)
    : m_prompt(std::move(parentFinder))
{
    SetGalleryRunLoop(&m_runLoop);
    SetGalleryErrorAlert(&m_alert);
    SetGalleryCredentialPrompt(&m_prompt);
}

CGalleryQtServices::~CGalleryQtServices()
{
    SetGalleryCredentialPrompt(nullptr);
    SetGalleryErrorAlert(nullptr);
    SetGalleryRunLoop(nullptr);
}
