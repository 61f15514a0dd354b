#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The preview reports: the gauge list and the reports on the selected gauge
// (details, history, standard values, costs, and the full report with the
// last interval check). The builders take what the main window showed when
// the preview asked, so a list load that runs meanwhile changes nothing
// under them; only the last interval check reads the database.
namespace preview {

// The Edit tab's fields as shown, unsaved edits included.
struct GaugeFields {
    QString identNr;      // EditierenEditField1
    QString benennung1;   // EditierenEditField2
    QString benennung2;   // EditierenEditField3
    QString artikelart;   // PopupMenuArtikelart
    QString hersteller;   // PopupMenuHersteller
    QString kostenstelle; // PopupMenuKST
    QString pruefkatalog; // PopupMenuPruefkatalog
    QString kaufpreis;    // EditFieldKosten
    QString waehrung;     // StaticWaehrung
    QString erstellt;     // EditierenEditField5
    QString geaendert;    // EditierenEditField6
    QString status;       // EditierenEditField7
    QString intervall;    // EditierenEditField8
    QString faellig;      // EditierenEditField9
};

// Rows of a list, each with the cells the report shows, in the report's order.
using Rows = std::vector<QStringList>;

// Rows taken whole from a long list: each row's cells shared with the list
// (a later change to the list copies the list's own), and the cell the
// report's first column shows. A row too short gives empty cells.
struct ListRows {
    static constexpr int kCells = 4; // ident, type, cost centre, manufacturer
    std::vector<QString> cells;      // kCells of each row, row after row

    ListRows() = default;
    // Each row's first kCells texts; a shorter row gets empty ones.
    ListRows(std::initializer_list<QStringList> rows);
    explicit ListRows(std::vector<QString> flat) : cells(std::move(flat)) {}
    std::size_t size() const { return cells.size() / kCells; }
    bool empty() const { return cells.empty(); }
    // The report's cell i of a row.
    QStringView cell(std::size_t row, qsizetype i) const {
        return i >= 0 && i < kCells ? QStringView(cells[row * kCells + std::size_t(i)]) : QStringView();
    }
};

// What the main window and the program hold when a report is asked for.
struct Values {
    int statuspm = 0; // below 1: no gauge selected
    int index = 0;    // the selected gauge's artikel_id
    QString pmidentnr;
    int tab = 0; // the main window's tab shown (0 the gauge list)
    GaugeFields gauge;
    ListRows list;       // the gauge list: ident, type, cost centre, manufacturer
    Rows history;        // date, kind, notes
    Rows standardValues; // step, nominal, upper, lower, unit
    Rows costs;          // date, kind, amount, currency, cost centre
};

// A built report: the preview's title and its text. A report that failed
// keeps its title and has no text (the preview then shows none).
struct Report {
    QString title;
    QString text;
    bool failed = false;
};

// The report kind that fits the main window's tab (0 list, 1 edit,
// 2 properties, 3 history, 4 standard values, 5 expenses): the full report
// (or the list) on the list and the properties, else that tab's section.
// Other values stay as they are.
int reportKindForTab(int tab);

} // namespace preview

// The dispatch: with no gauge selected kind 0 gives the gauge list and any
// other kind nothing; with a gauge, kinds 0-4 give their report in the
// language of the flag and any other kind the box "Error" and nothing.
std::optional<preview::Report> PrintViews(const preview::Values& v, int kind);

// The gauge list, in the language of the flag.
preview::Report PrintViews5(const preview::Values& v);

namespace preview {
// Whether the dispatch gives the gauge list: no gauge selected, kind 0.
bool isGaugeList(const Values& v, int kind);
// Appends the gauge list's rows from..to (to past the end: the last), each
// a line as PrintViews5 writes it after its head lines.
void appendGaugeListRows(QString& out, const ListRows& rows, std::size_t from, std::size_t to);
} // namespace preview

// The full report. A missing object says "Keine Daten gefunden:PrintViews0"
// (or ...0e); every failure gives a failed report.
preview::Report PrintViews0(const preview::Values& v);
preview::Report PrintViews0e(const preview::Values& v);
// Details, history, standard values and costs alone.
preview::Report PrintViews1(const preview::Values& v);
preview::Report PrintViews1e(const preview::Values& v);
preview::Report PrintViews2(const preview::Values& v);
preview::Report PrintViews2e(const preview::Values& v);
preview::Report PrintViews3(const preview::Values& v);
preview::Report PrintViews3e(const preview::Values& v);
preview::Report PrintViews4(const preview::Values& v);
preview::Report PrintViews4e(const preview::Values& v);

namespace preview {
// The last interval check section of the gauge with this id, appended to
// the report text. False after the box "Error PrintViews 1" (the step table
// is unknown): the report is abandoned. A query without a cursor throws
// trvdb::NilObjectException.
bool lastIntervalCheck(int artikelId, bool german, QString& report);
} // namespace preview
