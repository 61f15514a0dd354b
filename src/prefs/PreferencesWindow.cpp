#include "prefs/PreferencesWindow.h"

#include <tuple>

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Backend.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "masterdata/PopupFill.h"
#include "masterdata/ops/LoaderSupport.h"
#include "prefs/PreferencesIO.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

QPointer<Preferences>& openWindow() {
    static QPointer<Preferences> window;
    return window;
}

const QStringList kCurrencies = {QStringLiteral("EUR"), QStringLiteral("GBR"), QStringLiteral("USD"),
                                 QStringLiteral("CAD")};

// Rounded to the nearest whole number and kept within int.
int roundedInt(double v) {
    const double r = std::round(v);
    if (r >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// A save in this run leaves the issue point for the next start set (never 0
// after a save); until then the window shows what is in force.
bool nextStartChosen() {
    return App.pref_pma != 0;
}

// What "Speichern" sets in the running program.
auto savedFields() {
    return std::tie(App.pref_num1, App.pref_Archive, App.pref_ArchiveYears, App.pref_cmshow,
                    App.showloginwindow, App.pref_listdblclick, App.pref_optionverschrottet,
                    App.pref_optionduecolored, App.pref_waehrung, App.pref_kspath, App.pref_emailuser,
                    App.pref_emailpasswd, App.pref_emailsmtpserver, App.pref_emailsmtpserverport, App.due,
                    App.pref_pma, App.pref_netdbneu, App.pref_databasename, App.pref_databaseuser,
                    App.pref_databasepasswd, App.pref_hostip, App.pref_portnumber);
}

auto copyOf(const auto& fields) {
    return std::apply([](const auto&... f) { return std::make_tuple(f...); }, fields);
}

} // namespace

Preferences::Preferences() {
    setAttribute(Qt::WA_DeleteOnClose);
}

Preferences::~Preferences() = default;

Preferences* Preferences::instance() {
    return openWindow().data();
}

Preferences* Preferences::get() {
    if (Preferences* w = openWindow().data()) return w;
    auto* w = new Preferences;
    // Known before the controls are built, so the open handler's loaders reach this instance.
    openWindow() = w;
    w->Layout();
    w->CreateControls();
    w->Event_Open();
    w->show();
    return w;
}

void Preferences::keyPressEvent(QKeyEvent* e) {
    // Neither button is the cancel button: Escape leaves the window open.
    if (e->matches(QKeySequence::Cancel)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Preferences::closeEvent(QCloseEvent* e) {
    if (openWindow().data() == this) openWindow() = nullptr;
    QDialog::closeEvent(e);
}

void Preferences::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    placeOnPages();
}

// --- Field handlers ---------------------------------------------------------

void Preferences::applyBackendRow(int row) {
    const bool network = row == 0 || row == 1;
    const bool mysql = row == 1;
    EditField2->setEnabled(network);
    EditField3->setEnabled(network);
    EditField4->setEnabled(network);
    EditField6->setEnabled(mysql);
    EditField7->setEnabled(mysql);
    EditField9->setTypingEnabled(false);
    StaticText11->setVisible(mysql);
    CheckBox1->setEnabled(network);
    CheckBox2->setEnabled(network);
}

void Preferences::PopupMenu1_Change() {
    const int row = PopupMenu1->listIndex();
    if (row < 0) return;
    applyBackendRow(row);
    if (row == 2) {
        EditField2->setText(QStringLiteral("tarvelo30.rdb"));
        return;
    }
    // The server entries the file holds are offered over the defaults, also
    // while the single-user file is in use.
    const QString stored = App.pref_databasename;
    EditField2->setText(prefs::namesSingleUserFile(stored) ? QStringLiteral("trvdb30") : stored);
    if (EditField3->text().isEmpty()) EditField3->setText(App.pref_databaseuser);
    if (row == 1 && !App.pref_hostip.isEmpty()) EditField6->setText(App.pref_hostip);
    if (row == 1 && !App.pref_portnumber.isEmpty()) EditField7->setText(App.pref_portnumber);
}

void Preferences::EditField8_Open() {
    EditField8->setText(App.pref_emailsmtpserver == u"NA" ? QString() : App.pref_emailsmtpserver);
}

void Preferences::EditField10_Open() {
    EditField10->setText(App.pref_emailsmtpserverport == 0 ? QStringLiteral("25")
                                                           : QString::number(App.pref_emailsmtpserverport));
}

void Preferences::EditField11_Open() {
    EditField11->setText(App.pref_emailuser == u"NA" ? QString() : App.pref_emailuser);
}

void Preferences::EditField12_Open() {
    EditField12->setText(App.pref_emailpasswd == u"NA" ? QString() : App.pref_emailpasswd);
}

void Preferences::EditField9_Open() {
    EditField9->acceptFileDrops();
}

void Preferences::EditField9_DropObject(const QMimeData* obj, Qt::DropAction /*action*/) {
    if (!obj || !obj->hasUrls()) return;
    for (const QUrl& u : obj->urls()) {
        if (!u.isLocalFile()) continue;
        EditField9->setText(u.toLocalFile());
        return;
    }
}

// --- List colours and option boxes ------------------------------------------

namespace {
// The open lists paint their coloured rows from the application's colour as
// they draw: have them draw again, so a new choice shows at once.
void repaintLists() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAbstractScrollArea* list : top->findChildren<QAbstractScrollArea*>())
            list->viewport()->update();
}
} // namespace

bool Preferences::swatchPressed(int n) {
    prefs::Swatch* swatches[] = {Rectangle1, Rectangle2, Rectangle3, Rectangle4, Rectangle5};
    swatches[n - 1]->setBorderWidth(3);
    for (int i = 1; i <= 5; ++i)
        if (i != n) swatches[i - 1]->setBorderWidth(1);
    if (!CheckBoxColor->value()) return false;
    App.pref_listboxcvalue = n;
    App.setListColour(n);
    repaintLists();
    return false;
}

bool Preferences::Rectangle1_MouseDown(int, int) {
    return swatchPressed(1);
}
bool Preferences::Rectangle2_MouseDown(int, int) {
    return swatchPressed(2);
}
bool Preferences::Rectangle3_MouseDown(int, int) {
    return swatchPressed(3);
}
bool Preferences::Rectangle4_MouseDown(int, int) {
    return swatchPressed(4);
}
bool Preferences::Rectangle5_MouseDown(int, int) {
    return swatchPressed(5);
}

void Preferences::CheckBoxColor_Action() {
    App.pref_listboxcolor = CheckBoxColor->value();
    repaintLists();
}

void Preferences::CheckBox1_Action() {
    App.showloginwindow = CheckBox1->value() ? 1 : 0;
}

void Preferences::CheckBox2_Action() {
    App.showusername = CheckBox2->value() ? 1 : 0;
}

void Preferences::CheckBoxOptionLocked_Action() {
    App.pref_viewinuseoption = CheckBoxOptionLocked->value();
}

void Preferences::CheckBoxOption2_Action() {
    // Taken over by "Speichern".
}

void Preferences::CheckBoxOption21_Action() {
    // Taken over by "Speichern".
}

void Preferences::CheckBoxHistorie_Action() {
    EditField1->setEnabled(CheckBoxHistorie->value());
}

// --- Opening ------------------------------------------------------------------

// Fills and selects the issue-point popup. Shows the issue point chosen for
// the next start once one was saved in this run, otherwise the one in force.
void Preferences::showIssuePoint(bool showNextStart) {
    LoadKSTPref();
    if (App.due >= 0 && App.due < PopupMenu3->listCount()) PopupMenu3->setListIndex(App.due);
    int& issuePoint = showNextStart ? App.pref_pma : App.pmapref;
    trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select kostenstelle_id, benennung1 from kostenstelle "
                                                   "where kostenstelle_id = ? and status_id = 3"),
                                    App.netdb, {issuePoint});
    QString name = c.text(2);
    c.close();
    if (name.isEmpty()) {
        name = App.sprachversion == 0 ? QStringLiteral("PMA") : QStringLiteral("GR");
        issuePoint = 1;
    }
    popupmenuKST->setText(name);
}

void Preferences::Event_Open() {
    try {
        // The shared rows as they stand now, not as the start read them:
        // what the window shows is what its save is judged against.
        if (App.connected == 0) ReloadPreferencesDB();
        if (App.pref_num1 >= 0 && App.pref_num1 < PopupMenu6->listCount())
            PopupMenu6->setListIndex(App.pref_num1);

        const bool showNextStart = nextStartChosen();
        const int kind = showNextStart ? App.pref_netdbneu : App.netdb;
        PopupMenu1->setEnabled(true);
        CheckBox1->setEnabled(!backend::file(kind));
        CheckBox2->setEnabled(!backend::file(kind));

        const bool german = App.sprachversion == 0;
        const QStringList captions = german
                                         ? QStringList{"Allgemein", "Anzeige", "Verbindungen", "E-Mail"}
                                         : QStringList{"General", "Display Options", "Connections", "E-Mail"};
        for (int i = 0; i < captions.size(); ++i)
            TabPanel1->setCaption(i, captions[i]);
        StaticText20->setText(german ? QStringLiteral("z.B. smtp.intern")
                                     : QStringLiteral("e.g. smtp.intern"));
        // The issue point in use stays the start's until the next start.
        for (QWidget* issuePoint : std::initializer_list<QWidget*>{popupmenuKST, StaticText14})
            issuePoint->setToolTip(german
                                       ? QString::fromUtf8("Wirksam ab dem nächsten Programmstart.")
                                       : QStringLiteral("Takes effect from the next start of the program."));

        listboxcolor = App.pref_listboxcolor;
        listboxcvalue = App.pref_listboxcvalue;
        cmShow = App.pref_cmshow;
        rgb_r = App.rgb_r;
        rgb_g = App.rgb_g;
        rgb_b = App.rgb_b;

        if (App.pref_Archive) {
            CheckBoxHistorie->setValue(true);
            EditField1->setEnabled(true);
            EditField1->setText(QString::number(App.pref_ArchiveYears));
        }
        CheckBoxColor->setValue(App.pref_listboxcolor);
        CheckBoxOptionLocked->setValue(App.pref_viewinuseoption);
        CheckBoxOption2->setValue(App.pref_optionverschrottet);
        prefs::Swatch* swatches[] = {Rectangle1, Rectangle2, Rectangle3, Rectangle4, Rectangle5};
        if (App.pref_listboxcvalue >= 1 && App.pref_listboxcvalue <= 5)
            swatches[App.pref_listboxcvalue - 1]->setBorderWidth(3);
        EditField9->setText(App.pref_kspath);

        if (kind >= 0 && kind <= 3) {
            // Kind 3 (the single-user file beside the program) has no row of its own.
            const int row = kind == 1 ? 0 : kind == 2 ? 1 : 2;
            PopupMenu1->setListIndex(row);
            applyBackendRow(row);
            if (backend::server(kind)) {
                EditField2->setText(App.pref_databasename);
                EditField3->setText(App.pref_databaseuser);
                EditField4->setText(App.pref_databasepasswd);
            }
            if (kind == 2) {
                EditField6->setText(App.pref_hostip);
                EditField7->setText(App.pref_portnumber);
            }
        }

        showCurrency(App.pref_waehrung);
        if (App.pref_listdblclick == 0 || App.pref_listdblclick == 1)
            PopupMenu2->setListIndex(App.pref_listdblclick);
        if (App.showloginwindow == 0 || App.showloginwindow == 1)
            CheckBox1->setValue(App.showloginwindow == 1);
        if (App.showusername == 0 || App.showusername == 1) CheckBox2->setValue(App.showusername == 1);
        if (App.prefcreated) PopupMenu4->setEnabled(true);
        CheckBoxOption21->setValue(App.pref_optionduecolored);

        if (App.connected == 0)
            showIssuePoint(showNextStart);
        else
            popupmenuKST->setEnabled(false);

        reading_ = prefs::readingOf(shownValues());
        showSharedFolder();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:Preferences"));
    } catch (const std::exception&) {
    }
}

// --- Saving and cancelling ---------------------------------------------------

void Preferences::PushButton1_Action() {
    // A save that was not written gives the old values back, so nothing uses
    // what the file lacks.
    auto fields = savedFields();
    const auto before = copyOf(fields);
    const QString folderInUse = App.pref_kspath;
    takeControls();
    // A window whose opening failed has nothing to compare with: it writes its whole copy.
    const PreferencesSaved end =
        reading_.shown.file.userpref.isEmpty()
            ? (SavePreferences() ? PreferencesSaved::Stood : PreferencesSaved::NotSaved)
            : SavePreferences(reading_);
    if (end == PreferencesSaved::Stood) {
        // A shared folder shown as stored but not used here stays unused here.
        if (!unusedFolderShown_.isEmpty() && EditField9->text() == unusedFolderShown_)
            App.pref_kspath = folderInUse;
        close();
        return;
    }
    fields = before;
    if (end == PreferencesSaved::ChangedElsewhere) showRowsAsRead();
}

void Preferences::showCurrency(const QString& currency) {
    const qsizetype row = kCurrencies.indexOf(currency);
    if (row >= 0) {
        PopupMenu4->setListIndex(static_cast<int>(row));
    } else if (currency.isEmpty()) {
        PopupMenu4->setListIndex(0);
    } else {
        // A code from elsewhere (the database's row, an older file) is shown
        // as it is, so saving keeps it.
        for (int i = 0; i < PopupMenu4->listCount(); ++i)
            if (PopupMenu4->list(i) == currency) {
                PopupMenu4->setListIndex(i);
                return;
            }
        PopupMenu4->addRow(currency);
        PopupMenu4->setListIndex(PopupMenu4->listCount() - 1);
    }
}

prefs::SavedValues Preferences::shownValues() {
    // What a save with nothing changed would write, the running program left as it is.
    auto fields = savedFields();
    const auto before = copyOf(fields);
    takeControls();
    prefs::SavedValues shown = prefs::savedFromApp();
    fields = before;
    return shown;
}

void Preferences::showRowsAsRead() {
    const auto row = [this](int id) { return reading_.rows.stored(prefs::rowColumn(id)).toString(); };
    const QString currency = row(1);
    // An empty row leaves the currency in force, as at the start.
    if (!currency.isEmpty()) showCurrency(currency);
    const bool archive = trvdb::textToInt(row(2)) != 0;
    CheckBoxHistorie->setValue(archive);
    EditField1->setEnabled(archive);
    EditField1->setText(QString::number(trvdb::textToInt(row(3))));
    const QString folder = row(4);
    const QString path = prefs::posixFolderPath(folder);
    EditField9->setText(QDir::isAbsolutePath(path) ? path : folder);
    showSharedFolder();
}

void Preferences::showSharedFolder() {
    const std::optional<prefs::FolderNote> note =
        prefs::folderNote(reading_.rows.stored(prefs::rowColumn(4)).toString());
    unusedFolderShown_ = note ? note->shown : QString();
    if (note) EditField9->setText(note->shown);
    showFolderNote(note ? note->why : QString());
    // These rows as they show now are what the next save is judged against;
    // the window's other settings keep what the user changed.
    const QStringList shownRows = shownValues().rows;
    reading_.shown.rows = shownRows;
    for (int id = 1; id <= 4; ++id)
        reading_.rows.shown[prefs::rowColumn(id)] = shownRows.value(id - 1);
}

void Preferences::takeControls() {
    if (PopupMenu6->listIndex() >= 0) App.pref_num1 = PopupMenu6->listIndex();
    App.pref_Archive = CheckBoxHistorie->value();
    App.pref_ArchiveYears =
        App.pref_Archive ? std::abs(roundedInt(trvdb::textToNumber(EditField1->text()))) : 0;
    App.pref_cmshow = false;
    App.showloginwindow = CheckBox1->value() ? 1 : 0;
    if (PopupMenu2->listIndex() == 0 || PopupMenu2->listIndex() == 1)
        App.pref_listdblclick = PopupMenu2->listIndex();
    App.pref_optionverschrottet = CheckBoxOption2->value();
    App.pref_optionduecolored = CheckBoxOption21->value();
    if (PopupMenu4->listIndex() >= 0) App.pref_waehrung = PopupMenu4->text();
    App.pref_kspath = EditField9->text();
    App.pref_emailuser = EditField11->text();
    App.pref_emailpasswd = EditField12->text();
    App.pref_emailsmtpserver = EditField8->text();
    App.pref_emailsmtpserverport = roundedInt(trvdb::textToNumber(EditField10->text()));

    if (popupmenuKST->listCount() > 0) {
        // The popup was filled, so a database is open.
        if (PopupMenu3->listIndex() >= 0) App.due = PopupMenu3->listIndex();
        const QString issuePoint = popupmenuKST->text();
        if (!issuePoint.isEmpty() && App.connected == 0) {
            trvdb::Cursor c =
                App.SQLSELEKT(QStringLiteral("select kostenstelle_id from kostenstelle where benennung1 = ?"),
                              App.netdb, {issuePoint});
            // Without a cursor the choice cannot be resolved: the issue point is kept.
            if (!c.isNil()) {
                App.pref_pma = trvdb::textToInt(c.text(1));
                c.close();
                if (App.pref_pma == 0) App.pref_pma = 1;
            }
        } else if (!issuePoint.isEmpty()) {
            App.pref_pma = 1;
        }
    }
    // Without a choice in the window, the issue point in force is kept for the next start.
    if (App.pref_pma == 0) App.pref_pma = App.pmapref;

    switch (PopupMenu1->listIndex()) {
    case 0:
        App.pref_netdbneu = 1;
        App.pref_databasename = EditField2->text();
        App.pref_databaseuser = EditField3->text();
        App.pref_databasepasswd = EditField4->text();
        App.pref_hostip.clear();
        App.pref_portnumber.clear();
        break;
    case 1:
        App.pref_netdbneu = 2;
        App.pref_databasename = EditField2->text();
        App.pref_databaseuser = EditField3->text();
        App.pref_databasepasswd = EditField4->text();
        App.pref_hostip = EditField6->text().trimmed(); // a blank typed around it is no part of a host name
        App.pref_portnumber = EditField7->text();
        break;
    case 2:
        // The fields are disabled for this row; the running program keeps its
        // user (which stamps new transactions) and password.
        App.pref_netdbneu = 0;
        App.pref_hostip.clear();
        App.pref_portnumber.clear();
        break;
    default:
        break;
    }
}

void Preferences::PushButton2_Action() {
    Preferences* w = get();
    App.pref_cmshow = w->cmShow;
    App.pref_listboxcolor = w->listboxcolor;
    App.pref_listboxcvalue = w->listboxcvalue;
    App.rgb_r = w->rgb_r;
    App.rgb_g = w->rgb_g;
    App.rgb_b = w->rgb_b;
    repaintLists();
    close();
}

void LoadKSTPref() {
    static const masterdata::PopupQuery q{
        "LoadKSTPopupPref",
        "select benennung1, kostenstelle_id from kostenstelle where status_id = 3 order by benennung1",
        true,
    };
    masterdata::runLoader(q.messageName, [] {
        masterdata::fillPopup(Preferences::get()->popupmenuKST, q,
                              App.sprachversion == 0 ? QStringLiteral("PMA") : QStringLiteral("GR"));
    });
}
