#pragma once

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

// The frame of the log-book, undo, archive and external-data windows: a
// fixed size, a close box only, and the layout's points as pixels.
namespace transactions {

enum class Placement { Default, Centred };

inline void historyFrame(QDialog* d, const QString& title, int width, int height, bool modal,
                         Placement placement = Placement::Default) {
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(title);
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (modal) d->setWindowModality(Qt::ApplicationModal);
    d->setFixedSize(width, height);
    QFont f = d->font();
    f.setPixelSize(12);
    d->setFont(f);
    if (placement == Placement::Centred)
        if (QScreen* s = QGuiApplication::primaryScreen())
            d->move(s->availableGeometry().center() - QPoint(width / 2, height / 2));
}

} // namespace transactions
