#pragma once

#include "app/Application.h"
#include "core/Schema.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "mainwindow/Window1.h"
#include "mainwindow/MasterDataPopups.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>

namespace gtest_gauges {

inline QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A fresh fixture database with the gauge history on one back-end, opened as
// the application's connection, the main window with its Edit popups filled,
// and a responder that records every box and answers with the default button.
class GaugeDb : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("gr"));
        fixtures::addGaugeHistory(*conn);
        App.metasearchtab = true;
        App.pref_databaseuser = QStringLiteral("tester");
        App.pref_waehrung = QStringLiteral("EUR");
        w = Window1::get();
        LoadHerstellerPopup();
        LoadKSTPopup();
        LoadPMTypPopup();
        LoadListePopupMenu1();
        // Choosing the filter's first row loads the list; let it end first.
        controls::waitForAllJobs(20000);
        responder.shown.clear();
        App.selecttype = 10; // no list load after a save
    }
    // The Edit tab as the user leaves it before "Speichern".
    void fillTab(const QString& ident, const QString& hersteller, const QString& kst, const QString& typ,
                 const QString& katalog, bool intern) {
        w->EditierenEditField1->setText(ident);
        w->PopupMenuHersteller->setListIndex(0);
        w->PopupMenuKST->setListIndex(0);
        w->PopupMenuArtikelart->setListIndex(0);
        if (!hersteller.isEmpty()) {
            ASSERT_TRUE(w->PopupMenuHersteller->setText(hersteller));
        }
        if (!kst.isEmpty()) {
            ASSERT_TRUE(w->PopupMenuKST->setText(kst));
        }
        if (!typ.isEmpty()) {
            ASSERT_TRUE(w->PopupMenuArtikelart->setText(typ));
        }
        w->CheckBoxIntern->setValue(intern);
        LoadKatalogPopup(intern ? 1 : 0);
        w->PopupMenuPruefkatalog->setListIndex(0);
        if (!katalog.isEmpty()) {
            ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(katalog));
        }
    }

    // The first column of every row of a query, in the query's order, as
    // another desk reads it: a row not committed is not there.
    QStringList column(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = otherDesk().query(sql, params);
        EXPECT_FALSE(c.isNil()) << sql.toStdString();
        QStringList values;
        for (; !c.isNil() && !c.eof(); c.moveNext())
            values << c.text(1);
        return values;
    }
    // Several columns of every row, joined by "|", as another desk reads them.
    QStringList rows(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = otherDesk().query(sql, params);
        EXPECT_FALSE(c.isNil()) << sql.toStdString();
        QStringList values;
        for (; !c.isNil() && !c.eof(); c.moveNext()) {
            QStringList cells;
            for (int k = 1; k <= c.fieldCount(); ++k)
                cells << c.text(k);
            values << cells.join(QLatin1Char('|'));
        }
        return values;
    }
    int count(const QString& table, const QString& where = QString(), const trvdb::Params& params = {}) {
        const QStringList v =
            column(QStringLiteral("select count(*) from %1%2")
                       .arg(table, where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                   params);
        return v.isEmpty() ? -1 : v.first().toInt();
    }
    Window1* w = nullptr;
};

} // namespace gtest_gauges
