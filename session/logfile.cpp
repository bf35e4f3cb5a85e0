/*
 * Gathers entries in memory as stamped lines and appends them together to the file of their
 * channel and day. add() finds that file through moveTo() and first writes out what waits for
 * another one, so m_pending holds text for m_pendingPath alone. write() opens the file when it
 * first needs it, and fail() marks its path so that add() drops later entries for it.
 */
#include "logfile.h"

#include "accountsettings.h"
#include "logtext.h"
#include "owneronly.h"
#include "safefilename.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr QFile::Permissions ownerOnlyFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

// The log folder, the host's and the channel's above a log file, each for the owner alone:
// those missing are made so, and those made before are tightened. The log folder's own
// parents, where they are missing, are made for the owner alone too.
bool makeFoldersFor(const QString &file)
{
    // For D/H/C/day.log this gathers D, D/H and D/H/C, parents first because mkdir makes one level
    // at a time, and leaves folder at D's parent.
    QStringList levels;
    QString folder = QFileInfo(file).path();
    for (int i = 0; i < 3; ++i) {
        levels.prepend(folder);
        folder = QFileInfo(folder).path();
    }
    if (!makeOwnerOnlyPath(folder))
        return false;
    for (const QString &level : std::as_const(levels)) {
        if (!QFileInfo::exists(level))
            QDir().mkdir(level, ownerOnlyFolder);
        // Catches both a failed mkdir and a plain file standing where the folder belongs.
        if (!QFileInfo(level).isDir())
            return false;
        restrictToOwner(level);
    }
    return true;
}

} // namespace

LogFile::LogFile(QObject *parent) : QObject(parent) {}

LogFile::~LogFile()
{
    write();
}

void LogFile::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    // Comes before the switch, so entries added while the log was on still reach their file.
    write();
    m_enabled = on;
    m_file.close();
    m_failedPath.clear();
    if (!on && m_problemShown) {
        m_problemShown = false;
        emit problem({});
    }
}

void LogFile::setDirectory(const QString &directory)
{
    m_directory = directory;
    // No second since the epoch equals -1, so the next moveTo() makes the path again even within
    // the same second.
    m_second = -1;
}

void LogFile::setAddress(std::function<Address()> address)
{
    m_address = std::move(address);
    m_second = -1;
}

void LogFile::enterChannel(const QString &channel)
{
    QByteArray carried;
    // With 300 bytes pending and the last entry starting at 240, the first 240 go to the old file
    // and 60 are carried over. After a write() the offset is -1 and nothing is carried.
    if (m_lastEntryFrom >= 0) {
        carried = m_pending.sliced(m_lastEntryFrom);
        m_pending.truncate(m_lastEntryFrom);
    }
    write();
    m_channel = channel;
    m_second = -1;
    if (!carried.isEmpty()) {
        // The entry's own time picks the day's file; its stamp is already in the carried bytes.
        moveTo(m_lastEntryTime);
        m_pendingPath = m_path;
        m_pending = carried;
    }
}

void LogFile::leaveChannel()
{
    m_channel.reset();
    m_second = -1;
}

QString LogFile::pathFor(qint64 msecsSinceEpoch) const
{
    const QString channel = m_channel ? safeFileName(*m_channel) : u"(no channel)"_s;
    const QString day =
        QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).date().toString(Qt::ISODate);
    const QString host = m_address ? hostFolder(m_address()) : safeFileName({});
    return QDir(m_directory).filePath(host + u'/' + channel + u'/' + day + u".log"_s);
}

QString LogFile::hostFolder(const Address &address)
{
    if (address.port == AccountSettings::defaultPort)
        return safeFileName(address.host);
    // Host "::1" with port 7000, if not the default, gives "[::1]:7000" before it is made safe.
    const QString host = address.host.contains(u':') ? u'[' + address.host + u']' : address.host;
    return safeFileName(host + u':' + QString::number(address.port));
}

void LogFile::moveTo(qint64 msecsSinceEpoch)
{
    const qint64 second = msecsSinceEpoch / 1000;
    if (second == m_second)
        return;
    m_second = second;
    m_stamp =
        QDateTime::fromMSecsSinceEpoch(second * 1000).toString(u"yyyy-MM-dd HH:mm:ss "_s).toUtf8();
    m_path = pathFor(msecsSinceEpoch);
}

void LogFile::add(QStringView entry, const EntryInfo &info, qint64 msecsSinceEpoch)
{
    if (!m_enabled || entry.isEmpty())
        return;
    moveTo(msecsSinceEpoch);
    if (m_path != m_pendingPath) {
        // Must precede the new m_pendingPath, which write() takes as its target.
        write();
        m_pendingPath = m_path;
        m_atLineStart = true;
    }
    if (m_path == m_failedPath)
        return;
    m_shown.resize(0);
    if (isGatewayTextAlone(info, entry))
        m_shown += gatewayPrefix;
    appendForLog(m_shown, entry, info, Marks::Kept);
    m_lastEntryFrom = m_pending.size();
    m_lastEntryTime = msecsSinceEpoch;
    const QStringView shown = m_shown;
    // "a\nb\n" gives two pieces, each stamped. A piece without a final LF leaves m_atLineStart
    // false, so the next entry continues that line unstamped.
    for (qsizetype from = 0; from < shown.size();) {
        qsizetype end = shown.indexOf(u'\n', from);
        end = end < 0 ? shown.size() : end + 1;
        if (m_atLineStart)
            m_pending += m_stamp;
        m_pending += shown.sliced(from, end - from).toUtf8();
        m_atLineStart = shown[end - 1] == u'\n';
        from = end;
    }
}

void LogFile::write()
{
    m_lastEntryFrom = -1;
    if (m_pending.isEmpty())
        return;
    // Emptied before anything can fail, so the bytes of a failed write are dropped and don't pile
    // up.
    const QByteArray bytes = std::exchange(m_pending, {});
    if (m_file.fileName() != m_pendingPath || !m_file.isOpen()) {
        m_file.close();
        m_file.setFileName(m_pendingPath);
        if (!makeFoldersFor(m_pendingPath)) {
            const QString folder = QFileInfo(m_pendingPath).path();
            fail(tr("cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
            return;
        }
        // Unbuffered: each write() below is one write to the system, so nothing waits in here.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                         ownerOnlyFile)) {
            fail(m_file.errorString());
            return;
        }
        // The permissions given to open() apply only to a file it creates; this tightens an
        // existing one.
        restrictToOwner(m_pendingPath);
    }
    // A short write counts as failure too. The error text is read before close(), which clears it.
    if (m_file.write(bytes) != bytes.size()) {
        fail(m_file.errorString());
        m_file.close();
        return;
    }
    if (m_problemShown) {
        m_problemShown = false;
        emit problem({});
    }
}

void LogFile::fail(const QString &why)
{
    // Not m_path: when add() changes files, that already names the next one.
    m_failedPath = m_pendingPath;
    if (m_problemShown)
        return;
    m_problemShown = true;
    emit problem(tr("The log file is not being kept: %1").arg(why));
}
