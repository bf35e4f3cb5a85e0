#include "historycommand.h"

#include "commandline.h"
#include "history/historyreader.h"
#include "history/historystore.h"
#include "logtext.h"
#include "profile.h"
#include "profilelock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What the history's runs say, in the user's language; the entries found stay as the history
// keeps them.
struct HistoryCommand
{
    Q_DECLARE_TR_FUNCTIONS(HistoryCommand)
};

void say(std::FILE *to, const QString &line)
{
    std::fputs(qPrintable(u"quorrel: "_s + line + u'\n'), to);
}

// One hit as a line of its own.
QString lineOf(const HistoryEntry &entry)
{
    QString line = QDateTime::fromMSecsSinceEpoch(entry.at).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    line += u' ';
    line += entry.conversation.isEmpty() ? u"(no channel)"_s : shownOnOneLine(entry.conversation);
    line += u' ';
    line += messageOnOneLine(entry.text);
    line += u'\n';
    return line;
}

} // namespace

int searchHistory(const StartOptions &options, std::FILE *out, std::FILE *err)
{
    SearchQuery query = SearchQuery::parse(options.search.value_or(QString()));
    if (!query.isValid()) {
        say(err, query.error());
        return 2;
    }
    // The options stand beside the query's own filters, and win over them.
    if (options.from)
        query.from = *options.from;
    if (options.channel)
        query.channel = *options.channel;
    const std::pair<const std::optional<QString> &, std::optional<qint64> &> dates[] = {
        {options.since, query.since}, {options.until, query.until}};
    for (const auto &[given, moment] : dates) {
        if (!given)
            continue;
        moment = SearchQuery::momentOf(*given, &given == &options.until);
        if (!moment) {
            say(err, HistoryCommand::tr(
                         "--%1 wants a day as 2027-01-02, or a moment as 2027-01-02T16:40, not "
                         "\"%2\"")
                         .arg(&given == &options.until ? u"until"_s : u"since"_s, *given));
            return 2;
        }
    }
    if (query.isEmpty()) {
        say(err, HistoryCommand::tr(
                     "say what to look for: words, or --from, --channel, --since or --until"));
        return 2;
    }

    const Profile profile(options.profile);
    if (!QFileInfo::exists(profile.historyPath())) {
        say(err, HistoryCommand::tr("there is no history yet at %1")
                     .arg(QDir::toNativeSeparators(profile.historyPath())));
        return 1;
    }
    HistoryReader reader(profile.historyPath());
    if (!reader.open()) {
        say(err, reader.shownProblem());
        return 2;
    }
    QList<HistoryEntry> hits;
    for (qint64 before = HistoryReader::newest; before != 0;) {
        HistoryReader::Page page = reader.search(query, before, 1000);
        hits.append(std::move(page.entries));
        before = page.next;
    }
    // Pages come newest first; a shell reads oldest first, as a log does. Id order is the
    // order of time but for log files from elsewhere read in among what the history held.
    std::reverse(hits.begin(), hits.end());
    std::stable_sort(hits.begin(), hits.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) { return a.at < b.at; });
    QByteArray text;
    for (const HistoryEntry &hit : std::as_const(hits)) {
        text += lineOf(hit).toUtf8();
        if (text.size() >= 64 * 1024) {
            std::fwrite(text.constData(), 1, size_t(text.size()), out);
            text.clear();
        }
    }
    std::fwrite(text.constData(), 1, size_t(text.size()), out);
    std::fflush(out);
    return hits.isEmpty() ? 1 : 0;
}

int importLogs(const StartOptions &options, std::FILE *out, std::FILE *err)
{
    const Profile profile(options.profile);
    profile.keepFoldersPrivate();
    // A Quorrel running on the profile writes the same history, and may be reading the same
    // files in itself.
    ProfileLock lock(profile.lockPath());
    if (lock.take() == ProfileLock::Outcome::HeldByAnother) {
        say(err, HistoryCommand::tr(
                     "Quorrel is running with the profile %1: close it first, and import the "
                     "logs then")
                     .arg(profile.name()));
        return 1;
    }
    const QString own = profile.logDirectory();
    const QString folder = options.importLogs.value_or(QString()).isEmpty()
                               ? own
                               : QFileInfo(*options.importLogs).absoluteFilePath();
    if (!QFileInfo(folder).isDir()) {
        say(err, HistoryCommand::tr("%1 is not a folder of log files")
                     .arg(QDir::toNativeSeparators(folder)));
        return 1;
    }
    // The profile's own logs hold what the history has from the chat since it began; logs
    // from elsewhere are read in whole.
    const bool ownLogs =
        QFileInfo(folder).canonicalFilePath() == QFileInfo(own).canonicalFilePath();

    HistoryStore store(profile.historyPath());
    QEventLoop loop;
    int code = 0;
    qint64 files = 0;
    qint64 entries = 0;
    // What is said is in the user's language.
    QObject::connect(&store, &HistoryStore::opened, &loop,
                     [&](bool ok, const QString &, const QString &problem) {
                         if (!problem.isEmpty())
                             say(err, problem);
                         if (!ok) {
                             code = 1;
                             loop.quit();
                             return;
                         }
                         store.importLogs(folder, ownLogs ? HistoryStore::Import::OwnLogs
                                                          : HistoryStore::Import::OtherLogs);
                     });
    QObject::connect(&store, &HistoryStore::importProgress, &loop,
                     [&files](qint64, qint64 total) { files = total; });
    QObject::connect(&store, &HistoryStore::importFinished, &loop,
                     [&](qint64 read, const QString &, const QString &problem) {
                         entries = read;
                         if (!problem.isEmpty()) {
                             say(err, problem);
                             code = 1;
                         }
                         loop.quit();
                     });
    // Said once, and the run ends: a paused history would only wait.
    QObject::connect(&store, &HistoryStore::problem, &loop,
                     [&](const QString &, const QString &problem) {
                         if (problem.isEmpty())
                             return;
                         say(err, problem);
                         code = 1;
                         loop.quit();
                     });
    store.open();
    loop.exec();
    if (code != 0)
        return code;
    store.flush();
    const QString text = HistoryCommand::tr("Read %1 from %2 in %3 into the history")
                             .arg(HistoryCommand::tr("%n entries", nullptr, int(entries)),
                                  HistoryCommand::tr("%n log files", nullptr, int(files)),
                                  QDir::toNativeSeparators(folder)) +
                         u'\n';
    std::fputs(qPrintable(text), out);
    return 0;
}
