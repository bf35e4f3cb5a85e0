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
    // Records the lines that never went when the connection ended, oldest first, and ends
    // browsing. They were recorded when they were queued, so the newest lines of the history
    // are most often these very lines in this order: those are not recorded again. What is
    // not there (the unsent part of a line that was cut into pieces) goes in just before them,
    // so the history keeps the order they were typed in.
    void addUnsent(const QStringList &lines);

    // The line to show for Up or Down, given what the entry line holds now; nothing when
    // there is no older or newer line.
    std::optional<QString> older(const QString &current);
    std::optional<QString> newer();

private:
    void endBrowsing();

    QStringList m_lines;
    qsizetype m_pos = 0; // m_lines.size(): not browsing
    QString m_draft;
};
