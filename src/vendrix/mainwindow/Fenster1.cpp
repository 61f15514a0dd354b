#include "vendrix/mainwindow/Fenster1.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/Job.h"
#include "controls/Layout.h"
#include "controls/ListBox.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/Progress.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "core/ToolkitLanguage.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/app/ServerLogin.h"
#include "vendrix/app/StationClaim.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/decabase/Decabase.h"
#include "vendrix/help/Help.h"
#include "vendrix/list/Lists.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/Toolbar1.h"
#include "vendrix/masterdata/Rating.h"
#include "vendrix/prefs/PasswordWindow.h"
#include "vendrix/prefs/Preferences.h"
#include "vendrix/prokal/Prokal.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/transfer/TransferJob.h"
#include "vendrix/trvxml/TrvXml.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace vendrix {

namespace {

// -1: on the window itself; 0, 1, 2: on that page of the tab panel.
const char* const PageProperty = "vendrixPage";

void bold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// Rows 0, 2, 4, ... of every list in Tarvelo's list colour while its theme
// is on; the bottom pixel line stays clear, and the list still draws its
// selection and text over the fill.
bool paintRowBackground(QPainter& g, int row, const QSize& cell) {
    const Application& a = App;
    if (!a.listboxcolor || row % 2 != 0) return false;
    g.fillRect(0, 0, cell.width(), cell.height() - 1, QColor(a.rgb_r, a.rgb_g, a.rgb_b));
    return false;
}

void textColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

} // namespace

Fenster1* Fenster1::get() {
    if (!instance_) {
        instance_ = new Fenster1;
        instance_->show();
        instance_->Event_Open();
    }
    return instance_;
}

template <class T> T* Fenster1::make(const char* name, int page, int x, int y, int w, int h, int textSize) {
    T* c = new T(content_);
    c->setObjectName(QLatin1String(name));
    c->setProperty(PageProperty, page);
    // The layout's coordinates are the window's; the menu bar and toolbar sit above them.
    c->setGeometry(x, y, w, h);
    if (textSize > 0) controls::setPixelFont(c, textSize);
    return c;
}

Fenster1::~Fenster1() {
    if (fenster1() == this) setFenster1(nullptr);
}

Fenster1::Fenster1() {
    setFenster1(this);
    // A window of its own is a run of its own: no stop asked yet.
    askJobsToStop(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Fenster1"));
    setWindowTitle(QStringLiteral(" Tarvelo Vendrix"));
    // Boxes without a title of their own name this program, not Tarvelo.
    controls::setBoxTitle(QStringLiteral("TarveloVendrix"));
    menu = new Menu(this);
    setMenuBar(menu);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this,
            [this] { menu->setActiveAction(menu->UntitledMenu5->menuAction()); });
    Toolbar11 = new Toolbar1(this);
    addToolBar(Toolbar11);
    TBOpenKS = Toolbar11->TBOpenKS;
    content_ = new QWidget(this);
    content_->setFixedSize(750, 560);
    setCentralWidget(content_);
    CreateControls();
    explainGreyButtons();
    // A new load's rows wait for "Prüfen", whatever the last check found.
    Status1::loadStarts = [self = QPointer<Fenster1>(this)] {
        if (self) self->PushButtonTransfer->setEnabled(false);
    };
    // The frame keeps its size: minimum and maximum are both the layout's.
    adjustSize();
    setFixedSize(size());
    setAcceptDrops(true);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    connect(menu, &Menu::enableMenuItems, this, &Fenster1::Event_EnableMenuItems);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now) && now != menu && !menu->isAncestorOf(now)) lastWorkFocus_ = now;
    });
    connect(Toolbar11, &Toolbar1::action, this, &Fenster1::Toolbar11_Action);
    connect(menu->OpenDecabaseDAT, &QAction::triggered, this, &Fenster1::_OpenDecabaseDAT_Action);
    connect(menu->OpenTRVXML, &QAction::triggered, this, &Fenster1::_OpenTRVXML_Action);
    connect(menu->OpenProkalPMV, &QAction::triggered, this, &Fenster1::_OpenProkalPMV_Action);
    connect(menu->DateiKalibrierscheinoeffnen, &QAction::triggered, this,
            &Fenster1::_DateiKalibrierscheinoeffnen_Action);
    connect(menu->menu_ablageExportnachTRVXML, &QAction::triggered, this,
            &Fenster1::_menu_ablageExportnachTRVXML_Action);
    connect(menu->FileQuit, &QAction::triggered, this, &Fenster1::close);
    connect(menu->EditClear, &QAction::triggered, this, &Fenster1::_EditClear_Action);
    connect(menu->BearbeitenVoreinstellungen, &QAction::triggered, this,
            &Fenster1::_BearbeitenVoreinstellungen_Action);
    connect(menu->ExtrasPruefen, &QAction::triggered, this, &Fenster1::_ExtrasPruefen_Action);
    connect(menu->HelpTarveloVendrixHilfe, &QAction::triggered, this,
            &Fenster1::_HelpTarveloVendrixHilfe_Action);
    connect(menu->AppleUeberTarveloVendrix, &QAction::triggered, this,
            &Fenster1::_AppleUeberTarveloVendrix_Action);
}

void Fenster1::CreateControls() {
    using controls::EditField;
    using controls::ListBox;
    using controls::PopupMenu;
    using controls::PushButton;
    using controls::StaticText;
    auto label = [this](const char* name, int page, int x, int y, int w, int h, const char* text,
                        int size = 0, Qt::Alignment align = Qt::AlignLeft) {
        auto* s = make<StaticText>(name, page, x, y, w, h, size);
        s->setText(QString::fromUtf8(text));
        s->setAlignment(align | Qt::AlignVCenter);
        return s;
    };
    auto readOnly = [this](const char* name, int x, int y, int w) {
        auto* e = make<EditField>(name, 0, x, y, w, 22, 12);
        e->setReadOnly(true);
        return e;
    };
    auto mark = [&](const char* name, int x, int y) {
        auto* s = label(name, 0, x, y, 30, 20, "*", 12);
        bold(s);
        textColour(s, QColor(255, 0, 0));
        return s;
    };

    TabPanel1 = make<controls::TabPanel>("TabPanel1", -1, 20, 14, 710, 470, 12);
    for (const char* caption : {"Übersicht", "Transferdaten", "Importdetails"})
        TabPanel1->addPage(QString::fromUtf8(caption));
    TabPanel1->setValue(0);
    TabPanel1->lower();
    EditAuftragNr = readOnly("EditAuftragNr", 105, 53, 80);
    StaticText1 = label("StaticText1", 0, 27, 54, 100, 20, "Auftrag-Nr.:");
    EditKundeNr = readOnly("EditKundeNr", 105, 78, 80);
    StaticText2 = label("StaticText2", 0, 27, 79, 100, 20, "Kunden-Nr.:");
    ListBox1 = make<ListBox>("ListBox1", 0, 27, 132, 696, 220);
    ListBox1->setColumnCount(13);
    ListBox1->setHasHeading(true);
    ListBox1->setColumnWidths(QStringLiteral("200,120,220,*,0,0,0,0,0,0,0,0,0"));
    const QStringList headings{
        QStringLiteral("Ident-Nr."),       QStringLiteral("Kostenstelle"), QString::fromUtf8("Prüfkatalog"),
        QStringLiteral("Kalibrierschein"), QStringLiteral("data_id"),      QStringLiteral("pm_id"),
        QStringLiteral("pmtyp_id"),        QStringLiteral("kst_id"),       QStringLiteral("pk_id"),
        QStringLiteral("intervall"),       QStringLiteral("auftrag"),      QStringLiteral("Extern"),
        QStringLiteral("Status_id")};
    for (int c = 0; c < headings.size(); ++c)
        ListBox1->setHeading(c, headings[c]);
    StaticText3 = label("StaticText3", 0, 197, 54, 74, 21, "Datum:", 0, Qt::AlignRight);
    EditDatum = readOnly("EditDatum", 275, 53, 150);
    ListBox2 = make<ListBox>("ListBox2", 2, 44, 88, 320, 320);
    EditBearbeiter = readOnly("EditBearbeiter", 275, 78, 150);
    StaticText4 = label("StaticText4", 0, 197, 79, 74, 21, "Bearbeiter:", 0, Qt::AlignRight);
    EditStueckzahl = readOnly("EditStueckzahl", 105, 103, 80);
    StaticText5 = label("StaticText5", 0, 27, 104, 100, 20, "Anzahl:");
    PushButtonTransfer = make<PushButton>("PushButtonTransfer", 0, 622, 452, 101, 21);
    PushButtonTransfer->setCaption(QString::fromUtf8("Übertragen"));
    PushButtonTransfer->setToolTip(QString::fromUtf8("Überträgt die Prüfdaten"));
    PushButtonTransfer->setEnabled(false);
    PushButtonTransfer->installEventFilter(this);
    CheckBox1 = make<controls::CheckBox>("CheckBox1", 0, 275, 104, 210, 20);
    CheckBox1->setCaption(QString::fromUtf8("Status „Extern“ zurücksetzen"));
    CheckBox1->setToolTip(QString::fromUtf8("Setzt den Status der Prüfmittel zurück auf „Im Gebrauch“"));
    CheckBox1->setValue(true);
    EditField1 = make<EditField>("EditField1", 0, 92, 370, 242, 22, 12);
    EditField1->installEventFilter(this);
    EditField1->setEnabled(false);
    PushButton2 = make<PushButton>("PushButton2", 0, 384, 372, 101, 21, 12);
    PushButton2->setCaption(QStringLiteral("Korrigieren"));
    PushButton2->setEnabled(false);
    EditField2 = make<EditField>("EditField2", 0, 489, 77, 212, 22, 12);
    EditField2->setReadOnly(true);
    EditField2->setAlignment(Qt::AlignCenter);
    EditField2->setToolTip(QStringLiteral("KS-Datei hier per drag'n'drop einfügen"));
    EditField2->setAcceptDrops(true);
    EditField2->installEventFilter(this);
    StaticText6 = label("StaticText6", 0, 489, 57, 150, 20, "Kalibrierschein-Datei:");
    popupMenuKST = make<PopupMenu>("popupMenuKST", 0, 92, 423, 242, 20);
    popupMenuKST->setToolTip(QStringLiteral("Kostenstelle - Muss ausgewählt werden"));
    popupmenupruefkatalog = make<PopupMenu>("popupmenupruefkatalog", 0, 92, 448, 242, 15);
    popupmenupruefkatalog->setToolTip(QString::fromUtf8("Externer Prüfkatalog - Muss ausgewählt werden"));
    StaticText7 = label("StaticText7", 0, 27, 374, 100, 20, "Ident-Nr:");
    StaticText8 = label("StaticText8", 0, 27, 423, 100, 20, "Kostenst.:");
    StaticText9 = label("StaticText9", 0, 27, 448, 100, 20, "Katalog:");
    EditField3 = make<EditField>("EditField3", 0, 440, 447, 40, 22);
    EditField3->setReadOnly(true);
    EditField3->setEnabled(false);
    StaticText10 = label("StaticText10", 0, 376, 448, 60, 20, "Intervall:", 0, Qt::AlignRight);
    StaticText11 = label("StaticText11", 0, 508, 449, 100, 20, "Monate");
    popupMenuArtikelart = make<PopupMenu>("popupMenuArtikelart", 0, 92, 397, 242, 20);
    popupMenuArtikelart->setToolTip(QString::fromUtf8("Prüfmitteltyp - Wird ggf. neu angelegt"));
    for (PopupMenu* p : {popupMenuKST, popupmenupruefkatalog, popupMenuArtikelart}) {
        p->addRow(QString(), 0);
        p->setEnabled(false);
    }
    StaticText12 = label("StaticText12", 0, 27, 398, 100, 20, "PM-Typ:");
    PushButtonPruefen = make<PushButton>("PushButtonPruefen", 0, 497, 372, 69, 21, 12);
    PushButtonPruefen->setCaption(QString::fromUtf8("Prüfen"));
    PushButtonPruefen->setEnabled(false);
    StaticTextKST = mark("StaticTextKST", 346, 423);
    StaticTextKAT = mark("StaticTextKAT", 346, 446);
    StaticTextID = mark("StaticTextID", 346, 374);
    // Four lines, from below "Prüfen" down to the interval: the longest row
    // status (a missing catalogue with both ways out) is read whole.
    StaticText13 = label("StaticText13", 0, 388, 395, 314, 50, "", 10);
    StaticText13->setWordWrap(true);
    StaticText13->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A row's causes can run long: they shrink to fit rather than be cut.
    StaticText13->setFitToBox(true);
    ListBox3 = make<ListBox>("ListBox3", 2, 382, 88, 320, 320);
    for (ListBox* l : {ListBox2, ListBox3}) {
        l->setColumnCount(3);
        l->setHasHeading(true);
        l->setHeading(0, QStringLiteral("Benennung"));
        l->setHeading(1, QStringLiteral("Wert"));
        l->setHeading(2, QStringLiteral("Sektion"));
    }
    StaticText20 = label("StaticText20", 2, 44, 56, 100, 20, "Stammdaten:");
    StaticText21 = label("StaticText21", 2, 382, 56, 100, 20, "Messdaten:");
    EditField4 = make<EditField>("EditField4", 2, 44, 420, 320, 22);
    EditField4->installEventFilter(this);
    EditField4->setEnabled(false);
    CheckBox2 = make<controls::CheckBox>("CheckBox2", 0, 489, 104, 234, 20);
    CheckBox2->setCaption(QString::fromUtf8("KS-Datei für alle PM nutzen"));
    CheckBox2->setValue(true);
    BevelButton1 = make<controls::BevelButton>("BevelButton1", 0, 701, 77, 22, 22);
    BevelButton1->setCaption(QStringLiteral("X"));
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    StaticTextPMT = mark("StaticTextPMT", 346, 398);
    ListBox4 = make<ListBox>("ListBox4", 1, 44, 88, 658, 370);
    ListBox4->setTextSize(10);
    ListBox4->setColumnCount(7);
    ListBox4->setHasHeading(true);
    // The last column ("Mark") keeps room for its heading beside the scroll bar.
    ListBox4->setColumnWidths(QStringLiteral("1,240,85,85,85,85,*"));
    const QStringList values{QStringLiteral("-"),   QStringLiteral("Benennung"), QStringLiteral("Sollwert"),
                             QStringLiteral("OT"),  QStringLiteral("UT"),        QStringLiteral("Istwert"),
                             QStringLiteral("Mark")};
    for (int c = 0; c < values.size(); ++c)
        ListBox4->setHeading(c, values[c]);
    PushButtonKorr = make<PushButton>("PushButtonKorr", 2, 382, 421, 100, 20);
    PushButtonKorr->setCaption(QStringLiteral("Korrigieren"));
    PushButtonKorr->setEnabled(false);
    StaticText22 = label("StaticText22", 2, 44, 453, 658, 20, "", 10);
    LittleArrows1 = make<LittleArrows>("LittleArrows1", 0, 483, 442, 19, 32);
    ProgressBar1 = make<controls::ProgressBar>("ProgressBar1", -1, 20, 498, 710, 12);
    ProgressBar2 = make<controls::ProgressBar>("ProgressBar2", -1, 20, 518, 710, 12);
    for (controls::ProgressBar* p : {ProgressBar1, ProgressBar2}) {
        p->setMaximum(100);
        p->setValue(0);
        p->setTextVisible(false);
    }
    // The status line reaches to the progress bars' right edge and draws a
    // text it cannot hold smaller: the words of a quit while a transfer runs
    // say what is left undone and must show whole.
    StaticText18 = label("StaticText18", -1, 67, 535, 663, 18, "", 10);
    StaticText18->setFitToBox(true);
    StaticText19 = label("StaticText19", -1, 20, 535, 40, 18, "Status:", 10);

    for (ListBox* l : {ListBox1, ListBox2, ListBox3, ListBox4})
        l->setCellBackgroundPaintHook(
            [](QPainter& g, int row, int, const QSize& cell) { return paintRowBackground(g, row, cell); });

    // A row that waits for a correction of its measured values shows its ident
    // in red; one booked with a notice (no verdict in its file) in the notice's colour.
    ListBox1->setCellTextPaintHook([this](QPainter& g, int row, int column, int, int) {
        if (column != 0) return false;
        if (ListBox1->cellTag(row, 0).isValid())
            g.setPen(QColor(255, 0, 0));
        else if (ListBox1->cellTag(row, NoticeColumn).isValid())
            g.setPen(noticeColour());
        return false;
    });

    connect(TabPanel1, &controls::TabPanel::change, this, [this] { showPage(TabPanel1->value()); });
    showPage(0);
    connect(ListBox1, &controls::ListBox::change, this, &Fenster1::ListBox1_Change);
    connect(ListBox1, &controls::ListBox::doubleClick, this, &Fenster1::ListBox1_DoubleClick);
    ListBox1->setCellClickHook(
        [this](int row, int column, int x, int y) { return ListBox1_CellClick(row, column, x, y); });
    connect(PushButtonTransfer, &controls::PushButton::action, this, &Fenster1::PushButtonTransfer_Action);
    connect(PushButtonPruefen, &controls::PushButton::action, this, &Fenster1::PushButtonPruefen_Action);
    connect(CheckBox1, &controls::CheckBox::action, this, &Fenster1::CheckBox1_Action);
    connect(CheckBox2, &controls::CheckBox::action, this, &Fenster1::CheckBox2_Action);
    connect(BevelButton1, &controls::BevelButton::action, this, &Fenster1::BevelButton1_Action);
    connect(LittleArrows1, &LittleArrows::Up, this, &Fenster1::LittleArrows1_Up);
    connect(LittleArrows1, &LittleArrows::Down, this, &Fenster1::LittleArrows1_Down);
    connect(PushButton2, &controls::PushButton::action, this, &Fenster1::PushButton2_Action);
    connect(popupMenuArtikelart, &controls::PopupMenu::change, this, &Fenster1::popupMenuArtikelart_Change);
    connect(ListBox2, &controls::ListBox::change, this, &Fenster1::ListBox2_Change);
    connect(ListBox3, &controls::ListBox::change, this, &Fenster1::ListBox3_Change);
    connect(PushButtonKorr, &controls::PushButton::action, this, &Fenster1::PushButtonKorr_Action);
}

void Fenster1::showPage(int page) {
    for (QWidget* w : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant p = w->property(PageProperty);
        if (p.isValid() && p.toInt() >= 0) w->setVisible(p.toInt() == page);
    }
}

void Fenster1::Event_Open() {
    Application& a = App;
    a.sprachversion = 0;
    // Qt's own dialogs (open, save, their questions) in the program's language.
    useToolkitLanguage(a.sprachversion);
    LoadPreferences();
    LoadPrefs();
    CheckBox1->setValue(true);
    ResetStatusExtern = true;
    a.waehrungsymbol = QStringLiteral("EUR");
    a.kestversion = false;
    guielementstatus(0);
    a.setListColour(a.listboxcvalue);
    int result = -1;
    // A server password that cannot be read or is refused is asked for in the login window.
    const AskingForPasswords asking(&PasswordWindow::ask);
    switch (a.netdb) {
    case 0:
        result = ConnectToFileDB();
        break;
    case 1:
        result = ConnectToODBC();
        break;
    case 2:
        result = ConnectToMySQL();
        break;
    default:
        break;
    }
    // A transfer the last end stopped: what of it is booked, and that its file is read again.
    const auto tellStoppedTransfer = [] {
        if (const std::optional<InterruptedTransfer> run = takeInterruptedTransfer())
            controls::msgBox(interruptedTransferText(*run));
    };
    // Refused for a station key another program holds: its box said all, and
    // the program does not start (main ends it).
    // So too for the single-user file refused in a box that told why.
    if (result > 0 && (stationKeyHeldElsewhere() || fileRefused())) {
        connected = 0;
        return;
    }
    if (result > 0) {
        // "Beenden" or "Zurücksetzen" at the start's question about the backup copy: the program ends.
        if (a.quitRequested) return;
        // A login given up has said what provides the password, and the program ends.
        if (!loginGivenUp())
            controls::msgBox(QStringLiteral("Es kann keine Verbindung zur Datenbank hergestellt werden"));
        connected = 0;
        Event_EnableMenuItems();
        tellStoppedTransfer();
        return;
    }
    if (result == 0) {
        connected = 1;
        if (const std::optional<int> mode = storedRatingType()) ratingtype = *mode;
    }
    if (connected == 1) {
        LoadPreferencesDB();
        UpdateGenericKatalog();
        guielementstatus(2);
        guielementstatus(ListBox1->listCount() >= 1 ? 4 : 3);
    } else {
        guielementstatus(1);
    }
    Event_EnableMenuItems();
    tellStoppedTransfer();
}

int Fenster1::runEventLoop() {
    inEventLoop_ = true;
    const int code = controls::runTheProgramLoop();
    inEventLoop_ = false;
    return code;
}

void Fenster1::Event_Close() {
    if (closed_) return;
    closed_ = true;
    vendrix::Event_Close();
}

void Fenster1::closeEvent(QCloseEvent* event) {
    // A job that rewrites the staged rows ends first, at a point where what
    // it wrote is whole: its end still needs the connection.
    if (App.jobsRunning > 0 || controls::Job::runningCount() > 0) {
        event->ignore();
        // The job stops at its next safe point, where what it wrote is whole.
        askJobsToStop();
        if (quitPending_) return;
        quitPending_ = true;
        // A transfer stops between two rows: the rest of them stays unbooked.
        const QString wait =
            transferRunning_
                ? deEn("Das Programm wird nach dem laufenden Prüfmittel beendet; die übrigen Prüfmittel "
                       "werden nicht übertragen. Bitte warten...",
                       "The program ends after the current gage; the other gages are not transferred. "
                       "Please wait...")
                : deEn("Das Programm wird beendet, sobald die laufende Arbeit fertig ist. Bitte warten...",
                       "The program ends as soon as the running work is done. Please wait...");
        StaticText18->setText(wait);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<controls::ProgressWindow*>(w); p && p->isVisible())
                p->setMessage(wait);
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            if (App.jobsRunning > 0 || controls::Job::runningCount() > 0) return;
            poll->stop();
            close();
        });
        poll->start(50);
        return;
    }
    Event_Close();
    QMainWindow::closeEvent(event);
    // The program ends with its main window, whatever else is still open
    // (the export's XML window, a report, a box).
    QList<QPointer<QWidget>> others;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) others << w;
    for (const QPointer<QWidget>& w : others)
        if (w) w->close();
    // Outside the program's loop (a test's window) a quit would only stop the next nested loop.
    if (inEventLoop_) QCoreApplication::quit();
}

void Fenster1::guielementstatus(int state) {
    if (state < 0 || state > 4) return;
    // The certificate field stays read-only but enabled: a disabled field takes no drop.
    for (QWidget* w : std::initializer_list<QWidget*>{EditAuftragNr, EditBearbeiter, EditDatum, EditField1,
                                                      EditField3, EditField4, EditKundeNr, EditStueckzahl,
                                                      BevelButton1, PushButton2, PushButtonKorr,
                                                      PushButtonPruefen, PushButtonTransfer, LittleArrows1})
        w->setEnabled(false);
    CheckBox1->setEnabled(state >= 3);
    Toolbar11->TBOpenDAT->setEnabled(state >= 2);
    Toolbar11->TBOpenKS->setEnabled(state == 4);
}

void Fenster1::Event_EnableMenuItems() {
    Menu& m = *menu;
    const bool on = connected == 1;
    Toolbar11->TBOpenDAT->setEnabled(on);
    for (QAction* a : {m.OpenDecabaseDAT, m.OpenTRVXML, m.OpenProkalPMV, m.DateiKalibrierscheinoeffnen,
                       m.AppleUeberTarveloVendrix, m.HelpTarveloVendrixHilfe})
        a->setEnabled(on);
    m.DateiOeffnen->setEnabled(on);
    m.BearbeitenVoreinstellungen->setEnabled(true);
    // The export is there once its writer says it can write the staged rows.
    m.menu_ablageExportnachTRVXML->setEnabled(on && eingelesen && trvxmlExportReady());
    // No second check while a load, check or transfer rewrites the staged rows.
    m.ExtrasPruefen->setEnabled(on && eingelesen && App.jobsRunning == 0);
    // In a text field it takes the selected text; elsewhere the selected staged gauge, but not while
    // a job rewrites the staged rows.
    if (const QLineEdit* field = focusedTextField())
        m.EditClear->setEnabled(!field->isReadOnly() && hasSelection(field));
    else
        m.EditClear->setEnabled(on && eingelesen && selected && App.jobsRunning == 0);
}

} // namespace vendrix
