/*
 * Reads and writes two settings, whether the history is kept and for how many days, opening the
 * store anew for each call.
 */
#include "history/historysettings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

HistorySettings::HistorySettings(const QString &fileName) : m_store(fileName, u"History"_s) {}

bool HistorySettings::keeps() const
{
    return m_store.open()->value(QLatin1StringView(keepKey), keepByDefault).toBool();
}

void HistorySettings::setKeeps(bool on)
{
    m_store.open()->setValue(QLatin1StringView(keepKey), on);
}

int HistorySettings::days() const
{
    bool ok = false;
    const int days = m_store.open()->value(QLatin1StringView(daysKey), daysByDefault).toInt(&ok);
    // A value that is no number or out of range gives the default, whereas setDays() moves it to
    // the nearest limit.
    return ok && days >= 0 && days <= mostDays ? days : daysByDefault;
}

void HistorySettings::setDays(int days)
{
    m_store.open()->setValue(QLatin1StringView(daysKey), std::clamp(days, 0, mostDays));
}
