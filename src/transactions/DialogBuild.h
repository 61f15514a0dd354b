#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/EditField.h"
#include "controls/Pictures.h"
#include "controls/StaticText.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

// Building blocks shared by the issue and return dialogs.
namespace transactions::build {

// A fixed-size dialog over the main window that only its buttons end.
class Sheet : public QDialog {
  protected:
    // The single instance lets go of the window as it closes, so the next
    // opening builds a fresh one for the gauge selected then.
    virtual void forget() = 0;

    void keyPressEvent(QKeyEvent* event) override {
        // Escape presses neither button.
        if (event->key() == Qt::Key_Escape)
            event->accept();
        else
            QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        forget();
        QDialog::closeEvent(event);
    }
};

inline void sheet(QDialog* d, const QString& title) {
    d->setWindowTitle(title);
    d->setFixedSize(480, 340);
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setWindowModality(Qt::ApplicationModal);
    // Sizes are the layout's points, one pixel each; the controls inherit it.
    QFont f = d->font();
    f.setPixelSize(12);
    d->setFont(f);
}

inline controls::StaticText* label(QWidget* parent, const char* text, int x, int y, int w, int h) {
    auto* l = new controls::StaticText(QString::fromUtf8(text), parent);
    l->setGeometry(x, y, w, h);
    return l;
}

inline controls::StaticText* heading(QWidget* parent, const char* text, int width) {
    controls::StaticText* l = label(parent, text, 36, 19, width, 33);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(24);
    l->setFont(f);
    return l;
}

inline controls::StaticText* instruction(QWidget* parent, const char* text, int w, int h) {
    controls::StaticText* l = label(parent, text, 36, 64, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

inline controls::EditField* readOnlyField(QWidget* parent, int x, int y, int w, int h) {
    auto* f = new controls::EditField(parent);
    f->setGeometry(x, y, w, h);
    f->setReadOnly(true);
    return f;
}

// The issue picture, the one the toolbar's "Ausgabe" item shows.
inline controls::Canvas* icon(QWidget* parent) {
    auto* c = new controls::Canvas(parent);
    c->setGeometry(422, 14, 42, 42);
    c->setBackdrop(controls::picture(QStringLiteral("handaus1.pct")));
    return c;
}

// "Abbrechen" is the default button (Return); "OK" beside it.
inline controls::PushButton* button(QWidget* parent, const char* caption, int x) {
    auto* b = new controls::PushButton(QString::fromUtf8(caption), parent);
    b->setGeometry(x, 295, 89, 20);
    b->setAutoDefault(false);
    return b;
}

} // namespace transactions::build
