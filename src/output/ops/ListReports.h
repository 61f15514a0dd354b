#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace listreports {

// What the reports read of the program's settings.
struct Options {
    int sprachversion = 0;        // 0 German, else English
    int netdb = 0;                // 0/3 single-user file, 1 ODBC, 2 MySQL
    int due = 0;                  // 0: due up to today, else up to the end of the month
    bool viewinuseoption = false; // locked gauges are due as well
    QString waehrung = QStringLiteral("EUR");
};

// One report as the list window shows it. A report that failed keeps what it
// had made up to the failure; its step tells which one failed.
struct Report {
    int columnCount = 0;
    QString columnWidths;
    QStringList headings;
    std::optional<QString> title; // unset: the window keeps its title
    std::vector<QStringList> rows;
    int step = 0;
    bool failed = false;  // a query gave no cursor: "Keine Daten gefunden:PrintListe:" + step
    bool refused = false; // an index outside 0-7: the stop box
};

// The list report of index 0-7 for the year, month and day texts (month and
// day two digits) and the cost-centre text. giveWay runs after every row.
Report PrintListe(const QString& year, const QString& month, const QString& day, const QString& costCentre,
                  int index, const Options& options, const std::function<void()>& giveWay = {});

// The statement a gauge list (index 0, 1, 2, 4 or 7) takes its rows from;
// each row's cells are its fields 1 to 5.
struct GaugeQuery {
    QString sql;
    trvdb::Params params;
};

// For a gauge list, sets the report's layout, title and step and gives its
// statement; nothing for the other lists. Throws the missing-object failure
// for a back-end kind the program does not know.
std::optional<GaugeQuery> gaugeQuery(Report& r, const QString& year, const QString& month, const QString& day,
                                     const QString& costCentre, int index, const Options& options);

// The names of the eight lists, by index, as the list window offers them.
const QStringList& listNames();

} // namespace listreports
