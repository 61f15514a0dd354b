// Selecting a gauge in the main list makes it the current gauge: it is read,
// shown on every page, and the commands its state allows are enabled.
#include "mainwindow/SelectedGauge.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Log.h"
#include "core/NumberDisplay.h"
#include "db/NilObject.h"
#include "gauges/ops/Vorgabewerte.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/HistoryLists.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/PropertiesTab.h"
#include "mainwindow/Window1.h"

#include <QDate>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

bool pmatest(int kostenstelleId) {
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral("select kostenstelle_id, status_id from kostenstelle where kostenstelle_id = ?"),
        App.netdb, {kostenstelleId});
    const bool issuePoint = kostenstelleId == 1 || (!c.eof() && c.integer(2) == 3);
    c.close();
    return issuePoint;
}

bool NoIntervall(int artikelartId) {
    try {
        trvdb::Cursor c =
            App.SQLSELEKT(QStringLiteral("select intervall from artikelart where artikelart_id = ?"),
                          App.netdb, {artikelartId});
        const bool none = c.text(1) == QStringLiteral("0");
        c.close();
        return none;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:NoIntervall"));
        return false;
    }
}

namespace selectedgauge {

std::optional<QColor> stateColour(int statusId) {
    switch (statusId) {
    case 1:
        return QColor(0, 255, 0);
    case 2:
        return QColor(255, 255, 0);
    case 3:
        return QColor(255, 0, 0);
    case 4:
        return QColor(0, 200, 255);
    case 5:
        return QColor(255, 128, 255);
    case 6:
        return QColor(128, 255, 255);
    default:
        return std::nullopt;
    }
}

std::optional<QColor> dueColour(const QString& due, const QString& today) {
    if (due.trimmed().isEmpty()) return std::nullopt;
    if (due.left(7) == today.left(7)) return QColor(255, 255, 0);
    if (due < today) return QColor(255, 0, 0);
    return QColor(255, 255, 255);
}

QString priceText(qint64 cents) {
    return numbers::shownScaled(cents, QStringLiteral("#.00"));
}

std::optional<qint64> priceCents(const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    return decimaltext::wholeCents(text.trimmed());
}

QString runningNumber(qint64 n, int digits) {
    if (digits > 5) return QString::number(n);
    return QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
}

} // namespace selectedgauge

namespace {

const char* const kInactiveMark = "tarvelo_inactive_entry";
constexpr int kInactiveRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

// The characteristics test the properties list read while the gauge was
// shown, for the enabling that follows it.
std::optional<bool> knownPropertiesComplete;

void setBackground(controls::TextArea* area, const QColor& colour) {
    QPalette p = area->palette();
    p.setColor(QPalette::Base, colour);
    area->setPalette(p);
}

QString catalogueName(int id) {
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral("select benennung1 from pruefkatalog where pruefkatalog_id = ?"), App.netdb, {id});
    const QString name = c.text(1);
    c.close();
    return name;
}

} // namespace

void Window1::removeInactiveEntries(controls::PopupMenu* popup) {
    for (int i = popup->listCount() - 1; i >= 0; --i)
        if (popup->itemData(i, kInactiveRole).toString() == QLatin1String(kInactiveMark)) popup->removeRow(i);
}

QString Window1::chosenName(const controls::PopupMenu& popup) {
    const int row = popup.listIndex();
    if (row >= 0 && popup.itemData(row, kInactiveRole).toString() == QLatin1String(kInactiveMark))
        return popup.itemData(row, kNameRole).toString();
    return popup.text();
}

void Window1::positionPopup(controls::PopupMenu* popup, int id, const QString& name) {
    removeInactiveEntries(popup);
    const auto choose = [&] {
        for (int i = 0; i < popup->listCount(); ++i) {
            if (popup->rowTag(i).toInt() == id) {
                popup->setListIndex(i);
                return true;
            }
        }
        return false;
    };
    if (choose()) return;
    // Filled at an earlier moment: another desk may have added the entry since.
    if (reloadEditPopup(popup) && choose()) return;
    // The gauge refers to a row the popup does not offer (inactive, or of the
    // other catalogue kind): show it as the gauge's own choice, so that a save
    // keeps it instead of taking the previous gauge's.
    const QString suffix =
        App.sprachversion == 0 ? QStringLiteral(" (inaktiv)") : QStringLiteral(" (inactive)");
    popup->addRow(name + suffix, id);
    popup->setItemData(popup->listCount() - 1, QLatin1String(kInactiveMark), kInactiveRole);
    popup->setItemData(popup->listCount() - 1, name, kNameRole);
    popup->setListIndex(popup->listCount() - 1);
}

bool Window1::endPendingNew() {
    if (App.editbutton != 1 && App.editbutton != 2) return true;
    if (savingNew_) return true;
    bool entered = App.editbutton == 1;
    for (controls::EditField* f :
         {EditierenEditField1, EditierenEditField2, EditierenEditField3, EditFieldKosten})
        entered = entered || !f->text().isEmpty();
    entered = entered || !EditierenEditField4->text().isEmpty();
    if (entered) {
        const bool de = App.sprachversion == 0;
        const int answer = controls::askQuestion(
            QString(),
            de ? QString::fromUtf8("Das neue Prüfmittel ist nicht gespeichert. Eingaben verwerfen?")
               : QStringLiteral("The new gage has not been saved. Discard the entries?"),
            {de ? QStringLiteral("Verwerfen") : QStringLiteral("Discard"),
             de ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel")},
            0, 1);
        if (answer != 0) return false;
    }
    App.editbutton = 0;
    return true;
}

void Window1::ListeListBox1_Change() {
    if (App.connected != 0) return;
    // A pending new gauge or copy would otherwise be saved as a new gauge from
    // whatever gauge is shown next.
    if (!endPendingNew()) return;
    try {
        const int row = ListeListBox1->listIndex();
        if (row < 0) {
            emptyDisplay();
            Toolbar11->TBExtern->setEnabled(false);
            Toolbar11->TBAuslagern->setEnabled(false);
            App.statuspm = 0;
            App.katalogchanged = false;
            return;
        }
        showSelectedGauge(row);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:Window1.ListeListbox1.Change"));
    } catch (const std::exception& e) {
        // Any other failure ends the display where it happened, without a box.
        logLine(QStringLiteral("Window1.ListeListBox1_Change: ") + QString::fromUtf8(e.what()));
    }
}

void Window1::showSelectedGauge(int row) {
    // Its lists give way while they fill: a "Neu" pressed then would be
    // overwritten by the rest of this gauge, so it waits for the end.
    struct Showing {
        Window1* w;
        explicit Showing(Window1* w) : w(w) { ++w->showingGauge_; }
        ~Showing() {
            if (--w->showingGauge_ == 0 && std::exchange(w->newAfterShow_, false))
                QTimer::singleShot(0, w, [w = QPointer<Window1>(w)] {
                    if (w) w->PushButtonModify_Action();
                });
        }
    } showing(this);
    showGauge(ListeListBox1->cell(row, gaugelist::Id), ListeListBox1->cell(row, gaugelist::Ident));
}

void Window1::showGaugeAsItStands(int id) {
    for (int r = 0, n = ListeListBox1->listCount(); r < n; ++r) {
        if (ListeListBox1->cell(r, gaugelist::Id).toInt() != id) continue;
        // Selecting the selected row again would not run the handler.
        if (ListeListBox1->listIndex() == r)
            ListeListBox1_Change();
        else
            ListeListBox1->setListIndex(r);
        return;
    }
    // The list no longer has it (a search that no longer finds it): the
    // saved gauge stays shown.
    try {
        trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select ident_nr from artikel where artikel_id = ?"),
                                        App.netdb, {id});
        const bool found = !c.eof();
        const QString ident = c.text(1);
        c.close();
        if (!found) {
            emptyDisplay();
            forgetEditReading();
            return;
        }
        showGauge(QString::number(id), ident);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:Window1.ListeListbox1.Change"));
    }
}

void Window1::showStoredUnlessTyped(int id) {
    // Without a reading the refused save has emptied the tab itself, the
    // list's load showing what stands.
    if (App.editbutton != 0 || editReadingGauge() != id) return;
    if (editAsRead_.reading.shown != gaugeFieldTexts(editTabFields(this))) return;
    try {
        showGaugeAsItStands(id);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Window1.showStoredUnlessTyped: ") + QString::fromUtf8(e.what()));
    }
}

void Window1::showPriceAsStored(const QString& price) {
    EditFieldKosten->setText(price);
    if (editAsRead_.reading.known) editAsRead_.reading.shown[QStringLiteral("kaufpreis")] = price;
}

void Window1::showGauge(const QString& idText, const QString& ident) {
    // The fields show the gauge as stored: no cut of a text typed before is left there.
    clearCutMarks();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    App.toolid = ident;
    App.index = idText.toInt();
    indextext->setText(idText);
    EditierenEditField1->setText(App.toolid);
    App.pmidentnr = App.toolid;

    trvdb::Cursor g = App.SQLSELEKT(
        QStringLiteral(
            "select artikel.artikel_id, artikel.ident_nr, artikelart.benennung1, kostenstelle.benennung1,"
            " hersteller.benennung1, artikel.rating, artikel.benennung1, artikel.benennung2,"
            " artikel.artikelart_id, artikel.kostenstelle_id, artikel.hersteller_id,"
            " artikel.datum_erstellt, artikel.notes, artikel.vorgang_id, artikel.pruefkatalog_id,"
            " artikel.datum_geaendert, artikel.status_id, status.benennung1, artikel.intervall,"
            " artikel.nextkal, artikel.betrag, artikel.waehrung, artikel.kalib_schein, artikel.intern,"
            " artikel.kalib_vorgangid, artikel.mastergage, artikel.user_erstellt,"
            " artikel.user_geaendert, artikel.score, artikel.nextkal_score, artikelart.intervall, ") +
            gaugeAsReadColumns(QStringLiteral("artikel")) +
            QStringLiteral(" from artikel, kostenstelle, hersteller, artikelart, status"
                           " where artikel.artikelart_id = artikelart.artikelart_id"
                           " and artikel.hersteller_id = hersteller.hersteller_id"
                           " and artikel.kostenstelle_id = kostenstelle.kostenstelle_id"
                           " and artikel.status_id = status.status_id and artikel.artikel_id = ?"),
        App.netdb, {App.index});

    // The ident as stored: the list's cell may be older than the row.
    if (!g.eof() && g.text(2) != App.toolid) {
        App.toolid = g.text(2);
        EditierenEditField1->setText(App.toolid);
        App.pmidentnr = App.toolid;
    }

    // A gauge never rated has no last rating, which is not one of 0.
    const std::optional<int> rating =
        ratedchecks::hasRating(g.text(6)) ? std::optional<int>(g.integer(6)) : std::nullopt;
    ProgressBar3->setValue(std::clamp(rating.value_or(0), 0, 100));
    StaticText43->setText(ratedchecks::percentText(rating));

    // A stored text longer than its field is marked from the moment it shows.
    showStoredText(EditierenEditField1, App.toolid);
    showStoredText(EditierenEditField2, g.text(7));
    showStoredText(EditierenEditField3, g.text(8));
    EditierenEditField5->setText(g.text(12));
    EditierenEditField4->setText(g.text(13));
    EditierenEditField6->setText(g.text(16));
    EditierenEditField7->setText(g.text(18));

    App.artikelartpm = g.integer(9);
    App.kostenstelle = g.integer(10);
    App.vorgangid = g.integer(14);
    App.pruefkatalog_id = g.integer(15);
    App.statuspm = g.integer(17);
    const int herstellerId = g.integer(11);
    const QString typName = g.text(3), kstName = g.text(4), herstellerName = g.text(5);

    if (const auto colour = selectedgauge::stateColour(App.statuspm))
        setBackground(EditierenEditField7, *colour);
    EditierenEditField9->setText(g.text(20));
    if (const auto colour = selectedgauge::dueColour(g.text(20), today))
        setBackground(EditierenEditField9, *colour);
    else
        EditierenEditField9->setPalette(QPalette());
    App.nextkal = g.text(20);
    App.pruefintervall = g.integer(19);

    EditFieldKosten->setText(selectedgauge::priceText(g.integer(21)));
    StaticWaehrung->setText(g.text(22));
    StaticWaehrung1->setText(g.text(22));
    EditFieldKalibschein->setText(g.text(23));

    App.kalibvorgangid = g.integer(25);
    EditierenAddUser->setText(g.text(27));
    EditierenEditUser->setText(g.text(28));
    App.artikelscore = g.integer(29);
    PushButton4->setEnabled(!EditFieldKalibschein->text().isEmpty() && App.statuspm != 3);
    PushButton5->setEnabled(App.kalibvorgangid > 0);

    App.inwa = pmatest(App.pmapref) ? App.kostenstelle == App.pmapref : App.kostenstelle == 1;
    // The gauge's row comes with its type's; without it the type is looked up alone.
    App.keinintervall = g.eof() ? NoIntervall(App.artikelartpm) : g.text(31) == QStringLiteral("0");

    const bool intern = g.text(24) != QStringLiteral("0");
    App.testintern = intern ? 1 : 0;
    CheckBoxIntern->setValue(intern);
    App.mastergage = g.text(26) == QStringLiteral("1");
    CheckBoxMasterGage->setValue(App.mastergage);
    const QString intervall = g.text(19);
    // Read with the rest of the row; the fields join it once all are shown.
    const bool found = !g.eof();
    GaugeAsRead reading = found ? takeGaugeAsRead(g, 32, GaugeFields{}) : GaugeAsRead{};
    g.close();
    enableToolbarForState();

    positionPopup(PopupMenuArtikelart, App.artikelartpm, typName);
    positionPopup(PopupMenuKST, App.kostenstelle, kstName);
    positionPopup(PopupMenuHersteller, herstellerId, herstellerName);
    positionPopup(PopupMenuPruefkatalog, App.pruefkatalog_id,
                  App.pruefkatalog_id == 0 ? QString() : catalogueName(App.pruefkatalog_id));

    {
        const historylists::OneHighestRead once;
        LoadHistorieListbox(App.index);
        HistorieListBox1->setSortedColumn(4);
        HistorieListBox1->sort();
        LoadKostenListbox(App.index);
    }
    LoadVorgabewerteListbox(App.index);
    for (controls::StaticText* s : {StaticText17, StaticText34, StaticText18, StaticText24})
        s->setText(App.toolid);
    EditierenEditField1->setReadOnly(true);
    EditField1->setText(QString());
    EditField2->setText(QString());
    StaticText28->setText(QString());
    StaticText29->setText(QString());
    EditField1->setEnabled(false);
    EditField2->setEnabled(false);
    EditierenEditField8->setText(intervall);
    const std::optional<bool> propertiesComplete = LoadArtikelMerkmaleF(App.index);
    LoadArtikelMerkmaleV(App.index);

    knownPropertiesComplete = propertiesComplete;
    enableEditForState();
    App.katalogchanged = false;
    // The save compares with what the tab shows now, every field filled.
    if (found) reading.reading.shown = gaugeFieldTexts(editTabFields(this));
    // A field that shows only the start of its stored text has not shown the
    // text: the save writes the field's text, once its question named the loss.
    if (found)
        for (const auto& [field, column] :
             {std::pair{EditierenEditField1, "ident_nr"}, std::pair{EditierenEditField2, "benennung1"},
              std::pair{EditierenEditField3, "benennung2"}})
            if (const QString stored = reading.reading.stored(QString::fromLatin1(column)).toString();
                stored.size() > field->maxLength())
                reading.reading.shown[QString::fromLatin1(column)] = stored;
    editAsRead_ = reading;
    editReadingOf_ = App.index;
    // The interval as stored is no typing of the user's: nothing to tell.
    showIntervalNote(false);
}

void Window1::enableToolbarForState() {
    const int s = App.statuspm;
    Toolbar11->TBCheckout->setEnabled((s == 1 || s == 4) && App.inwa);
    Toolbar11->TBLock->setEnabled(s == 1 || s == 2);
    Toolbar11->TBChange->setEnabled(s == 1);
    Toolbar11->TBExtern->setEnabled(s == 1 || s == 5);
    Toolbar11->TBAuslagern->setEnabled(s == 1 || s == 6);
}

void Window1::enableEditForState() {
    const bool scrapped = App.statuspm == 3;
    const std::optional<bool> propertiesComplete = std::exchange(knownPropertiesComplete, std::nullopt);
    for (controls::PushButton* b : {PushButtonModify, PushButtonDuplicate, PushButtonAdd, pushsaveMerkmale,
                                    PushSaveMerkmale1, PushButton7, ButtonBearbeiten})
        b->setEnabled(!scrapped);
    PushButton6->setEnabled(false);
    // The properties list has just read the test; it is read again only
    // when that read failed.
    PushButton8->setEnabled(
        !scrapped &&
        !(propertiesComplete ? *propertiesComplete : checkpmproperties(App.index, App.artikelartpm)));
    PopupMenuPruefkatalog->setEnabled(!scrapped);
    CheckBoxIntern->setEnabled(!scrapped);
    CheckBoxMasterGage->setEnabled(!scrapped);
    BevelButtonDiagram->setEnabled(true);
    PushButtonDelete->setEnabled(!InUseArtikel(App.index));
    for (controls::EditField* f :
         {EditierenEditField1, EditierenEditField2, EditierenEditField3, EditierenEditField5,
          EditierenEditField6, EditierenEditField8, EditierenAddUser, EditierenEditUser, EditFieldKosten})
        f->setEnabled(true);
    for (controls::TextArea* a : {EditierenEditField4, EditierenEditField7, EditierenEditField9})
        a->setEnabled(true);
    for (controls::PopupMenu* p : {PopupMenuArtikelart, PopupMenuHersteller, PopupMenuKST})
        p->setEnabled(false);
    LittleArrows1->setEnabled(true);
}
