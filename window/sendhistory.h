#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The lines sent in this run, for Up and Down in the entry line. Browsing starts below the
// newest line, where the line being typed is kept so that Down brings it back.
class SendHistory
{
public:
    // Records a sent line (an empty line or a repeat of the newest is not kept twice) and
    // ends browsing.
    void add(const QString &line);

    // The line to show for Up or Down, given what the entry line holds now; nothing when
    // there is no older or newer line.
    std::optional<QString> older(const QString &current);
    std::optional<QString> newer();

private:
    QStringList m_lines;
    qsizetype m_pos = 0; // m_lines.size(): not browsing
    QString m_draft;
};
