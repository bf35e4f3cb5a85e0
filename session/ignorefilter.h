#pragma once

#include "entrykind.h"

#include <QObject>
#include <QString>
#include <QStringView>

class IgnoreList;

// Holds back what ignored users say: their talk, emotes and whispers to the user. Joins,
// leaves and who is here still show, so the list of users stays true, and the user's own
// whispers to them still show. It counts what it held back since the channel was joined, for
// the status line.
class IgnoreFilter : public QObject
{
    Q_OBJECT

public:
    explicit IgnoreFilter(const IgnoreList &list, QObject *parent = nullptr);

    // Whether this entry is held back; one held back is counted.
    bool hides(QStringView entry, const EntryInfo &info);
    // Whether what this user says is held back.
    bool ignores(QStringView user) const;

    // What was held back since the channel was joined.
    int hidden() const { return m_hidden; }
    // A channel joined or left: the count starts again.
    void restartCount();

signals:
    void hiddenChanged(int lines);

private:
    const IgnoreList &m_list;
    int m_hidden = 0;
};
