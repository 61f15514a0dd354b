// Users, manufacturers, cost centres and gauge types of the "Optionen" window.
#include "masterdata/Maintenance.h"

#include "app/Application.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/LoaderSupport.h"
#include "masterdata/MaintenanceSupport.h"
#include "masterdata/PopupLoaders.h"
#include "masterdata/WindowPref.h"

using masterdata::AddStep;
using masterdata::chosenId;
using masterdata::decideAdd;
using masterdata::deleteUnlessInUse;
using masterdata::insertNew;
using masterdata::queryInt;
using masterdata::refuseEdit;
using masterdata::runLoader;
using masterdata::stopBox;
using masterdata::Text2;
using masterdata::textsFit;

namespace {

int hiddenStatus(const controls::CheckBox* box) {
    return box->value() ? 2 : 1;
}

const Text2 kFillName{"Bitte füllen Sie mindestens das Feld Name aus", "Please give the user a name"};
const Text2 kUserEditTitle{"Benutzerdaten ändern", "Modify user data"};
const Text2 kMakerName{"Bitte füllen Sie mindestens das Feld Name aus",
                       "Please insert data at least in field NAME"};
const Text2 kMakerEditTitle{"Herstellerdaten ändern", "Modify manufacturer data"};
const Text2 kKstName{"Bitte füllen Sie mindestens das Feld Kostenstelle aus",
                     "Please enter data at least in field LOCATION/COST CENTRE"};
const Text2 kKstEditTitle{"Kostenstellendaten ändern", "Modify location/cost centre data"};
const Text2 kTypeName{"Bitte füllen Sie mindestens das Feld Benennung1 aus",
                      "Please enter data at least in field DESCRIPTION1"};
const Text2 kTypeEditTitle{"Prüfmitteltypdatenändern", "Edit gage type data"};

// The gauge-type tab's own interval refusal.
void intervalMessage() {
    stopBox({"Fehler", "Error"},
            {"Bitte geben Sie ein Prüfinterval an.", "Please set a interval for the gage type."});
}

} // namespace

// ---- Users -----------------------------------------------------------------------

void AddUser() {
    runLoader("AddUser", [] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Name"), w->EditField1User->text()},
                       {QStringLiteral("E-Mail"), w->EditField3user->text()},
                       {QStringLiteral("Notizen"), w->EditField2User->text()}}))
            return;
        const QString name = w->EditField1User->text();
        const int count = queryInt("select count(*) from user where name1 = ?", {name});
        const AddStep step = decideAdd(count, name, {"Benutzer hinzufügen", "Add user"}, kFillName,
                                       QStringLiteral("Benutzer ") + name + " bereits vorhanden.",
                                       QStringLiteral("User ") + name + " already exists.");
        if (step == AddStep::Stop) return;
        // A row that did not go in keeps what the user typed.
        if (step == AddStep::Insert &&
            !insertNew({"Benutzer hinzufügen", "Add user"}, App.newmaxuser, "select max(user_id) from user",
                       [&](int id) {
                           return App.SQLEXE(
                               App.netdb,
                               QStringLiteral("insert into user (name1, notes, status_id, user_id,"
                                              " emailaddress, score) values (?, ?, ?, ?, ?, ?)"),
                               1,
                               {name, w->EditField2User->text(), hiddenStatus(w->CheckBoxUser), id,
                                w->EditField3user->text(), w->Slider1->value()});
                       }))
            return;
        w->EditField1User->setText(QString());
        w->EditField2User->setText(QString());
        w->EditField3user->setText(QString());
        w->CheckBoxUser->setValue(false);
        w->Slider1->setValue(0);
        LoadUserListbox();
    });
}

void EditUser() {
    runLoader("EditUser", [] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Name"), w->EditField1User->text()},
                       {QStringLiteral("E-Mail"), w->EditField3user->text()},
                       {QStringLiteral("Notizen"), w->EditField2User->text()}}))
            return;
        const int id = chosenId(w->UserListBox1);
        const QString name = w->EditField1User->text();
        if (refuseEdit("select name1 from user where name1 = ? and user_id <> ?", name, id, kUserEditTitle,
                       {"Benutzer mit diesem Namen bereits vorhanden", "User with that name already exists"},
                       kFillName))
            return;
        App.SQLEXE(
            App.netdb,
            QStringLiteral("update user set name1 = ?, notes = ?, emailaddress = ?, status_id = ?, score = ?"
                           " where user_id = ?"),
            1,
            {name, w->EditField2User->text(), w->EditField3user->text(), hiddenStatus(w->CheckBoxUser),
             w->Slider1->value(), id});
        LoadUserListbox();
        w->EditField1User->setText(QString());
        w->EditField2User->setText(QString());
        w->Slider1->setValue(0);
    });
}

void DeleteUser() {
    runLoader("DeleteUser", [] {
        WindowPref* w = WindowPref::get();
        if (!deleteUnlessInUse(InUseUser(w->user_id), {"delete from user where user_id = ?"}, w->user_id))
            return;
        LoadUserListbox();
        w->EditField1User->setText(QString());
        w->EditField2User->setText(QString());
    });
}

// ---- Manufacturers ---------------------------------------------------------------

void AddHersteller() {
    runLoader("AddHersteller", [] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Name"), w->EditField1Hersteller->text()},
                       {QStringLiteral("Notizen"), w->EditField2Hersteller->text()}}))
            return;
        const QString name = w->EditField1Hersteller->text();
        const int count = queryInt("select count(*) from hersteller where benennung1 = ?", {name});
        const AddStep step =
            decideAdd(count, name, {"Hersteller hinzufügen", "Hersteller hinzufügen"}, kMakerName,
                      QStringLiteral("Hersteller ") + name + " bereits vorhanden.",
                      QStringLiteral("Manufacturer ") + name + " already exists.");
        if (step == AddStep::Stop) return;
        if (step == AddStep::Insert &&
            !insertNew(
                {"Hersteller hinzufügen", "Hersteller hinzufügen"}, App.newmaxhersteller,
                "select max(hersteller_id) from hersteller", [&](int id) {
                    return App.SQLEXE(
                        App.netdb,
                        QStringLiteral("insert into hersteller (benennung1, notes, status_id,"
                                       " hersteller_id) values (?, ?, ?, ?)"),
                        1, {name, w->EditField2Hersteller->text(), hiddenStatus(w->CheckBoxHersteller), id});
                }))
            return;
        w->EditField1Hersteller->setText(QString());
        w->EditField2Hersteller->setText(QString());
        LoadHerstellerListbox();
        LoadHerstellerPopup();
    });
}

void EditHersteller() {
    runLoader("EditHersteller", [] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Name"), w->EditField1Hersteller->text()},
                       {QStringLiteral("Notizen"), w->EditField2Hersteller->text()}}))
            return;
        const int id = chosenId(w->HerstellerListBox1);
        const QString name = w->EditField1Hersteller->text();
        if (refuseEdit("select benennung1 from hersteller where benennung1 = ? and hersteller_id <> ?", name,
                       id, kMakerEditTitle, {"Hersteller bereits vorhanden", "Manufacturer already exists"},
                       kMakerName))
            return;
        App.SQLEXE(
            App.netdb,
            QStringLiteral(
                "update hersteller set benennung1 = ?, notes = ?, status_id = ? where hersteller_id = ?"),
            1, {name, w->EditField2Hersteller->text(), hiddenStatus(w->CheckBoxHersteller), id});
        LoadHerstellerListbox();
        LoadHerstellerPopup();
        w->EditField1Hersteller->setText(QString());
        w->EditField2Hersteller->setText(QString());
    });
}

void DeleteHersteller() {
    runLoader("DeleteHersteller", [] {
        WindowPref* w = WindowPref::get();
        if (!deleteUnlessInUse(InUseHersteller(w->hersteller_id),
                               {"delete from hersteller where hersteller_id = ?"}, w->hersteller_id))
            return;
        LoadHerstellerListbox();
        w->EditField1Hersteller->setText(QString());
        w->EditField2Hersteller->setText(QString());
    });
}

// ---- Cost centres ----------------------------------------------------------------

void AddKST() {
    runLoader("AddKST", [] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Kostenstelle"), w->EditField1KST->text()},
                       {QStringLiteral("Beschreibung"), w->EditField2Kst->text()},
                       {QStringLiteral("Notizen"), w->EditField3Kst->text()}}))
            return;
        const QString name = w->EditField1KST->text();
        const int count = queryInt("select count(*) from kostenstelle where benennung1 = ?", {name});
        const AddStep step =
            decideAdd(count, name, {"Kostenstelle hinzufügen", "Add location/cost centre"}, kKstName,
                      QStringLiteral("Kostenstelle ") + name + " bereits vorhanden.",
                      QStringLiteral("Location/Cost centre ") + name + " already exists.");
        if (step == AddStep::Stop) return;
        // A new cost centre is always active, whatever the status popup shows.
        if (step == AddStep::Insert &&
            !insertNew(
                {"Kostenstelle hinzufügen", "Add location/cost centre"}, App.newmaxkst,
                "select max(kostenstelle_id) from kostenstelle", [&](int id) {
                    return App.SQLEXE(
                        App.netdb,
                        QStringLiteral("insert into kostenstelle (benennung1, benennung2, notes,"
                                       " status_id, kostenstelle_id, score) values (?, ?, ?, 1, ?, ?)"),
                        1,
                        {name, w->EditField2Kst->text(), w->EditField3Kst->text(), id, w->Slider2->value()});
                }))
            return;
        w->EditField1KST->setText(QString());
        w->EditField2Kst->setText(QString());
        w->EditField3Kst->setText(QString());
        w->PopupMenuKST->setListIndex(1);
        w->Slider2->setValue(0);
        LoadKSTListbox();
        LoadKSTPopup();
    });
}

void EditKST() {
    runLoader("EditKST", [] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Kostenstelle"), w->EditField1KST->text()},
                       {QStringLiteral("Beschreibung"), w->EditField2Kst->text()},
                       {QStringLiteral("Notizen"), w->EditField3Kst->text()}}))
            return;
        const int id = chosenId(w->KSTListBox1);
        const QString name = w->EditField1KST->text();
        if (refuseEdit("select benennung1 from kostenstelle where benennung1 = ? and kostenstelle_id <> ?",
                       name, id, kKstEditTitle,
                       {"Kostenstelle mit dieser Bezeichnung bereits vorhanden",
                        "Location/Cost centre already exists"},
                       kKstName))
            return;
        const trvdb::Params fields{name, w->EditField2Kst->text(), w->EditField3Kst->text(),
                                   w->Slider2->value()};
        const int entry = w->PopupMenuKST->listIndex();
        if (entry >= 0 && entry <= 2) {
            App.SQLEXE(
                App.netdb,
                QStringLiteral("update kostenstelle set benennung1 = ?, benennung2 = ?, notes = ?, score = ?,"
                               " status_id = ? where kostenstelle_id = ?"),
                1, fields + trvdb::Params{entry + 1, id});
        } else {
            // No entry chosen: the status stays as stored.
            App.SQLEXE(
                App.netdb,
                QStringLiteral("update kostenstelle set benennung1 = ?, benennung2 = ?, notes = ?, score = ?"
                               " where kostenstelle_id = ?"),
                1, fields + trvdb::Params{id});
        }
        LoadKSTListbox();
        LoadKSTPopup();
        w->EditField1KST->setText(QString());
        w->EditField2Kst->setText(QString());
        w->EditField3Kst->setText(QString());
        w->Slider2->setValue(0);
    });
}

void DeleteKST() {
    runLoader("DeleteKST", [] {
        WindowPref* w = WindowPref::get();
        if (!deleteUnlessInUse(InUseKST(w->kst_id), {"delete from kostenstelle where kostenstelle_id = ?"},
                               w->kst_id))
            return;
        LoadKSTListbox();
        w->EditField1KST->setText(QString());
        w->EditField2Kst->setText(QString());
        w->EditField3Kst->setText(QString());
    });
}

bool CheckCustomPMAValid(int kostenstelleId) {
    bool valid = false;
    runLoader("CheckCustomPMAValid", [&] {
        valid = queryInt("select count(*) from kostenstelle where kostenstelle_id = ? and status_id = 3",
                         {kostenstelleId}) != 0;
    });
    return valid;
}

// ---- Gauge types -----------------------------------------------------------------

void AddPMTyp(int useinterval) {
    runLoader("AddPMTyp", [useinterval] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Benennung1"), w->EditField1PMTyp->text()},
                       {QStringLiteral("Benennung2"), w->EditField2PMTyp->text()}}))
            return;
        const QString name = w->EditField1PMTyp->text();
        const int count = queryInt("select count(*) from artikelart where benennung1 = ?", {name});
        const AddStep step = decideAdd(count, name, {"Prüfmitteltyp hinzufügen", "Add gage type"}, kTypeName,
                                       QString::fromUtf8("Prüfmitteltyp ") + name + " bereits vorhanden.",
                                       QStringLiteral("Gage type  ") + name + " already exists.");
        if (step == AddStep::Stop) return;
        if (step == AddStep::Insert) {
            const QString interval = w->EditField3PMTyp->text();
            // The interval is a whole number of months; 0 only through the check box.
            if (useinterval == 1 && !masterdata::validInterval(interval)) {
                intervalMessage();
                return;
            }
            if (!insertNew({"Prüfmitteltyp hinzufügen", "Add gage type"}, App.newmaxpmtyp,
                           "select max(artikelart_id) from artikelart", [&](int id) {
                               return App.SQLEXE(
                                   App.netdb,
                                   QStringLiteral("insert into artikelart (benennung1, benennung2, intervall,"
                                                  " artikelart_id) values (?, ?, ?, ?)"),
                                   1,
                                   {name, w->EditField2PMTyp->text(),
                                    useinterval == 1 ? interval.trimmed().toInt() : 0, id});
                           }))
                return;
        }
        w->EditField1PMTyp->setText(QString());
        w->EditField2PMTyp->setText(QString());
        w->EditField3PMTyp->setText(QString());
        LoadPMTypListbox();
        LoadPMTypPopup();
        LoadListePopupMenu1();
    });
}

void EditPMTyp() {
    runLoader("EditPMTyp", [] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Benennung1"), w->EditField1PMTyp->text()},
                       {QStringLiteral("Benennung2"), w->EditField2PMTyp->text()}}))
            return;
        const int id = chosenId(w->PMTypListBox1);
        const QString name = w->EditField1PMTyp->text();
        if (refuseEdit("select benennung1 from artikelart where benennung1 = ? and artikelart_id <> ?", name,
                       id, kTypeEditTitle, {"Prüfmitteltyp bereits vorhanden", "Gage type already exists"},
                       kTypeName))
            return;
        const QString interval = w->EditField3PMTyp->text();
        const bool none = w->CheckBox1->value();
        if (!none && !masterdata::validInterval(interval)) {
            intervalMessage();
            return;
        }
        App.SQLEXE(App.netdb,
                   QStringLiteral("update artikelart set benennung1 = ?, benennung2 = ?, intervall = ? where "
                                  "artikelart_id = ?"),
                   1, {name, w->EditField2PMTyp->text(), none ? 0 : interval.trimmed().toInt(), id});
        LoadPMTypListbox();
        LoadListePopupMenu1();
        LoadPMTypPopup();
        w->EditField1PMTyp->setText(QString());
        w->EditField2PMTyp->setText(QString());
        w->EditField3PMTyp->setText(QString());
    });
}

void DeletePMTyp() {
    runLoader("DeletePMTyp", [] {
        WindowPref* w = WindowPref::get();
        // The type's characteristics go with it: a later type of the same id
        // must not inherit them.
        if (!deleteUnlessInUse(InUseArtikelart(w->artikelart_id),
                               {"delete from artikelartmm where artikelart_id = ?",
                                "delete from artikelart where artikelart_id = ?"},
                               w->artikelart_id))
            return;
        LoadPMTypListbox();
        LoadListePopupMenu1();
        w->EditField1PMTyp->setText(QString());
        w->EditField2PMTyp->setText(QString());
        w->EditField3PMTyp->setText(QString());
    });
}
