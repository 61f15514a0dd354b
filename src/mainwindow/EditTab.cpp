// The Edit tab's own buttons and popups: a new gauge, a copy of the selected
// one, saving, and what the type, cost-centre, catalogue and price fields do.
#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Schema.h"
#include "gauges/ops/GaugeSupport.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/SelectedGauge.h"
#include "mainwindow/Window1.h"
#include "masterdata/PopupLookups.h"
#include "measurement/ops/NumberText.h"

#include <QSignalBlocker>

void Window1::PushButtonModify_Action() {
    if (showingGauge_ > 0) {
        newAfterShow_ = true;
        return;
    }
    App.editbutton = 2;
    // The shown gauge's texts, and what they lacked, are no part of a new one.
    clearCutMarks();
    EditierenEditField1->setReadOnly(false);
    EditierenEditField1->clear();
    EditierenEditField2->clear();
    EditierenEditField3->clear();
    EditierenEditField4->setText(QString());
    EditierenEditField5->clear();
    EditierenEditField6->clear();
    EditierenEditField7->setText(QString());
    EditierenEditField8->clear();
    EditierenEditField9->setText(QString());
    // The emptied state and due fields lose the shown gauge's colours too.
    EditierenEditField7->setPalette(QPalette());
    EditierenEditField9->setPalette(QPalette());
    EditFieldKosten->clear();
    EditFieldKalibschein->clear();
    EditierenAddUser->clear();
    EditierenEditUser->clear();
    // The shown gauge's total and catalogue state are no part of a new one.
    EditFieldKosten1->clear();
    StaticText40->setText(QString());
    StaticText45->setText(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{
             EditierenEditField1, EditierenEditField2, EditierenEditField3, EditierenEditField4,
             EditierenEditField5, EditierenEditField6, EditierenEditField7, EditierenEditField8,
             EditierenEditField9, EditFieldKosten, LittleArrows1})
        w->setEnabled(true);
    {
        // A new gauge is offered the entries as the database holds them now;
        // the choice of the first row below runs the handlers.
        const QSignalBlocker type(PopupMenuArtikelart), maker(PopupMenuHersteller), kst(PopupMenuKST);
        LoadPMTypPopup();
        LoadHerstellerPopup();
        LoadKSTPopup();
    }
    for (controls::PopupMenu* p : {PopupMenuArtikelart, PopupMenuHersteller, PopupMenuKST}) {
        p->setEnabled(false);
        removeInactiveEntries(p);
        p->setListIndex(0);
        p->setEnabled(true);
    }
    removeInactiveEntries(PopupMenuPruefkatalog);
    PopupMenuPruefkatalog->setListIndex(0);
    PushButtonDelete->setEnabled(false);
    PushButtonDuplicate->setEnabled(false);
    PushButtonAdd->setEnabled(true);
    App.katalogchanged = false;
    App.testintern = 1;
    CheckBoxIntern->setValue(true);
    CheckBoxIntern->setEnabled(true);
    CheckBoxMasterGage->setEnabled(true);
    PopupMenuPruefkatalog->setEnabled(true);
    LoadKatalogPopup(1);
}

namespace {

// Whether a gauge, in any state, carries the ident already; a failed read
// says no, and the add that follows reports it.
bool identTaken(const QString& ident) {
    trvdb::Cursor c =
        App.SQLSELEKT(QStringLiteral("select count(*) from artikel where ") + schema::identEquals(App.netdb),
                      App.netdb, {ident});
    if (c.isNil()) return false;
    const int count = c.text(1).toInt();
    c.close();
    return count != 0;
}

// The save question; it names the texts cut at what their columns hold
// (saved so only when the user answers OK) and the default values that the
// save deletes.
QString saveQuestion(const ValuesAtSave& at, const QStringList& cut,
                     const std::vector<Window1::StoredCut>& storedCut) {
    QString q = deEn("Möchten Sie die Änderungen wirklich sichern?", "Do you want to save changes?");
    // A stored text the field shows only the start of is replaced by the field's text.
    for (const Window1::StoredCut& c : storedCut) {
        const QString stored = QString::number(c.stored.size());
        const QString shown = QString::number(c.shown.size());
        if (c.stored.startsWith(c.shown))
            q += App.sprachversion == 0
                     ? QString::fromUtf8(
                           "\n\nIm Feld „%1“ sind %2 Zeichen gespeichert; gesichert werden nur die "
                           "ersten %3, die letzten %4 Zeichen gehen verloren.")
                           .arg(c.caption, stored, shown, QString::number(c.stored.size() - c.shown.size()))
                     : QStringLiteral("\n\nThe field \"%1\" has %2 characters stored; only the first %3 are "
                                      "saved, the last %4 characters are lost.")
                           .arg(c.caption, stored, shown, QString::number(c.stored.size() - c.shown.size()));
        else
            q += App.sprachversion == 0
                     ? QString::fromUtf8(
                           "\n\nIm Feld „%1“ sind %2 Zeichen gespeichert; sie werden durch die %3 "
                           "Zeichen des Feldes ersetzt, der gespeicherte Text geht verloren.")
                           .arg(c.caption, stored, shown)
                     : QStringLiteral("\n\nThe field \"%1\" has %2 characters stored; they are replaced by "
                                      "the field's %3 characters, the stored text is lost.")
                           .arg(c.caption, stored, shown);
    }
    for (const QString& caption : cut)
        q += App.sprachversion == 0
                 ? QString::fromUtf8("\n\nDer Text im Feld „%1“ wurde nach %2 Zeichen abgeschnitten; "
                                     "gespeichert wird nur der gekürzte Text.")
                       .arg(caption)
                       .arg(schema::TextColumnChars)
                 : QStringLiteral("\n\nThe text in the field \"%1\" was cut after %2 characters; only the "
                                  "shortened text is saved.")
                       .arg(caption)
                       .arg(schema::TextColumnChars);
    if (at.deleted <= 0) return q;
    const QString n = QString::number(at.deleted);
    if (App.sprachversion == 0) {
        q += at.deleted == 1
                 ? QString::fromUtf8("\n\nDer Vorgabewert des Prüfmittels wird gelöscht")
                 : QString::fromUtf8("\n\nDie %1 Vorgabewerte des Prüfmittels werden gelöscht").arg(n);
        q += at.rebuilt ? QString::fromUtf8("; der gewählte Prüfkatalog legt neue ohne Werte an.")
                        : QStringLiteral(".");
    } else {
        q += at.deleted == 1 ? QStringLiteral("\n\nThe gage's default value will be deleted")
                             : QStringLiteral("\n\nThe gage's %1 default values will be deleted").arg(n);
        q += at.rebuilt ? QStringLiteral("; the chosen test catalog creates new ones without values.")
                        : QStringLiteral(".");
    }
    return q;
}

} // namespace

void Window1::PushButtonAdd_Action() {
    const bool adding = App.editbutton == 1 || App.editbutton == 2;
    // A manufacturer, cost centre or type not chosen, or no ident, is refused
    // before the question: the save could not go ahead whatever the answer.
    const GaugeFields f = editTabFields(this);
    const QString title = adding ? deEn("Prüfmittel hinzufügen", "Add Gage")
                                 : deEn("Prüfmitteldaten ändern", "Modify gage data");
    if (f.hersteller.name.isEmpty() || f.kostenstelle.name.isEmpty() || f.artikelart.name.isEmpty()) {
        showStop(title, gauges::chooseEntriesText());
        return;
    }
    if (f.ident.trimmed().isEmpty()) {
        showStop(title, gauges::identEmptyText());
        return;
    }
    // A copy that keeps its source's ident is refused as the add would refuse it.
    if (adding && identTaken(f.ident)) {
        App.katalogchanged = false;
        showStop(title, gauges::identExistsText(f.ident));
        return;
    }
    if (const std::optional<QString> words = intervalRefusal()) {
        showStop(title, *words);
        return;
    }
    const ValuesAtSave at =
        App.editbutton == 1 || App.editbutton == 2
            ? ValuesAtSave{}
            : DefaultValuesAtSave(editTabFields(this), editReadingForSave(this), App.index);
    // A copy keeps the source's stored text: it only takes the field's.
    QStringList cut = cutFields();
    std::vector<StoredCut> storedCut = storedCuts();
    if (adding) {
        for (const StoredCut& c : storedCut)
            cut << c.caption;
        storedCut.clear();
    }
    const int answer = controls::askQuestion(QString(), saveQuestion(at, cut, storedCut),
                                             {QStringLiteral("OK"), deEn("Abbrechen", "Cancel")}, 0, 1);
    if (answer != 0) return;
    if (App.editbutton == 1 || App.editbutton == 2) {
        // The price is stored in whole cents; a text that is no amount would
        // be stored as a wrong number, so it is refused here.
        const auto cents = selectedgauge::priceCents(EditFieldKosten->text());
        if (!cents) {
            App.titlestop = deEn("Kaufpreis", "Purchase price");
            App.stopmeldung = decimaltext::amountRefusal(EditFieldKosten->text(), App.sprachversion == 0);
            ShowMeldungStop();
            return;
        }
        if (!EditFieldKosten->text().trimmed().isEmpty())
            EditFieldKosten->setText(selectedgauge::priceText(*cents));
        App.katalogchanged = true;
        savingNew_ = true;
        const bool added = AddPM();
        savingNew_ = false;
        App.katalogchanged = false;
        if (!added) return;
        PopupMenuArtikelart->setEnabled(false);
        PopupMenuHersteller->setEnabled(false);
        PopupMenuKST->setEnabled(false);
        EditFieldKosten->setEnabled(false);
        App.editbutton = 0;
        EditierenEditField1->setReadOnly(true);
        return;
    }
    EditPM(App.katalogchanged ? 1 : 0, at.known ? std::optional<ValuesAtSave>(at) : std::nullopt);
}

void Window1::PushButtonDuplicate_Action() {
    const int answer =
        controls::askQuestion(QString(),
                              deEn("Möchten Sie die Prüfmitteldaten wirklich duplizieren?",
                                   "Do you want to duplicate the selected gage data?"),
                              {deEn("Duplizieren", "Duplicate"), deEn("Abbrechen", "Cancel")}, 0, 1);
    if (answer != 0) return;
    App.editbutton = 1;
    EditierenEditField5->clear();
    EditierenEditField6->clear();
    EditierenEditField7->setText(QString());
    EditierenEditField9->setText(QString());
    EditFieldKalibschein->clear();
    EditierenAddUser->clear();
    EditierenEditUser->clear();
    // The copy has no state or costs of its own, and its catalogue is
    // checked once it is saved: nothing of the source's life stays shown.
    EditierenEditField7->setPalette(QPalette());
    EditierenEditField9->setPalette(QPalette());
    EditFieldKosten1->clear();
    StaticText40->setText(QString());
    StaticText45->setText(QString());
    EditFieldKosten->setEnabled(true);
    // The copy is offered the entries as the database holds them now.
    reloadEditPopups();
    for (controls::PopupMenu* p :
         {PopupMenuArtikelart, PopupMenuHersteller, PopupMenuKST, PopupMenuPruefkatalog})
        p->setEnabled(true);
    PushButtonModify->setEnabled(false);
    PushButtonDelete->setEnabled(false);
    PushButtonAdd->setEnabled(true);
    EditierenEditField1->setReadOnly(false);
    const QString ident =
        selectedgauge::nextFreeIdent(EditierenEditField1->text(), App.pref_num1, identTaken);
    EditierenEditField1->setText(ident);
    PushButtonDuplicate->setEnabled(false);
    // The copy follows the new gauge's interval rule from the start.
    EditierenEditField8_TextChange();
}

void Window1::PopupMenuArtikelart_Change() {
    if (App.editbutton != 1 && App.editbutton != 2) return;
    const int typ = ReadPopupPMTyp(*PopupMenuArtikelart);
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral("select intervall from artikelart where artikelart_id = ?"), App.netdb, {typ});
    EditierenEditField8->setText(c.text(1));
    c.close();
}

void Window1::PopupMenuKST_Change() {
    // The row's id names the cost centre even when another one has the same
    // name, or when the row is a gauge's inactive one.
    const QVariant tag = PopupMenuKST->rowTag(PopupMenuKST->listIndex());
    if (!tag.isValid() && PopupMenuKST->text().isEmpty()) {
        StaticTextKSTName->clear(); // the blank row: no cost centre chosen
        return;
    }
    trvdb::Cursor c =
        tag.isValid()
            ? App.SQLSELEKT(QStringLiteral("select benennung2 from kostenstelle where kostenstelle_id = ?"),
                            App.netdb, {tag.toInt()})
            : App.SQLSELEKT(QStringLiteral("select benennung2 from kostenstelle where benennung1 = ?"),
                            App.netdb, {PopupMenuKST->text()});
    StaticTextKSTName->setText(c.text(1));
    c.close();
}

void Window1::PopupMenuPruefkatalog_Change() {
    App.katalogchanged = true;
    if (PopupMenuPruefkatalog->listIndex() == 0) {
        EditierenEditField8->setText(QStringLiteral("0"));
        return;
    }
    if (EditierenEditField8->text() != QStringLiteral("0")) return;
    // While a new gauge or copy is prepared the type is the one chosen in the
    // popup, not the type of the gauge shown before.
    const int typ = (App.editbutton == 1 || App.editbutton == 2) ? ReadPopupPMTyp(*PopupMenuArtikelart)
                                                                 : App.artikelartpm;
    if (typ == 0) return;
    EditierenEditField8->setText(QString::number(FindIntervall(typ)));
}

void Window1::EditFieldKosten_TextChange() {
    // The program fills the field while it is disabled; what the user types
    // stays as typed until it is saved, and an emptied field stays empty.
    if (EditFieldKosten->isEnabled() || EditFieldKosten->text().isEmpty()) return;
    const QString formatted =
        selectedgauge::priceText(selectedgauge::priceCents(EditFieldKosten->text()).value_or(0));
    if (formatted != EditFieldKosten->text()) EditFieldKosten->setText(formatted);
}

void Window1::CheckBoxIntern_Action() {
    App.testintern = CheckBoxIntern->value() ? 1 : 0;
    App.katalogchanged = true;
    LoadKatalogPopup(App.testintern);
}
