#include "vendrix/list/Lists.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/StatementGroup.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "prefs/ops/Folders.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Fenster1Face.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>

namespace vendrix {

namespace {

void setBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

Fenster1Face& window() {
    Fenster1Face* w = fenster1();
    if (!w || !w->EditField2 || !w->CheckBox2 || !w->BevelButton1 || !w->StaticText18)
        throw trvdb::NilObjectException(QStringLiteral("no main window"));
    return *w;
}

// Whether two files hold the same bytes.
bool sameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    if (fa.size() != fb.size()) return false;
    while (!fa.atEnd())
        if (fa.read(1 << 16) != fb.read(1 << 16)) return false;
    return true;
}

// Copies one certificate file into the certificate folder under its own
// name. A file of that name already there is kept: the same file counts as
// copied, a different one is a failure. Every failure is shown and said.
bool copyIntoFolder(const QString& source, QString* why) {
    const QString folder = core().pref_kspath;
    // No folder set, or no file named: nothing to copy.
    if (folder.isEmpty() || source.isEmpty()) return true;
    const QFileInfo src(source);
    const QString name = src.fileName();
    auto fail = [&](const QString& text) {
        logLine(QStringLiteral("CopyKSFile: %1").arg(text));
        controls::msgBox(text);
        if (why) *why = text;
        return false;
    };
    const QDir dir(folder);
    if (!dir.exists()) {
        // The folder itself is made, never its parents.
        const QFileInfo parent(QFileInfo(dir.absolutePath()).absolutePath());
        if (!parent.isDir())
            return fail(deEn("Die Datei/Ordner konnte nicht gefunden werden.", "The file or folder could not be found.") +
                        QStringLiteral(" (%1)").arg(dir.absolutePath()));
        if (!QDir().mkdir(dir.absolutePath()))
            return fail(deEn("Der Kalibrierscheinordner kann nicht angelegt werden: %1",
                             "The certificate folder cannot be made: %1")
                            .arg(dir.absolutePath()));
    }
    if (!src.isFile())
        return fail(deEn("Die Datei/Ordner konnte nicht gefunden werden.", "The file or folder could not be found.") +
                    QStringLiteral(" (%1)").arg(source));
    const QString target = dir.absoluteFilePath(name);
    if (QFileInfo(target).absoluteFilePath() == src.absoluteFilePath()) return true;
    if (QFileInfo::exists(target)) {
        if (sameContent(source, target)) return true;
        return fail(deEn("Im Kalibrierscheinordner liegt schon eine andere Datei dieses Namens; sie wird nicht "
                         "überschrieben: %1",
                         "The certificate folder already holds a different file of this name; it is not "
                         "overwritten: %1")
                        .arg(name));
    }
    if (!QFile::copy(source, target))
        return fail(deEn("Der Kalibrierschein konnte nicht in den Kalibrierscheinordner kopiert werden: %1",
                         "The certificate could not be copied into the certificate folder: %1")
                        .arg(name));
    return true;
}

} // namespace

bool AddKSFilenameToAll(const QString& fileName, const QString& path) {
    // Name and path in one statement: never a name without its path.
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? where stationkey = ?"),
              {fileName, path, core().stationkey});
    return group.run();
}

bool AddKSFilenameToItem(int dataId, const QString& path) {
    const QString name = window().EditField2->text();
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select pruefkatalog_id from vendrixdaten where data_id = ? and stationkey = ?"), core().netdb,
        {dataId, core().stationkey});
    if (cur.isNil()) return false;
    if (cur.eof() || cur.integer(1) == 0) {
        controls::msgBox(deEn("Der Kalibrierschein kann diesem Prüfmittel erst zugeordnet werden, wenn es einen "
                              "externen Prüfkatalog hat.",
                              "The certificate can be attached to this gauge only once it has an external test "
                              "catalogue."));
        return false;
    }
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? "
                             "where data_id = ? and pruefkatalog_id <> 0 and stationkey = ?"),
              {name, path, dataId, core().stationkey});
    return group.run();
}

bool AddKSFilenameToOne() {
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdaten set kalib_schein = ? where stationkey = ?"),
              {QString(), core().stationkey});
    return group.run();
}

void RemoveKSFilename(int dataId) {
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? where data_id = ? and "
                             "stationkey = ?"),
              {QString(), QString(), dataId, core().stationkey});
    group.run();
}

void OeffneKSFile() {
    Fenster1Face& w = window();
    const QString file = controls::chooseOpenFile(nullptr, deEn("Kalibrierschein öffnen", "Open certificate"));
    w.StaticText18->setText(QString());
    if (file.isEmpty()) {
        setBackground(w.EditField2, QColor(255, 255, 255));
        w.EditField2->setText(QString());
        w.KSFilename.clear();
        w.ksfilenameandpath.clear();
        return;
    }
    const QFileInfo info(file);
    setBackground(w.EditField2, QColor(255, 240, 200));
    w.EditField2->setText(info.fileName());
    w.KSFilename = info.fileName();
    w.ksfilenameandpath = info.absoluteFilePath();
    if (w.CheckBox2->isChecked()) {
        AddKSFilenameToAll(w.EditField2->text(), w.ksfilenameandpath);
        w.BevelButton1->setEnabled(true);
    } else {
        if (!AddKSFilenameToItem(App.datid, w.ksfilenameandpath)) {
            // Nothing was recorded: the field does not pretend otherwise.
            setBackground(w.EditField2, QColor(255, 255, 255));
            w.EditField2->setText(QString());
            w.KSFilename.clear();
            w.ksfilenameandpath.clear();
        }
        w.BevelButton1->setEnabled(false);
    }
    LoadListboxMain();
}

bool CopyKSFile(QString* why) {
    Fenster1Face* w = fenster1();
    return copyIntoFolder(w ? w->ksfilenameandpath : QString(), why);
}

bool CopyKSFileItem(const QString& path, QString* why) {
    return copyIntoFolder(path, why);
}

void CreateDefaultKSFolder() {
    const QString path = prefs::defaultKSPath();
    if (path.isEmpty()) throw trvdb::NilObjectException(QStringLiteral("no documents folder"));
    core().pref_kspath = path;
}

} // namespace vendrix
