#pragma once

#include <QString>

// What the core says about itself goes to standard error one line at a time, each line whole
// in one write. Under systemd standard error is the journal (it says so in JOURNAL_STREAM):
// each line then begins with its priority as the journal reads it ("<4>"), and the journal
// adds the program's name and the time. Anywhere else a line begins with "quorrel-core: ".
namespace Journal {

enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

// Whether standard error is the journal's stream.
bool toJournal();
void say(Priority priority, const QString &text);
inline void error(const QString &text)
{
    say(Priority::Error, text);
}
inline void warning(const QString &text)
{
    say(Priority::Warning, text);
}
inline void info(const QString &text)
{
    say(Priority::Info, text);
}
// Qt's own warnings take the same road.
void installMessageHandler();

} // namespace Journal
