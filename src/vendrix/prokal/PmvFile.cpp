#include "vendrix/prokal/PmvFile.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "core/FileErrors.h"
#include "core/Schema.h"
#include "db/FileText.h"
#include "db/LabText.h"
#include "db/WatchedKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <limits>

namespace vendrix {

QString pmvRowKey(const QString& benennung) {
    thread_local QHash<QString, QString> keys;
    if (const auto at = keys.constFind(benennung); at != keys.cend()) return *at;
    if (keys.size() >= 4096) keys.clear();
    return *keys.insert(benennung, trvdb::labKey(benennung));
}

QString PmvGauge::value(const QString& sektion, const QString& benennung) const {
    const QString key = pmvRowKey(benennung);
    for (const PmvRow& r : rows)
        if (r.sektion == sektion && pmvRowKey(r.benennung) == key) return r.wert;
    return QString();
}

namespace {

// The lines of a file, each decoded when it is asked for (a large file
// decoded at once would hold the window), in the code the whole file was
// saved in. The reader walks forward, so only where the last line asked for
// ends is kept, not a table of every line.
class Lines {
  public:
    explicit Lines(const QByteArray& bytes)
        : bytes_(bytes), text_(trvdb::FileText::of(bytes_)), count_(countLines(bytes_, text_.start())),
          next_(text_.start()) {}
    qsizetype size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    // Line i (from 0); the empty text past the end.
    QString operator[](qsizetype i) const {
        if (i < 0 || i >= count_) return QString();
        const char* c = bytes_.constData();
        if (i == index_) return text_.decode(c + start_, end_ - start_);
        // Back to the start: only the header looks back.
        if (i < index_) index_ = -1, next_ = text_.start();
        const qsizetype n = bytes_.size();
        for (;;) {
            start_ = end_ = next_;
            while (end_ < n && c[end_] != '\r' && c[end_] != '\n')
                ++end_;
            next_ = end_ < n && c[end_] == '\r' && end_ + 1 < n && c[end_ + 1] == '\n' ? end_ + 2 : end_ + 1;
            if (++index_ == i) return text_.decode(c + start_, end_ - start_);
        }
    }

  private:
    static qsizetype countLines(const QByteArray& bytes, qsizetype from) {
        qsizetype lines = 0, start = from;
        const qsizetype n = bytes.size();
        const char* c = bytes.constData();
        for (qsizetype i = from; i < n; ++i) {
            if (c[i] != '\r' && c[i] != '\n') continue;
            ++lines;
            if (c[i] == '\r' && i + 1 < n && c[i + 1] == '\n') ++i;
            start = i + 1;
        }
        return start < n ? lines + 1 : lines;
    }

    QByteArray bytes_;
    trvdb::FileText text_;
    qsizetype count_;
    mutable qsizetype index_ = -1; // the last line handed out
    mutable qsizetype start_ = 0;  // where it begins
    mutable qsizetype end_ = 0;    // and ends, before its line end
    mutable qsizetype next_ = 0;   // where the line after it begins
};

// Short names and values repeat from gauge to gauge: equal ones share one
// text, so a file of many small rows costs one text for each distinct one.
class SharedTexts {
  public:
    QString operator()(QStringView text) {
        if (text.isEmpty()) return QString();
        if (text.size() > 32) return text.toString();
        const QString key = text.toString();
        if (const auto at = kept_.constFind(key); at != kept_.cend()) return *at;
        if (kept_.size() < 4096) kept_.insert(key, key);
        return key;
    }

  private:
    QHash<QString, QString> kept_;
};

// The file's own marks (its first two lines, the block headers) are found by
// the one rule for a lab's keys: letter case and white space around them
// aside. `line` is the line as labText gives it.
bool startsWith(const QString& line, QLatin1String prefix) {
    return line.startsWith(prefix, Qt::CaseInsensitive);
}
bool same(const QString& a, const QString& b) {
    return trvdb::sameLabKey(a, b);
}

// The rest of the line from its n-th character (from 1).
QString from(const QString& line, int n) {
    return line.size() >= n ? line.mid(n - 1) : QString();
}

// The whole number the text begins with (leading blanks passed over, a
// fraction dropped); 0 when it begins with none.
int leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 n = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        n = std::min<qint64>(n * 10 + (text[i].unicode() - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(negative ? -n : n);
}

const QLatin1String kStamm("[PM_Stamm(");
const QLatin1String kStammM("[PM_Stamm_M(");
const QLatin1String kKal("[Kal_Daten(");
const QLatin1String kKal2("[Kal_Daten2(");
const QLatin1String kMesswert("[Messwert(");

// Any line a block of the file could begin with, also one this reader
// passes over (a "[Kal_Daten2(" header of another gauge).
bool looksLikeBlockHeader(const QString& line) {
    // Only a line whose first sign, white space and invisible marks aside,
    // is '[' may be one.
    for (QChar c : line) {
        if (c.isSpace() || c.category() == QChar::Other_Format) continue;
        if (c != u'[') return false;
        break;
    }
    const QString mark = trvdb::labText(line);
    for (QLatin1String p : {kStamm, kStammM, kKal, kKal2, kMesswert})
        if (startsWith(mark, p)) return true;
    return false;
}

const QString kalDaten = QStringLiteral("KALDATEN1");

// Of a line not read, as much as names it.
constexpr qsizetype UnreadTextChars = 200;

// The keys whose line must never be lost, each with the section it is read from.
struct Watched {
    const char* name;
    const char* sektion;
};
constexpr Watched kWatched[] = {{"PM_Ident", "KALDATEN1"},   {"Komm_Nr", "KALDATEN1"},
                                {"Pruefstatus", "PMSTAMMM"}, {"Pruefentscheid", "KALDATEN1"},
                                {"Pruefer", "KALDATEN1"},    {"Pruefdatum", "KALDATEN1"},
                                {"Kal_Num", "KALDATEN1"}};

// How a line's name stands to the watched keys: one pass over the line.
// The file writes its keys transliterated ("Pruefer"); "Prüfer" is the same
// key, and '_' joins a compound ("Pruefer_Kuerzel" is another key).
trvdb::WatchedMatch watchedMatch(QStringView name) {
    static const trvdb::WatchedKeys keys = [] {
        QStringList k;
        for (const Watched& w : kWatched)
            k << QString::fromLatin1(w.name);
        return trvdb::WatchedKeys(k, QLatin1Char('_'));
    }();
    return keys.match(name);
}

// A line (its comment cut off) that names a watched key in its name, or
// anywhere when it holds no '='.
bool holdsWatchedKey(const QString& cut) {
    const qsizetype eq = cut.indexOf(QLatin1Char('='));
    return watchedMatch(eq < 0 ? QStringView(cut) : QStringView(cut).left(eq)).how != trvdb::KeyMatch::None;
}

// The calibration data's values that name the gauge, its order and its
// inspector: no white space around them makes another ident or name.
bool namingValue(const QString& name) {
    for (const char* key : {"PM_Ident", "Komm_Nr", "Pruefer"})
        if (trvdb::sameLabKey(name, QString::fromLatin1(key))) return true;
    return false;
}

QString notValid(const QString& why) {
    return deEn("Dies ist keine gültige Transferdatei", "This is not a valid transfer file") +
           QLatin1Char('\n') + why;
}

PmvFile refused(PmvFile f, int line, const QString& why) {
    f.ok = false;
    f.line = line;
    f.message = notValid(why);
    f.gauges.clear();
    f.rowCount = 0;
    return f;
}

// Header lines 1 to 10; false when the file is refused.
bool readHeaderLines(const Lines& lines, PmvFile& f) {
    if (lines.isEmpty()) {
        f = refused(f, 1, deEn("Die Datei ist leer.", "The file is empty."));
        return false;
    }
    const struct {
        const char* text;
        const char *german, *english;
    } fixed[] = {
        {"[PMV-Exportdatei]", "Zeile 1: erwartet wird „[PMV-Exportdatei]“.",
         "Line 1: \"[PMV-Exportdatei]\" is expected."},
        {"[HEADER]", "Zeile 2: erwartet wird „[HEADER]“.", "Line 2: \"[HEADER]\" is expected."},
    };
    for (int i = 0; i < 2; ++i) {
        if (i >= lines.size() || !same(lines[i], QLatin1String(fixed[i].text))) {
            f = refused(f, i + 1, deEn(fixed[i].german, fixed[i].english));
            return false;
        }
    }
    // A missing header line would shift the values and lose the first block.
    for (int i = 2; i < 10 && i < lines.size(); ++i) {
        if (looksLikeBlockHeader(lines[i])) {
            f = refused(f, i + 1,
                        deEn("Zeile %1: Dem Kopf der Datei fehlt eine Zeile, denn der Block „%2“ steht "
                             "schon in den ersten zehn Zeilen.",
                             "Line %1: a line of the file's header is missing: the block \"%2\" stands "
                             "within the first ten lines.")
                            .arg(QString::number(i + 1), lines[i]));
            return false;
        }
    }
    auto line = [&](int n) { return n <= lines.size() ? lines[n - 1] : QString(); };
    // The customer number stands behind a label: one cut into its label or
    // naming the order is not read.
    static const trvdb::WatchedKeys numbers({QStringLiteral("Kunde"), QStringLiteral("Auftrag")},
                                            QLatin1Char('_'));
    if (!trvdb::headerLineRead(line(7), 9, numbers, 0)) {
        f = refused(f, 7,
                    deEn("Zeile %1 der Datei ist nicht eindeutig zu lesen: „%2“.",
                         "Line %1 of the file cannot be read unambiguously: “%2”.")
                        .arg(QString::number(7), line(7).left(UnreadTextChars)));
        return false;
    }
    f.header.datum = from(line(4), 7);
    f.header.bearbeiter = from(line(5), 12);
    f.header.kundenr = from(line(7), 9);
    f.header.menge = leadingNumber(from(line(9), 8));
    return true;
}

// Digits only, more than wholeNumber takes.
bool tooLongNumber(const QString& text) {
    if (text.size() <= 9) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool wholeNumber(const QString& text, int* value) {
    if (text.isEmpty() || text.size() > 9) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    *value = text.toInt();
    return true;
}

} // namespace

QStringList PmvReader::lines(const QByteArray& bytes) {
    const Lines all(bytes);
    QStringList out;
    for (qsizetype i = 0; i < all.size(); ++i)
        out << all[i];
    return out;
}

PmvFile PmvReader::readHeader(const QByteArray& bytes) {
    PmvFile f;
    f.ok = readHeaderLines(Lines(bytes), f);
    return f;
}

namespace {

// Reads the whole file and hands each gauge to take once its last row is
// read; take answers false to stop (the file then stays not ok).
PmvFile walk(const QByteArray& bytes, const std::function<void()>& giveWay,
             const std::function<bool(PmvGauge&&)>& take) {
    PmvFile f;
    const Lines all(bytes);
    if (!readHeaderLines(all, f)) return f;

    QString blockId; // text of the latest "[PM_Stamm(" id, compared as text
    PmvGauge current;
    PmvGauge* gauge = nullptr;
    int counter = 0; // the next datapos_id
    int messwert = 0;
    QHash<int, int> firstLine; // data_id -> line of its header
    SharedTexts shared;
    // Names repeat from gauge to gauge: the rule is applied once to each.
    struct NameRead {
        QString name;
        trvdb::WatchedMatch match;
        bool naming = false;
        QString key; // of a watched key's name
    };
    QHash<QString, NameRead> names;
    const auto nameRead = [&](QStringView raw) -> const NameRead& {
        const QString lookup = QString::fromRawData(raw.constData(), raw.size());
        if (const auto at = names.constFind(lookup); at != names.cend()) return *at;
        NameRead r;
        QString name = trvdb::labText(raw);
        // A watched key however the lab spelt it ("Prüfer", "*Komm-Nr") is
        // read as the key; its word among others keeps the row from a booking.
        r.match = watchedMatch(name);
        if (r.match.how == trvdb::KeyMatch::Certain) name = QString::fromLatin1(kWatched[r.match.key].name);
        r.naming = namingValue(name);
        if (r.match.how == trvdb::KeyMatch::Certain) r.key = trvdb::labKey(name);
        r.name = shared(name);
        if (names.size() >= 4096) names.clear();
        return *names.insert(raw.toString(), r);
    };
    const qsizetype count = all.size();
    const QLatin1String kal2Ends[] = {
        QLatin1String(",1,1)]"), QLatin1String(",1,2)]"),  QLatin1String(",1,3)]"),
        QLatin1String(",1,4)]"), QLatin1String(",1,5)]"),  QLatin1String(",1,6)]"),
        QLatin1String(",1,7)]"), QLatin1String(",1,10)]"), QLatin1String(",1,13)]")};
    const char* const kal2Sections[] = {"KALDATEN2_1", "KALDATEN2_2",  "KALDATEN2_3",
                                        "KALDATEN2_4", "KALDATEN2_5",  "KALDATEN2_6",
                                        "KALDATEN2_7", "KALDATEN2_10", "KALDATEN2_13"};

    // Of the gauge in hand: the first value of each watched key in its own
    // section, and its lines in another section, kept from a booking at the
    // gauge's end when the key is not in its own section at all.
    QHash<QString, QString> watchedValues;
    std::vector<std::pair<QString, PmvUnreadLine>> elsewhere;
    const auto unreadLine = [](int datapos, int line, const QString& raw) {
        return PmvUnreadLine{datapos, line, trvdb::composed(raw).left(UnreadTextChars)};
    };
    const auto gaugeEnds = [&] {
        for (auto& [key, u] : elsewhere)
            if (!watchedValues.contains(key)) current.unread.push_back(std::move(u));
        elsewhere.clear();
        watchedValues.clear();
        std::stable_sort(current.unread.begin(), current.unread.end(),
                         [](const PmvUnreadLine& a, const PmvUnreadLine& b) { return a.line < b.line; });
    };

    // A watched line before the first gauge, the header's lines among them,
    // keeps the first gauge from a booking rather than being passed over.
    std::vector<PmvUnreadLine> beforeFirst;
    const auto watchedOutside = [&](qsizetype i) {
        const QString& raw = all[i];
        const qsizetype apostrophe = raw.indexOf(QLatin1Char('\''));
        return holdsWatchedKey(apostrophe < 0 ? raw : raw.left(apostrophe));
    };
    for (qsizetype i = 0; i < std::min<qsizetype>(10, count); ++i)
        if (watchedOutside(i)) beforeFirst.push_back(unreadLine(counter, static_cast<int>(i) + 1, all[i]));

    for (qsizetype i = 10; i < count; ++i) {
        if (giveWay) giveWay();
        const QString header = trvdb::labText(all[i]);
        const int headerLine = static_cast<int>(i) + 1;
        QString sektion;
        bool isMesswert = false;
        if (startsWith(header, kStamm)) {
            const qsizetype open = header.indexOf(QLatin1Char('('));
            const qsizetype close = header.indexOf(QLatin1Char(')'), open + 1);
            if (close < 0)
                return refused(f, headerLine,
                               deEn("Zeile %1: Dem Kopf „%2“ fehlt die schließende Klammer.",
                                    "Line %1: the header \"%2\" lacks its closing bracket.")
                                   .arg(QString::number(headerLine), header));
            const QString id = header.mid(open + 1, close - open - 1);
            int dataId = 0;
            if (tooLongNumber(id))
                return refused(f, headerLine,
                               deEn("Zeile %1: Die Prüfmittelnummer „%2“ ist zu groß (höchstens 9 Ziffern).",
                                    "Line %1: the gauge number \"%2\" is too large (9 digits at most).")
                                   .arg(QString::number(headerLine), id));
            if (!wholeNumber(id, &dataId))
                return refused(f, headerLine,
                               deEn("Zeile %1: Die Prüfmittelnummer „%2“ ist keine ganze Zahl.",
                                    "Line %1: the gauge number \"%2\" is not a whole number.")
                                   .arg(QString::number(headerLine), id));
            if (firstLine.contains(dataId))
                return refused(f, headerLine,
                               deEn("Zeile %1: Die Prüfmittelnummer %2 steht schon in Zeile %3.",
                                    "Line %1: the gauge number %2 already stands in line %3.")
                                   .arg(QString::number(headerLine), QString::number(dataId),
                                        QString::number(firstLine.value(dataId))));
            firstLine.insert(dataId, headerLine);
            if (gauge) gaugeEnds();
            if (gauge && !take(std::move(current))) return f;
            blockId = id;
            messwert = 1;
            current = PmvGauge{dataId, headerLine, {}, {}};
            if (!gauge) current.unread = std::move(beforeFirst);
            gauge = &current;
            sektion = QStringLiteral("PMSTAMM");
        } else if (startsWith(header, kStammM)) {
            sektion = QStringLiteral("PMSTAMMM");
        } else if (startsWith(header, kKal)) {
            sektion = kalDaten;
        } else if (startsWith(header, kKal2)) {
            const QString rest = header.mid(kKal2.size());
            for (std::size_t k = 0; k < std::size(kal2Ends); ++k)
                if (same(rest, blockId + kal2Ends[k])) sektion = QLatin1String(kal2Sections[k]);
        } else if (startsWith(header, kMesswert)) {
            sektion = QStringLiteral("MESSWERT_%1").arg(messwert);
            isMesswert = true;
        }
        if (sektion.isEmpty()) {
            // No block: the line is passed over, but one that names what
            // the gauge is booked with (a block cut by an empty line) is
            // not lost without a word.
            if (watchedOutside(i)) {
                if (gauge)
                    gauge->unread.push_back(unreadLine(counter, headerLine, all[i]));
                else
                    beforeFirst.push_back(unreadLine(counter, headerLine, all[i]));
            }
            continue;
        }

        // The block's lines, up to the first that is empty once its comment
        // is cut off; the end of the file ends it too.
        for (;;) {
            ++i;
            const int line = static_cast<int>(i) + 1;
            const QString raw = all[i];
            const qsizetype apostrophe = raw.indexOf(QLatin1Char('\''));
            const QString cut = apostrophe < 0 ? raw : raw.left(apostrophe);
            const int datapos = counter++;
            if (cut.isEmpty()) break;
            if (giveWay) giveWay();
            if (looksLikeBlockHeader(raw))
                return refused(f, line,
                               deEn("Zeile %1: Der Block „%2“ beginnt, bevor der Block aus Zeile %3 mit "
                                    "einer Leerzeile endet.",
                                    "Line %1: the block \"%2\" begins before the block of line %3 has "
                                    "ended with an empty line.")
                                   .arg(QString::number(line), raw, QString::number(headerLine)));
            const qsizetype eq = cut.indexOf(QLatin1Char('='));
            if (!gauge) {
                // No gauge yet: no row of its own, but a watched line keeps the first one from a booking.
                if (holdsWatchedKey(cut)) beforeFirst.push_back(unreadLine(datapos, line, raw));
                continue;
            }
            // A line without '=' holds no value; one that begins with a
            // watched key ("Pruefer: Weiß") keeps its row from a booking.
            if (eq < 0) {
                if (watchedMatch(cut).how != trvdb::KeyMatch::None)
                    gauge->unread.push_back(unreadLine(datapos, line, raw));
                continue;
            }
            if (eq > schema::TextColumnChars || cut.size() - eq - 1 > schema::TextColumnChars)
                return refused(f, line,
                               deEn("Zeile %1: Der Text ist länger als %2 Zeichen.",
                                    "Line %1: the text is longer than %2 characters.")
                                   .arg(QString::number(line), QString::number(schema::TextColumnChars)));
            // The name by the one rule for keys; the value composed, its
            // blanks the lab's, but an ident, an order number and an
            // inspector by the rule for names too.
            const QStringView whole(cut);
            const NameRead& read = nameRead(whole.left(eq));
            const QString& name = read.name;
            const Watched* w =
                read.match.how == trvdb::KeyMatch::Certain ? &kWatched[read.match.key] : nullptr;
            const QString value = sektion == kalDaten && read.naming
                                      ? trvdb::labText(whole.mid(eq + 1))
                                      : trvdb::composed(whole.mid(eq + 1).toString());
            if (w) {
                const QString& key = read.key;
                // Another section, or a second value in its own: which the
                // lab meant is not known.
                if (sektion != QLatin1String(w->sektion))
                    elsewhere.emplace_back(key, unreadLine(datapos, line, raw));
                else if (const auto was = watchedValues.constFind(key); was == watchedValues.cend())
                    watchedValues.insert(key, value);
                else if (!trvdb::sameLabKey(*was, value))
                    gauge->unread.push_back(unreadLine(datapos, line, raw));
            } else if (read.match.how == trvdb::KeyMatch::Uncertain) {
                gauge->unread.push_back(unreadLine(datapos, line, raw));
            }
            gauge->rows.push_back(PmvRow{datapos, line, name, shared(value), sektion});
            ++f.rowCount;
        }
        if (isMesswert) ++messwert;
    }
    if (gauge) gaugeEnds();
    if (gauge && !take(std::move(current))) return f;
    f.ok = true;
    return f;
}

} // namespace

PmvFile PmvReader::read(const QByteArray& bytes, const std::function<void()>& giveWay) {
    std::vector<PmvGauge> gauges;
    PmvFile f = walk(bytes, giveWay, [&](PmvGauge&& g) {
        // No room kept beyond the gauge's rows.
        g.rows.shrink_to_fit();
        g.unread.shrink_to_fit();
        gauges.push_back(std::move(g));
        return true;
    });
    if (f.ok) f.gauges = std::move(gauges);
    return f;
}

PmvFile PmvReader::readOutline(const QByteArray& bytes, const std::function<void()>& giveWay,
                               const std::function<void(const PmvGauge&)>& whole) {
    // The rows that name a gauge: its ident, order number and verdict.
    static const std::pair<QString, QString> naming[] = {
        {QStringLiteral("KALDATEN1"), trvdb::labKey(u"PM_Ident")},
        {QStringLiteral("KALDATEN1"), trvdb::labKey(u"Komm_Nr")},
        {QStringLiteral("PMSTAMMM"), trvdb::labKey(u"Pruefstatus")}};
    std::vector<PmvGauge> gauges;
    PmvFile f = walk(bytes, giveWay, [&](PmvGauge&& g) {
        if (whole) whole(g);
        PmvGauge outline{g.dataId, g.line, {}, {}};
        bool found[std::size(naming)] = {};
        for (const PmvRow& r : g.rows)
            for (std::size_t k = 0; k < std::size(naming); ++k)
                if (!found[k] && r.sektion == naming[k].first && pmvRowKey(r.benennung) == naming[k].second) {
                    outline.rows.push_back(r);
                    found[k] = true;
                    break;
                }
        outline.rows.shrink_to_fit();
        gauges.push_back(std::move(outline));
        return true;
    });
    if (f.ok) f.gauges = std::move(gauges);
    return f;
}

bool PmvReader::forEachGauge(const QByteArray& bytes, const std::function<bool(const PmvGauge&)>& take) {
    return walk(bytes, {}, [&](PmvGauge&& g) { return take(g); }).ok;
}

bool PmvReader::load(const QString& path, QByteArray* bytes, QString* message, qint64 maxBytes) {
    const QString unreadable = deEn("Die Transferdatei kann nicht gelesen werden: %1 (%2)",
                                    "The transfer file cannot be read: %1 (%2)");
    const QString size = maxBytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MB").arg(maxBytes / (1024 * 1024))
                                                       : QStringLiteral("%1 Bytes").arg(maxBytes);
    const QString tooLarge = deEn("Die Transferdatei %1 ist größer als %2 und wird nicht eingelesen.",
                                  "The transfer file %1 is larger than %2 and is not read.")
                                 .arg(path, size);
    auto fail = [&](const QString& why) {
        if (message) *message = why;
        bytes->clear();
        return false;
    };
    const QFileInfo info(path);
    if (info.isFile() && info.size() > maxBytes) return fail(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(unreadable.arg(path, fileerrors::reason(file)));
    // One byte past the limit: a file that grew since it was measured is refused too.
    *bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) return fail(unreadable.arg(path, fileerrors::reason(file)));
    if (bytes->size() > maxBytes) return fail(tooLarge);
    return true;
}

} // namespace vendrix
