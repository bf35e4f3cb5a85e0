#include "statusline.h"

#include "ignorelist.h"
#include "logtext.h"

#include <QStringList>

StatusLine::StatusLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("lblStatus"));
    // Whatever a gateway puts into a name or a channel is shown as text, never as markup.
    setTextFormat(Qt::PlainText);
}

void StatusLine::setConnection(const QString &text)
{
    m_connection = text;
    compose();
}

void StatusLine::setWaiting(int lines)
{
    m_waiting = std::max(lines, 0);
    compose();
}

void StatusLine::setHiddenLines(int lines)
{
    m_hiddenLines = std::max(lines, 0);
    compose();
}

void StatusLine::setProblem(const QString &text)
{
    m_problem = text;
    compose();
}

void StatusLine::compose()
{
    QStringList parts;
    if (!m_connection.isEmpty())
        parts << m_connection;
    if (m_waiting > 0)
        parts << (m_waiting == 1 ? tr("1 line waiting to be sent")
                                 : tr("%1 lines waiting to be sent").arg(m_waiting));
    if (m_hiddenLines > 0)
        parts << IgnoreList::hiddenText(m_hiddenLines);
    if (!m_problem.isEmpty())
        parts << m_problem;
    // One line, whatever a gateway put into a name or a channel.
    setText(shownOnOneLine(parts.join(QStringLiteral(" · "))));
}
