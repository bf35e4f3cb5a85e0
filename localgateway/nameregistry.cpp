#include "nameregistry.h"

using namespace Qt::StringLiterals;

ClientSession *NameRegistry::find(QStringView name) const
{
    return m_sessions.value(name.toString().toCaseFolded());
}

QString NameRegistry::claim(const QString &requested, ClientSession *session)
{
    const QString folded = requested.toCaseFolded();
    if (!m_sessions.contains(folded)) {
        m_sessions.insert(folded, session);
        return requested;
    }
    Suffixes &suffixes = m_suffixes[folded];
    for (;;) {
        qint64 n;
        if (!suffixes.freed.empty()) {
            n = *suffixes.freed.begin();
            suffixes.freed.erase(suffixes.freed.begin());
        } else {
            n = suffixes.next++;
        }
        // Someone may have asked for alice#3 by that name; then it is skipped, and comes back
        // to freed when that user leaves.
        const QString suffix = u'#' + QString::number(n);
        if (!m_sessions.contains(folded + suffix)) {
            m_sessions.insert(folded + suffix, session);
            return requested + suffix;
        }
    }
}

void NameRegistry::release(const QString &name)
{
    const QString folded = name.toCaseFolded();
    m_sessions.remove(folded);

    // alice#3 gives suffix 3 back to alice, whoever had it.
    const qsizetype hash = folded.lastIndexOf(u'#');
    if (hash < 0)
        return;
    const QStringView digits = QStringView(folded).sliced(hash + 1);
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok || n < 2 || QString::number(n) != digits)
        return;
    const auto suffixes = m_suffixes.find(folded.first(hash));
    if (suffixes == m_suffixes.end() || n >= suffixes->next)
        return;
    suffixes->freed.insert(n);
    // Every suffix is free again: as if alice had never been taken twice.
    if (qint64(suffixes->freed.size()) == suffixes->next - 2)
        m_suffixes.erase(suffixes);
}
