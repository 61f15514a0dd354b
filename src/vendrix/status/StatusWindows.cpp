#include "vendrix/status/StatusWindows.h"

#include "controls/Buttons.h"
#include "controls/DialogFrame.h"
#include "controls/Dialogs.h"
#include "controls/Layout.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/LostConnection.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QSet>

#include <algorithm>

namespace vendrix {

using controls::place;

namespace {

// The companion's waiting windows: 360 by 81, a running bar above a centred
// line of text, both where the window's table puts them.
constexpr QSize StatusSize(360, 81);

// While a waiting window shows, the main window's controls take no input
// (the job rewrites the staged rows they show); its title bar's close box,
// its menus and their keys stay with the user, so a quit reaches it and ends
// the program once the job is done. A modal window would swallow the close.
class HoldsTheMainWindow : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !shown_.contains(watched)) {
            shown_.insert(watched);
            hold(+1);
        } else if (event->type() == QEvent::Hide && shown_.remove(watched)) {
            hold(-1);
        }
        return false;
    }

  private:
    static void hold(int step) {
        static int holds = 0;
        holds = std::max(0, holds + step);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<QMainWindow*>(top); main && main->centralWidget())
                main->centralWidget()->setEnabled(holds == 0);
    }
    QSet<QObject*> shown_;
};

void placeControls(controls::ProgressWindow* w, const QString& title, const QRect& bar, const QRect& text) {
    w->setWindowTitle(title);
    w->setWindowModality(Qt::NonModal);
    w->setWindowFlag(Qt::WindowStaysOnTopHint);
    w->installEventFilter(new HoldsTheMainWindow(w));
    delete w->layout();
    w->bar()->setRange(0, 0);
    w->bar()->setTextVisible(false);
    w->bar()->setGeometry(bar);
    w->bar()->show();
    w->wheel()->hide();
    if (auto* label = w->findChild<QLabel*>()) {
        controls::setPixelFont(label, 11);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(false);
        label->setGeometry(text);
    }
}

} // namespace

Status1::Status1()
    : WaitingWindow("Status1", QStringLiteral("Die Transferdatei wird eingelesen. Bitte warten..."),
                    StatusSize) {
    placeControls(this, QStringLiteral("Transferdatei einlesen..."), {27, 28, 306, 12}, {27, 47, 306, 20});
    if (loadStarts) loadStarts();
}

Status2::Status2()
    : WaitingWindow("Status2", QString::fromUtf8("Die Prüfmittelergebnisse werden bewertet. Bitte warten..."),
                    StatusSize) {
    // The line is longer than the bar: it takes the window's width, centred under the bar.
    placeControls(this, QString::fromUtf8("Prüfmittel bewerten..."), {27, 28, 306, 12}, {8, 47, 344, 20});
}

Status4::Status4()
    : WaitingWindow("Status4", QString::fromUtf8("Die Daten werden auf Fehler überprüft. Bitte warten..."),
                    StatusSize) {
    placeControls(this, QString::fromUtf8("Prüfmittel auf Fehler prüfen..."), {20, 25, 320, 12},
                  {20, 47, 320, 20});
}

Status6::Status6()
    : WaitingWindow("Status6", QString::fromUtf8("Die Daten werden übertragen. Bitte warten..."),
                    StatusSize) {
    placeControls(this, QString::fromUtf8("Prüfmittel werden übertragen..."), {20, 25, 320, 12},
                  {20, 47, 320, 20});
}

bool refuseWhileJobRuns() {
    if (App.jobsRunning <= 0) return false;
    controls::msgBox(deEn("Bitte warten Sie, bis die laufende Arbeit an den Transferdaten beendet ist.",
                          "Please wait until the running work on the transfer data has ended."));
    return true;
}

namespace {

controls::StaticText* line(QWidget* w, int l, int t, int width, int size) {
    auto* s = place(w, new controls::StaticText, l, t, width, 20);
    if (size) controls::setPixelFont(s, size);
    return s;
}

void colour(controls::StaticText* s, const QColor& c) {
    QPalette p = s->palette();
    p.setColor(QPalette::WindowText, c);
    s->setPalette(p);
}

const QColor Red(255, 0, 0);
const QColor Green(0, 199, 0);

} // namespace

QColor noticeColour() {
    return QColor(204, 102, 0);
}

DialogStatus* DialogStatus::get() {
    if (!instance_) instance_ = new DialogStatus;
    return instance_;
}

void DialogStatus::showIt(const NotReady& notReady) {
    // After the connection was lost in this work the list could not be read
    // again: a report would count rows it does not show, under the one box
    // that has told the user what stands.
    if (lostconn::told()) return;
    DialogStatus* d = get();
    // Counted anew each time: an open dialog would otherwise keep an earlier run's counts.
    d->Event_Open(notReady);
    d->show();
    d->raise();
}

DialogStatus::DialogStatus() {
    controls::frameDialog(this, QString::fromUtf8("Status der Prüfung"), {613, 220, true, false, true});
    StaticText0 = line(this, 20, 10, 372, 0);
    StaticText0->setText(QString::fromUtf8("Statusreport über eingelesene Kalibrierdaten:"));
    StaticText1 = line(this, 20, 40, 573, 11);
    StaticText2 = line(this, 30, 60, 563, 11);
    StaticText3 = line(this, 30, 80, 563, 11);
    StaticText4 = line(this, 20, 105, 573, 11);
    StaticText5 = line(this, 30, 125, 563, 11);
    StaticText6 = line(this, 30, 145, 563, 11);
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("OK")), 513, 180, 80, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &controls::PushButton::action, this, &DialogStatus::PushButton1_Action);
    StaticText7 = place(this, new controls::StaticText, 20, 172, 573, 30);
    controls::setPixelFont(StaticText7, 11);
    StaticText7->setWordWrap(true);
    ListBox1 = place(this, new controls::ListBox, 30, 206, 563, 124);
    ListBox1->setColumnCount(2);
    ListBox1->setHasHeading(true);
    ListBox1->setHeading(0, deEn("Ident-Nr.", "Ident no."));
    ListBox1->setHeading(1, deEn("Grund", "Cause"));
    ListBox1->setColumnWidths(QStringLiteral("130,410"));
    ListBox1->setWrapsText(true);
    // The rows booked with a notice, after those that wait, in the list's notice colour.
    ListBox1->setCellTextPaintHook([this](QPainter& g, int row, int, int, int) {
        if (row >= refusedRows_) g.setPen(noticeColour());
        return false;
    });
    Event_Open();
}

void DialogStatus::Event_Open(const NotReady& notReady) {
    // The rows that wait for a correction below the counts, then those booked
    // of which the user is told first, the button under them.
    const bool named = !notReady.empty() || !noticed.empty();
    StaticText7->setVisible(named);
    ListBox1->setVisible(named);
    ListBox1->deleteAllRows();
    for (const auto& [ident, cause] : notReady)
        ListBox1->addRow(QStringList{ident, cause});
    for (const auto& [ident, words] : noticed)
        ListBox1->addRow(QStringList{ident, words});
    refusedRows_ = static_cast<int>(notReady.size());
    const bool de = core().sprachversion == 0;
    // Not every cause is a measured value (an ident twice in the file, a missing manufacturer).
    const QString waiting =
        (de ? QString::fromUtf8("%1 Prüfmittel (rot in der Liste) werden erst übertragen, "
                                "wenn ihr Grund behoben ist")
            : QStringLiteral("%1 gages (red in the list) are transferred only once their "
                             "cause is dealt with"))
            .arg(notReady.size());
    const QString told = (de ? QString::fromUtf8("%1 Prüfmittel (orange in der Liste) werden übertragen, wie "
                                                 "hier gesagt, wenn Sie nichts korrigieren")
                             : QStringLiteral("%1 gages (orange in the list) are transferred as said here "
                                              "unless you correct them"))
                             .arg(noticed.size());
    StaticText7->setText(noticed.empty()    ? waiting + QLatin1Char(':')
                         : notReady.empty() ? told + QLatin1Char(':')
                                            : waiting + QStringLiteral("; ") + told + QLatin1Char(':'));
    colour(StaticText7, notReady.empty() ? noticeColour() : Red);
    setFixedSize(613, named ? 380 : 220);
    PushButton1->move(513, named ? 340 : 180);

    const Application& a = App;
    const QString n0 = QString::number(a.countpm0), n1 = QString::number(a.countpm1),
                  n2 = QString::number(a.countpm2), n4 = QString::number(a.countpm4),
                  n5 = QString::number(a.countpm5);
    for (controls::StaticText* s :
         {StaticText1, StaticText2, StaticText3, StaticText4, StaticText5, StaticText6})
        s->setPalette(palette());
    StaticText1->setText(a.countpm1 == 0 ? QString::fromUtf8("Keine Prüfmittel bereits vorhanden")
                                         : n1 + QString::fromUtf8(" Prüfmittel bereits vorhanden"));
    StaticText2->setText(
        a.countpm2 == 0
            ? QString::fromUtf8("Davon sind keine Prüfmittel für die externe Kalibrierung vorgesehen")
            : QStringLiteral("Davon sind ") + n2 +
                  QString::fromUtf8(" Prüfmittel für die externe Kalibrierung vorgesehen"));
    // What the last check decided the transfer does, where it decided it:
    // the rows it refuses (red in the list) are not counted as read in or created.
    const std::optional<Decided>& d = decided;
    const int readable = d ? d->booked : a.countpm3;
    if (readable != 0) {
        StaticText3->setText(QString::fromUtf8("Davon können ") + QString::number(readable) +
                             QString::fromUtf8(" Prüfmittel eingelesen werden"));
        colour(StaticText3, Green);
    } else if (a.countpm2 < 1 || (d && d->notExternal == 0)) {
        StaticText3->setText(QString::fromUtf8("Davon können keine Prüfmittel eingelesen werden"));
        if (a.countpm2 >= 1) colour(StaticText3, Red);
    } else {
        const int notExternal = d ? d->notExternal : a.countpm2;
        StaticText3->setText(
            (notExternal == 1 ? QStringLiteral("Davon kann ") : QString::fromUtf8("Davon können ")) +
            QString::number(notExternal) +
            QString::fromUtf8(" Prüfmittel nicht eingelesen werden, da nicht auf Status "
                              "<EXTERN> gesetzt"));
        colour(StaticText3, Red);
    }
    // Only with the option on, in expert mode, does a transfer create a missing gauge.
    if (a.countpm0 != 0 && !a.addnewpm)
        StaticText4->setText(n0 + deEn(" Prüfmittel, die nicht vorhanden sind und nicht neu angelegt werden",
                                       " gages not present and not created"));
    else if (a.countpm0 != 0 && !a.expertmode)
        StaticText4->setText(n0 + deEn(" Prüfmittel, die nicht vorhanden sind und nur im „Expert Modus“ neu "
                                       "angelegt werden",
                                       " gages not present, created only in \"Expert Modus\""));
    else if (a.countpm0 != 0 && d && d->created != a.countpm0)
        StaticText4->setText(deEn("%1 Prüfmittel, die nicht vorhanden sind; davon werden %2 neu angelegt",
                                  "%1 gages not present; %2 of them are created")
                                 .arg(a.countpm0)
                                 .arg(d->created));
    else
        StaticText4->setText(
            a.countpm0 == 0
                ? QString::fromUtf8("Keine Prüfmittel, die nicht vorhanden und neu angelegt werden")
                : n0 + QString::fromUtf8(" Prüfmittel, die nicht vorhanden und neu angelegt werden"));
    if (a.countpm4 == 0) {
        StaticText5->setText(QString::fromUtf8("Davon kein Prüfmittel ohne Prüfkatalog-Zuordnung"));
    } else if (d && d->genericForAll) {
        // Every row goes on the generic catalogue: a row without its own is no
        // fault. Counted are the rows of the whole file the transfer will book
        // there, known gauges too: the line says so, not "of them" of the line above.
        const int there = d->booked + d->created;
        StaticText5->setText(
            there == 0 ? deEn("Kein Prüfmittel der Datei auf den allgemeinen externen Prüfkatalog gebucht",
                              "No gage of the file booked on the generic external test catalogue")
                       : deEn("%1 Prüfmittel der Datei auf den allgemeinen externen Prüfkatalog gebucht",
                              "%1 gages of the file booked on the generic external test catalogue")
                             .arg(there));
    } else {
        StaticText5->setText(QStringLiteral("Davon ") + n4 +
                             QString::fromUtf8(" Prüfmittel ohne Prüfkatalog-Zuordnung"));
        colour(StaticText5, Red);
    }
    if (a.countpm5 == 0) {
        StaticText6->setText(QString::fromUtf8("Davon kein Prüfmittel ohne Prüfmitteltyp-Zuordnung"));
    } else {
        StaticText6->setText(QStringLiteral("Davon ") + n5 +
                             QString::fromUtf8(" Prüfmittel ohne Prüfmitteltyp-Zuordnung"));
        colour(StaticText6, Red);
    }
}

void DialogStatus::PushButton1_Action() {
    close();
}

DialogStatusTransfer* DialogStatusTransfer::get() {
    if (!instance_) instance_ = new DialogStatusTransfer;
    return instance_;
}

void DialogStatusTransfer::showIt(int menge, bool rated) {
    DialogStatusTransfer* d = get();
    d->Event_Open(menge, rated);
    d->show();
    d->raise();
}

DialogStatusTransfer::DialogStatusTransfer() {
    controls::frameDialog(this, QString::fromUtf8("Ergebnis der Übertragung"), {613, 192, true, false, true});
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("OK")), 513, 152, 80, 20);
    PushButton1->setDefault(true);
    StaticText1 = line(this, 20, 14, 573, 0);
    StaticText1->setText(QString::fromUtf8("Zusammenfassung der Messdatenübertragung:"));
    StaticText2 = line(this, 31, 45, 562, 11);
    StaticText3 = line(this, 31, 70, 562, 11);
    StaticText4 = line(this, 31, 95, 562, 11);
    StaticText5 = line(this, 31, 120, 562, 11);
    for (controls::StaticText* s : {StaticText2, StaticText3, StaticText4, StaticText5})
        s->setText(QString::fromUtf8("Protokoll der Messdatenübertragung:"));
    connect(PushButton1, &controls::PushButton::action, this, &DialogStatusTransfer::PushButton1_Action);
}

void DialogStatusTransfer::Event_Open(int menge, bool rated) {
    const Application& a = App;
    StaticText2->setText(QStringLiteral("Es wurden %1 Prüfmittel eingelesen. Davon wurden:").arg(menge));
    if (rated) {
        StaticText3->setText(
            QString::fromUtf8("Messdaten von %1 bereits vorhandenen Prüfmitteln korrekt übertragen.")
                .arg(a.countpmx1));
        StaticText4->setText(
            QString::fromUtf8("%1 Prüfmittel neu angelegt und deren Prüfdaten korrekt übertragen.")
                .arg(a.countpmx2));
        colour(StaticText3, palette().color(QPalette::WindowText));
        colour(StaticText4, palette().color(QPalette::WindowText));
    } else {
        // The rows stand, but the rating after them failed: not correct as a whole.
        StaticText3->setText(
            QString::fromUtf8(
                "Messdaten von %1 bereits vorhandenen Prüfmitteln übertragen, aber nicht bewertet.")
                .arg(a.countpmx1));
        StaticText4->setText(
            QString::fromUtf8(
                "%1 Prüfmittel neu angelegt und deren Prüfdaten übertragen, aber nicht bewertet.")
                .arg(a.countpmx2));
        colour(StaticText3, Red);
        colour(StaticText4, Red);
    }
    StaticText5->setText(
        QString::fromUtf8("Bei %1 Prüfmitteln konten die Daten nicht übertragen werden.").arg(a.countpmx3));
    colour(StaticText5, Red);
}

void DialogStatusTransfer::PushButton1_Action() {
    close();
}

} // namespace vendrix
