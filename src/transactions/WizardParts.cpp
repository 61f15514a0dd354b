/*
 * Supplies the pieces that the wizards share: the cost section, certificate handling, edit menus,
 * gauge reading and layout helpers. The cost handlers only switch controls on and off; choice()
 * later reads the same controls and either yields the amounts or refuses them. A certificate is
 * first remembered in App.ksfilenameandpath by acceptCertificate and copied by copyCertificate
 * when the check is saved. A path handed over from elsewhere waits in one static slot until a
 * wizard takes it or it proves unusable.
 */
#include "transactions/WizardParts.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "controls/TextEditMenu.h"
#include "core/FileErrors.h"
#include "core/FileTypes.h"
#include "core/Schema.h"
#include "db/NilObject.h"
#include "measurement/ops/NumberText.h"
#include "prefs/PreferencesIO.h"
#include "transactions/CostCentrePopups.h"
#include "transactions/ops/KSFiles.h"
#include "transactions/ops/Recorder.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace wizardparts {

using transactions::deEn;

// ---- costs ------------------------------------------------------------------

void Costs::CheckBox1_Action() const {
    // Switching the costs on or off goes back to the total in both cases, which is why the split
    // fields below are disabled whatever the box says.
    RBgesamtkosten->setChecked(true);
    const bool on = CheckBox1->value();
    RBgesamtkosten->setEnabled(on);
    RBeinzelkosten->setEnabled(on);
    EditBetrag->setEnabled(on);
    PopupKST->setEnabled(on);
    for (QWidget* split : std::initializer_list<QWidget*>{EditBetrag1, EditBetrag2, PopupKST1, PopupKST2})
        split->setEnabled(false);
}

// Works as a pair with RBeinzelkosten_Action, and the two give the same result in either order.
// The button being switched off disables only its own fields and returns, so it can't undo what
// the other handler has just enabled.
void Costs::RBgesamtkosten_Action() const {
    const bool on = RBgesamtkosten->isChecked();
    EditBetrag->setEnabled(on);
    PopupKST->setEnabled(on);
    if (!on) return;
    for (QWidget* split : std::initializer_list<QWidget*>{EditBetrag1, PopupKST1, EditBetrag2, PopupKST2})
        split->setEnabled(false);
}

void Costs::RBeinzelkosten_Action() const {
    const bool on = RBeinzelkosten->isChecked();
    for (QWidget* split : std::initializer_list<QWidget*>{EditBetrag1, EditBetrag2, PopupKST1, PopupKST2})
        split->setEnabled(on);
    // Without this return, leaving the split mode would disable the total's fields just as the
    // total mode needs them.
    if (!on) return;
    EditBetrag->setEnabled(false);
    PopupKST->setEnabled(false);
}

namespace {
// Cents of a typed amount; empty is 0, a text that is no amount nothing.
std::optional<double> cents(const controls::EditField* field) {
    // Empty and unreadable must stay apart: an empty field counts as 0.0 and passes, while nullopt
    // makes choice() refuse the whole entry.
    const QString text = field->text().trimmed();
    if (text.isEmpty()) return 0.0;
    const std::optional<qint64> c = decimaltext::wholeCents(text);
    if (!c) return std::nullopt;
    return static_cast<double>(*c);
}
} // namespace

void showMissingCostCentre() {
    transactions::showStop(deEn("Kostenstelle", "Cost centre"),
                           deEn("Bitte wählen Sie für jeden Betrag eine Kostenstelle aus.",
                                "Please choose a cost centre for every amount."));
}

void showNoInspector(const QString& title) {
    // The popup lists only this program's own inspectors that are not
    // hidden: those taken from the labs' files sign no check made here.
    transactions::showStop(
        title,
        deEn(
            "Die Liste „Prüfer“ ist leer: Sie nennt nur die Prüfer, die Sie selbst angelegt und nicht "
            "ausgeblendet haben, keine aus den Dateien der Labore übernommenen. Schließen Sie den "
            "Assistenten, "
            "legen Sie unter Extras > Erweiterte Optionen > Prüfer mit „Einfügen“ einen Prüfer an und öffnen "
            "Sie den Assistenten erneut.",
            "The list \"Inspector\" is empty: it names only the inspectors you created yourself and did not "
            "hide, none taken from the labs' files. Close the wizard, add an inspector under Extras > "
            "Erweiterte Optionen > Inspectors with \"Einfügen\" and open the wizard again."));
}

// Nothing comes back only when an entry was refused; the focus is then on the control to correct.
// With the box switched off the result is a default Choice, which is a valid answer and not a
// refusal.
std::optional<Costs::Choice> Costs::choice() const {
    Choice c;
    if (!CheckBox1->value()) return c;
    // A typed amount that is no amount would be booked as 0 or as a part of
    // it ("1.234,56"): refused as the Edit tab refuses such a price.
    std::vector<std::pair<controls::EditField*, controls::PopupMenu*>> counted;
    if (RBeinzelkosten->isChecked()) {
        c.mode = 2;
        counted = {{EditBetrag1, PopupKST1}, {EditBetrag2, PopupKST2}};
        c.kst1 = PopupKST1->text();
        c.kst2 = PopupKST2->text();
    } else if (RBgesamtkosten->isChecked()) {
        c.mode = 1;
        counted = {{EditBetrag, PopupKST}};
        c.kst1 = PopupKST->text();
    }
    std::vector<double> amounts;
    // The fields are checked in their order on screen and the first one at fault ends the check,
    // so the user gets one message at a time.
    for (const auto& [f, kst] : counted) {
        const std::optional<double> a = cents(f);
        if (!a) {
            if (speaks())
                transactions::showStop(deEn("Betrag", "Amount"),
                                       decimaltext::amountRefusal(f->text(), App.sprachversion == 0));
            f->setFocus();
            return std::nullopt;
        }
        // Without its cost centre the amount would be booked to none and
        // vanish from every cost list.
        if (!f->text().trimmed().isEmpty() && kst->text().isEmpty()) {
            // Reached only for a field with text in it: an empty amount needs no cost centre, but
            // a typed 0 does.
            if (speaks()) showMissingCostCentre();
            kst->setFocus();
            return std::nullopt;
        }
        // An empty field is added too, as 0, so that positions keep matching the fields. With the
        // first split field empty and 500 cents in the second, betrag1 becomes 0 and betrag2 500;
        // leaving the empty one out would move the 500 to the first cost centre.
        amounts.push_back(*a);
    }
    if (!amounts.empty()) c.betrag1 = amounts[0];
    // The total mode counts one field, so betrag2 then keeps its default.
    if (amounts.size() > 1) c.betrag2 = amounts[1];
    return c;
}

// ---- certificate drop field ---------------------------------------------------

DropField::DropField(QWidget* parent) : controls::EditField(parent) {
    // Takes no typing and no focus, yet stays a drop target (a disabled
    // widget would receive no drags).
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
}

// Judges the first URL alone; further files dragged along are ignored. The test looks at the name
// and not the content, without regard to case, so a suffix .pdf also takes SCAN.PDF. With no
// suffixes set, nothing is accepted.
bool DropField::accepts(const QList<QUrl>& urls) const {
    if (urls.isEmpty() || !urls.first().isLocalFile()) return false;
    const QString name = urls.first().toLocalFile();
    for (const QString& s : suffixes_)
        if (name.endsWith(s, Qt::CaseInsensitive)) return true;
    return false;
}

void DropField::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && accepts(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropField::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls() && accepts(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropField::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls() || !accepts(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The field doesn't show the file itself: the owner's callback decides what happens with the
    // path. With no callback set, the drop is taken without effect.
    if (dropObject) dropObject(event->mimeData()->urls().first().toLocalFile());
}

// Remembers a certificate for the later copy; no file is touched here. A refusal returns before
// the field or App.ksfilenameandpath changes, so an earlier choice stays in force. The check for
// an existing certificate uses the bare file name, so the same name from another folder is refused
// as well.
bool acceptCertificate(controls::EditField* field, const QString& path) {
    if (path.isEmpty()) return false;
    const QString name = QFileInfo(path).fileName();
    if (!CheckForKSFileNotExists(name)) {
        if (speaks())
            transactions::showStop(deEn("Intervallprüfung", "Interval calibration"),
                                   deEn("Kalibrierschein mit diesem Namen bereits vorhanden.",
                                        "Calibration certificate with this name already exists."));
        return false;
    }
    QPalette p = field->palette();
    p.setColor(QPalette::Base, QColor(255, 240, 200));
    field->setPalette(p);
    field->setText(name);
    // The field shows the name alone, so the full path has to be kept here for copyCertificate to
    // find the source.
    App.ksfilenameandpath = path;
    return true;
}

namespace {
QString copiedPath() {
    return QDir(App.pref_kspath).filePath(QFileInfo(App.ksfilenameandpath).fileName());
}
} // namespace

// On false the caller must stop before it saves anything, since the user has just been told that
// nothing was saved.
bool copyCertificate(const QString& title) {
    if (CopyKSFile(App.ksfilenameandpath, prefs::defaultKSPath())) return true;
    transactions::showStop(title,
                           deEn("Der Kalibrierschein konnte nicht in den Kalibrierschein-Ordner kopiert "
                                "werden. Es wurde nichts gespeichert.",
                                "The calibration certificate could not be copied into the certificate "
                                "folder. Nothing was saved."));
    return false;
}

void uncopyCertificate() {
    // The copy never replaced a file, so the file there is the one just copied.
    QFile::remove(copiedPath());
}

// ---- edit menus ----------------------------------------------------------------

QStringList editMenuItems() {
    return controls::textEditMenuItems(App.sprachversion);
}

QMenu* editMenu(QWidget* field) {
    QMenu* menu = controls::textEditMenu(field, App.sprachversion);
    // The wizard's own handler runs the entry, so the menu does not run it too.
    for (QAction* a : menu->actions())
        QObject::disconnect(a, &QAction::triggered, field, nullptr);
    return menu;
}

// Finds the command by the entry's text in the current language, so the item has to come from a
// menu made in that same language. A text that matches no entry does nothing.
void editMenuAction(QWidget* field, const QString& item) {
    controls::TextEditCommand command;
    if (controls::textEditCommandFor(item, App.sprachversion, &command))
        controls::textEditCommand(field, command);
}

void limitText(controls::TextArea* area, int max) {
    QObject::connect(area, &controls::TextArea::textChange, area, [area, max] {
        // Setting the text may raise textChange again, but the text then has exactly max
        // characters and the second pass ends at the comparison. The excess is cut from the end,
        // also after a paste into the middle.
        if (area->text().size() > max) area->setText(area->text().left(max));
    });
}

// ---- the wizard's gauge --------------------------------------------------------

std::optional<Gauge> readGauge(int artikelId, const QString& operation,
                               const std::optional<QString>& identShown) {
    // Filled only as the last step after the checks, so a throw on the way leaves it empty and the
    // caller gets nothing rather than half a gauge.
    std::optional<Gauge> out;
    transactions::guarded(operation, [&] {
        trvdb::Cursor c =
            App.SQLSELEKT(QStringLiteral("select status_id, kostenstelle_id, intervall, ident_nr"
                                         " from artikel where artikel_id = ?"),
                          App.netdb, {artikelId});
        if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("gauge %1").arg(artikelId));
        // With the ident shown to the user given, a missing row and a row that now carries another
        // ident count alike as a gauge that is gone. If the wizard shows A1 and the row holds A2,
        // going on would book the check to the wrong gauge. Without an ident, only the missing row
        // is an error, raised below.
        if (identShown && (c.eof() || !schema::sameIdent(App.netdb, c.text(4), *identShown)))
            throw transactions::GaugeGone(artikelId);
        if (c.eof()) throw trvdb::NilObjectException(QStringLiteral("gauge %1").arg(artikelId));
        // Columns count from 1 in the order of the select: status, cost centre, interval. A change
        // to the select list has to be followed here and in the ident test above.
        out = Gauge{c.integer(1), c.integer(2), c.integer(3)};
        c.close();
        return true;
    });
    return out;
}

void displayCostCentre(const QString& key, int kostenstelleId) {
    // The operation reads the selection's cost centre; the wizard's gauge
    // may no longer be the selected one.
    const int selected = App.kostenstelle;
    App.kostenstelle = kostenstelleId;
    transactions::guarded(QStringLiteral("DisplayKSTPopupKosten"), [&] {
        DisplayKSTPopupKosten(key);
        return true;
    });
    // Stands after the lambda and not at its end, where an exception from DisplayKSTPopupKosten
    // would skip it and leave the wizard's cost centre as the selection's.
    App.kostenstelle = selected;
}

namespace {
// One slot for the whole program: a newly handed over path replaces one still waiting, and an
// empty path means that none waits.
QString& handedOver() {
    static QString path;
    return path;
}
} // namespace

void handOverCertificate(const QString& path) {
    handedOver() = path;
}

QString takeHandedOverCertificate() {
    // Reading and emptying are one step, so a certificate goes to one check and isn't attached
    // again to the following one.
    return std::exchange(handedOver(), QString());
}

// Tells the user what becomes of the waiting path. Each unusable case empties the slot, so that no
// wizard picks the path up later. The folder test has to come first, because a folder also fails
// the isFile test and would be reported as missing.
void tellHandedOverCertificate() {
    const QString path = handedOver();
    if (path.isEmpty()) return;
    const bool de = App.sprachversion == 0;
    const QString name = QFileInfo(path).fileName();
    QString text;
    if (QFileInfo(path).isDir()) {
        // A folder is there: "not found" would send the user looking for it.
        handedOver().clear();
        const QString why = fileerrors::words(fileerrors::Cause::IsFolder, App.sprachversion);
        text = de ? QString::fromUtf8("„%1“ wird keiner Prüfung als Kalibrierschein angefügt: %2.")
                        .arg(QDir::toNativeSeparators(path), why)
                  : QStringLiteral("\"%1\" is attached to no check as its certificate: %2.")
                        .arg(QDir::toNativeSeparators(path), why);
    } else if (!QFileInfo(path).isFile()) {
        handedOver().clear();
        text = de ? QString::fromUtf8("Die Datei „%1“ wurde nicht gefunden; sie wird keiner Prüfung als "
                                      "Kalibrierschein angefügt.")
                        .arg(QDir::toNativeSeparators(path))
                  : QStringLiteral("The file \"%1\" was not found; it is attached to no check as its "
                                   "certificate.")
                        .arg(QDir::toNativeSeparators(path));
    } else if (!FileTypes::pApplicationPdf.matches(path) && !FileTypes::pLList.matches(path)) {
        handedOver().clear();
        text = de ? QString::fromUtf8("Die Datei „%1“ ist kein Kalibrierschein (PDF- oder .ll-Datei); sie "
                                      "wird keiner Prüfung angefügt.")
                        .arg(name)
                  : QStringLiteral("The file \"%1\" is no certificate (PDF or .ll file); it is attached "
                                   "to no check.")
                        .arg(name);
    } else {
        // The slot stays filled in this branch alone: the next wizard gets the path through
        // takeHandedOverCertificate.
        text = de ? QString::fromUtf8("Der Kalibrierschein „%1“ wird der nächsten Prüfung oder "
                                      "Intervallprüfung angefügt, die Sie im Wizard beginnen "
                                      "(Prüfmittel > Wizard...).")
                        .arg(name)
                  : QStringLiteral("The certificate \"%1\" is attached to the next check or interval "
                                   "check you begin in the wizard (Prüfmittel > Wizard...).")
                        .arg(name);
    }
    controls::msgBox(text);
}

bool speaks() {
    return App.sprachversion == 0 || App.sprachversion == 1;
}

std::pair<QString, QString> shownGauge() {
    const auto& shown = core().hooks.shownGauge;
    // The hook may be unset; callers then get two empty strings, the same as for no gauge shown.
    return shown ? shown() : std::pair<QString, QString>{};
}

// Call it before the window is shown, because setWindowFlags hides a visible widget.
void wizardFrame(QWidget* w, const QString& title, int width, int height) {
    w->setWindowTitle(title);
    // A dialog's frame: window managers give a plain window minimise and
    // maximise boxes whatever its hints ask for. A title without any box is
    // told to the window manager without its decorations, which some then
    // draw in full; with the close box named, they draw the title and that
    // box only. Closing there is "Abbrechen".
    w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    w->setFixedSize(width, height);
    // Sizes are the layout's points, one pixel each; the controls inherit it.
    QFont f = w->font();
    f.setPixelSize(12);
    w->setFont(f);
    // Comes after setFixedSize so that the final size is the one being centred.
    controls::centreOnScreen(w, controls::FrameCentring::HalfSize);
}

// ---- layout ----------------------------------------------------------------

void followCaption(QWidget* caption, std::initializer_list<QWidget*> column, int gap) {
    // A caption that is no QLabel has no text to measure, so the whole column then stays where it
    // is.
    const auto* text = qobject_cast<QLabel*>(caption);
    if (!text) return;
    const int needed = caption->fontMetrics().horizontalAdvance(text->text()) + 2;
    // Captions only grow, so a short translation keeps the designed width.
    if (needed > caption->width()) caption->resize(needed, caption->height());
    const int left = caption->x() + caption->width() + gap;
    for (QWidget* value : column) {
        // Values move only to the right, and only when the caption would reach them; those already
        // clear of it keep their place.
        if (value->x() >= left) continue;
        const int right = value->x() + value->width();
        // The right edge is kept and the width gives way. A caption at 36 that grows to 140 wide,
        // with a gap of 6, puts the left edge at 182; a field from 158 to 460 then becomes 278
        // wide instead of 302. The lower bound of 0 prevents a negative width when the caption
        // passes the right edge.
        value->setGeometry(left, value->y(), std::max(right - left, 0), value->height());
    }
}

void followCaption(QWidget* caption, QWidget* value, int gap) {
    followCaption(caption, {value}, gap);
}

controls::StaticText* label(QWidget* parent, const char* text, int x, int y, int w, int h, bool right) {
    // The captions are UTF-8 literals, so umlauts need this conversion.
    auto* l = new controls::StaticText(QString::fromUtf8(text), parent);
    l->setGeometry(x, y, w, h);
    if (right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

controls::PushButton* button(QWidget* parent, const char* caption, int x, int y, int w) {
    auto* b = new controls::PushButton(QString::fromUtf8(caption), parent);
    b->setGeometry(x, y, w, 20);
    // Buttons in a dialog are auto-default in Qt, so without this Enter in a text field could
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

controls::BevelButton* iconButton(QWidget* parent, const QPixmap& icon, int x, int y, QSize size,
                                  int iconPixels) {
    auto* b = new controls::BevelButton(parent);
    b->setIcon(icon);
    // A value of 0 or less keeps the button's own icon size.
    if (iconPixels > 0) b->setIconSize(QSize(iconPixels, iconPixels));
    b->setGeometry(QRect(QPoint(x, y), size));
    // A click leaves the keyboard focus in the field the user was working in.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void textSize(std::initializer_list<QWidget*> widgets, int points, bool bold) {
    for (QWidget* w : widgets) {
        QFont f = w->font();
        // The size is set in pixels, matching wizardFrame, so the text doesn't scale with the
        // screen's resolution setting.
        f.setPixelSize(points);
        // False means unchanged, not regular: a widget that is already bold stays bold.
        if (bold) f.setBold(true);
        w->setFont(f);
    }
}

} // namespace wizardparts
