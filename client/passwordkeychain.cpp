#include "passwordkeychain.h"

#include <QVariant>
#include <qt6keychain/keychain.h>

#include <utility>

PasswordKeychain::PasswordKeychain(const QString &service, const QString &key,
                                   FirstFetch firstFetch, QObject *parent)
    : QObject(parent), m_service(service), m_key(key),
      m_waitingToFetch(firstFetch == FirstFetch::WhenAsked)
{
    if (!m_waitingToFetch)
        fetch();
}

void PasswordKeychain::fetchStored()
{
    if (std::exchange(m_waitingToFetch, false))
        fetch();
}

PasswordKeychain::~PasswordKeychain() = default;

// A job has no parent and deletes itself once finished: the keychain's answer may come after
// this is gone, and a job deleted before its answer would be called back dangling.
void PasswordKeychain::store(const QString &password)
{
    ++m_stored;
    m_password = password;
    m_waitingToFetch = false; // the store's own fetch follows it
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setAutoDelete(true);
    // Left on, the fallback would write the password into a settings file.
    job->setInsecureFallback(false);
    job->setKey(m_key);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, &PasswordKeychain::onStored);
    ++m_jobs;
    job->start();
}

void PasswordKeychain::hold(const QString &password)
{
    ++m_stored;
    m_password = password;
    m_waitingToFetch = false;
    emit settled();
}

void PasswordKeychain::fetch()
{
    ++m_fetches;
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(m_key);
    job->setProperty("stored", m_stored);
    connect(job, &QKeychain::Job::finished, this, &PasswordKeychain::onFetched);
    ++m_jobs;
    job->start();
}

void PasswordKeychain::onFetched(QKeychain::Job *job)
{
    --m_jobs;
    --m_fetches;
    if (job->property("stored").toULongLong() != m_stored)
        return; // a password stored meanwhile wins; its own fetch follows its store
    switch (job->error()) {
    case QKeychain::NoError:
        m_available = true;
        m_password = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
        break;
    case QKeychain::EntryNotFound:
        m_available = true;
        break;
    default:
        // No keychain service: whatever password is held stays for this run.
        m_available = false;
        break;
    }
    emit settled();
}

void PasswordKeychain::onStored(QKeychain::Job *job)
{
    --m_jobs;
    if (job->error() != QKeychain::NoError) {
        m_available = false;
        emit settled();
        return;
    }
    m_available = true;
    fetch();
}
