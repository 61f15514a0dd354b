/*
 * Adds the two lookup indexes on artikel_id; "if not exists" lets it run again on a database that
 * already has them.
 */
#include "app/Log.h"
#include "app/Schema.h"

namespace schema {

QStringList secondaryIndexStatements() {
    return {
        QStringLiteral("create index if not exists metasearch_artikel_id on metasearch (artikel_id)"),
        QStringLiteral("create index if not exists vorgang_artikel_id on vorgang (artikel_id)"),
    };
}

void addSecondaryIndexes(trvdb::Connection& c) {
    // A rejected statement is only logged, and the loop goes on to the next.
    for (const QString& sql : secondaryIndexStatements())
        if (!c.execute(sql)) logLine(QStringLiteral("Index not added: %1").arg(c.lastError().message));
    c.commit();
}

} // namespace schema
