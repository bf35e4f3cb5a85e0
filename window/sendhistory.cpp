/*
 * Keeps the sent lines and a position among them that older() and newer() move, with the draft
 * past the newest.
 */
#include "sendhistory.h"

void SendHistory::add(const QString &line)
{
    if (!line.isEmpty() && (m_lines.isEmpty() || m_lines.constLast() != line))
        m_lines.append(line);
    m_pos = m_lines.size();
    m_draft.clear();
}

std::optional<QString> SendHistory::older(const QString &current)
{
    if (m_pos == 0)
        return std::nullopt;
    // Only the first step up saves the draft; later ones hold a recalled line.
    if (m_pos == m_lines.size())
        m_draft = current;
    return m_lines.at(--m_pos);
}

std::optional<QString> SendHistory::newer()
{
    if (m_pos >= m_lines.size())
        return std::nullopt;
    ++m_pos;
    return m_pos == m_lines.size() ? m_draft : m_lines.at(m_pos);
}
