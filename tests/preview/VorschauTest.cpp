// The preview window, reached as a user reaches it: Ablage > "Drucken..." in
// the main window.
#include "PreviewFixture.h"

#include "controls/PopupMenu.h"
#include "controls/Screenshots.h"
#include "controls/TextView.h"
#include "core/Log.h"
#include "email/WindowEmail.h"
#include "mainwindow/GaugeListWindowTest.h"
#include "mainwindow/Menu.h"
#include "preview/Vorschau.h"
#include "preview/ops/ReportText.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <cmath>

using namespace previewtest;

namespace {

// Answers the print dialog as a user choosing "print to file" would.
class PrintToFile : public controls::RecordingResponder {
  public:
    QString file;
    bool cancel = false;
    QVariant respond(const controls::DialogRequest& request) override {
        RecordingResponder::respond(request);
        if (request.kind != controls::DialogKind::Print) return QVariant();
        if (cancel) return int(QDialog::Rejected);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintDialog*>(w)) {
                d->printer()->setOutputFormat(QPrinter::PdfFormat);
                d->printer()->setOutputFileName(file);
            }
        return int(QDialog::Accepted);
    }
};

// A word of pdftotext -bbox: its box in points from the page's top left.
struct Word {
    int page;
    double xMin, yMin, xMax, yMax;
    QString text;
};

std::vector<Word> wordsOf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Word> out;
    int page = 0;
    static const QRegularExpression word(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        out.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble(), m.captured(5)});
    }
    return out;
}

int pagesOf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString col(const QString& s, int w) {
    return s.leftJustified(w, QLatin1Char(' '));
}

class PreviewWindow : public mwtest::GaugeListWindowTest {
  protected:
    void SetUp() override {
        open(QStringLiteral("pv"), {{"10", "A-100"}, {"11", "A-101"}, {"12", "A-102"}});
        for (int r = 0; r < 3; ++r) {
            w->ListeListBox1->setCell(r, 2, QStringLiteral("Messschieber"));
            w->ListeListBox1->setCell(r, 3, QStringLiteral("Dreherei"));
            w->ListeListBox1->setCell(r, 4, QStringLiteral("M1"));
        }
        App.pref_emailsmtpserver = QStringLiteral("NA");
        App.pref_emailuser = QStringLiteral("NA");
    }
    void prepare() override {
        // A-101's interval check names no step table.
        exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id) "
                            "values (70, '2024-02-01', 8, 11)"));
    }
    void TearDown() override {
        if (Vorschau* v = Vorschau::current()) delete v;
        mwtest::GaugeListWindowTest::TearDown();
    }
    // Ablage > "Drucken..." as a user chooses it.
    Vorschau* printCommand() {
        w->Event_EnableMenuItems();
        QAction* a = Menu::get()->item(QStringLiteral("DateiDrucken"));
        EXPECT_TRUE(a && a->isEnabled());
        if (a) a->trigger();
        return Vorschau::current();
    }
    QString shown(const preview::Report& r) { return preview::platformLines(r.text); }
    void choosePopup(Vorschau* v, int entry) { v->PopupMenu1->setListIndex(entry); }
};

} // namespace

TEST_P(PreviewWindow, OpensWithTheListAndTheCommandOnlyBringsItForward) {
    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->size(), QSize(680, 490));
    EXPECT_EQ(v->windowTitle(), "Vorschau");
    EXPECT_TRUE(v->EditField1->isReadOnly());
    // Monospaced as the user sees it: the columns line up.
    const QFontMetricsF shownFont(v->EditField1->font());
    EXPECT_EQ(shownFont.horizontalAdvance(QStringLiteral("iiii")),
              shownFont.horizontalAdvance(QStringLiteral("WWWW")))
        << QFontInfo(v->EditField1->font()).family().toStdString();
    const QStringList lines = v->EditField1->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 8); // four head lines, three rows, the end
    EXPECT_EQ(lines[0], "Tarvelo 3 Listenausgabe ");
    EXPECT_EQ(lines[4], col("A-100", 32) + col("Messschieber", 26) + col("Dreherei", 12) + col("M1", 18));
    EXPECT_TRUE(v->PopupMenu1->isEnabled());
    // No gauge selected: the popup names the list the page shows.
    EXPECT_EQ(v->PopupMenu1->text(), "PM-Liste");
    EXPECT_FALSE(v->PushButton3->isEnabled());
    ctltest::saveShot(v->grab(), QStringLiteral("preview-list.png"));

    // Again while open: the same window and text, though the list changed.
    const QString before = v->EditField1->text();
    w->ListeListBox1->removeRow(0);
    EXPECT_EQ(printCommand(), v);
    EXPECT_EQ(v->EditField1->text(), before);
    EXPECT_TRUE(responder.shown.empty());

    // Opened again with a gauge selected: its details, and the popup says so.
    v->PushButton1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    select("A-102");
    v = printCommand();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->EditField1->text().contains(u("PRÜFMITTELDETAILS")));
    EXPECT_EQ(v->PopupMenu1->text(), "PM-Details");
}

TEST_P(PreviewWindow, TheReportFollowsTheTabShown) {
    select("A-100");
    ASSERT_GE(App.statuspm, 1);
    struct Case {
        int tab;
        const char* title;
        const char* firstLine;
    };
    const Case cases[] = {
        {0, "VorschauA-100", "Tarvelo 3 Listenausgabe "},
        {1, "VorschauA-100", "Tarvelo 3 Listenausgabe "},
        {2, "VorschauA-100", "Tarvelo 3 Listenausgabe "},
        {3, "VorschauA-100", "Tarvelo 3 - Prüfmittelhistorie für Prüfmittel: A-100"},
        {4, "Vorschau: A-100", "Tarvelo 3 Vorgabewerte für Prüfmittel: A-100"},
        {5, "VorschauA-100", "Tarvelo 3 - Aufgelaufene Kosten für Prüfmittel: A-100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        w->TabPanel1->setValue(c.tab);
        ASSERT_EQ(App.printlisttype, c.tab);
        Vorschau* v = printCommand();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->windowTitle(), u(c.title));
        EXPECT_EQ(v->EditField1->text().section(QLatin1Char('\n'), 0, 0), u(c.firstLine));
        // The full report on the list and the properties, the details on the edit tab.
        const bool full = c.tab == 0 || c.tab == 2;
        EXPECT_EQ(v->EditField1->text().contains(u("PRÜFMITTELHISTORIE")), full);
        EXPECT_EQ(v->EditField1->text().contains(u("PRÜFMITTELDETAILS")), c.tab < 3);
        EXPECT_EQ(v->PopupMenu1->isEnabled(), c.tab == 0);
        v->PushButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Vorschau::current(), nullptr);
    }
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(PreviewWindow, ThePopupRebuildsInTheFlagsLanguage) {
    select("A-100");
    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "VorschauA-100");
    App.sprachversion = 1;
    choosePopup(v, 1);
    EXPECT_EQ(v->windowTitle(), "Preview");
    EXPECT_TRUE(v->EditField1->text().startsWith("Tarvelo 3 Listing \n \nIdent-No."));
    choosePopup(v, 0);
    EXPECT_EQ(v->windowTitle(), "PreviewA-100");
    EXPECT_TRUE(v->EditField1->text().contains("GAGE DETAILS "));
    EXPECT_TRUE(v->EditField1->text().contains("No date found"));
    ctltest::saveShot(v->grab(), QStringLiteral("preview-details-en.png"));

    // With no gauge selected "PM-Details" shows the list, as the opening does.
    App.sprachversion = 0;
    choosePopup(v, 1);
    w->ListeListBox1->setListIndex(-1);
    ASSERT_LT(App.statuspm, 1);
    responder.shown.clear();
    choosePopup(v, 0);
    EXPECT_EQ(v->windowTitle(), "Vorschau");
    EXPECT_TRUE(v->EditField1->text().startsWith("Tarvelo 3 Listenausgabe \n \nIdent-Nr."));
    EXPECT_EQ(v->PopupMenu1->text(), "PM-Liste");
    // and says why it went back to the list.
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text,
              QString::fromUtf8("Es ist kein Prüfmittel ausgewählt. Die Vorschau zeigt die PM-Liste; wählen "
                                "Sie für die PM-Details ein Prüfmittel in der Liste aus."));
    responder.shown.clear();

    // On another tab the popup does nothing.
    const QString before = v->EditField1->text();
    w->TabPanel1->setValue(3);
    choosePopup(v, 1);
    EXPECT_EQ(v->EditField1->text(), before);
}

TEST_P(PreviewWindow, AFailedReportLeavesNoEarlierText) {
    select("A-100");
    Vorschau* v = printCommand();
    ASSERT_TRUE(v && v->EditField1->text().contains("A-100"));
    select("A-101");
    choosePopup(v, 1);
    choosePopup(v, 0);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, "Error PrintViews 1");
    EXPECT_EQ(v->windowTitle(), "VorschauA-101");
    EXPECT_EQ(v->EditField1->text(), "");
}

TEST_P(PreviewWindow, EmailNeedsServerUserAndPort) {
    struct Case {
        const char* server;
        const char* user;
        int port;
        bool enabled;
    };
    const Case cases[] = {
        {"smtp.example.com", "me", 25, true},
        {"NA", "me", 25, false},
        {"smtp.example.com", "NA", 25, false},
        {"smtp.example.com", "me", 0, false},
    };
    for (const Case& c : cases) {
        App.pref_emailsmtpserver = QString::fromLatin1(c.server);
        App.pref_emailuser = QString::fromLatin1(c.user);
        App.pref_emailsmtpserverport = c.port;
        Vorschau* v = printCommand();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->PushButton3->isEnabled(), c.enabled) << c.server << " " << c.user << " " << c.port;
        delete v;
    }
}

TEST_P(PreviewWindow, EmailHandsOverTheWholeReport) {
    App.pref_emailsmtpserver = QStringLiteral("smtp.example.com");
    App.pref_emailuser = QStringLiteral("me");
    App.pref_emailsmtpserverport = 25;
    Vorschau* v = printCommand();
    ASSERT_TRUE(v && v->PushButton3->isEnabled());
    QFile log(logFilePath());
    const qint64 start = log.size();
    // A word selected by keys: still the whole report goes.
    v->EditField1->setFocus();
    QTest::keyClick(v->EditField1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(v->EditField1, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(v->EditField1->selectedText(), "Tarvelo ");
    QTest::mouseClick(v->PushButton3, Qt::LeftButton);
    // The e-mail window opens (or its stand-in says so); the preview stays.
    bool opened = false;
    for (QWidget* t : QApplication::topLevelWidgets())
        opened |= t->isVisible() && QString::fromLatin1(t->metaObject()->className()) == "WindowEmail";
    if (!opened && log.open(QIODevice::ReadOnly)) {
        log.seek(start);
        opened = QString::fromUtf8(log.readAll()).contains("WindowEmail is not built yet");
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(Vorschau::current(), v);
    EXPECT_TRUE(v->isVisible());
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t != w && t != v && !qobject_cast<QMenu*>(t)) t->close();
}

// With a message written in the open e-mail window, the preview's "E-Mail"
// asks before the report takes its place, and appends if told so.
TEST_P(PreviewWindow, EmailAsksBeforeTheReportReplacesAWrittenMessage) {
    App.pref_emailsmtpserver = QStringLiteral("127.0.0.1");
    App.pref_emailuser = QStringLiteral("ich@tarvelo.test");
    App.pref_emailsmtpserverport = 25;
    Menu::get()->item(QStringLiteral("ExtrasNachrichtSenden"))->trigger();
    WindowEmail* mail = WindowEmail::instance();
    ASSERT_NE(mail, nullptr);
    QTest::keyClicks(mail->EditField4, QStringLiteral("Hallo Labor,"));
    Vorschau* v = printCommand();
    ASSERT_TRUE(v && v->PushButton3->isEnabled());
    const QString question = QString::fromUtf8(
        "Die Nachricht enthält bereits Text. Möchten Sie die Vorschau anhängen oder den Text durch sie "
        "ersetzen?");
    auto press = [&](int answer) {
        responder.shown.clear();
        if (answer >= 0) responder.queueAnswer(answer);
        QTest::mouseClick(v->PushButton3, Qt::LeftButton);
        QStringList asked;
        for (const auto& r : responder.shown)
            asked << r.text;
        return asked;
    };
    ASSERT_EQ(press(2), QStringList{question}); // "Abbrechen"
    EXPECT_EQ(mail->EditField4->toPlainText(), QStringLiteral("Hallo Labor,"));
    EXPECT_EQ(responder.shown[0].buttons,
              (QStringList{QString::fromUtf8("Anhängen"), QStringLiteral("Ersetzen"),
                           QStringLiteral("Abbrechen")}));

    EXPECT_EQ(press(0), QStringList{question}); // "Anhängen"
    const QString text = mail->EditField4->toPlainText();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Hallo Labor,\n\nTarvelo"))) << text.left(40).toStdString();
    const QString report = text.mid(14);

    EXPECT_EQ(press(1), QStringList{question}); // "Ersetzen"
    EXPECT_EQ(mail->EditField4->toPlainText(), report);
    // The report as the preview put it in is no text of the user's.
    EXPECT_TRUE(press(-1).isEmpty());
    EXPECT_EQ(mail->EditField4->toPlainText(), report);
    mail->markUntouched();
    mail->close();
}

TEST_P(PreviewWindow, TheBottomRowFollowsTheBottomEdge) {
    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);
    v->resize(800, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(v->EditField1->geometry(), QRect(15, 15, 770, 576));
    for (QWidget* b : {static_cast<QWidget*>(v->PushButton1), static_cast<QWidget*>(v->PushButton2),
                       static_cast<QWidget*>(v->PushButton3), static_cast<QWidget*>(v->PopupMenu1)})
        EXPECT_EQ(b->y(), 610);
    EXPECT_EQ(v->PushButton1->x(), 691);
    EXPECT_EQ(v->PushButton3->x(), 15);
    EXPECT_EQ(v->PopupMenu1->x(), 276);
    EXPECT_GT(v->PushButton3->y(), v->EditField1->geometry().bottom());
    ctltest::saveShot(v->grab(), QStringLiteral("preview-resized.png"));
}

// The selection shows only while the text area has the focus.
TEST_P(PreviewWindow, TheSelectionHidesWhileTheFocusIsElsewhere) {
    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);
    QApplication::setActiveWindow(v);
    v->EditField1->setCaret({0, 0});
    v->EditField1->setCaret({0, 7}, true);
    const auto highlight = [&] {
        return v->EditField1->palette().color(QPalette::Active, QPalette::Highlight);
    };
    const QColor base = v->EditField1->palette().color(QPalette::Base);

    v->EditField1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_NE(highlight(), base);
    QTest::keyClick(v->EditField1, Qt::Key_Tab); // on to "Schliessen"
    QCoreApplication::processEvents();
    EXPECT_FALSE(v->EditField1->hasFocus());
    EXPECT_EQ(highlight(), base);
    EXPECT_EQ(v->EditField1->selectedText(), "Tarvelo"); // hidden, not lost
    v->EditField1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_NE(highlight(), base);
}

TEST_P(PreviewWindow, TheContextMenuCutsCopiesAndPastesTheSelection) {
    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);
    QClipboard* clip = QGuiApplication::clipboard();
    const QString report = v->EditField1->text();
    v->EditField1->setCaret({0, 9}); // after "Tarvelo 3"

    // A contextual click opens the menu and leaves the caret.
    QWidget* viewport = v->EditField1->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(200, 60),
                            viewport->mapToGlobal(QPoint(200, 60)));
    QApplication::sendEvent(viewport, &click);
    ASSERT_TRUE(v->ContextualMenu1->isVisible());
    QStringList items;
    for (QAction* a : v->ContextualMenu1->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Ausschneiden", "Kopieren", u("Einfügen")}));
    EXPECT_EQ(v->EditField1->caret(), (controls::TextPos{0, 9}));
    EXPECT_FALSE(v->EditField1->hasSelection());

    // Copy with nothing selected: the whole report, the platform's line ends.
    v->ContextualMenu1->actions()[1]->trigger();
    v->ContextualMenu1->hide();
    EXPECT_EQ(clip->text(), report);
    EXPECT_FALSE(clip->text().contains(QChar(13)));

    // Copy and Cut take the selection.
    v->EditField1->setCaret({0, 0});
    v->EditField1->setCaret({0, 7}, true);
    v->ContextualMenu1_Action(QStringLiteral("Kopieren"));
    EXPECT_EQ(clip->text(), "Tarvelo");
    EXPECT_EQ(v->EditField1->text(), report);
    v->ContextualMenu1->actions()[0]->trigger();
    EXPECT_EQ(clip->text(), "Tarvelo");
    EXPECT_EQ(v->EditField1->text(), report.mid(7));

    // Paste goes in at the caret; it still cannot be typed into.
    v->EditField1->setCaret({0, 0});
    v->ContextualMenu1->actions()[2]->trigger();
    EXPECT_EQ(v->EditField1->text(), report);
    EXPECT_TRUE(v->EditField1->isReadOnly());
    QTest::keyClick(v->EditField1, Qt::Key_X);
    EXPECT_EQ(v->EditField1->text(), report);

    // An empty clipboard changes nothing; another language's word is no entry.
    clip->clear();
    v->ContextualMenu1_Action(u("Einfügen"));
    v->ContextualMenu1_Action(QStringLiteral("Cut"));
    EXPECT_EQ(v->EditField1->text(), report);
}

TEST_P(PreviewWindow, PrintsBlocksOfWholeLinesWithinTheMargins) {
    PrintToFile printer;
    controls::ScopedResponder scope(&printer);
    QTemporaryDir dir;
    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);

    // Cancelled: nothing printed.
    printer.file = dir.filePath(QStringLiteral("cancel.pdf"));
    printer.cancel = true;
    v->PushButton2->click();
    EXPECT_FALSE(QFile::exists(printer.file));
    ASSERT_EQ(printer.shown.size(), 1u);
    EXPECT_EQ(printer.shown[0].kind, controls::DialogKind::Print);
    printer.cancel = false;

    // The list fits one page.
    printer.file = dir.filePath(QStringLiteral("list.pdf"));
    v->PushButton2->click();
    EXPECT_EQ(pagesOf(printer.file), 1);
    std::vector<Word> words = wordsOf(printer.file);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, "Tarvelo");
    // Every report line of 88 characters stays one printed line: a row's
    // manufacturer stands on its ident's line.
    QList<double> idents, makers;
    for (const Word& wd : words) {
        if (wd.text.startsWith("A-10")) idents << wd.yMin;
        if (wd.text == "M1") makers << wd.yMin;
    }
    EXPECT_EQ(idents.size(), 3);
    EXPECT_EQ(makers, idents);

    // A text of just over two blocks: exactly three pages, within 20..560
    // across and 20..740 down.
    QString text;
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("Zeile %1 ").arg(i) + QString(70, QLatin1Char('x')) + QLatin1Char('\n');
    // The lines of one block, from a printed page.
    printer.file = dir.filePath(QStringLiteral("probe.pdf"));
    v->EditField1->setText(text);
    v->PushButton2->click();
    words = wordsOf(printer.file);
    int perPage = 0;
    for (const Word& wd : words)
        if (wd.page == 1 && wd.text == "Zeile") ++perPage;
    ASSERT_GT(perPage, 10);
    QString twoBlocksAndOne;
    for (int i = 1; i <= 2 * perPage + 1; ++i)
        twoBlocksAndOne +=
            QStringLiteral("Zeile %1 ").arg(i) + QString(70, QLatin1Char('x')) + QLatin1Char('\n');
    v->EditField1->setText(twoBlocksAndOne);
    printer.file = dir.filePath(QStringLiteral("three.pdf"));
    v->PushButton2->click();
    EXPECT_EQ(pagesOf(printer.file), 3);
    words = wordsOf(printer.file);
    int onLast = 0;
    for (const Word& wd : words) {
        EXPECT_GE(wd.xMin, 20.0 - 0.5) << wd.text.toStdString();
        EXPECT_LE(wd.xMax, 560.0 + 0.5) << wd.text.toStdString();
        EXPECT_GE(wd.yMin, 20.0 - 0.5) << wd.text.toStdString();
        EXPECT_LE(wd.yMax, 740.0 + 0.5) << wd.text.toStdString();
        if (wd.page == 3 && wd.text == "Zeile") ++onLast;
    }
    EXPECT_EQ(onLast, 1);
    // A line too long for 540 points wraps inside the margins.
    v->EditField1->setText(QString(200, QLatin1Char('w')));
    printer.file = dir.filePath(QStringLiteral("long.pdf"));
    v->PushButton2->click();
    for (const Word& wd : wordsOf(printer.file))
        EXPECT_LE(wd.xMax, 560.5);
    EXPECT_EQ(pagesOf(printer.file), 1);
    // For a look at the pages.
    if (const QString shots = qEnvironmentVariable("TARVELO_SHOTS"); !shots.isEmpty())
        for (const char* name : {"three.pdf", "list.pdf"}) {
            const QString to = shots + QStringLiteral("/preview-") + QString::fromLatin1(name);
            QFile::remove(to);
            QFile::copy(dir.filePath(QString::fromLatin1(name)), to);
        }
}

// A report ends with a carriage return: its last sheet holds its last lines,
// whatever its length against a page, and no blank sheet follows.
TEST_P(PreviewWindow, NoBlankSheetAfterTheReport) {
    PrintToFile printer;
    controls::ScopedResponder scope(&printer);
    QTemporaryDir dir;
    select("A-100");
    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);
    const auto lines = [](int n, const QString& end) {
        QString text;
        for (int i = 1; i <= n; ++i)
            text += QStringLiteral("Zeile %1 ").arg(i) + QString(60, QLatin1Char('x')) + QLatin1Char('\n');
        return text + end;
    };
    // The lines that one sheet holds, from a printed one.
    v->EditField1->setText(lines(200, QString()));
    printer.file = dir.filePath(QStringLiteral("probe.pdf"));
    v->PushButton2->click();
    int perPage = 0;
    for (const Word& wd : wordsOf(printer.file))
        if (wd.page == 1 && wd.text == "Zeile") ++perPage;
    ASSERT_GT(perPage, 10);

    QList<int> lengths{49, 50, 51, 52, perPage - 1, perPage, perPage + 1, 2 * perPage};
    for (const int n : lengths) {
        for (const char* end : {"", " \n", "\n\n"}) {
            SCOPED_TRACE(
                QStringLiteral("%1 lines, then '%2'").arg(n).arg(QString::fromLatin1(end)).toStdString());
            v->EditField1->setText(lines(n, QString::fromLatin1(end)));
            printer.file = dir.filePath(QStringLiteral("lines.pdf"));
            QFile::remove(printer.file);
            v->PushButton2->click();
            const int pages = (n + perPage - 1) / perPage;
            ASSERT_EQ(pagesOf(printer.file), pages);
            QList<int> onPage(pages, 0), expected;
            for (const Word& wd : wordsOf(printer.file))
                if (wd.text == "Zeile") ++onPage[wd.page - 1];
            for (int p = 0; p < pages; ++p)
                expected << std::min(perPage, n - p * perPage);
            EXPECT_EQ(onPage, expected);
        }
    }

    // The gauge's full report as the window built it.
    choosePopup(v, 1);
    choosePopup(v, 0);
    ASSERT_TRUE(v->EditField1->text().endsWith(QLatin1Char('\n')));
    printer.file = dir.filePath(QStringLiteral("report.pdf"));
    v->PushButton2->click();
    const int reportLines = int(v->EditField1->text().count(QLatin1Char('\n')));
    EXPECT_EQ(pagesOf(printer.file), (reportLines + perPage - 1) / perPage);
    int last = 0;
    const std::vector<Word> words = wordsOf(printer.file);
    for (const Word& wd : words)
        last = std::max(last, wd.page);
    EXPECT_EQ(last, pagesOf(printer.file)); // the last sheet has words
}

// The printed gauge report under German number settings: the last interval
// check's values take the comma as the rest of the page does, and a step
// without a measured value leaves its cell empty instead of a 0.
TEST_P(PreviewWindow, ThePrintedReportKeepsOneNumberRuleAndNoValueForAnUnmeasuredStep) {
    testenv::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    exec(QStringLiteral("insert into pruefpos (pruefpos_id, benennung1) values (901, 'Bohrung-Q'), "
                        "(902, 'Zapfen-Q')"));
    exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, intern) "
                        "values (71, '2024-03-01', 8, 10, '1')"));
    exec(QStringLiteral("insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id, sollwert, istwert, "
                        "ot, ut, mark) values (71, 1, 901, 1250000, NULL, 1000, -1000, ''), "
                        "(71, 2, 902, 1250000, 1250150, 1000, -1000, '')"));
    select("A-100");
    PrintToFile printer;
    controls::ScopedResponder scope(&printer);
    QTemporaryDir dir;
    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);
    printer.file = dir.filePath(QStringLiteral("report.pdf"));
    v->PushButton2->click();
    const std::vector<Word> words = wordsOf(printer.file);
    auto lineOf = [&words](const QString& first) {
        std::vector<Word> line;
        for (const Word& start : words)
            if (start.text == first)
                for (const Word& wd : words)
                    if (wd.page == start.page && std::abs(wd.yMin - start.yMin) < 1) line.push_back(wd);
        std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
        QStringList out;
        for (const Word& wd : line)
            out << wd.text;
        return out;
    };
    EXPECT_EQ(lineOf(QStringLiteral("Bohrung-Q")),
              (QStringList{"Bohrung-Q", "12,50000", ",01000", "-,01000"}));
    EXPECT_EQ(lineOf(QStringLiteral("Zapfen-Q")),
              (QStringList{"Zapfen-Q", "12,50000", ",01000", "-,01000", "12,50150"}));
}

// The report names an inactive manufacturer, type, cost centre and catalogue
// as the database does, without the mark the Edit tab shows them with.
TEST_P(PreviewWindow, TheReportTakesTheNamesNotTheScreensMarks) {
    exec(QStringLiteral("update artikel set hersteller_id = 5, pruefkatalog_id = 4 where artikel_id = 10"));
    select("A-101");
    select("A-100");
    ASSERT_EQ(w->PopupMenuHersteller->text(), u("M3 (inaktiv)"));
    ASSERT_EQ(w->PopupMenuPruefkatalog->text(), u("Prokal Kat (inaktiv)"));
    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);
    const QStringList lines = v->EditField1->text().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(u("Hersteller:    M3")));
    EXPECT_TRUE(lines.contains(u("Prüfkatalog:   Prokal Kat")));
    EXPECT_TRUE(lines.contains(u("Prüfmitteltyp: Messschieber")));
    EXPECT_FALSE(v->EditField1->text().contains(u("inaktiv")));
    // In English too.
    App.sprachversion = 1;
    select("A-101");
    select("A-100");
    ASSERT_EQ(w->PopupMenuHersteller->text(), u("M3 (inactive)"));
    choosePopup(v, 1);
    choosePopup(v, 0);
    EXPECT_TRUE(v->EditField1->text().split(QLatin1Char('\n')).contains(u("Manufacturer:  M3")));
    EXPECT_FALSE(v->EditField1->text().contains(u("inactive")));
    App.sprachversion = 0;
}

// A long list is whole in the window at once: each line is made as it comes
// into view, as the whole report writes it; whatever needs the whole report
// has it.
TEST_P(PreviewWindow, ALongListIsWholeAtOnce) {
    for (int i = 0; i < 1500; ++i)
        w->ListeListBox1->addRow({QString::number(1000 + i), QStringLiteral("L-%1").arg(i),
                                  QStringLiteral("Lehrring"), QStringLiteral("PMA"), u("Größ AG"),
                                  QString()});
    // Line breaks in cells split their row's line; one past the cut does not.
    w->ListeListBox1->setCell(700, 1, QStringLiteral("L-\n700"));
    w->ListeListBox1->setCell(700, 3, QStringLiteral("P\r\nM\rA"));
    w->ListeListBox1->setCell(900, 4, QString(16, QLatin1Char('g')) + QStringLiteral("\nh"));
    const QString whole = shown(PrintViews5(previewValues(w)));
    const QStringList lines = whole.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4 + 1503 + 3 + 1);

    Vorschau* v = printCommand();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->EditField1->text(), whole);
    // A line of the area for each of the report's, a row's line breaks kept
    // in it: on the screen its pieces stand one under the other.
    ASSERT_EQ(v->EditField1->lineCount(), 4 + 1503 + 1);
    QStringList shownLines;
    for (qsizetype i = 0; i < v->EditField1->lineCount(); ++i)
        shownLines << v->EditField1->line(i).split(QLatin1Char('\n'));
    EXPECT_EQ(shownLines, lines);
    const QString broken = v->EditField1->line(4 + 700);
    ASSERT_TRUE(broken.startsWith("L-\n700"));
    v->EditField1->setCaret({4 + 700, 0});
    const int top = v->EditField1->pointOf({4 + 700, 0}).y();
    const int h = v->EditField1->lineHeight();
    EXPECT_EQ(v->EditField1->pointOf({4 + 700, 3}).y(), top + h); // "700"
    EXPECT_EQ(v->EditField1->pointOf({4 + 701, 0}).y(), top + 4 * h);
    EXPECT_EQ(v->EditField1->pointOf({4 + 700, 3}).x(), v->EditField1->pointOf({4 + 700, 0}).x());
    ctltest::saveShot(v->grab(), QStringLiteral("preview-list-breaks.png"));
    v->EditField1->setCaret({0, 0});
    EXPECT_EQ(v->EditField1->font().pixelSize(), 12);
    EXPECT_TRUE(v->EditField1->isReadOnly());
    ctltest::saveShot(v->grab(), QStringLiteral("preview-long-list.png"));

    // The rows were taken: a later change to the list shows nowhere.
    w->ListeListBox1->setCell(3, 1, QStringLiteral("changed"));
    w->ListeListBox1->removeRow(w->ListeListBox1->listCount() - 1);
    EXPECT_EQ(v->EditField1->text(), whole);

    // Copy with nothing selected: the whole report.
    v->ContextualMenu1->actions()[1]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);

    // Keys work on the whole report: all of it selected; the end in view.
    v->EditField1->setFocus();
    QTest::keyClick(v->EditField1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(v->EditField1->selectedText(), whole);
    QTest::keyClick(v->EditField1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(v->EditField1, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(v->EditField1->selectedText(), whole.chopped(1));
    const QPoint last = v->EditField1->pointOf(controls::TextPos{lines.size() - 2, 0});
    EXPECT_GE(last.y(), 0);
    EXPECT_LE(last.y() + v->EditField1->lineHeight(), v->EditField1->viewport()->height());
    ctltest::saveShot(v->grab(), QStringLiteral("preview-long-list-end.png"));

    // A newer report takes the place of the list.
    select("A-100");
    choosePopup(v, 1);
    choosePopup(v, 0);
    EXPECT_EQ(v->windowTitle(), "VorschauA-100");
    EXPECT_TRUE(v->EditField1->text().contains(u("PRÜFMITTELDETAILS")));
    EXPECT_FALSE(v->EditField1->text().contains("L-1499"));
    ctltest::saveShot(v->grab(), QStringLiteral("preview-full-report.png"));
    v->PushButton1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Vorschau::current(), nullptr);
    EXPECT_TRUE(responder.shown.empty());
}

// The window reads no back-end of its own: the file database serves.
INSTANTIATE_TEST_SUITE_P(File, PreviewWindow, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);
