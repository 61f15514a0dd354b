// "Zeigen" on the Edit tab: the certificate file of the selected gauge.
#include "app/Application.h"
#include "controls/EditField.h"
#include "controls/TestResponder.h"
#include "mainwindow/Window1.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Drives PushButton4_Action through a table of certificate folders, file names and languages, then
// once more with a desktop that cannot open the file. The inputs travel through the shared App
// preferences and the window's certificate field; the result comes back as the dialog requests a
// recording responder collects. A file counts only when it lies directly in the configured folder,
// and each refusal must produce one stop box in the chosen language.
TEST(CertificateButton, OpensOnlyAFileOfTheCertificateFolder) {
    const QString folder = testenv::freshDir("ks");
    QDir().mkpath(folder + "/ARCHIVE");
    // PM-2.pdf exists only below ARCHIVE, so its row further down shows that subfolders are not
    // searched.
    for (const char* name : {"PM-1.pdf", "ARCHIVE/PM-2.pdf"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* path; // "<ks>" stands for the certificate folder
        const char* name;
        int language;
        controls::DialogKind kind;
        // Compared for Stop rows only; OpenDocument rows leave it empty.
        const char* title;
        const char* text; // the opened file for OpenDocument
    } cases[] = {
        {"", "PM-1.pdf", 0, controls::DialogKind::Stop, "Pfadfehler:ShowKSFile",
         "Es wurde kein gültiger KS-Pfad definiert. Bitte geben Sie einen gültigen Pfad in den "
         "Voreinstellungen an."},
        {"<ks>/gone", "PM-1.pdf", 0, controls::DialogKind::Stop, "Dateifehler",
         "Ordner <ks>/gone nicht gefunden."},
        {"<ks>/gone", "PM-1.pdf", 1, controls::DialogKind::Stop, "File Error",
         "Folder <ks>/gone could't be found"},
        {"KS-Ordner", "PM-1.pdf", 0, controls::DialogKind::Stop, "Dateifehler:ShowKSFile",
         "Ordner KS-Ordner nicht gefunden."},
        {"KS-Ordner", "PM-1.pdf", 1, controls::DialogKind::Stop, "File Error:ShowKSFile",
         "Folder KS-Ordner could't be found"},
        {"<ks>", "PM-2.pdf", 0, controls::DialogKind::Stop, "Dateifehler",
         "Kalibrierschein PM-2.pdf nicht gefunden."},
        {"<ks>", "../ks/PM-1.pdf", 1, controls::DialogKind::Stop, "File Error",
         "Certificate ../ks/PM-1.pdf could't be found"},
        {"<ks>", "PM-1", 0, controls::DialogKind::Stop, "Dateifehler",
         "Kalibrierschein PM-1 nicht gefunden."},
        {"<ks>", "PM-1.pdf", 0, controls::DialogKind::OpenDocument, "", "<ks>/PM-1.pdf"},
        {"<ks>/", "PM-1.pdf", 1, controls::DialogKind::OpenDocument, "", "<ks>/PM-1.pdf"},
    };
    Window1* w = Window1::get();
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        // A new responder for each row starts with an empty record, so the count of one below
        // covers this click alone. The scope is declared after it and therefore ends first.
        controls::RecordingResponder responder;
        controls::ScopedResponder scope(&responder);
        App.sprachversion = tc.language;
        // Both path and expected text get the real folder: "<ks>/" with PM-1.pdf must open
        // "<ks>/PM-1.pdf", with the trailing slash not doubled.
        App.pref_kspath = QString::fromUtf8(tc.path).replace("<ks>", folder);
        w->EditFieldKalibschein->setText(QString::fromUtf8(tc.name));
        w->PushButton4_Action();
        // Must abort on a mismatch, because shown[0] is read next.
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].kind, tc.kind);
        EXPECT_EQ(responder.shown[0].text, QString::fromUtf8(tc.text).replace("<ks>", folder));
        if (tc.kind == controls::DialogKind::Stop) {
            EXPECT_EQ(App.titlestop, QString::fromUtf8(tc.title));
        }
    }
    // A desktop with no program for the file: a stop box names it.
    struct NoProgram : controls::RecordingResponder {
        QVariant respond(const controls::DialogRequest& r) override {
            // The base call comes first so that the request is still recorded; only then is the
            // answer to OpenDocument replaced by false, which reports a failed opening.
            const QVariant answer = RecordingResponder::respond(r);
            return r.kind == controls::DialogKind::OpenDocument ? QVariant(false) : answer;
        }
    } desktop;
    {
        controls::ScopedResponder scope(&desktop);
        App.sprachversion = 0;
        App.pref_kspath = folder;
        w->EditFieldKalibschein->setText(QStringLiteral("PM-1.pdf"));
        w->PushButton4_Action();
        // One click now gives two requests in this order: the attempt to open, then the stop box.
        ASSERT_EQ(desktop.shown.size(), 2u);
        EXPECT_EQ(desktop.shown[0].kind, controls::DialogKind::OpenDocument);
        EXPECT_EQ(desktop.shown[1].kind, controls::DialogKind::Stop);
        EXPECT_EQ(desktop.shown[1].text,
                  QString::fromUtf8("Für die Datei ") + folder +
                      QString::fromUtf8("/PM-1.pdf ist kein Programm eingerichtet, das sie öffnet."));
    }
    delete w;
    // Clears the language and folder set above, which would otherwise stay in the shared App for
    // later tests.
    App.reset();
}

} // namespace
