#pragma once

#include "MasterDataTest.h"

#include "masterdata/WindowPref.h"
#include "masterdata/WindowPref1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

namespace mdtest {

// A box as the tests compare it.
struct Box {
    controls::DialogKind kind;
    QString title;
    QString text;
    bool operator==(const Box&) const = default;
};
inline void PrintTo(const Box& b, std::ostream* os) {
    *os << int(b.kind) << " \"" << b.title.toStdString() << "\" \"" << b.text.toStdString() << '"';
}

// A click as the mouse gives it: the button takes the focus from the field
// being typed in, so the field's lost-focus handling runs first, then the
// button acts. (Two QTest mouse clicks in quick succession count as a double
// click, which does not move the focus.)
inline void clickButton(QAbstractButton* button) {
    // Focus moves (and the field's lost-focus handler runs) only in the active window.
    QApplication::setActiveWindow(button->window());
    button->setFocus(Qt::MouseFocusReason);
    button->click();
}

// Each test opens fresh master-data windows on its fixture database and
// closes them at the end, as a user closing them would.
class MaintenanceDb : public MasterDataDb {
  protected:
    void SetUp() override {
        MasterDataDb::SetUp();
        // Windows another test left open still show its database.
        closeWindows();
    }
    void TearDown() override {
        closeWindows();
        MasterDataDb::TearDown();
    }
    static void closeWindows() {
        WindowPref::get()->close();
        WindowPref1::get()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<Box> boxes() const {
        std::vector<Box> b;
        for (const auto& r : responder.shown)
            b.push_back({r.kind, r.title, r.text});
        return b;
    }
    // Selects the list row whose cell 0 holds the id; fails when none does.
    static void choose(controls::ListBox* list, int id) {
        for (int r = 0; r < list->listCount(); ++r) {
            if (list->cell(r, 0).toInt() == id) {
                list->setListIndex(r);
                return;
            }
        }
        ADD_FAILURE() << "no row with id " << id;
    }
    static int rowWithName(const controls::ListBox* list, const QString& name) {
        for (int r = 0; r < list->listCount(); ++r)
            if (list->cell(r, 1) == name) return r;
        return -1;
    }
    // Reads as another desk does: what was not committed is not there.
    int queryInt(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = otherDesk().query(sql, params);
        const int v = c.isNil() ? -1 : c.text(1).toInt();
        c.close();
        return v;
    }
    QString queryText(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = otherDesk().query(sql, params);
        const QString v = c.isNil() ? QStringLiteral("<nil>") : c.text(1);
        c.close();
        return v;
    }
};

} // namespace mdtest
