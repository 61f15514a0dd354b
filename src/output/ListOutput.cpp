/*
 * Drives the modal window that shows one of the lists numbered 0 to 7 and prints it, saves it or
 * hands it to the e-mail window. At most one window is registered in g_instance, and get() makes
 * it on demand and fills it with list 0. Choosing an entry or pressing PushButton3 goes through
 * the free function PrintListe, which gathers the rows and puts them into ListBox1. Filling gives
 * way to the event loop, so a second fill or a close can happen in the middle of it. Numbered
 * tickets and a count of running fills therefore decide which fill may go on and when the window
 * may be deleted.
 */
#include "output/ListOutput.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "controls/GreyReason.h"
#include "controls/Layout.h"
#include "core/Boxes.h"
#include "core/FileTypes.h"
#include "db/NilObject.h"
#include "email/ShowWindowEmail.h"
#include "email/WindowEmail.h"
#include "listfill/ListFill.h"
#include "output/ExcelWriter.h"
#include "output/ops/ListReports.h"
#include "output/ops/ListText.h"
#include "search/ops/GiveWay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <optional>

namespace {

// The size the fixed coordinates in CreateControls are laid out for. It is also the minimum size,
// and resizeEvent measures growth from it, so these numbers and the coordinates must change
// together.
constexpr int kWidth = 689;
constexpr int kHeight = 525;

// Becomes null by itself when the window is destroyed. going() clears it earlier, so a window that
// is closing but not yet deleted is not handed out again.
QPointer<Listenausgabe> g_instance;

// The clock hook, when set, replaces the system date for everything here that depends on today.
QDate today() {
    return Listenausgabe::clock ? Listenausgabe::clock() : QDate::currentDate();
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

struct Today {
    QString year, month, day;
};

// Reads the date once, so that year, month and day belong together even around midnight. 5 March
// 2026 gives "2026", "03" and "05".
Today todayTexts() {
    const QDate d = today();
    return {QString::number(d.year()), twoDigits(d.month()), twoDigits(d.day())};
}

// A stop box for a file that could not be written, as the log book's export shows it.
void reportWriteFailure(const QString& error) {
    showStop(deEn("Export in xls", "Export to xls"),
             deEn("Die Datei konnte nicht geschrieben werden: ", "The file could not be written: ") + error);
}

// Asks for the file and writes the columns of the list into it.
bool saveColumns(QWidget* parent, const controls::ListBox& list, int first, int last, QString& chosen) {
    // Chosen is overwritten in each case: empty after a cancel, the path after a write, even one
    // that failed. Both a cancel and a failure return false, but only the failure shows a box.
    chosen = controls::chooseSaveFile(parent, QString(), QStringLiteral("list.xls"),
                                      FileTypes::pExcel.dialogFilter(QStringLiteral("exce")));
    if (chosen.isEmpty()) return false;
    QString error;
    if (output::saveAsExcelFile(list, chosen, first, last, &error)) return true;
    reportWriteFailure(error);
    return false;
}

// The popup as wide as its longest entry needs in this desktop's font, at
// least its laid-out width; the label to its right gives up the empty room
// on its left (its text is right-aligned), never its text.
void fitToEntries(controls::PopupMenu* popup, controls::StaticText* label) {
    popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The label's right edge stays fixed while its left edge gives way. With the label at 312, 53
    // wide, the edge is 365; for a text 40 wide and the popup at 20, most is 365 - 40 - 4 - 20 =
    // 301. A popup that wants 320 gets 301 and ends at 321, which leaves the label 44: its text
    // and the gap of 4.
    const int labelRight = label->x() + label->width();
    const int most = labelRight - label->fontMetrics().horizontalAdvance(label->text()) - 4 - popup->x();
    // The upper bound is never below the popup's present width, because std::clamp needs its lower
    // bound not to exceed its upper one.
    const int width = std::clamp(popup->sizeHint().width(), popup->width(), std::max(popup->width(), most));
    popup->resize(width, popup->height());
    const int right = popup->x() + width;
    if (right > label->x()) label->setGeometry(right, label->y(), labelRight - right, label->height());
}

// List 6 shows a transaction's stored time, the date, two blanks and
// hh:mm, in its first column: the column is made wide enough for it in the
// list's font, on the screen and so on paper.
QString withTimeColumn(const QString& widths, const controls::ListBox& list) {
    // Splitting gives at least one entry even for an empty text, so entries[0] below exists.
    QStringList entries = widths.split(QLatin1Char(','));
    const QFontMetrics fm(list.treeWidget()->font());
    // The cell's margins and the list's text inset on either side.
    const int needed = fm.horizontalAdvance(QStringLiteral("0000-00-00  00:00")) + 16;
    // A first width that is not a plain whole number reads as 0 and is replaced too; a column
    // already wide enough keeps its width.
    if (entries.value(0).trimmed().toInt() < needed) entries[0] = QString::number(needed);
    return entries.join(QLatin1Char(','));
}

} // namespace

Listenausgabe* Listenausgabe::get() {
    // The instance must be registered before Event_Open runs: that calls PrintListe, which looks
    // for the window through current() and would otherwise make another one.
    if (!g_instance) {
        g_instance = new Listenausgabe;
        g_instance->Event_Open();
    }
    return g_instance;
}

// Unlike get(), this never makes a window; it returns null when none is open.
Listenausgabe* Listenausgabe::current() {
    return g_instance;
}

Listenausgabe::Listenausgabe() {
    // Layout comes first, so that size and font are set before CreateControls places the controls
    // and measures their texts.
    Layout();
    CreateControls();
}

void Listenausgabe::Layout() {
    // The window deletes itself on closing, except while a fill is running; going() then switches
    // this off and leaves the deletion to leaveFill().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Listenausgabe"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(32000, 32000);
    controls::setPixelFont(this, 12);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
}

void Listenausgabe::CreateControls() {
    using controls::place;
    LBPrinter = new controls::ListboxPrinter(this);
    LBPrinter->setDrawHeaderHook([this](QPainter& g) { return LBPrinter_DrawHeader(g); });

    PushButton1 = place(this, new controls::PushButton(QStringLiteral("Drucken")), 501, 485, 79, 20);
    PopupMenu1 = place(this, new controls::PopupMenu, 20, 15, 280, 20);
    // The position of a name in the popup is the list number that the handlers and PrintListe work
    // with, so the order of listNames() matters.
    for (const QString& name : listreports::listNames())
        PopupMenu1->addRow(name);
    // Done before the change signal is connected below, so it starts no fill; the first one comes
    // from Event_Open.
    PopupMenu1->setListIndex(0);
    EditField2 = place(this, new controls::EditField, 368, 13, 80, 22);
    EditField2->setAlignment(Qt::AlignRight);
    PushButton2 = place(this, new controls::PushButton(QStringLiteral("Schliessen")), 589, 485, 80, 20);
    PushButton3 = place(this, new controls::PushButton(QStringLiteral("Zeigen")), 589, 14, 80, 20);
    StaticText1 = place(this, new controls::StaticText(QStringLiteral("Monat:")), 312, 15, 53, 20);
    EditField3 = place(this, new controls::EditField, 368, 39, 80, 22);
    EditField3->setAlignment(Qt::AlignRight);
    StaticText2 = place(this, new controls::StaticText, 275, 41, 90, 20);
    EditField4 = place(this, new controls::EditField, 491, 14, 60, 22);
    StaticText3 = place(this, new controls::StaticText(QStringLiteral("Jahr:")), 454, 15, 35, 20);
    for (controls::StaticText* l : {StaticText1, StaticText2, StaticText3})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Has to follow the label's text and placing, since it measures both.
    fitToEntries(PopupMenu1, StaticText1);

    LittleArrows1 = place(this, new LittleArrows, 553, 14, 13, 23);
    ArrowUp = LittleArrows1->upButton();
    ArrowDown = LittleArrows1->downButton();

    PushButton4 = place(this, new controls::PushButton(QStringLiteral("E-Mail")), 20, 485, 69, 20);
    // Sending is set up when the window opens: the words say where, and that
    // the list is opened again after.
    controls::tellWhyGrey(PushButton4, [] {
        return deEn("Der Versand ist nicht eingerichtet: Tragen Sie unter Bearbeiten > Voreinstellungen > "
                    "„E-Mail“ SMTP-Server, Benutzer und Port ein, und öffnen Sie die Liste erneut.",
                    "Sending is not set up: enter the SMTP server, user and port under Bearbeiten > "
                    "Voreinstellungen > “E-Mail”, then open the list again.");
    });
    ListBox1 = place(this, new controls::ListBox, 20, 73, 646, 378);
    ListBox1->setColumnCount(5);
    ListBox1->setHasHeading(true);
    ListBox1->setGridLines(true);
    QFont listFont = ListBox1->treeWidget()->font();
    listFont.setPixelSize(11);
    ListBox1->treeWidget()->setFont(listFont);
    ListBox1->treeWidget()->header()->setSectionsMovable(false);
    ListBox1->treeWidget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PushButton5 = place(this, new controls::PushButton(QStringLiteral("Export in xls")), 101, 485, 97, 20);

    // This is the state PopupMenu1_Change sets for list 0, the one shown first. PushButton4 is
    // decided later, in Event_Open.
    for (QWidget* off : std::initializer_list<QWidget*>{EditField2, PushButton3, EditField3, EditField4,
                                                        LittleArrows1, PushButton4})
        off->setEnabled(false);
    for (controls::PushButton* b : {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5}) {
        // A dialog's push buttons are auto-default in Qt, so the focused one would take the Enter
        // key. With that off, Enter stays with PushButton2, which closes the window.
        b->setAutoDefault(false);
        b->setDefault(b == PushButton2);
    }
    setTabOrder(PushButton1, PopupMenu1);
    setTabOrder(PopupMenu1, EditField2);
    setTabOrder(EditField2, PushButton2);
    setTabOrder(PushButton2, PushButton3);
    setTabOrder(PushButton3, EditField3);
    setTabOrder(EditField3, EditField4);
    setTabOrder(EditField4, PushButton4);
    setTabOrder(PushButton4, ListBox1);
    setTabOrder(ListBox1, PushButton5);

    connect(PushButton1, &controls::PushButton::action, this, &Listenausgabe::PushButton1_Action);
    connect(PopupMenu1, &controls::PopupMenu::change, this, &Listenausgabe::PopupMenu1_Change);
    connect(PushButton2, &controls::PushButton::action, this, &Listenausgabe::PushButton2_Action);
    connect(PushButton3, &controls::PushButton::action, this, &Listenausgabe::PushButton3_Action);
    connect(LittleArrows1, &LittleArrows::Up, this, &Listenausgabe::LittleArrows1_Up);
    connect(LittleArrows1, &LittleArrows::Down, this, &Listenausgabe::LittleArrows1_Down);
    connect(PushButton4, &controls::PushButton::action, this, &Listenausgabe::PushButton4_Action);
    connect(PushButton5, &controls::PushButton::action, this, &Listenausgabe::PushButton5_Action);
}

void Listenausgabe::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Positions are worked out from the laid-out ones, not from the last ones, so repeated
    // resizing adds up no error. At 789 by 625 both differences are 100: PushButton1 moves to 601,
    // 585 and the list becomes 746 by 478. The upper row stays where it is.
    const int dx = width() - kWidth;
    const int dy = height() - kHeight;
    // A resize that comes before CreateControls has made the list has nothing to move.
    if (!ListBox1) return;
    PushButton1->move(501 + dx, 485 + dy);
    PushButton2->move(589 + dx, 485 + dy);
    PushButton4->move(20, 485 + dy);
    PushButton5->move(101, 485 + dy);
    ListBox1->resize(646 + dx, 378 + dy);
}

void Listenausgabe::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // A close that was refused leaves the window registered and its fills running.
    if (event->isAccepted()) going();
}

void Listenausgabe::done(int result) {
    // Escape ends the window as closing it does.
    going();
    QDialog::done(result);
}

// Takes the window out of use. It can run twice for one closing, because QDialog's close event
// rejects the dialog and so reaches done(); the second pass just repeats the same settings. It
// must run before Qt looks at WA_DeleteOnClose, which it may switch off.
void Listenausgabe::going() {
    // Outdates the tickets given out so far, so that running fills stop at their next check.
    ++newestFill_;
    // Another window may have been registered meanwhile; that one must not be cleared.
    if (g_instance == this) g_instance = nullptr;
    // A fill on the stack still reads this window as it unwinds.
    if (fills_ > 0) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        goWhenFilled_ = true;
    }
}

// Counts the fill as running and returns its ticket. If fill 1 gives way and the user picks
// another list, that fill gets ticket 2 and runs nested inside the first; when control comes back,
// ticket 1 is no longer the newest. Each call needs one leaveFill(), which FillRun sees to.
quint64 Listenausgabe::enterFill() {
    ++fills_;
    return ++newestFill_;
}

void Listenausgabe::leaveFill() {
    // The last fill to unwind deletes a window that was closed meanwhile. It uses deleteLater
    // because callers further up the stack, such as PopupMenu1_Change, still use the window's
    // members after PrintListe returns.
    if (--fills_ == 0 && goWhenFilled_) deleteLater();
}

void Listenausgabe::Event_Open() {
    const Today t = todayTexts();
    // "NA" and port 0 count as not set up. This is checked once per window, so later changes to
    // the settings show when the window is next opened.
    PushButton4->setEnabled(App.pref_emailsmtpserver != QLatin1String("NA") &&
                            App.pref_emailuser != QLatin1String("NA") && App.pref_emailsmtpserverport != 0);
    EditField2->setText(t.month);
    EditField4->setText(t.year);
    PrintListe(t.year, t.month, t.day, QString(), 0);
    App.listenselectedpopupitem = PopupMenu1->list(PopupMenu1->listIndex());
}

int Listenausgabe::LBPrinter_DrawHeader(QPainter&) {
    return 0;
}

void Listenausgabe::PushButton1_Action() {
    QPrinter printer(QPrinter::HighResolution);
    controls::ListboxPrinter::presetMargins(printer);
    // The hook runs after the margins are preset, so what it sets on the printer is not
    // overwritten by them.
    if (prepareJob) prepareJob(printer);
    LBPrinter->printTo(ListBox1, true, printer);
}

void Listenausgabe::PopupMenu1_Change() {
    const int index = PopupMenu1->listIndex();
    // An index of -1, when no entry is selected, ends here as well.
    if (index < 0 || index > 7) return;
    const int lang = App.sprachversion;
    if (lang != 0 && lang != 1) return;
    const Today t = todayTexts();
    // Lists 1 and 2 let the user choose month and year. List 0 shows today's month and year in
    // locked fields, and list 6 takes just a cost centre.
    const bool month = index == 1 || index == 2;
    PushButton3->setEnabled(month || index == 6);
    EditField2->setEnabled(month);
    EditField3->setEnabled(index == 1 || index == 6);
    EditField4->setEnabled(month);

    QString costCentre;
    if (index == 1) costCentre = QStringLiteral("%");
    if (index == 6) costCentre = lang == 0 ? QStringLiteral("PMA") : QStringLiteral("GR");
    const bool dated = index <= 2;
    EditField2->setText(dated ? t.month : QString());
    EditField3->setText(costCentre);
    EditField4->setText(dated ? t.year : QString());

    StaticText1->setText(dated ? deEn("Monat:", "Month:") : QString());
    QString centreLabel;
    if (index == 0) centreLabel = deEn("Kostenstelle:", "Locacation:");
    if (index == 1 || index == 6) centreLabel = deEn("Kostenstelle:", "Location:");
    StaticText2->setText(centreLabel);
    LittleArrows1->setEnabled(month);

    // Passes the same values the fields were just given, so fields and list agree until the user
    // edits them.
    PrintListe(t.year, t.month, t.day, costCentre, index);
    App.listenselectedpopupitem = PopupMenu1->list(PopupMenu1->listIndex());
}

void Listenausgabe::PushButton2_Action() {
    close();
}

void Listenausgabe::PushButton3_Action() {
    const int index = PopupMenu1->listIndex();
    const Today t = todayTexts();
    if (index == 0) {
        PrintListe(t.year, t.month, t.day, QString(), 0);
        return;
    }
    if (index != 1 && index != 2 && index != 6) return;
    QString month = EditField2->text().trimmed();
    if (index != 6) {
        // A month that is none would list nothing, which reads as no gauge due.
        bool number = false;
        const int m = month.toInt(&number);
        if (!number || m < 1 || m > 12) {
            // The rows stay, never emptied as if nothing were due; the words
            // say whose they are, as printing would print them.
            QString text = deEn("Bitte geben Sie den Monat als Zahl von 1 bis 12 ein.",
                                "Please enter the month as a number from 1 to 12.");
            // What is listed can belong to another list than the chosen one, and then its month is
            // not mentioned. The number conversion drops the leading zero: "03" and "2026" read as
            // 3/2026.
            if (listedIndex == index && (index == 1 || index == 2))
                text += deEn(" Die Liste zeigt weiter die Prüfmittel des Monats %1/%2.",
                             " The list still shows the gages of %1/%2.")
                            .arg(QString::number(listedMonth.trimmed().toInt()), listedYear.trimmed());
            showStop(deEn("Monat", "Month"), text);
            return;
        }
    }
    // Brings "3" to "03", the two-digit form todayTexts() gives. For list 6 the month field was
    // emptied, so the month stays empty.
    if (month.size() == 1) month.prepend(QLatin1Char('0'));
    PrintListe(EditField4->text(), month, t.day, EditField3->text(), index);
}

// A year that is not a whole number is read as far as it is one ("2026x"
// and "" count as 0), and a fraction is dropped; the field always ends up
// holding a whole number.
void Listenausgabe::stepYear(int by) {
    // Takes an optional sign and the digits after it. "2026x" stepped up gives "2027", an empty
    // field stepped down gives "-1", and "2026.5" counts as 2026.
    const QString text = EditField4->text().trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+'))) ++end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    const qint64 year = text.left(end).toLongLong();
    EditField4->setText(QString::number(qint32(year + by)));
}

void Listenausgabe::LittleArrows1_Up() {
    // The arrows change just the field; the list follows when PushButton3 is pressed.
    stepYear(1);
}

void Listenausgabe::LittleArrows1_Down() {
    stepYear(-1);
}

bool Listenausgabe::saveList() {
    // Leaves the chosen path in emailfitem, where exportasxmlemail() picks it up; a cancel empties
    // it.
    return saveColumns(this, *ListBox1, 0, 4, emailfitem);
}

bool Listenausgabe::exportasxls() {
    return saveList();
}

bool Listenausgabe::exportasxmlemail() {
    if (!saveList()) return false;
    // Set only after a successful write, so a cancel or failure leaves the earlier attachment path
    // as it was.
    App.emailanhangundpath = emailfitem;
    return true;
}

void Listenausgabe::PushButton4_Action() {
    // Nothing written, nothing to send: a cancel or a failed write opens nothing.
    if (!exportasxmlemail()) return;
    App.listenselectedpopupitem = PopupMenu1->list(PopupMenu1->listIndex());
    // When the hook is set it replaces the e-mail window altogether, including the change of
    // modality below.
    if (openEmail) {
        openEmail();
        return;
    }
    showWindowEmail();
    // This window is modal: the e-mail window takes input only as the
    // modal window above it.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* mail = qobject_cast<WindowEmail*>(top);
        if (!mail || !mail->isVisible() || mail->windowModality() == Qt::ApplicationModal) continue;
        // Qt applies a new modality only when a window is shown, so a visible one has to be hidden
        // first and shown again.
        mail->hide();
        mail->setWindowModality(Qt::ApplicationModal);
        mail->show();
        mail->raise();
        mail->activateWindow();
    }
}

void Listenausgabe::PushButton5_Action() {
    exportasxls();
}

namespace {

// A fill of the window's list: it stops once a newer fill starts or the
// window closes, and keeps the window until it has unwound.
class FillRun {
  public:
    // Taking the ticket outdates any fill that is already running, so a FillRun must exist before
    // the list is touched.
    explicit FillRun(Listenausgabe* w) : w_(w), ticket_(w->enterFill()) {}
    ~FillRun() {
        // The pointer is null if the window was destroyed in spite of the running fill; there is
        // no count left to lower then.
        if (w_) w_->leaveFill();
    }
    // A copy would call leaveFill() a second time for one enterFill() and could release the window
    // too early.
    FillRun(const FillRun&) = delete;
    FillRun& operator=(const FillRun&) = delete;
    bool current() const { return w_ && w_->isNewestFill(ticket_); }

  private:
    QPointer<Listenausgabe> w_;
    quint64 ticket_;
};

// The rows of a gauge list, taken while the query delivers them; the cost
// centre, type, maker and due date repeat down the list. Nothing once a newer
// fill took over; a query that failed gives no rows and sets failed.
std::optional<listfill::Rows> gaugeRows(const listreports::GaugeQuery& query, const FillRun& run,
                                        const std::function<void()>& yield, bool& failed) {
    listfill::Query q;
    q.sql = query.sql;
    q.params = query.params;
    q.current = [&run] { return run.current(); };
    q.yield = yield;
    // Columns 1, 3, 4 and 5 go through the shared texts, so a value that repeats down the list can
    // be held once; column 2 is read directly.
    q.takeRow = [](const trvdb::Cursor& c, listfill::SharedTexts& texts, listfill::Rows& into) {
        into.push_back({{texts.of(c, 1), c.text(2), texts.of(c, 3), texts.of(c, 4), texts.of(c, 5)}});
    };
    listfill::Rows rows;
    // Starting from NoCursor makes a NilObjectException count as a failed query.
    listfill::Outcome outcome = listfill::Outcome::NoCursor;
    try {
        outcome = listfill::collect(q, rows);
    } catch (const trvdb::NilObjectException&) {
    }
    // Asked before the outcome is looked at, so that an outdated fill reports no failure. No value
    // tells the caller to stop silently, whereas empty rows let it go on to headings and message.
    if (!run.current()) return std::nullopt;
    if (outcome == listfill::Outcome::NoCursor) {
        failed = true;
        return listfill::Rows{};
    }
    return rows;
}

} // namespace

void PrintListe(const QString& year, const QString& month, const QString& day, const QString& costCentre,
                int index) {
    Listenausgabe* w = Listenausgabe::current();
    // Making the window already fills it with list 0 through a nested call of this function; the
    // list asked for here then replaces that.
    if (!w) w = Listenausgabe::get();
    const FillRun run(w);
    controls::ListBox* list = w->ListBox1;
    list->deleteAllRows();
    // Noted before any row arrives, for PushButton3_Action to name the month that is on show.
    w->listedIndex = index;
    w->listedMonth = month;
    w->listedYear = year;
    listreports::Options o;
    o.sprachversion = App.sprachversion;
    o.netdb = App.netdb;
    o.due = App.due;
    o.viewinuseoption = App.pref_viewinuseoption;
    o.waehrung = App.pref_waehrung.isEmpty() ? QStringLiteral("EUR") : App.pref_waehrung;
    const auto yield = [] { searchops::giveWay(); };

    // A gauge list's rows come while its query runs beside the window; the
    // other lists are made here, giving way between rows.
    listreports::Report r;
    std::optional<listreports::GaugeQuery> query;
    try {
        // Gives a query for a gauge list and nothing for the others. For a gauge list r goes on to
        // supply columns and title below; for the others it is replaced by the finished report.
        query = listreports::gaugeQuery(r, year, month, day, costCentre, index, o);
    } catch (const trvdb::NilObjectException&) {
        r.failed = true;
    }
    listfill::Rows rows;
    if (query) {
        std::optional<listfill::Rows> taken = gaugeRows(*query, run, yield, r.failed);
        // A newer fill or a closed window: the list now belongs to someone else, so nothing more
        // is touched and no box appears.
        if (!taken) return;
        rows = std::move(*taken);
    } else if (!r.failed) {
        r = listreports::PrintListe(year, month, day, costCentre, index, o, yield);
        // Making the report gave way between rows, so this fill may be outdated by now.
        if (!run.current()) return;
        rows = listfill::rowsOf(std::move(r.rows));
    }
    // The rows were deleted at the start, so a refused list stays empty under its former headings
    // and title.
    if (r.refused) {
        showStop(deEn("Fehler", "Error"),
                 deEn("Ein Ausnahmefehler ist aufgetreten. Bitte kontaktieren Sie den Entwickler",
                      "An Error occured. Please contact the developer"));
        return;
    }
    // A report without columns keeps the ones the list has. Columns are set before the rows go in.
    if (r.columnCount > 0) {
        list->setColumnCount(r.columnCount);
        list->setColumnWidths(index == 6 ? withTimeColumn(r.columnWidths, *list) : r.columnWidths);
        for (int c = 0; c < r.columnCount; ++c)
            list->setHeading(c, r.headings.value(c));
    }
    if (r.title) w->setWindowTitle(*r.title);
    // Adding gives way between batches too; if the fill is overtaken there, the failure message is
    // left out as well.
    if (!listfill::addInBatches(list, std::move(rows), yield, [&run] { return run.current(); })) return;
    if (r.failed)
        controls::msgBox(QStringLiteral("Keine Daten gefunden:PrintListe:") + QString::number(r.step));
}

QString ListToText(int index) {
    // Checked before get(), so a wrong index does not open a window.
    if (index < 0 || index > 7) {
        showStop(deEn("Fehler", "Error"),
                 deEn("Ein Ausnahmefehler ist aufgetreten. Bitte kontaktieren Sie den Entwickler",
                      "An Error occured. Please contact the developer"));
        return QString();
    }
    // With no window open, this makes one and fills it with list 0. The index is passed on to
    // listToText and does not change which list is loaded; the cells come from what the window
    // holds.
    controls::ListBox* list = Listenausgabe::get()->ListBox1;
    return listreports::listToText(
        index, App.sprachversion, list->listCount(),
        [list](int row, int column) { return list->cell(row, column); }, [] { searchops::giveWay(); });
}

void showListenausgabe() {
    // A new window has run its first fill by the time it is shown; an open one is brought to the
    // front with its list unchanged.
    Listenausgabe* w = Listenausgabe::get();
    w->show();
    w->raise();
    w->activateWindow();
}

void exportasxls(const controls::ListBox& gaugeList) {
    QString chosen;
    // Leaves out column 0 of the given list and needs no Listenausgabe window. The chosen path is
    // not kept.
    saveColumns(nullptr, gaugeList, 1, 4, chosen);
}
