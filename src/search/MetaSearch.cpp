/*
 * Collects sixteen texts for one gauge, from its master data and its checks in table vorgang, and
 * replaces the gauge's metasearch rows with them. addMetasearchRows only reads and queues
 * statements, so the rewrite can be part of a larger group, which its caller must run.
 * CreateMetasearchDataItem does both steps for a single gauge.
 */
#include "search/MetaSearch.h"

#include "app/Application.h"
#include "app/StatementGroup.h"
#include "controls/Dialogs.h"
#include "db/NilObject.h"

#include <QStringList>
#include <cmath>

namespace {

// The select order fixes the meaning of the kinds: column n becomes kind n - 1, from ident_nr as
// kind 1 to kalib_schein as kind 13. Reordering columns would change what a search limited to
// certain kinds finds.
const char* const kGaugeQuery = "select "
                                "    artikel.artikel_id"
                                "   ,artikel.ident_nr "
                                "   ,artikelart.benennung1 "
                                "   ,kostenstelle.benennung1 "
                                "   ,hersteller.benennung1 "
                                "   ,artikel.benennung1 "
                                "   ,artikel.benennung2 "
                                "   ,artikel.datum_erstellt "
                                "   ,artikel.notes "
                                "   ,artikel.datum_geaendert "
                                "   ,artikel.status_id "
                                "   ,artikel.intervall "
                                "   ,artikel.nextkal "
                                "   ,artikel.kalib_schein "
                                "   from artikel, kostenstelle, hersteller, artikelart"
                                "   where  artikel.artikelart_id = artikelart.artikelart_id"
                                "   and  artikel.hersteller_id = hersteller.hersteller_id"
                                "   and  artikel.kostenstelle_id = kostenstelle.kostenstelle_id"
                                "   and artikel.artikel_id = ?";

// Kind 15: 100 minus the latest check's rating, at least three digits.
QString latestScore(int rating) {
    // A rating of 25 gives "075", a rating of 0 gives "100".
    return QString::number(100 - rating).rightJustified(3, QLatin1Char('0'));
}

// Kind 16: 100 minus the floored mean rating of all checks; empty when there
// is no check or the ratings add up to less than 1.
QString meanScore(trvdb::Cursor& ratings) {
    qint64 sum = 0;
    qint64 count = 0;
    for (; !ratings.eof(); ratings.moveNext()) {
        sum += ratings.integer(1);
        ++count;
    }
    // Ratings 10, 15 and 15 add up to 40; the mean 13.33 is floored to 13 and the result is "87".
    // Two ratings of 0 give an empty text, not "100".
    if (sum < 1 || count < 1) return QString();
    const auto mean = static_cast<qint64>(std::floor(static_cast<double>(sum) / static_cast<double>(count)));
    return QString::number(100 - mean);
}

} // namespace

bool addMetasearchRows(StatementGroup& group, int artikelId) {
    trvdb::Cursor gauge = App.SQLSELEKT(QString::fromLatin1(kGaugeQuery), App.netdb, {artikelId});
    // Leaves before anything is queued, so the caller's group is unchanged.
    if (gauge.eof()) return false;

    QStringList texts;
    for (int col = 2; col <= 10; ++col)
        texts << gauge.text(col);
    texts << QString::number(gauge.integer(11)) << QString::number(gauge.integer(12)) << gauge.text(13)
          << gauge.text(14);

    // Every value is read before the first row goes, so the rewrite is
    // one group of statements with a single commit.
    trvdb::Cursor latest = App.SQLSELEKT(
        QStringLiteral("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id in (8,9)"),
        App.netdb, {artikelId});
    // The latest check is the one with the highest vorgang_id among types 8 and 9; no date is
    // compared.
    const int latestId = latest.integer(1);
    latest.close();
    trvdb::Cursor check = App.SQLSELEKT(
        QStringLiteral("select befund_id, rating from vorgang where artikel_id = ? and vorgang_id = ?"),
        App.netdb, {artikelId, latestId});
    // Adds kinds 14 and 15; the mean below completes the sixteen.
    texts << QString::number(check.integer(1)) << latestScore(check.integer(2));
    check.close();
    trvdb::Cursor ratings = App.SQLSELEKT(
        QStringLiteral("select rating from vorgang where artikel_id = ? and vorgangart_id in (8,9)"),
        App.netdb, {artikelId});
    texts << meanScore(ratings);
    ratings.close();

    // The delete must be queued before the inserts, or it would remove the new rows too. Kind k
    // takes texts[k - 1], so the order in which the texts were appended decides their kind.
    group.add(QStringLiteral("delete from metasearch where artikel_id = ?"), {artikelId});
    for (int k = 1; k <= 16; ++k)
        group.add(QStringLiteral("insert into metasearch (artikel_id, metadata_id, metadata) values (?,?,?)"),
                  {artikelId, QString::number(k), texts[k - 1]});
    return true;
}

void CreateMetasearchDataItem(int artikelId) {
    try {
        StatementGroup group(App.netdb);
        if (addMetasearchRows(group, artikelId)) group.run();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:CreateMetaSearchDataItem"));
    } catch (const std::exception&) {
    }
}
