/*
 * Reads and writes the account's connection values, with no copy of the saved ones held here.
 * Name, host and port are looked up in the run's overrides first, then in the store, then in the
 * defaults; their setters drop the override before they write. Numbers are checked when read, not
 * when written, so a bad value in the file falls back to its default. The password takes a path of
 * its own through the keychain object.
 */
#include "accountsettings.h"

#include <QSettings>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr auto keyAccountName = "AccountName"_L1;
constexpr auto keyHost = "Host"_L1;
constexpr auto keyPort = "Port"_L1;
constexpr auto keyKeychainWaitMsec = "KeychainWaitMsec"_L1;
constexpr auto keyChannelToJoin = "ChannelToJoin"_L1;

} // namespace

bool isJoinableChannel(QStringView channel)
{
    if (channel.trimmed().isEmpty() || channel.startsWith(u'/'))
        return false;
    // The line and paragraph separators (U+2028, U+2029) have Unicode categories of their own, so
    // the control test misses them. CR and LF are controls; inside a name they would end the
    // "/join" line early and send the rest as another line.
    return std::none_of(channel.begin(), channel.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

AccountSettings::AccountSettings(const QString &fileName, QObject *parent)
    : AccountSettings(fileName, QString::fromUtf16(keychainKey),
                      PasswordKeychain::FirstFetch::AtOnce, parent)
{
}

AccountSettings::AccountSettings(const QString &fileName, const QString &keychainEntry,
                                 PasswordKeychain::FirstFetch firstFetch, QObject *parent)
    : QObject(parent), m_store(fileName, u"Account"_s), m_send(fileName), m_reconnect(fileName),
      m_keychain(QString::fromUtf16(keychainService), keychainEntry, firstFetch)
{
}

AccountSettings::~AccountSettings() = default;

QString AccountSettings::accountName() const
{
    if (m_run.accountName)
        return *m_run.accountName;
    return m_store.open()->value(keyAccountName, QString::fromUtf16(defaultAccountName)).toString();
}

QString AccountSettings::accountPassword() const
{
    // The default stands in only while no password is held; a held empty one is returned as it is.
    return m_keychain.password().value_or(QString::fromUtf16(defaultAccountPassword));
}

QString AccountSettings::host() const
{
    if (m_run.host)
        return *m_run.host;
    return m_store.open()->value(keyHost, QString::fromUtf16(defaultHost)).toString();
}

int AccountSettings::port() const
{
    if (m_run.port)
        return *m_run.port;
    bool ok = false;
    const int port = m_store.open()->value(keyPort, defaultPort).toInt(&ok);
    // Out of range is replaced, not clamped: 70000 parses but gives 6112, as does "abc", where ok
    // is false.
    return ok && port > 0 && port <= 65535 ? port : defaultPort;
}

int AccountSettings::keychainWaitMsec() const
{
    bool ok = false;
    const int msec = m_store.open()->value(keyKeychainWaitMsec, defaultKeychainWaitMsec).toInt(&ok);
    // Zero is a valid wait and is kept; -5 gives 30000.
    return ok && msec >= 0 ? msec : defaultKeychainWaitMsec;
}

QString AccountSettings::channelToJoin() const
{
    return m_store.open()->value(keyChannelToJoin).toString();
}

void AccountSettings::setChannelToJoin(const QString &channel)
{
    m_store.open()->setValue(keyChannelToJoin, channel);
}

void AccountSettings::setAccountName(const QString &name)
{
    m_run.accountName.reset();
    m_store.open()->setValue(keyAccountName, name);
}

void AccountSettings::setHost(const QString &host)
{
    m_run.host.reset();
    m_store.open()->setValue(keyHost, host);
}

void AccountSettings::setPort(int port)
{
    // Without this, a run started with port 7000 would still get 7000 from port() after 6113 was
    // saved.
    m_run.port.reset();
    m_store.open()->setValue(keyPort, port);
}

void AccountSettings::setKeychainWaitMsec(int msec)
{
    m_store.open()->setValue(keyKeychainWaitMsec, msec);
}
