// Certificate names and copies with a real certificate folder; the wizards'
// cost-centre popups.
#include "TransactionTestSupport.h"

#include "prefs/PreferencesIO.h"
#include "transactions/CostCentrePopups.h"
#include "transactions/ops/KSFiles.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"
#include "transactions/wizzard13.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

// Each test runs on a fresh fixture object, so files written under tmp never carry over to another
// test or back-end, and QTemporaryDir deletes them with the fixture.
class KSFilesAndPopups : public TransactionDb {
  protected:
    // A failed open ends only this helper, since ASSERT_TRUE returns from the function it stands
    // in; the calling test is marked failed but runs on. The content reaches the disk when f
    // closes at the end of the scope.
    static void write(const QString& path, const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The marker text keeps a file that cannot be opened apart from an empty one, which reads as
    // an empty array.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir tmp;
};
TARVELO_ON_ALL_BACKENDS(KSFilesAndPopups);

} // namespace

TEST_P(KSFilesAndPopups, TheNameTestLooksAtGaugesAndTheCertificateFolder) {
    const QString folder = tmp.filePath(QStringLiteral("Zertifikate"));
    App.pref_kspath = folder;
    // The name is bound as a parameter, so its apostrophe needs no escaping in the SQL. Two gauges
    // carry it, so the lookup also has to cope with more than one match.
    exec(QStringLiteral("update artikel set kalib_schein = ? where artikel_id in (1, 2)"),
         {u("O'Brien ä.pdf")});
    // Only a transaction refers to this name, and the cases below expect it to stay free: such a
    // reference does not reserve it.
    exec(QStringLiteral("update vorgang set kalib_schein = 'alt.pdf' where vorgang_id = 2"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/ARCHIVE")));
    write(folder + QStringLiteral("/liegt.pdf"), "x");
    write(folder + QStringLiteral("/ARCHIVE/archiviert.pdf"), "x");
    const struct {
        // The two answers are not opposites. "liegt.pdf" is neither free nor in use, because a
        // file of that name lies in the folder while no gauge refers to it.
        const char* name;
        bool free, inUse;
    } cases[] = {
        {"neu.pdf", true, false},    {"O'Brien ä.pdf", false, true},   {"alt.pdf", true, false},
        {"liegt.pdf", false, false}, {"archiviert.pdf", false, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(CheckForKSFileNotExists(u(tc.name)), tc.free);
        EXPECT_EQ(InUseKS(u(tc.name)), tc.inUse);
    }
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(KSFilesAndPopups, TheCopyCreatesTheFolderAndNeverReplacesAFile) {
    const QString source = tmp.filePath(QStringLiteral("Prüfschein 1.pdf"));
    write(source, "neu");
    App.ksfilenameandpath = source;
    // None of the three nested levels exists yet, so the copy has to create the whole path.
    App.pref_kspath = tmp.filePath(QStringLiteral("a/b/KS"));
    ASSERT_TRUE(CopyKSFile(App.ksfilenameandpath, prefs::defaultKSPath()));
    EXPECT_EQ(read(App.pref_kspath + QStringLiteral("/Prüfschein 1.pdf")), "neu");
    EXPECT_EQ(read(source), "neu");
    // The same name again: refused, and the first copy stays.
    write(source, "anders");
    // The source now holds other content, so reading "neu" from the target proves that the first
    // copy was not overwritten.
    EXPECT_FALSE(CopyKSFile(App.ksfilenameandpath, prefs::defaultKSPath()));
    EXPECT_EQ(read(App.pref_kspath + QStringLiteral("/Prüfschein 1.pdf")), "neu");
    // No source, no folder setting.
    App.ksfilenameandpath = tmp.filePath(QStringLiteral("fehlt.pdf"));
    EXPECT_FALSE(CopyKSFile(App.ksfilenameandpath, prefs::defaultKSPath()));
    // The source exists again, which leaves the empty folder setting as the only reason for the
    // refusal below.
    App.ksfilenameandpath = source;
    App.pref_kspath.clear();
    EXPECT_FALSE(CopyKSFile(App.ksfilenameandpath, prefs::defaultKSPath()));
}

// A copied certificate is the user's alone unless it goes into a folder the
// user chose and shares; the source's own mode does not count.
TEST_P(KSFilesAndPopups, TheCopyIsTheUsersAloneUnlessTheChosenFolderIsShared) {
    const QString source = tmp.filePath(QStringLiteral("KS 7.pdf"));
    write(source, "%PDF");
    // Group and others may read the source, so a copy that merely took over its mode would fail
    // every case that expects a private file.
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    App.ksfilenameandpath = source;
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::ExeOther;
    const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString home = prefs::defaultKSPath();
    const struct {
        const char* folder;
        QString path;
        std::optional<QFileDevice::Permissions> existing; // none: the copy makes it
        bool alone;
    } cases[] = {
        {"default, made by the copy", home, std::nullopt, true},
        {"default, shared by an older run", home, open, true},
        {"chosen, shared", tmp.filePath(QStringLiteral("geteilt")), open, false},
        {"chosen, private", tmp.filePath(QStringLiteral("privat")), own, true},
        {"chosen, made by the copy", tmp.filePath(QStringLiteral("neu/KS")), std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The first two cases share the default path; without this removal a leftover folder would
        // spoil the case in which the copy must create it.
        QDir(c.path).removeRecursively();
        if (c.existing) {
            ASSERT_TRUE(QDir().mkpath(c.path));
            // The mode is set explicitly because the one mkpath leaves depends on the process's
            // umask.
            ASSERT_TRUE(QFile::setPermissions(c.path, *c.existing));
        }
        App.pref_kspath = c.path;
        ASSERT_TRUE(CopyKSFile(App.ksfilenameandpath, prefs::defaultKSPath()));
        const auto copy = QFile::permissions(QDir(c.path).filePath(QStringLiteral("KS 7.pdf")));
        // Qt keeps the group bits in 0x0070 and those of others in 0x0007, so the mask leaves out
        // the owner's. ReadGroup, 0x0040, would already make the result non-zero.
        EXPECT_EQ((copy & 0x00ff) == 0, c.alone);
        EXPECT_TRUE(copy & QFileDevice::WriteOwner);
        if (!c.existing) {
            // A folder the copy makes is as private as the file in it.
            EXPECT_EQ(QFile::permissions(c.path) & 0x00ff, 0);
        }
        QDir(c.path).removeRecursively();
    }
}

TEST_P(KSFilesAndPopups, EachWizardOffersTheCostCentresAndChoosesTheGauges) {
    const QStringList offered{"Dreherei", u("Lager Süd"), "PMA", u("Qualitätssicherung")};
    const struct {
        const char* key;
        CheckWizardBase* wizard;
    } wizards[] = {{"testint", wizzard11::get()}, {"test", wizzard12::get()}, {"rep", wizzard13::get()}};
    for (const auto& wz : wizards) {
        SCOPED_TRACE(wz.key);
        // The order matters: 4 and 77 follow a cost centre that was selected, so a selection left
        // over from 3 would show up as row 1 instead of -1.
        for (int kst : {6, 3, 4, 77}) {
            App.kostenstelle = kst;
            LoadKSTPopupKosten(QString::fromLatin1(wz.key));
            LoadKSTPopupKosten(QString::fromLatin1(wz.key)); // afresh, never twice
            DisplayKSTPopupKosten(QString::fromLatin1(wz.key));
            for (controls::PopupMenu* p : {wz.wizard->PopupKST, wz.wizard->PopupKST1, wz.wizard->PopupKST2}) {
                QStringList rows;
                for (int i = 0; i < p->listCount(); ++i)
                    rows << p->list(i);
                EXPECT_EQ(rows, offered);
            }
            // 6 and 3 are offered; 4 is inactive and 77 does not exist.
            const int chosen = kst == 6 ? 3 : kst == 3 ? 1 : -1;
            // The index is the row in the offered list, counted from 0: cost centre 6 expects row
            // 3, "Qualitätssicherung", and 3 expects row 1, "Lager Süd".
            EXPECT_EQ(wz.wizard->PopupKST->listIndex(), chosen) << kst;
            EXPECT_EQ(wz.wizard->PopupKST1->listIndex(), chosen) << kst;
            // The third popup gets the same rows but no preselection, whatever the cost centre.
            EXPECT_EQ(wz.wizard->PopupKST2->listIndex(), -1) << kst;
        }
    }
    // Another key touches no wizard.
    wizzard13::get()->PopupKST->setListIndex(0);
    LoadKSTPopupKosten(QString());
    // The upper-case key must not match "rep". The cost centre is still 77 here, so a display that
    // did reach this wizard would turn the selected row 0 into -1.
    DisplayKSTPopupKosten(QStringLiteral("REP"));
    EXPECT_EQ(wizzard13::get()->PopupKST->listIndex(), 0);
    EXPECT_EQ(wizzard13::get()->PopupKST->listCount(), 4);
    EXPECT_TRUE(shownTexts().isEmpty());
}
