#include "vendrix/decabase/DecabaseFile.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "core/FileErrors.h"
#include "core/Schema.h"
#include "db/LabText.h"
#include "db/WatchedKeys.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <tuple>

namespace vendrix {

namespace {

constexpr const char* StammMarker = "[STAMMDATEN (";
constexpr const char* MessMarker = "[MESSDATEN (";
constexpr const char* EndMarker = "==";
constexpr int HeaderLines = 11;

// Short texts repeat (names, "0", "i.O."); longer ones seldom do.
constexpr qsizetype SharedUpTo = 32;
constexpr qsizetype SharedMax = 4096;
// Of a line not read, as much as names it.
constexpr qsizetype UnreadTextChars = 200;

QString sizeText(qint64 bytes) {
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MB").arg(bytes / (1024 * 1024))
                                      : QStringLiteral("%1 Bytes").arg(bytes);
}

// The text before the first apostrophe.
QString cutAtApostrophe(const QString& line) {
    const qsizetype at = line.indexOf(QLatin1Char('\''));
    return at < 0 ? line : line.left(at);
}

// Whether the line's first sign, white space and invisible marks aside, is
// one a marker begins with.
bool mayBeMarker(const QString& line) {
    for (QChar c : line) {
        if (c.isSpace() || c.category() == QChar::Other_Format) continue;
        return c == u'[' || c == u'=';
    }
    return false;
}

bool isClosingLine(const QString& line) {
    static const QString closing = trvdb::labKey(u"[PMTYPEN]");
    return mayBeMarker(line) && trvdb::labKey(line) == closing;
}

// A line's text by the rule, begun with a marker.
bool begins(const QString& text, const char* marker) {
    return text.startsWith(QLatin1String(marker), Qt::CaseInsensitive);
}

// The names the system reads, in its own spelling, by their keys.
const QHash<QString, QString>& systemNames() {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const char* n : {"Identnr", "Benennung", "Prüfintervall", "Hersteller", "Prüfer",
                              "Prüfentscheid", "Datum", "Kalnummer", "Seite", "Bemerkung"}) {
            const QString name = QString::fromUtf8(n);
            h.insert(trvdb::labKey(name), name);
        }
        return h;
    }();
    return names;
}

// The keys whose line must never be lost: the section they are read in
// (true: master data), and whether a line of theirs in the other section
// would lose what the row is booked with.
struct Watched {
    const char* name;
    bool stammdaten;
    bool elsewhereLost;
};
constexpr Watched kWatched[] = {{"Identnr", true, true},
                                {"Prüfer", false, true},
                                {"Prüfentscheid", false, true},
                                {"Datum", false, false},
                                {"Kalnummer", false, true}};

// How a line's name stands to the watched keys: one pass over the line.
trvdb::WatchedMatch watchedMatch(QStringView name) {
    static const trvdb::WatchedKeys keys = [] {
        QStringList k;
        for (const Watched& w : kWatched)
            k << QString::fromUtf8(w.name);
        return trvdb::WatchedKeys(k);
    }();
    return keys.match(name);
}

// A block id: a whole number, blanks around it allowed.
// tooLarge: a whole number, only beyond 32 bits.
bool blockId(const QString& line, int* id, bool* tooLarge = nullptr) {
    if (tooLarge) *tooLarge = false;
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype close = line.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open) return false;
    const QString text = line.mid(open + 1, close - open - 1).trimmed();
    if (text.isEmpty()) return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if ((!text[i].isDigit() || text[i].unicode() > 127) &&
            !(i == 0 && (text[i] == u'-' || text[i] == u'+')))
            return false;
    bool ok = false;
    *id = text.toInt(&ok);
    if (!ok && tooLarge) *tooLarge = text.size() > 1 || text[0].isDigit();
    return ok;
}

} // namespace

QString DecabaseValue::section() const {
    return QLatin1String(stammdaten ? SectionStammdaten : SectionMessdaten);
}

QString DecabaseBlock::first(bool stammdaten, const QString& name) const {
    return firstOfKey(stammdaten, trvdb::labKey(name));
}

QString DecabaseBlock::firstOfKey(bool stammdaten, const QString& key) const {
    for (const DecabaseValue& v : values)
        if (v.stammdaten == stammdaten && v.key == key) return v.value;
    return QString();
}

bool DecabaseFile::startsWithMarker(const QString& line, const char* marker) {
    return mayBeMarker(line) && begins(trvdb::labText(line), marker);
}

QString DecabaseFile::from(const QString& line, int character) {
    return character - 1 < line.size() ? line.mid(character - 1) : QString();
}

int DecabaseFile::leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    qint64 n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = std::min<qint64>(n * 10 + (text[i].unicode() - u'0'), std::numeric_limits<int>::max());
    return static_cast<int>(negative ? -n : n);
}

bool DecabaseFile::fail(const QString& text) {
    message_ = text;
    return false;
}

void DecabaseFile::setBytes(const QByteArray& bytes) {
    // The bytes are kept as they are and each line decoded as it is read, so
    // that the file costs its own size once and opening it no more than its header.
    bytes_ = bytes;
    // A lab writes its file in one code: the same names and values come of
    // it whichever it was.
    text_ = trvdb::FileText::of(bytes_);
    at_ = text_.start();
    body_ = 0;
    bodyLine_ = 0;
    linesRead_ = 0;
    datapos_ = 0;
    blocksRead_ = 0;
    ended_ = false;
    markerAhead_ = false;
    between_.clear();
    seenIds_.clear();
    shared_.clear();
    names_.clear();
    header_ = {};
    message_.clear();
}

QString DecabaseFile::kept(const QString& text) {
    if (text.isEmpty()) return QString();
    if (text.size() > SharedUpTo) return text;
    if (const auto at = shared_.constFind(text); at != shared_.cend()) return *at;
    if (shared_.size() < SharedMax) shared_.insert(text, text);
    return text;
}

const DecabaseFile::NameRead& DecabaseFile::nameRead(QStringView raw) {
    // Names repeat from block to block: the rule is applied once to each.
    const QString lookup = QString::fromRawData(raw.constData(), raw.size());
    if (const auto at = names_.constFind(lookup); at != names_.cend()) return *at;
    NameRead r;
    QString name = trvdb::labText(raw);
    r.match = watchedMatch(name);
    // A watched key however the lab spelt it ("Pruefentscheid", "*Prüfer")
    // is read as the key; its word among others keeps the row from a booking.
    if (r.match.how == trvdb::KeyMatch::Certain) name = QString::fromUtf8(kWatched[r.match.key].name);
    const QString key = trvdb::labKey(name);
    if (const auto known = systemNames().constFind(key); known != systemNames().cend()) name = *known;
    r.name = kept(name);
    r.key = kept(key);
    if (names_.size() >= SharedMax) names_.clear();
    return *names_.insert(raw.toString(), r);
}

bool DecabaseFile::readLine(QString& line) {
    if (at_ >= bytes_.size()) return false;
    // CR, LF and CR LF all end a line.
    const char* c = bytes_.constData();
    const qsizetype n = bytes_.size();
    qsizetype end = at_;
    while (end < n && c[end] != '\r' && c[end] != '\n')
        ++end;
    line = text_.decode(c + at_, end - at_);
    if (end < n && c[end] == '\r' && end + 1 < n && c[end + 1] == '\n') ++end;
    at_ = end + 1;
    ++linesRead_;
    return true;
}

bool DecabaseFile::load(const QString& path) {
    path_ = path;
    const QFileInfo info(path);
    if (!info.exists())
        return fail(deEn("Die Datei „%1“ ist nicht vorhanden.", "The file “%1” does not exist.").arg(path));
    const QString tooLarge = deEn("Die Datei „%1“ ist größer als %2 und wird nicht eingelesen.",
                                  "The file “%1” is larger than %2 and is not read.")
                                 .arg(path, sizeText(maxBytes));
    if (info.isFile() && info.size() > maxBytes) return fail(tooLarge);
    QFile f(path);
    const QString unreadable =
        deEn("Die Datei „%1“ kann nicht gelesen werden: %2.", "The file “%1” cannot be read: %2.");
    if (info.isDir())
        return fail(
            unreadable.arg(path, fileerrors::words(fileerrors::Cause::IsFolder, core().sprachversion)));
    if (!f.open(QIODevice::ReadOnly)) return fail(unreadable.arg(path, fileerrors::reason(f)));
    // One byte past the limit: a file that grew since it was measured is refused too.
    const QByteArray bytes = f.read(maxBytes + 1);
    if (f.error() != QFileDevice::NoError) return fail(unreadable.arg(path, fileerrors::reason(f)));
    if (bytes.size() > maxBytes) return fail(tooLarge);
    setBytes(bytes);
    if (bytes.isEmpty()) return fail(deEn("Die Datei „%1“ ist leer.", "The file “%1” is empty.").arg(path));
    return true;
}

bool DecabaseFile::readHeader() {
    QStringList lines;
    QString l;
    for (int i = 0; i < HeaderLines; ++i) {
        // Lines past the end of the file read as empty.
        if (!readLine(l)) l.clear();
        // The values stand at fixed characters: a decomposed letter before
        // them must not shift them.
        lines << trvdb::composed(l);
    }
    if (bytes_.isEmpty())
        return fail(deEn("Dies ist keine gültige Transferdatei\nDie Datei ist leer.",
                         "This is not a valid transfer file\nThe file is empty."));
    if (!trvdb::sameLabKey(lines[0], u"[HEADER]"))
        return fail(deEn("Dies ist keine gültige Transferdatei\nZeile 1 lautet nicht „[HEADER]“.",
                         "This is not a valid transfer file\nLine 1 is not “[HEADER]”."));
    for (int i = 1; i < HeaderLines; ++i) {
        const QString& h = lines[i];
        if (startsWithMarker(h, StammMarker) || startsWithMarker(h, MessMarker) ||
            startsWithMarker(h, EndMarker) || isClosingLine(h))
            return fail(
                deEn("Der Kopf der Transferdatei ist unvollständig: Zeile %1 beginnt schon einen Block.",
                     "The transfer file's header is incomplete: line %1 already starts a block.")
                    .arg(i + 1));
    }
    // The customer's and the order's number stand behind labels: one cut
    // into its label or naming the other number is not read.
    static const trvdb::WatchedKeys numbers({QStringLiteral("Kunde"), QStringLiteral("Auftrag")});
    for (const auto& [index, character, key] : {std::tuple{4, 10, 0}, std::tuple{6, 11, 1}})
        if (!trvdb::headerLineRead(lines[index], character, numbers, key))
            return fail(
                deEn("Dies ist keine gültige Transferdatei\nZeile %1 der Datei ist nicht eindeutig zu "
                     "lesen: „%2“.",
                     "This is not a valid transfer file\nLine %1 of the file cannot be read "
                     "unambiguously: “%2”.")
                    .arg(index + 1)
                    .arg(lines[index].left(UnreadTextChars)));
    DecabaseHeader& h = header_;
    h = {};
    h.lines = lines;
    h.datum = from(lines[1], 7);
    h.bearbeiter = from(lines[2], 12);
    h.kundennr = from(lines[4], 10);
    h.menge = leadingNumber(from(lines[5], 14));
    h.auftragLine = lines[6];
    h.auftragnr = from(lines[6], 11);
    body_ = at_;
    bodyLine_ = linesRead_;
    return true;
}

void DecabaseFile::rewind() {
    at_ = body_;
    linesRead_ = bodyLine_;
    datapos_ = 0;
    blocksRead_ = 0;
    ended_ = false;
    markerAhead_ = false;
    between_.clear();
    seenIds_.clear();
    message_.clear();
}

int DecabaseFile::blockMarkers() const {
    DecabaseFile scan;
    scan.bytes_ = bytes_;
    scan.text_ = text_;
    scan.at_ = at_;
    int n = 0;
    for (QString l; scan.readLine(l);) {
        if (isClosingLine(l)) break;
        if (startsWithMarker(l, StammMarker)) ++n;
    }
    return n;
}

bool DecabaseFile::toNextMarker(QString& marker, std::vector<DecabaseUnreadLine>& watched) {
    while (true) {
        if (!readLine(marker) || isClosingLine(marker)) return false;
        if (startsWithMarker(marker, StammMarker)) return true;
        if (watchedMatch(cutAtApostrophe(marker)).how != trvdb::KeyMatch::None)
            watched.push_back({datapos_++, linesRead_, trvdb::composed(marker).left(UnreadTextChars)});
    }
}

DecabaseFile::Next DecabaseFile::nextBlock(DecabaseBlock& block) {
    if (ended_ || !message_.isEmpty()) return message_.isEmpty() ? Next::End : Next::Error;
    // Between blocks: anything but a block start or the closing line is
    // skipped, but a line that names a watched key keeps the next block's row
    // from a booking (after the last block: that block's row).
    QString l;
    std::vector<DecabaseUnreadLine> between = std::move(between_);
    between_.clear();
    int markerLine = 0;
    if (markerAhead_) {
        markerAhead_ = false;
        l = std::move(marker_);
        markerLine = markerLine_;
    } else if (toNextMarker(l, between)) {
        markerLine = linesRead_;
    } else {
        ended_ = true;
        return Next::End;
    }
    l = trvdb::labText(l);
    block = {};
    block.line = markerLine;
    block.unread = std::move(between);
    bool tooLarge = false;
    if (!blockId(l, &block.id, &tooLarge)) {
        fail(tooLarge ? deEn("Zeile %1: die Nummer des Blocks ist zu groß (höchstens 2147483647).",
                             "Line %1: the block's number is too large (2147483647 at most).")
                            .arg(markerLine)
                      : deEn("Zeile %1: die Nummer des Blocks ist keine ganze Zahl.",
                             "Line %1: the block's number is not a whole number.")
                            .arg(markerLine));
        return Next::Error;
    }
    if (const auto seen = seenIds_.constFind(block.id); seen != seenIds_.cend()) {
        fail(deEn("Zeile %1: die Nummer %2 hatte schon der Block in Zeile %3.",
                  "Line %1: block number %2 was already used by the block in line %3.")
                 .arg(markerLine)
                 .arg(block.id)
                 .arg(*seen));
        return Next::Error;
    }
    seenIds_.insert(block.id, markerLine);
    bool stammdaten = true;
    // The watched keys' first values of the block, by key and section.
    QHash<std::pair<QString, bool>, QString> watchedValues;
    while (true) {
        if (!readLine(l)) {
            fail(deEn("Die Datei endet in Zeile %1 mitten im Block aus Zeile %2.",
                      "The file ends in line %1 inside the block of line %2.")
                     .arg(linesRead_)
                     .arg(markerLine));
            return Next::Error;
        }
        const int lineNo = linesRead_;
        const QString line = cutAtApostrophe(l);
        // Only a line that begins with a marker's sign may be a marker.
        const QString text = mayBeMarker(line) ? trvdb::labText(line) : QString();
        const int number = datapos_++;
        // A line the row would be booked without is not dropped silently.
        auto unread = [&] {
            block.unread.push_back({number, lineNo, trvdb::composed(l).left(UnreadTextChars)});
        };
        // A next block's start inside a section means an end marker is missing:
        // its lines would otherwise become values of this block.
        if (begins(text, StammMarker) || (!stammdaten && begins(text, MessMarker))) {
            fail(stammdaten ? deEn("Zeile %1: dem Block aus Zeile %2 fehlt die Zeile „[MESSDATEN (“.",
                                   "Line %1: the block of line %2 lacks its “[MESSDATEN (” line.")
                                  .arg(lineNo)
                                  .arg(markerLine)
                            : deEn("Zeile %1: dem Block aus Zeile %2 fehlt die Zeile „==“.",
                                   "Line %1: the block of line %2 lacks its “==” line.")
                                  .arg(lineNo)
                                  .arg(markerLine));
            return Next::Error;
        }
        if (stammdaten && begins(text, MessMarker)) {
            stammdaten = false;
            continue;
        }
        if (!stammdaten && begins(text, EndMarker)) break;
        // A line without '=' holds no value; its number stays used. One that
        // begins with a watched key ("Prüfentscheid: n.i.O.") keeps its row from a booking.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            if (watchedMatch(line).how != trvdb::KeyMatch::None) unread();
            continue;
        }
        // A text no column holds is refused here, naming its line.
        if (eq > schema::TextColumnChars || line.size() - eq - 1 > schema::TextColumnChars) {
            fail(deEn("Zeile %1: der Text ist länger als %2 Zeichen.",
                      "Line %1: the text is longer than %2 characters.")
                     .arg(lineNo)
                     .arg(schema::TextColumnChars));
            return Next::Error;
        }
        const QStringView whole(line);
        const NameRead& read = nameRead(whole.left(eq));
        const Watched* w = read.match.how == trvdb::KeyMatch::Certain ? &kWatched[read.match.key] : nullptr;
        const QString& key = read.key;
        DecabaseValue v{number,     read.name, kept(trvdb::composed(whole.mid(eq + 1).toString())),
                        stammdaten, read.key,  lineNo};
        if (w) {
            // In the other section, or a second time with another value: which
            // one the lab meant is not known.
            if (w->stammdaten != stammdaten) {
                if (w->elsewhereLost) unread();
            } else if (const auto was = watchedValues.constFind({key, stammdaten});
                       was == watchedValues.cend()) {
                watchedValues.insert({key, stammdaten}, v.value);
            } else if (!trvdb::sameLabKey(*was, v.value)) {
                unread();
            }
        } else if (read.match.how == trvdb::KeyMatch::Uncertain) {
            const Watched& maybe = kWatched[read.match.key];
            if (maybe.stammdaten == stammdaten || maybe.elsewhereLost) unread();
        }
        block.values.push_back(std::move(v));
    }
    // What follows up to the next block is read now: a watched line after
    // the last block is that block's.
    if (toNextMarker(marker_, between_)) {
        markerAhead_ = true;
        markerLine_ = linesRead_;
    } else {
        ended_ = true;
        for (DecabaseUnreadLine& u : between_)
            block.unread.push_back(std::move(u));
        between_.clear();
    }
    // No room kept beyond the values read.
    block.values.shrink_to_fit();
    block.unread.shrink_to_fit();
    ++blocksRead_;
    return Next::Block;
}

} // namespace vendrix
