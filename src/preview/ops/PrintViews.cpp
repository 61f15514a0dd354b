/*
 * Turns the values of the main window into plain-text reports: a gauge list, or one of five
 * reports about a single gauge, each in German and English. PrintViews picks the report from the
 * kind and from whether a gauge is selected; the PrintViewsN functions fix the language and hand
 * over to builders that share the section helpers. Lines end in kCR and columns are padded with
 * blanks, so headings and rows line up only while their widths agree. Nearly everything comes from
 * the passed Values; only the full report also queries the database, through lastIntervalCheck,
 * and can therefore come back as failed.
 */
#include "preview/ops/PrintViews.h"

#include "controls/Dialogs.h"
#include "core/Core.h"
#include "db/NilObject.h"
#include "preview/ops/ReportText.h"

#include <algorithm>

namespace preview {

// Tabs 0 and 2 share kind 0, so from there on the kind is one less than the tab: tab 3 gives 2,
// tab 5 gives 4.
int reportKindForTab(int tab) {
    // List, edit, properties, history, standard values, expenses.
    static const int kinds[] = {0, 1, 0, 2, 3, 4};
    // A tab outside the table is passed through unchanged. With a gauge selected, 7 then reaches
    // the default branch of PrintViews and ends in its error box.
    return tab >= 0 && tab < 6 ? kinds[tab] : tab;
}

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A text chosen by the language of the report.
QString de(bool german, const char* deText, const char* enText) {
    return u(german ? deText : enText);
}

// Each line is closed with kCR, the last one too, so splitting a report at kCR yields one empty
// piece at the end. Vorschau::showList relies on this and drops that piece.
void line(QString& report, const QString& text) {
    report += text;
    report += kCR;
}

// Appends the cells of one row in their columns and the line's end; numbers
// marks the columns that hold numbers. A row shorter than the columns gives
// empty cells.
void rowLine(QString& report, const QStringList& cells, std::initializer_list<int> widths,
             std::initializer_list<bool> numbers = {}) {
    int i = 0;
    auto number = numbers.begin();
    for (int w : widths) {
        // The flags may be fewer than the widths or absent altogether; columns without a flag
        // count as text.
        const bool isNumber = number != numbers.end() && *number;
        appendColumn(report, i < cells.size() ? cells[i] : QString(), w, !isNumber);
        if (number != numbers.end()) ++number;
        ++i;
    }
    report += kCR;
}

QString label(const char* text) {
    // The text is decoded before it is padded, so an umlaut counts as one character:
    // "Prüfmitteltyp:" has 14 and gets one blank. leftJustified doesn't cut, so a label of more
    // than 15 characters would push its value out of line.
    return u(text).leftJustified(15, QLatin1Char(' '));
}

// ---- gauge list ----------------------------------------------------------------

Report gaugeList(const Values& v) {
    const bool german = core().sprachversion == 0;
    Report r;
    r.title = de(german, "Vorschau", "Preview");
    line(r.text, de(german, "Tarvelo 3 Listenausgabe ", "Tarvelo 3 Listing "));
    line(r.text, QStringLiteral(" "));
    // The gaps fill the list's column widths. In German: 9 + 23 = 32, 6 + 20 = 26 and 9 + 3 = 12.
    line(r.text, german ? QStringLiteral("Ident-Nr.%1PM-Typ%2Kostenst.%3Hersteller")
                              .arg(QString(23, ' '), QString(20, ' '), QString(3, ' '))
                        : QStringLiteral("Ident-No.%1Gage type%2Location%3Manufacturer")
                              .arg(QString(23, ' '), QString(16, ' '), QString(3, ' ')));
    line(r.text, ruleLine());
    // With no rows this adds nothing and the head lines stand alone. Vorschau::showList calls with
    // empty Values to get just that head, then makes the row lines itself, so nothing may follow
    // the rows here without changing ListLines too.
    appendGaugeListRows(r.text, v.list, 0, v.list.size());
    return r;
}

} // namespace

// The selection decides between two reports of the same kind: with statuspm 0, kind 0 means the
// list, with statuspm 1 the full report on one gauge.
bool isGaugeList(const Values& v, int kind) {
    return v.statuspm < 1 && kind == 0;
}

namespace {
// The list's columns. Every cell is cut, so every row is exactly as wide as
// its columns.
constexpr int kListWidths[] = {32, 26, 12, 18};
} // namespace

// The cells lie in one flat sequence with exactly kCells entries per row. Short rows are filled
// with empty strings and surplus cells dropped, since one row of another length would shift all
// rows after it.
ListRows::ListRows(std::initializer_list<QStringList> rows) {
    cells.reserve(rows.size() * kCells);
    for (const QStringList& r : rows)
        for (qsizetype i = 0; i < kCells; ++i)
            cells.push_back(i < r.size() ? r[i] : QString());
}

// Appends rows from up to, but not including, to. ListLines asks for a single row with (row, row +
// 1), the whole report for all of them, so both show the same text.
void appendGaugeListRows(QString& out, const ListRows& rows, std::size_t from, std::size_t to) {
    // The text is sized once and written in place, tens of thousands of rows.
    constexpr qsizetype rowWidth = 32 + 26 + 12 + 18 + 1;
    // An end beyond the list is cut back; an empty or reversed range leaves out untouched.
    to = std::min(to, rows.size());
    if (from >= to) return;
    const qsizetype start = out.size();
    // The room must match what the loop writes: 32 + 26 + 12 + 18 characters and the carriage
    // return make 89 per row. If kListWidths changes, rowWidth has to change with it, or the loop
    // writes past the end or leaves characters unset. The ListLines constructor repeats the same
    // sum.
    out.resize(start + qsizetype(to - from) * rowWidth);
    // Taken only after the resize, which may move the text to other memory.
    QChar* at = out.data() + start;
    for (std::size_t r = from; r < to; ++r) {
        for (qsizetype i = 0; i < 4; ++i) {
            const int w = kListWidths[i];
            const QStringView cell = rows.cell(r, i);
            // At least three blanks always part a cell from the next. In the column of 32, a cell
            // of 40 characters keeps its first 29 and gets 3 blanks, one of 10 gets 22.
            const qsizetype n = cell.size() >= w - 3 ? w - 3 : cell.size();
            at = std::copy_n(cell.data(), n, at);
            at = std::fill_n(at, w - n, QLatin1Char(' '));
        }
        *at++ = kCR;
    }
}

namespace {

// ---- sections ------------------------------------------------------------------

void details(const Values& v, bool german, bool fullReport, QString& r) {
    const GaugeFields& g = v.gauge;
    line(r, de(german, "PRÜFMITTELDETAILS ", "GAGE DETAILS "));
    line(r, ruleLine());
    line(r, label(german ? "Ident-Nr:" : "Ident-No:") + g.identNr);
    line(r, label(german ? "Benennung1:" : "Description1:") + g.benennung1);
    line(r, label(german ? "Benennung2:" : "Description2:") + g.benennung2);
    line(r, label(german ? "Prüfmitteltyp:" : "Gage type:") + g.artikelart);
    line(r, label(german ? "Hersteller:" : "Manufacturer:") + g.hersteller);
    line(r, label(german ? "Kostenstelle:" : "Location:") + g.kostenstelle);
    line(r, label(german ? "Prüfkatalog:" : "Test catalog:") + g.pruefkatalog);
    line(r, label(german ? "Kaufpreis:" : "Purch. price:") + g.kaufpreis + QLatin1Char(' ') + g.waehrung);
    line(r, label(german ? "Erstellt:" : "Created:") + g.erstellt);
    line(r, label(german ? "Geändert:" : "Modified:") + g.geaendert);
    line(r, label("Status:") + g.status);
    line(r, label(german ? "Intervall:" : "Interval:") + g.intervall + de(german, " Monate", " months"));
    line(r, label(german ? "Fällig am:" : "Due until:") + g.faellig);
    line(r, QString());
    // Only the German full report has a second blank line before the history section.
    if (fullReport && german) line(r, QString());
}

QString historyHeader(bool german) {
    // The gaps bring each title up to the widths in historyRows: 5 + 9 and 4 + 10 give 14, 7 + 13
    // and 4 + 16 give 20.
    return german ? QStringLiteral("Datum%1Vorgang%2Notizen").arg(QString(9, ' '), QString(13, ' '))
                  : QStringLiteral("Date%1Task%2Notes").arg(QString(10, ' '), QString(16, ' '));
}

void historyRows(const Values& v, QString& r) {
    line(r, ruleLine());
    for (const QStringList& row : v.history)
        rowLine(r, row, {14, 20, 49});
}

QString standardValuesHeader(bool german, const char* target) {
    // The target title is used in English only, and its gap is computed to fill the column of 14:
    // "Target value" gets 2 blanks, "Target" gets 8. The number %3 in the German text, like %4 in
    // the English, stands twice and is replaced in both places.
    return german ? u("Prüfschrittbezeichnung%1Sollwert%2OT%3UT%3Einheit")
                        .arg(QString(7, ' '), QString(6, ' '), QString(12, ' '))
                  : QStringLiteral("Calibration step%1%2%3HT%4LT%4Unit")
                        .arg(QString(13, ' '), QString::fromLatin1(target),
                             QString(14 - int(qstrlen(target)), ' '), QString(12, ' '));
}

void standardValueRows(const Values& v, QString& r) {
    line(r, ruleLine());
    for (const QStringList& row : v.standardValues)
        rowLine(r, row, {29, 14, 14, 14, 12}, {false, true, true, true, false});
}

QString costsHeader(bool german) {
    // Pads the titles to the columns of costRows, 14, 20, 10 and 8 wide; "Betrag" with 4 blanks
    // fills the 10.
    return german ? u("Datum%1Vorgang%2Betrag%3Währ.%4Kostenstelle")
                        .arg(QString(9, ' '), QString(13, ' '), QString(4, ' '), QString(3, ' '))
                  : QStringLiteral("Date%1Task%2Amount%3Curr.%4Cost centre")
                        .arg(QString(10, ' '), QString(16, ' '), QString(4, ' '), QString(3, ' '));
}

void costRows(const Values& v, QString& r) {
    line(r, ruleLine());
    for (const QStringList& row : v.costs)
        rowLine(r, row, {14, 20, 10, 8, 12}, {false, false, true, false, false});
}

// ---- the reports ---------------------------------------------------------------

Report fullReport(const Values& v, bool german) {
    Report r;
    r.title = de(german, "Vorschau", "Preview") + v.pmidentnr;
    try {
        // The text grows in a local string and reaches the report only at the end, so a failure
        // halfway leaves r.text empty while the title stays.
        QString t;
        line(t, de(german, "Tarvelo 3 Listenausgabe ", "Tarvelo 3 Listing "));
        details(v, german, true, t);
        line(t, de(german, "PRÜFMITTELHISTORIE", "GAGE HISTORY"));
        line(t, historyHeader(german));
        historyRows(v, t);
        line(t, QString());
        line(t, QString());
        line(t, de(german, "VORGABEWERTE", "STANDARD VALUES"));
        line(t, standardValuesHeader(german, "Target value"));
        standardValueRows(v, t);
        line(t, QString());
        line(t, QString());
        line(t, de(german, "AUFGELAUFENE KOSTEN ", "TOTAL EXPENSES "));
        line(t, costsHeader(german));
        costRows(v, t);
        line(t, QString());
        line(t, QString());
        // False means the check has already shown its own box, so none is added here.
        if (!lastIntervalCheck(v.index, german, t)) {
            r.failed = true;
            return r;
        }
        r.text = t;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(german ? QStringLiteral("Keine Daten gefunden:PrintViews0")
                                : QStringLiteral("Keine Daten gefunden:PrintViews0e"));
        r.failed = true;
    } catch (...) {
        // Other exceptions fail the report without a box; the preview then shows an empty page
        // under the title.
        r.failed = true;
    }
    return r;
}

Report detailsReport(const Values& v, bool german) {
    Report r;
    r.title = de(german, "Vorschau", "Preview") + v.pmidentnr;
    line(r.text, de(german, "Tarvelo 3 Listenausgabe ", "Tarvelo 3 Listing "));
    details(v, german, false, r.text);
    return r;
}

Report historyReport(const Values& v, bool german) {
    Report r;
    r.title = de(german, "Vorschau", "Preview: ") + v.pmidentnr;
    line(r.text,
         de(german, "Tarvelo 3 - Prüfmittelhistorie für Prüfmittel: ", "Tarvelo 3 - History for gage: ") +
             v.pmidentnr);
    line(r.text, QString());
    line(r.text, historyHeader(german));
    historyRows(v, r.text);
    return r;
}

Report standardValuesReport(const Values& v, bool german) {
    Report r;
    r.title = de(german, "Vorschau: ", "Preview") + v.pmidentnr;
    line(r.text,
         de(german, "Tarvelo 3 Vorgabewerte für Prüfmittel: ", "Tarvelo 3 Standard values for gage: ") +
             v.pmidentnr);
    line(r.text, QString());
    line(r.text, standardValuesHeader(german, "Target"));
    standardValueRows(v, r.text);
    return r;
}

Report costsReport(const Values& v, bool german) {
    Report r;
    r.title = de(german, "Vorschau", "Preview") + v.pmidentnr;
    line(r.text, de(german, "Tarvelo 3 - Aufgelaufene Kosten für Prüfmittel: ",
                    "Tarvelo 3 - Total expenses for gage: ") +
                     v.pmidentnr);
    line(r.text, QString());
    line(r.text, costsHeader(german));
    costRows(v, r.text);
    return r;
}

} // namespace

// ---- last interval check -------------------------------------------------------

bool lastIntervalCheck(int artikelId, bool german, QString& r) {
    line(r, de(german, "MESSWERTE DER LETZTEN INTERVALLPRÜFUNG", "VALUES OF LAST INTERVAL CALIBRATION"));
    // 71 is 29 + 3 * 14, the start of the last column, so "Mark/" stands right above the measured
    // value's title.
    line(r, QString(71, QLatin1Char(' ')) + QStringLiteral("Mark/"));
    line(r, german ? u("Prüfschrittbezeichnung%1Sollwert%2OT%3UT%3Istwert")
                         .arg(QString(7, ' '), QString(6, ' '), QString(12, ' '))
                   : QStringLiteral("Calibration step%1Target value%2HT%3LT%3Measured Value")
                         .arg(QString(13, ' '), QString(2, ' '), QString(12, ' ')));
    line(r, ruleLine());

    Core& c = core();
    trvdb::Cursor last = c.SQLSELEKT(
        QStringLiteral("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8"),
        c.netdb, {artikelId});
    const QString vorgangId = last.text(1);
    last.close();
    // An aggregate without matching rows still yields one row, so a gauge without such a check
    // shows up as an empty value. That is a normal result: the section gets one line and the full
    // report goes on.
    if (vorgangId.isEmpty()) {
        line(r, de(german, "Keine Daten vorhanden", "No date found"));
        return true;
    }
    const trvdb::Params id{vorgangId.toLongLong()};
    trvdb::Cursor kind =
        c.SQLSELEKT(QStringLiteral("select intern from vorgang where vorgang_id = ?"), c.netdb, id);
    const QString intern = kind.text(1);
    kind.close();
    // The step table comes from this fixed pair only.
    QString steps;
    if (intern == QLatin1String("1"))
        steps = QStringLiteral("pruefpos");
    else if (intern == QLatin1String("0"))
        steps = QStringLiteral("pruefpos_extern");
    else {
        // Any other value, an empty one included, names no step table. Returning false makes
        // fullReport discard the sections already built.
        controls::msgBox(QStringLiteral("Error PrintViews 1"));
        return false;
    }
    // Ordered by position so that every back-end lists them alike.
    trvdb::Cursor pos = c.SQLSELEKT(
        QStringLiteral(
            "select %1.benennung1, vorgangpos.sollwert, vorgangpos.istwert, vorgangpos.mark, "
            "vorgangpos.ot, vorgangpos.ut from vorgangpos, vorgang, %1 "
            "where vorgang.vorgang_id = vorgangpos.vorgang_id and %1.pruefpos_id = vorgangpos.pruefpos_id "
            "and vorgangpos.vorgang_id = ? and vorgang.artikel_id = ? order by vorgangpos.vorgangpos_id")
            .arg(steps),
        c.netdb, {vorgangId.toLongLong(), artikelId});
    // Columns count from 1 in the order of the select, which isn't the order of printing: target
    // 2, limits 5 and 6, then measured value 3.
    while (!pos.eof()) {
        const QString mark = pos.text(4);
        const QString name = pos.text(1);
        QString out = fixedWidth(name, 29);
        // A mark replaces all the numbers of its step. The 42 blanks cover the three columns of
        // 14, so the mark lands in the last column and both sorts of row are 29 + 42 + 12 = 83
        // wide.
        if (!mark.isEmpty()) {
            out += QString(42, QLatin1Char(' '));
            out += fixedWidth(mark, 12);
        } else {
            out += numberColumn(valueText(pos.text(2)), 14);
            out += numberColumn(valueText(pos.text(5)), 14);
            out += numberColumn(valueText(pos.text(6)), 14);
            out += numberColumn(valueText(pos.text(3)), 12);
        }
        line(r, out);
        pos.moveNext();
    }
    return true;
}

} // namespace preview

using preview::Report;
using preview::Values;

// No value means there is nothing to show, and Vorschau::Event_Open then leaves its page as it is.
// A failed full report is different: it does come back, with failed set.
std::optional<Report> PrintViews(const Values& v, int kind) {
    if (preview::isGaugeList(v, kind)) return PrintViews5(v);
    // Must follow the list test, as the list is the one report that needs no gauge. Kind 2 without
    // a selection ends here silently.
    if (v.statuspm < 1) return std::nullopt;
    const bool german = core().sprachversion == 0;
    switch (kind) {
    case 0:
        return german ? PrintViews0(v) : PrintViews0e(v);
    case 1:
        return german ? PrintViews1(v) : PrintViews1e(v);
    case 2:
        return german ? PrintViews2(v) : PrintViews2e(v);
    case 3:
        return german ? PrintViews3(v) : PrintViews3e(v);
    case 4:
        return german ? PrintViews4(v) : PrintViews4e(v);
    default:
        controls::msgBox(QStringLiteral("Error"));
        return std::nullopt;
    }
}

// Unlike the functions below, this one has no English twin: gaugeList reads the language itself.
Report PrintViews5(const Values& v) {
    return preview::gaugeList(v);
}

// The function called fixes the language here, not the setting, so callers such as
// Vorschau::PopupMenu1_Change choose between the pair themselves.
Report PrintViews0(const Values& v) {
    return preview::fullReport(v, true);
}
Report PrintViews0e(const Values& v) {
    return preview::fullReport(v, false);
}
Report PrintViews1(const Values& v) {
    return preview::detailsReport(v, true);
}
Report PrintViews1e(const Values& v) {
    return preview::detailsReport(v, false);
}
Report PrintViews2(const Values& v) {
    return preview::historyReport(v, true);
}
Report PrintViews2e(const Values& v) {
    return preview::historyReport(v, false);
}
Report PrintViews3(const Values& v) {
    return preview::standardValuesReport(v, true);
}
Report PrintViews3e(const Values& v) {
    return preview::standardValuesReport(v, false);
}
Report PrintViews4(const Values& v) {
    return preview::costsReport(v, true);
}
Report PrintViews4e(const Values& v) {
    return preview::costsReport(v, false);
}
