#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace listreports {

// What the reports read of the program's settings.
struct Options {
    int sprachversion = 0; // 0 German, else English
    int netdb = 0;         // 0/3 single-user file, 1 ODBC, 2 MySQL
    int due = 0;           // 0: due up to today, else up to the end of the month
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

// The names of the eight lists, by index, as the list window offers them.
const QStringList& listNames();

} // namespace listreports
