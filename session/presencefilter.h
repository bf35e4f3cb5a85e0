#pragma once

#include "entrykind.h"

#include <QObject>

// Keeps who came, went or is here out of the log while the user asks for a quieter one: the
// entries still go to the log file (and whatever else keeps them), and the list of users still
// follows them. It counts what it kept out since the channel was joined, for the status line.
class PresenceFilter : public QObject
{
    Q_OBJECT

public:
    explicit PresenceFilter(QObject *parent = nullptr) : QObject(parent) {}

    // Whether joins, leaves and who is here are shown (the default).
    bool showsPresence() const { return m_shown; }
    // Shown again, nothing is kept out any more and the count goes.
    void setShowPresence(bool on);

    // Whether an entry of this kind is kept out of the log; one kept out is counted.
    bool hides(EntryKind kind);
    int hidden() const { return m_hidden; }
    // A channel joined or left: the count starts again.
    void restartCount();

    // What the status line says of them.
    static QString hiddenText(int entries);

signals:
    void hiddenChanged(int entries);

private:
    bool m_shown = true;
    int m_hidden = 0;
};
