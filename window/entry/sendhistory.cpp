#include "entry/sendhistory.h"

namespace {

// The lines as add() would record them one after another: no empty line, no repeat of the
// line before.
QStringList asRecorded(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        if (!line.isEmpty() && (out.isEmpty() || out.constLast() != line))
            out.append(line);
    }
    return out;
}

} // namespace

void SendHistory::add(const QString &line)
{
    if (!line.isEmpty() && (m_lines.isEmpty() || m_lines.constLast() != line))
        m_lines.append(line);
    endBrowsing();
}

void SendHistory::addUnsent(const QStringList &lines)
{
    QStringList unsent = asRecorded(lines);
    // The longest run at the end of the unsent lines that the history ends with already.
    qsizetype have = 0;
    while (have < unsent.size() && have < m_lines.size() &&
           unsent.at(unsent.size() - 1 - have) == m_lines.at(m_lines.size() - 1 - have))
        ++have;
    unsent.resize(unsent.size() - have);
    const qsizetype at = m_lines.size() - have;
    if (!unsent.isEmpty() && at > 0 && m_lines.at(at - 1) == unsent.constFirst())
        unsent.removeFirst();
    for (qsizetype i = 0; i < unsent.size(); ++i)
        m_lines.insert(at + i, unsent.at(i));
    endBrowsing();
}

void SendHistory::endBrowsing()
{
    m_pos = m_lines.size();
    m_draft.clear();
}

std::optional<QString> SendHistory::older(const QString &current)
{
    if (m_pos == 0)
        return std::nullopt;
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
