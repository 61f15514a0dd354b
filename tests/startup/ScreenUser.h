#pragma once

// The user at the screen, with no responder between: every box and dialog
// the program really shows is answered as it comes up, by typing into its
// fields and clicking its buttons.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace onscreen {

// Types over what a field holds, as a user selecting it all first.
inline void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

class ScreenUser {
  public:
    // Called each time a modal window that is no plain box comes to the
    // front (again, once a box over it has gone); the window the test
    // drives itself is left alone there.
    std::function<void(QWidget*)> atWindow;
    // The texts of the plain boxes, in the order they came; each is answered
    // with its OK.
    QStringList boxes;

    ScreenUser() {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start();
    }

  private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // A box made where the last one was is another box all the same.
        if (modal == last_ && modal->property("onscreen-seen").toBool()) return;
        last_ = modal;
        modal->setProperty("onscreen-seen", true);
        QPointer<QWidget> window(modal);
        // Acted on from the loop, not from here: what a click starts may
        // show boxes of its own, which this watch must see.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            QPointer<QAbstractButton> ok = box->button(QMessageBox::Ok);
            QTimer::singleShot(0, box, [ok] {
                if (ok) QTest::mouseClick(ok, Qt::LeftButton);
            });
            return;
        }
        QTimer::singleShot(0, modal, [this, window] {
            if (window && atWindow) atWindow(window);
        });
    }

    QTimer poll_;
    QPointer<QWidget> last_;
};

} // namespace onscreen
