#include "search/MetaSearch.h"

#include "app/Application.h"
#include "app/StatementGroup.h"
#include "controls/Dialogs.h"
#include "db/NilObject.h"
#include "search/MetaSearchRows.h"

#include <QStringList>

void CreateMetasearchDataItem(int artikelId) {
    try {
        trvdb::Cursor gauge = App.SQLSELEKT(metasearch::gaugeQuery(false), App.netdb, {artikelId});
        if (gauge.eof()) return;

        // Every value is read before the first row goes, so the rewrite is
        // one group of statements with a single commit.
        trvdb::Cursor checks = App.SQLSELEKT(metasearch::checksQuery(false), App.netdb, {artikelId});
        const metasearch::CheckSummary summary = metasearch::summarizeChecks(checks)[artikelId];
        checks.close();
        QStringList texts;
        for (int k = 1; k <= 16; ++k)
            texts << metasearch::rowText(k, gauge, summary);

        StatementGroup group(App.netdb);
        group.add(QStringLiteral("delete from metasearch where artikel_id = ?"), {artikelId});
        for (int k = 1; k <= 16; ++k)
            group.add(
                QStringLiteral("insert into metasearch (artikel_id, metadata_id, metadata) values (?,?,?)"),
                {artikelId, QString::number(k), texts[k - 1]});
        group.run();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:CreateMetaSearchDataItem"));
    } catch (const std::exception&) {
    }
}
