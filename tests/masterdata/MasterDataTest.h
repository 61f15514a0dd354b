#pragma once

#include "app/Application.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/TestResponder.h"
#include "core/Schema.h"
#include "mainwindow/MasterDataPopups.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace mdtest {

// A popup row as the tests compare it: the text and the tag (-1: none).
struct PopupRow {
    QString text;
    double tag = -1;
    bool operator==(const PopupRow&) const = default;
};
inline void PrintTo(const PopupRow& r, std::ostream* os) {
    *os << '"' << r.text.toStdString() << "\"/" << r.tag;
}

inline std::vector<PopupRow> rowsOf(const controls::PopupMenu* p) {
    std::vector<PopupRow> rows;
    for (int i = 0; i < p->listCount(); ++i) {
        const QVariant tag = p->rowTag(i);
        rows.push_back({p->list(i), tag.isValid() ? tag.toDouble() : -1});
    }
    return rows;
}

// The first n cells of every row, in list order.
inline std::vector<QStringList> rowsOf(const controls::ListBox* list, int cells) {
    std::vector<QStringList> rows;
    for (int r = 0; r < list->listCount(); ++r) {
        QStringList row;
        for (int k = 0; k < cells; ++k)
            row << list->cell(r, k);
        rows.push_back(row);
    }
    return rows;
}

inline QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A fresh fixture database on one back-end, opened as the application's
// connection, with a responder that records every box.
class MasterDataDb : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("md"));
        // As at the program's start: a change in the master-data windows
        // reloads the main window's popups.
        installMasterDataHooks();
    }
    // Makes every query on the table fail, so the loaders get no cursor.
    void dropTable(const char* table) { exec(QStringLiteral("drop table %1").arg(QLatin1String(table))); }
};

} // namespace mdtest
