#pragma once

#include <QString>
#include <QStringList>

// The search-index rows as the tests read them, on either gauge fixture.
template <class Db> class MetaSearchFixture : public Db {
  protected:
    // The sixteen texts of a gauge, by kind.
    QStringList texts(int g) {
        QStringList t;
        for (int k = 1; k <= 16; ++k) {
            const QStringList v = this->column(
                QStringLiteral("select metadata from metasearch where artikel_id = ? and metadata_id = ?"),
                {g, QString::number(k)});
            t << (v.size() == 1 ? v.first() : QStringLiteral("<%1 rows>").arg(v.size()));
        }
        return t;
    }
    QStringList index() {
        return this->rows(QStringLiteral(
            "select artikel_id, metadata_id, metadata from metasearch order by artikel_id, metadata_id"));
    }
};
