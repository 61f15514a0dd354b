/*
 * Builds an about box from a configuration table and allows one visible box per object name. get()
 * looks for an open box first, constructs one only when there is none, and then brings it up.
 * Pictures and texts become labels that ignore the mouse, so a press anywhere on them reaches the
 * box and closes it.
 */
#include "help/AboutBox.h"

#include "controls/BringUp.h"
#include "controls/DialogFrame.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace help {

AboutBox* AboutBox::find(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        // A closed box waits for its deletion hidden: it is no longer the open one.
        if (auto* box = qobject_cast<AboutBox*>(w);
            box && box->isVisible() && box->objectName() == objectName)
            return box;
    return nullptr;
}

AboutBox* AboutBox::get(const AboutBoxConfig& config) {
    AboutBox* box = find(config.objectName);
    if (!box) box = new AboutBox(config);
    controls::bringUp(box);
    return box;
}

AboutBox::AboutBox(const AboutBoxConfig& config) : QDialog(nullptr), backdrop_(config.backdrop) {
    setObjectName(config.objectName);
    controls::frameDialog(this, config.title,
                          {.width = config.size.width(),
                           .height = config.size.height(),
                           .closeBox = true,
                           .modal = config.modal,
                           .centring = controls::FrameCentring::HalfSize});
    // The palette is set before the labels are made, because an opaque text copies the box's
    // background colour from it further down.
    if (config.white) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    for (const AboutPicture& pic : config.pictures) {
        auto* l = new QLabel(this);
        l->setObjectName(pic.name);
        l->setGeometry(pic.place);
        l->setPixmap(pic.picture);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Created after the pictures, the texts lie above them where the two overlap.
    for (const AboutText& t : config.texts) {
        auto* l = new QLabel(t.text, this);
        l->setObjectName(t.name);
        l->setGeometry(t.place);
        l->setAlignment(t.alignment);
        l->setWordWrap(t.wrap);
        // Characters such as < and & appear as written instead of being read as markup.
        l->setTextFormat(Qt::PlainText);
        QFont f = l->font();
        // A size of 9 is 9 pixels on any screen in the first case, but 12 pixels at 96 dpi in the
        // second.
        if (t.pixels)
            f.setPixelSize(t.points);
        else
            f.setPointSize(t.points);
        f.setBold(t.bold);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::Window, palette().color(QPalette::Window));
        l->setPalette(p);
        l->setAutoFillBackground(t.opaque);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QWidget* AboutBox::control(const QString& name) const {
    return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

// Gives an empty string for an unknown name as well as for a picture, whose label has no text.
QString AboutBox::text(const QString& name) const {
    auto* l = qobject_cast<QLabel*>(control(name));
    return l ? l->text() : QString();
}

void AboutBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

void AboutBox::paintEvent(QPaintEvent* event) {
    // The backdrop goes on after the dialog's own background; the labels, being child widgets, are
    // painted over it afterwards.
    QDialog::paintEvent(event);
    if (backdrop_.isNull()) return;
    QPainter g(this);
    g.drawPixmap(0, 0, backdrop_);
}

} // namespace help
