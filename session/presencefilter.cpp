/*
 * Decides for each entry whether it is hidden and counts it in the same call, so asking twice
 * about one entry counts it twice.
 */
#include "presencefilter.h"

void PresenceFilter::setShowPresence(bool on)
{
    m_shown = on;
    if (on)
        restartCount();
}

bool PresenceFilter::hides(EntryKind kind)
{
    if (m_shown || kind != EntryKind::Presence)
        return false;
    emit hiddenChanged(++m_hidden);
    return true;
}

void PresenceFilter::restartCount()
{
    // Avoids signalling zero again.
    if (m_hidden == 0)
        return;
    m_hidden = 0;
    emit hiddenChanged(0);
}

QString PresenceFilter::hiddenText(int entries)
{
    return entries == 1 ? tr("1 join or leave hidden")
                        : tr("%1 joins and leaves hidden").arg(entries);
}
