#pragma once

#include "entrykind.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The log file: every entry, each line with its date and time in front, appended as UTF-8 to
// one file per channel and day, DIRECTORY/HOST/CHANNEL/YYYY-MM-DD.log, the host (hostFolder)
// and the channel made safe for the file system (safeFileName). Entries before a channel is
// joined go to the folder "(no channel)". What is added waits in memory until write(), which
// the session calls once per arrival, so a crash loses at most what had not yet arrived.
//
// The logs hold whispers, so they are the user's alone: the folders are made 0700 and the
// files 0600, and a folder or file made with more for others is tightened when it is next
// opened.
//
// A file that cannot be opened or written is reported once (problem) and never stops the chat:
// what is meant for it is dropped until the channel or the day changes, when the next file is
// tried, and a problem reported before is cleared once a file takes entries again.
class LogFile : public QObject
{
    Q_OBJECT

public:
    explicit LogFile(QObject *parent = nullptr);
    ~LogFile() override;

    bool isEnabled() const { return m_enabled; }
    // Off, nothing is kept and the file is closed.
    void setEnabled(bool on);

    // The gateway the entries come from, as the user named it.
    struct Address
    {
        QString host;
        int port = 0;
    };

    void setDirectory(const QString &directory);
    // Where the gateway's address comes from; it is asked for at most once a second.
    void setAddress(std::function<Address()> address);
    // A channel was joined: later entries go to its file, and so does the entry just added,
    // which says that it was joined.
    void enterChannel(const QString &channel);
    // The connection ended: later entries belong to no channel.
    void leaveChannel();

    // Adds an entry (which ends with CR LF) at a moment in milliseconds since the epoch (local
    // time decides the day): shown as the log shows it (appendForLog), its combining marks all
    // kept, each line break as LF. An entry that is the gateway's own text and nothing else (a
    // raw line, or the quoted text of a 1016, 1018, 1019 or 3000 line: isGatewayTextAlone)
    // has gatewayPrefix in front, so that no line of the gateway's reads as someone's talk.
    void add(QStringView entry, const EntryInfo &info, qint64 msecsSinceEpoch);
    static constexpr QStringView gatewayPrefix = u"-- gateway: ";
    // Appends what was added to the files and hands it to the system.
    void write();

    // The file for a day (a date in local time), as the settings now stand.
    QString pathFor(qint64 msecsSinceEpoch) const;
    // The folder of a gateway's logs: its host, and the port after a colon unless it is the
    // usual one (a host with a colon of its own, an IPv6 address, in brackets), made safe.
    // So the folders of the usual port stay named by the host alone, and two gateways a
    // connection can reach never share a folder.
    static QString hostFolder(const Address &address);

signals:
    // Says why the log is not being kept; an empty text when it is kept again.
    void problem(const QString &text);

private:
    void fail(const QString &why);
    // Brings the stamp and the file of the day up to date for a moment.
    void moveTo(qint64 msecsSinceEpoch);

    bool m_enabled = false;
    QString m_directory;
    std::function<Address()> m_address;
    std::optional<QString> m_channel;

    // Made again when the second changes, or the settings do.
    qint64 m_second = -1;
    QByteArray m_stamp;
    QString m_path;

    QString m_shown; // the entry being added, as the file shows it
    QByteArray m_pending;
    QString m_pendingPath; // the file m_pending is for
    bool m_atLineStart = true;
    qsizetype m_lastEntryFrom = -1; // where the entry added last begins in m_pending
    qint64 m_lastEntryTime = 0;

    QFile m_file;
    QString m_failedPath; // the file that failed; nothing goes to it again
    bool m_problemShown = false;
};
