/*
 * Turns a tree of host and channel folders into history entries, one calendar day for each call.
 * scan() comes first: it lists the dated files in m_days, which keeps its keys in date order, and
 * nextDay() takes the last key out of that map until atEnd(). For each file it opens, nextDay()
 * asks its caller how many lines are known already and hands back the new count beside the
 * entries. Folder names are decoded by unsafeFileName() and hostOf(), which keep no state.
 */
#include "history/logimport.h"

#include "logfile.h"

#include "accountsettings.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString noChannel = u"(no channel)"_s;

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

} // namespace

LogImport::LogImport(const QString &folder, qint64 until) : m_folder(folder), m_until(until) {}

// Undoes two kinds of escape: %XX is one byte of UTF-8, %u with up to four hex digits one UTF-16
// unit. Bytes are gathered until something else comes, because one character may take several
// escapes: %C3%A9 becomes é only when both are decoded together.
QString LogImport::unsafeFileName(const QString &name)
{
    if (name == u"(unnamed)"_s)
        return {};
    QString out;
    QByteArray bytes;
    // Must run before anything else is added to out, or the gathered bytes would land behind the
    // text that follows them.
    auto flush = [&] {
        out += QString::fromUtf8(bytes);
        bytes.clear();
    };
    for (qsizetype i = 0; i < name.size();) {
        if (name[i] == u'%' && i + 1 < name.size() && name[i + 1] == u'u') {
            qsizetype end = i + 2;
            while (end < name.size() && end < i + 6 && isHex(name[end]))
                ++end;
            flush();
            out += QChar(char16_t(name.sliced(i + 2, end - i - 2).toUShort(nullptr, 16)));
            i = end;
        } else if (name[i] == u'%' && i + 2 < name.size() && isHex(name[i + 1]) &&
                   isHex(name[i + 2])) {
            bytes += char(name.sliced(i + 1, 2).toUShort(nullptr, 16));
            i += 3;
        } else {
            flush();
            out += name[i];
            ++i;
        }
    }
    flush();
    return out;
}

// Decodes first, since the pattern needs the real colon: host%3A7000 gives host and 7000, and
// [::1]:7000 gives ::1 and 7000. A bare name with several colons does not match and is kept whole
// with the default port.
std::pair<QString, int> LogImport::hostOf(const QString &folder)
{
    const QString host = unsafeFileName(folder);
    static const QRegularExpression withPort(u"^(?:\\[(.*)\\]|([^:]*)):(\\d{1,5})$"_s);
    if (const QRegularExpressionMatch match = withPort.match(host); match.hasMatch()) {
        const QString name = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
        return {name, match.captured(3).toInt()};
    }
    return {host, AccountSettings::defaultPort};
}

bool LogImport::scan()
{
    m_days.clear();
    m_fileCount = m_filesDone = 0;
    const QDir top(m_folder);
    if (!top.exists() || !top.isReadable())
        return false;
    for (const QFileInfo &hostDir : top.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto [host, port] = hostOf(hostDir.fileName());
        for (const QFileInfo &channelDir :
             QDir(hostDir.filePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString channel = channelDir.fileName() == noChannel
                                        ? QString()
                                        : unsafeFileName(channelDir.fileName());
            for (const QFileInfo &file :
                 QDir(channelDir.filePath()).entryInfoList({u"*.log"_s}, QDir::Files)) {
                const QDate date = QDate::fromString(file.completeBaseName(), Qt::ISODate);
                if (!date.isValid())
                    continue;
                m_days[date].append({file.filePath(), host, port, channel});
                ++m_fileCount;
            }
        }
    }
    return true;
}

LogImport::Day LogImport::nextDay(const std::function<qint64(const QString &)> &linesRead)
{
    Day day;
    if (m_days.isEmpty())
        return day;
    const auto newest = std::prev(m_days.end());
    day.date = newest.key();
    const QList<File> files = newest.value();
    m_days.erase(newest);
    static const QRegularExpression stamp(u"^(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}) (.*)$"_s);
    for (const File &file : files) {
        ++m_filesDone;
        QFile in(file.path);
        // A file that cannot be opened counts as done, but no line count is handed back for it.
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const qint64 before = linesRead(file.path);
        qint64 line = 0;
        qint64 read = before;
        // Starts false for each file: an unstamped first line would otherwise be added to another
        // file's entry, or to an empty list.
        bool continues = false; // the last entry came from this file
        while (!in.atEnd()) {
            QByteArray bytes = in.readLine();
            if (!bytes.endsWith('\n'))
                break; // a line still being written: read it next time, whole
            ++line;
            if (line <= before)
                continue;
            read = line;
            bytes.chop(1);
            const QString text = QString::fromUtf8(bytes);
            const QRegularExpressionMatch match = stamp.match(text);
            if (!match.hasMatch()) {
                // A line break the entry itself held: the line goes on the entry before it.
                if (continues)
                    day.entries.back().text += u"\r\n"_s + text;
                continue;
            }
            const QDateTime at = QDateTime::fromString(match.captured(1), u"yyyy-MM-dd HH:mm:ss"_s);
            // Cleared before the test, so that the unstamped lines after a left-out entry are
            // dropped with it. They still count as read.
            continues = false;
            if (!at.isValid() || at.toMSecsSinceEpoch() >= m_until)
                continue;
            continues = true;
            HistoryEntry entry;
            entry.at = at.toMSecsSinceEpoch();
            entry.host = file.host;
            entry.port = file.port;
            entry.text = match.captured(2);
            // The gateway's own text, marked so in the file, is nobody's line whatever it reads.
            const bool gatewayText = entry.text.startsWith(LogFile::gatewayPrefix);
            if (gatewayText)
                entry.text.remove(0, LogFile::gatewayPrefix.size());
            const InferredEntry inferred = gatewayText ? InferredEntry{} : inferEntry(entry.text);
            entry.kind = inferred.kind;
            entry.sender = inferred.sender;
            entry.whisper =
                entry.kind == EntryKind::WhisperFrom || entry.kind == EntryKind::WhisperTo;
            entry.conversation = entry.whisper ? entry.sender : file.channel;
            entry.flags = HistoryEntry::Imported;
            day.entries.append(std::move(entry));
        }
        day.files.append({file.path, read});
    }
    // The files were read one after another, so their entries are merged by time here. Stamps have
    // whole seconds and can tie; a stable sort keeps such lines in the order of their file.
    std::stable_sort(day.entries.begin(), day.entries.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) { return a.at < b.at; });
    return day;
}
