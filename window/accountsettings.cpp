/*
 * Reads and writes the connection settings through short-lived QSettings objects, while the
 * password goes through asynchronous keychain jobs and is served from memory. Getters let a run
 * override win where there is one, and replace unusable numbers with defaults. Setting a password
 * holds it at once, starts a store, and a successful store starts a fetch that reads it back.
 * Fetches carry the password count of their start, so onFetched() can drop an answer that a newer
 * password has overtaken. Both job handlers lower the counters that their starters raised.
 */
#include "accountsettings.h"

#include <QSettings>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto keyAccountName = "AccountName"_L1;
constexpr auto keyHost = "Host"_L1;
constexpr auto keyPort = "Port"_L1;
// The slash makes a group in QSettings, so in an INI file this is the key On in the section
// Reconnect.
constexpr auto keyReconnect = "Reconnect/On"_L1;
constexpr auto keyReconnectSpread = "Reconnect/Spread"_L1;
constexpr auto keyKeychainWaitMsec = "KeychainWaitMsec"_L1;
// The keychain entry; the settings file never has a key of this name.
constexpr auto keyAccountPassword = "AccountPassword"_L1;

// Each value of the send rule, its default being SendRule's own, with the range that makes
// sense: a unit of at least 4 bytes and a line of at least 4 bytes hold any character.
struct SendRuleKey
{
    QLatin1StringView key;
    // A pointer to member lets one loop read and another write every field; a new entry in the
    // table below is handled by both.
    int SendRule::*value;
    int least;
    int most;
};
constexpr SendRuleKey sendRuleKeys[] = {
    {"Send/BytesPerUnit"_L1, &SendRule::bytesPerUnit, 4, 65536},
    {"Send/WindowSeconds"_L1, &SendRule::windowSeconds, 1, 3600},
    {"Send/RefuseUnits"_L1, &SendRule::refuseUnits, 2, 65536},
    {"Send/MaxLineBytes"_L1, &SendRule::maxLineBytes, 4, 65536},
    {"Send/MarginMsec"_L1, &SendRule::marginMsec, 0, 60000},
};

// The reconnect's waits, in milliseconds, their defaults being the policy's own; a day at most.
struct ReconnectKey
{
    QLatin1StringView key;
    int ReconnectPolicy::Timing::*value;
};
constexpr ReconnectKey reconnectKeys[] = {
    {"Reconnect/FirstMsec"_L1, &ReconnectPolicy::Timing::firstMsec},
    {"Reconnect/MaxMsec"_L1, &ReconnectPolicy::Timing::maxMsec},
    {"Reconnect/SteadyMsec"_L1, &ReconnectPolicy::Timing::steadyMsec},
};
// 24 hours of 3,600,000 milliseconds each.
constexpr int longestWaitMsec = 86'400'000;

} // namespace

AccountSettings::AccountSettings(const QString &fileName, QObject *parent)
    : QObject(parent), m_fileName(fileName)
{
    // Only starts the job; until its answer arrives accountPassword() gives the default.
    fetchPassword();
}

AccountSettings::~AccountSettings() = default;

// Each caller gets its own object, whose destructor writes pending changes out. For a one-line
// setter that happens at the end of the statement.
std::unique_ptr<QSettings> AccountSettings::open() const
{
    if (m_fileName.isEmpty())
        return std::make_unique<QSettings>(u"Quorrel"_s, u"Quorrel"_s);
    return std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
}

QString AccountSettings::accountName() const
{
    if (m_run.accountName)
        return *m_run.accountName;
    return open()->value(keyAccountName, QString::fromUtf16(defaultAccountName)).toString();
}

QString AccountSettings::accountPassword() const
{
    // No value means that neither the keychain nor a setter has supplied a password. An empty
    // password that was set is still a value and is returned as it is.
    return m_password.value_or(QString::fromUtf16(defaultAccountPassword));
}

QString AccountSettings::host() const
{
    if (m_run.host)
        return *m_run.host;
    return open()->value(keyHost, QString::fromUtf16(defaultHost)).toString();
}

int AccountSettings::port() const
{
    if (m_run.port)
        return *m_run.port;
    bool ok = false;
    const int port = open()->value(keyPort, defaultPort).toInt(&ok);
    // Text that is not a number clears ok, and a number such as 70000 fails the range; both give
    // 6112. The override above is returned without this check.
    return ok && port > 0 && port <= 65535 ? port : defaultPort;
}

SendRule AccountSettings::sendRule() const
{
    const std::unique_ptr<QSettings> settings = open();
    SendRule rule;
    for (const SendRuleKey &k : sendRuleKeys) {
        bool ok = false;
        // The field still holds its default here and serves as the fallback for a missing key.
        const int value = settings->value(k.key, rule.*k.value).toInt(&ok);
        // Each value is judged by itself: a stored MaxLineBytes of 3 is below the least of 4 and
        // leaves the default, while the other keys still apply.
        if (ok && value >= k.least && value <= k.most)
            rule.*k.value = value;
    }
    return rule;
}

void AccountSettings::setSendRule(const SendRule &rule)
{
    const std::unique_ptr<QSettings> settings = open();
    // Values are written unchecked; one outside its range is ignored when sendRule() next reads
    // it.
    for (const SendRuleKey &k : sendRuleKeys)
        settings->setValue(k.key, rule.*k.value);
}

bool AccountSettings::reconnect() const
{
    return open()->value(keyReconnect, defaultReconnect).toBool();
}

ReconnectPolicy::Timing AccountSettings::reconnectTiming() const
{
    const std::unique_ptr<QSettings> settings = open();
    ReconnectPolicy::Timing timing;
    for (const ReconnectKey &k : reconnectKeys) {
        bool ok = false;
        const int value = settings->value(k.key, timing.*k.value).toInt(&ok);
        // Zero is allowed and means no wait. The three waits are not compared with one another, so
        // a first wait above the maximum passes through.
        if (ok && value >= 0 && value <= longestWaitMsec)
            timing.*k.value = value;
    }
    bool ok = false;
    const double spread = settings->value(keyReconnectSpread, timing.spread).toDouble(&ok);
    // A fraction from 0 to 1 inclusive; a NaN fails both comparisons and leaves the default.
    if (ok && spread >= 0 && spread <= 1)
        timing.spread = spread;
    return timing;
}

int AccountSettings::keychainWaitMsec() const
{
    bool ok = false;
    const int msec = open()->value(keyKeychainWaitMsec, defaultKeychainWaitMsec).toInt(&ok);
    // Zero is kept, a negative or unreadable value gives 30,000, and there is no upper limit
    // besides that of int.
    return ok && msec >= 0 ? msec : defaultKeychainWaitMsec;
}

void AccountSettings::setReconnect(bool on)
{
    open()->setValue(keyReconnect, on);
}

void AccountSettings::setReconnectTiming(const ReconnectPolicy::Timing &timing)
{
    const std::unique_ptr<QSettings> settings = open();
    for (const ReconnectKey &k : reconnectKeys)
        settings->setValue(k.key, timing.*k.value);
    settings->setValue(keyReconnectSpread, timing.spread);
}

void AccountSettings::setKeychainWaitMsec(int msec)
{
    open()->setValue(keyKeychainWaitMsec, msec);
}

void AccountSettings::setAccountName(const QString &name)
{
    // The override must go, or accountName() would keep returning it instead of the value saved
    // below.
    m_run.accountName.reset();
    open()->setValue(keyAccountName, name);
}

void AccountSettings::setHost(const QString &host)
{
    m_run.host.reset();
    open()->setValue(keyHost, host);
}

void AccountSettings::setPort(int port)
{
    m_run.port.reset();
    open()->setValue(keyPort, port);
}

// A job has no parent and deletes itself once finished: the keychain's answer may come after
// these settings are gone, and a job deleted before its answer would be called back dangling.
void AccountSettings::setAccountPassword(const QString &password)
{
    // Raised before anything else so that each fetch already running becomes outdated. For
    // example, a fetch tagged 0 that answers after this makes the count 1 is dropped, and the new
    // password stays.
    ++m_passwordsSet;
    m_password = password;
    auto *job = new QKeychain::WritePasswordJob(QString::fromUtf16(keychainService));
    job->setAutoDelete(true);
    // Left off, the fallback would write the password into a settings file.
    job->setInsecureFallback(false);
    // Must be the same key and service as in fetchPassword(), or the password stored here would
    // not be found again.
    job->setKey(keyAccountPassword);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, &AccountSettings::onStored);
    // Balanced in onStored(), whether the store succeeds or fails; keychainBusy() depends on that.
    ++m_keychainJobs;
    job->start();
}

void AccountSettings::fetchPassword()
{
    ++m_fetches;
    auto *job = new QKeychain::ReadPasswordJob(QString::fromUtf16(keychainService));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(keyAccountPassword);
    // The tag travels with the job, since several fetches may overlap and a single member could
    // not tell which answer belongs to which count.
    job->setProperty("passwordsSet", m_passwordsSet);
    connect(job, &QKeychain::Job::finished, this, &AccountSettings::onFetched);
    ++m_keychainJobs;
    job->start();
}

void AccountSettings::onFetched(QKeychain::Job *job)
{
    // Both counters drop before the outdated check, so that an ignored answer cannot leave
    // fetching() or keychainBusy() true for good.
    --m_keychainJobs;
    --m_fetches;
    if (job->property("passwordsSet").toULongLong() != m_passwordsSet)
        return; // a password set meanwhile wins; its own fetch follows its store
    switch (job->error()) {
    case QKeychain::NoError:
        m_keychainAvailable = true;
        // The cast holds because only fetchPassword() connects to this slot, and it creates read
        // jobs.
        m_password = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
        break;
    case QKeychain::EntryNotFound:
        // The keychain works but has no entry, so m_password stays as it was; if it was never set,
        // the default remains in use.
        m_keychainAvailable = true;
        break;
    default:
        // No keychain service: whatever password is held stays for this run.
        m_keychainAvailable = false;
        break;
    }
    emit keychainSettled();
}

void AccountSettings::onStored(QKeychain::Job *job)
{
    --m_keychainJobs;
    if (job->error() != QKeychain::NoError) {
        // The password held since setAccountPassword() is left in place, so logins in this run
        // still use it.
        m_keychainAvailable = false;
        emit keychainSettled();
        return;
    }
    m_keychainAvailable = true;
    // No signal yet: onFetched() emits it once the stored password has been read back, unless a
    // newer password has overtaken that fetch.
    fetchPassword();
}
