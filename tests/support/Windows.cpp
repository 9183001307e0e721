/*
 * Drives widgets as a user would, with QTest mouse and key events on children found by name.
 * child() has already failed the test when a name is missing, so each helper just returns in that
 * case. onNextModal polls on a timer, because a modal window blocks the click that opens it until
 * it closes.
 */
#include "Windows.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace tavolin::test {

void click(QObject* root, const QString& button) {
    auto* b = child<QAbstractButton>(root, button);
    if (!b) return;
    // A disabled button is still clicked, so the test both records the failure and sees that
    // nothing happened.
    if (!b->isEnabled()) ADD_FAILURE() << button.toStdString() << " is disabled";
    QTest::mouseClick(b, Qt::LeftButton);
}

void type(QObject* root, const QString& edit, const QString& text) {
    auto* e = child<QLineEdit>(root, edit);
    if (!e) return;
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, text);
}

void press(QObject* root, const QString& widget, Qt::Key key) {
    auto* w = child<QWidget>(root, widget);
    if (!w) return;
    w->setFocus();
    QTest::keyClick(w, key);
}

void onNextModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    // The timer has no parent and deletes itself on either outcome; it gives up once 5000 ms pass
    // without a visible modal window.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window opened";
        }
    });
    timer->start();
}

void settle() {
    // Deferred deletes are sent first, because processEvents outside an event loop leaves
    // deleteLater requests pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void logIn(QWidget* login, const QString& property, const QString& user, const QString& password) {
    type(login, QStringLiteral("E1"), property);
    type(login, QStringLiteral("E2"), user);
    type(login, QStringLiteral("E3"), password);
    click(login, QStringLiteral("BtnLogin"));
    settle();
}

}  // namespace tavolin::test
