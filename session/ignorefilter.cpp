/*
 * Decides for each entry, by its kind and then by its name in the ignore list, whether to hold it
 * back, and signals each change of the running count.
 */
#include "ignorefilter.h"

#include "ignorelist.h"

IgnoreFilter::IgnoreFilter(const IgnoreList &list, QObject *parent) : QObject(parent), m_list(list)
{
}

bool IgnoreFilter::hides(QStringView entry, const EntryInfo &info)
{
    switch (info.kind) {
    case EntryKind::Talk:
    case EntryKind::Emote:
    case EntryKind::WhisperFrom:
        break;
    default:
        return false;
    }
    if (!ignores(info.name(entry)))
        return false;
    emit hiddenChanged(++m_hidden);
    return true;
}

bool IgnoreFilter::ignores(QStringView user) const
{
    return m_list.contains(user);
}

void IgnoreFilter::restartCount()
{
    // With nothing counted, no signal goes out.
    if (m_hidden == 0)
        return;
    m_hidden = 0;
    emit hiddenChanged(0);
}
