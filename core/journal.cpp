#include "journal.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool standardErrorIsJournal()
{
    // "device:inode" of the stream systemd connected; standard error may since have been
    // pointed elsewhere, so it counts only where it is still that stream.
    const QByteArray stream = qgetenv("JOURNAL_STREAM");
    const qsizetype colon = stream.indexOf(':');
    if (colon <= 0)
        return false;
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = stream.first(colon).toULongLong(&deviceOk);
    const qulonglong inode = stream.sliced(colon + 1).toULongLong(&inodeOk);
    struct stat st = {};
    return deviceOk && inodeOk && ::fstat(STDERR_FILENO, &st) == 0 && st.st_dev == device &&
           st.st_ino == inode;
}

void writeLine(const QByteArray &line)
{
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n =
            ::write(STDERR_FILENO, line.constData() + done, size_t(line.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

void handleQtMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        Journal::say(Journal::Priority::Info, text);
        break;
    case QtWarningMsg:
        Journal::say(Journal::Priority::Warning, text);
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        Journal::say(Journal::Priority::Error, text);
        break;
    }
}

} // namespace

bool Journal::toJournal()
{
    static const bool journal = standardErrorIsJournal();
    return journal;
}

void Journal::say(Priority priority, const QString &text)
{
    // One entry a line: a line break in the text would start a second one.
    QString flat = text;
    for (QChar &c : flat) {
        if (c == u'\n' || c == u'\r')
            c = u' ';
    }
    QByteArray line =
        toJournal() ? '<' + QByteArray::number(int(priority)) + '>' : QByteArray("quorrel-core: ");
    line += flat.toLocal8Bit();
    line += '\n';
    writeLine(line);
}

void Journal::installMessageHandler()
{
    qInstallMessageHandler(handleQtMessage);
}
