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
#include "vendrix/app/FileTypes.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/status/StatusWindows.h"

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

} // namespace

void OeffneKSFile() {
    if (refuseWhileJobRuns()) return;
    Fenster1Face& w = window();
    const QString file =
        chooseFile(FileKind::Certificate, deEn("Kalibrierschein öffnen", "Open certificate"));
    w.StaticText18->setText(QString());
    // A cancel changes nothing: the field and the staged rows keep the
    // choice they agree on, and the booking follows what the field shows.
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    setBackground(w.EditField2, QColor(255, 240, 200));
    w.EditField2->setText(info.fileName());
    w.KSFilename = info.fileName();
    w.ksfilenameandpath = info.absoluteFilePath();
    if (w.CheckBox2->isChecked()) {
        AddKSFilenameToAll(w.EditField2->text(), w.ksfilenameandpath);
        w.BevelButton1->setEnabled(true);
    } else {
        if (!AddKSFilenameToItem(App.datid, w.EditField2->text(), w.ksfilenameandpath)) {
            // Nothing was recorded: the field does not pretend otherwise.
            setBackground(w.EditField2, QColor(255, 255, 255));
            w.EditField2->setText(QString());
            w.KSFilename.clear();
            w.ksfilenameandpath.clear();
        }
        w.BevelButton1->setEnabled(false);
    }
    LoadListboxMain();
    // The reload leaves no row selected, which empties the field of a
    // one-row choice: it keeps showing the file just recorded.
    if (!w.CheckBox2->isChecked()) w.EditField2->setText(w.KSFilename);
}

void CreateDefaultKSFolder() {
    const QString path = prefs::defaultKSPath();
    if (path.isEmpty()) throw trvdb::NilObjectException(QStringLiteral("no documents folder"));
    core().pref_kspath = path;
}

} // namespace vendrix
