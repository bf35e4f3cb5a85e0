/*
 * Turns an entry's number into a chat line by arithmetic alone, and fills a history database with
 * such lines. entry() hashes the number into a chain of draws, which choose the channel, the
 * sender and the words from two ranked word lists built on first use. store() feeds the entries
 * through HistoryStore in parts, then writes two marks into the state table. A later call that
 * finds both marks matching returns the path without building.
 */
#include "historydata.h"

#include "history/historydatabase.h"
#include "history/historystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Scrambles 64 bits as SplitMix64 does. The constant is added first because the shifts and
// multiplications alone would leave 0 at 0.
quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A word made of syllables, never one of the words of known counts.
QString madeWord(quint64 seed)
{
    static const char *const syllables[] = {
        "ka", "lo",  "ri",  "ten", "sa", "mo",  "vel", "du",  "pi",  "ran",
        "to", "ne",  "gor", "li",  "ba", "sun", "he",  "wi",  "cas", "fe",
        "ju", "qua", "dor", "pe",  "xi", "lan", "bo",  "tre",
    };
    constexpr int count = int(std::size(syllables));
    QString word;
    // The length comes from the seed as passed in, before the loop mixes it: 7 % 3 is 1, so seed 7
    // gives two syllables.
    const int length = 1 + int(seed % 3);
    for (int s = 0; s < length; ++s) {
        seed = mix(seed);
        word += QString::fromLatin1(syllables[seed % count]);
    }
    return word;
}

// cumulative[k] belongs to words[k]. The sums must keep rising, since pick() does a binary search
// on them.
struct Words
{
    QStringList words;
    std::vector<double> cumulative; // Zipf's weights, 1/rank, summed
};

Words makeWords(int count, quint64 salt)
{
    Words w;
    QStringList seen;
    // A skipped word uses up its seed but no rank, so the loop runs until count words are in. The
    // beginnings skipped cover "meeting", "meet" and "zanzibar", which entry() alone places.
    for (quint64 seed = salt; w.words.size() < count; ++seed) {
        const QString word = madeWord(mix(seed));
        if (word.startsWith(u"mee"_s) || word.startsWith(u"zan"_s))
            continue;
        w.words << word;
    }
    double sum = 0;
    for (int rank = 0; rank < count; ++rank) {
        sum += 1.0 / (rank + 1);
        w.cumulative.push_back(sum);
    }
    return w;
}

// Scales the draw to the total weight and takes the first word whose sum reaches it. With three
// words the sums are 1, 1.5 and about 1.83, so 1.2 picks the second. The list must not be empty.
const QString &pick(const Words &w, quint64 random)
{
    const double at = double(random % (1ULL << 53)) / double(1ULL << 53) * w.cumulative.back();
    const auto found = std::lower_bound(w.cumulative.cbegin(), w.cumulative.cend(), at);
    return w.words[std::min<qsizetype>(found - w.cumulative.cbegin(), w.words.size() - 1)];
}

const Words &vocabulary()
{
    static const Words words = makeWords(30'000, 1);
    return words;
}

const Words &names()
{
    static const Words words = makeWords(2'000, 77);
    return words;
}

} // namespace

// Channel 0 is "Den 1", 10 is "Den 2" and 49 is "Guild 5".
QString HistoryData::channelName(int channel)
{
    static const QStringList first = {u"Den"_s,  u"Lobby"_s, u"Clan"_s,   u"Op"_s,   u"Trade"_s,
                                      u"Help"_s, u"Chat"_s,  u"League"_s, u"Town"_s, u"Guild"_s};
    return first[channel % first.size()] + u' ' + QString::number(channel / first.size() + 1);
}

HistoryEntry HistoryData::entry(qint64 i)
{
    // Each draw follows from the one before, so adding, dropping or reordering a next() changes
    // the rest of the entry.
    quint64 r = mix(quint64(i) * 2654435761ULL + 12345);
    auto next = [&r] { return r = mix(r); };

    HistoryEntry e;
    // Each entry has a slot of 3 s and falls somewhere within it, so times rise strictly with i.
    e.at = firstAt + i * 3000 + qint64(next() % 3000);
    e.host = u"chat.example"_s;
    e.port = 6112;
    e.account = u"zoe"_s;
    e.conversation = channelName(int(next() % channels));
    const QString &sender = pick(names(), next());

    QStringList words;
    const int count = 3 + int(next() % 10);
    for (int w = 0; w < count; ++w)
        words << pick(vocabulary(), next());
    // The remainders 7, 91 and 3 never meet in one i, as the other two periods are multiples of
    // 100. No counted word can therefore overwrite another.
    if (i % commonEvery == 7)
        words[qsizetype(next() % words.size())] = u"meeting"_s;
    if (i % meetEvery == 91)
        words[qsizetype(next() % words.size())] = u"meet"_s;
    if (i % rareEvery == 3)
        words[qsizetype(next() % words.size())] = u"zanzibar"_s;
    const QString message = words.join(u' ');

    const quint64 kind = next() % 100;
    if (kind < 3) {
        // A whisper, with its partner as the conversation.
        e.kind = kind < 2 ? EntryKind::WhisperFrom : EntryKind::WhisperTo;
        e.whisper = true;
        e.conversation = sender;
        e.sender = sender;
        e.text = (kind < 2 ? u"<From: "_s : u"<To: "_s) + sender + u"> "_s + message;
        if (kind < 2)
            e.flags = HistoryEntry::NamesUser;
    } else if (kind < 6) {
        e.kind = EntryKind::Emote;
        e.sender = sender;
        e.text = u'<' + sender + u' ' + message + u'>';
    } else if (kind < 12 && i % commonEvery != 7 && i % meetEvery != 91 && i % rareEvery != 3) {
        // Presence text leaves the message out, so entries holding a counted word are kept from
        // this branch and become talk.
        e.kind = EntryKind::Presence;
        e.sender = sender;
        e.text = kind < 9 ? sender + u" joined using Quorrel"_s : sender + u" left"_s;
    } else {
        e.kind = EntryKind::Talk;
        e.sender = sender;
        e.text = u'<' + sender + u"> "_s + message;
    }
    return e;
}

namespace {

// The store's version of the generated data: a store built by another is built again.
constexpr int dataVersion = 1;

// Gives -1 for a missing file, a failed open or query, or an absent key, which matches neither the
// data version nor a real entry count.
qint64 stateValue(const QString &path, const QString &key)
{
    if (!QFileInfo::exists(path))
        return -1;
    HistoryDatabase db(path, u"bench-peek"_s);
    if (!db.open(HistoryDatabase::Mode::Existing))
        return -1;
    QSqlQuery query(db.db());
    query.prepare(u"SELECT value FROM state WHERE key = ?"_s);
    query.addBindValue(key);
    return query.exec() && query.next() ? query.value(0).toLongLong() : -1;
}

} // namespace

QString HistoryData::store(const QString &folder, qint64 entries)
{
    const QString path = folder + u"/history.sqlite"_s;
    if (stateValue(path, u"bench-data"_s) == dataVersion &&
        stateValue(path, u"bench-entries"_s) == entries)
        return path;
    std::fprintf(stderr, "building the store of %lld entries in %s (once) ...\n",
                 static_cast<long long>(entries), qPrintable(folder));
    // Everything in the folder goes, not just the database, so it must hold nothing else.
    QDir(folder).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    {
        HistoryStore store(path);
        QSignalSpy opened(&store, &HistoryStore::opened);
        store.open();
        if (!opened.wait(60'000) || !opened.first().at(0).toBool())
            return {};
        // The queue holds at most 200,000: the store is given them a part at a time.
        constexpr qint64 part = 100'000;
        // For 250,000 entries the parts start at 0, 100,000 and 200,000, and the last holds
        // 50,000.
        for (qint64 from = 0; from < entries; from += part) {
            for (qint64 i = from; i < std::min(entries, from + part); ++i)
                store.add(entry(i));
            store.flush();
            // The batches written come back to this thread to be freed.
            QCoreApplication::processEvents();
            if (from % 1'000'000 == 0)
                std::fprintf(stderr, "  %lld entries, %.0f s\n", static_cast<long long>(from),
                             double(clock.elapsed()) / 1000);
        }
    }
    // The store's scope has ended, so it is destroyed before this second connection opens.
    HistoryDatabase db(path, u"bench-mark"_s);
    if (!db.open())
        return {};
    QSqlQuery query(db.db());
    query.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    // The marks come last: a build cut short before them is started afresh by the next call.
    query.exec(u"INSERT OR REPLACE INTO state VALUES('bench-data', %1)"_s.arg(dataVersion));
    query.exec(u"INSERT OR REPLACE INTO state VALUES('bench-entries', %1)"_s.arg(entries));
    std::fprintf(stderr, "built in %.0f s\n", double(clock.elapsed()) / 1000);
    return path;
}
