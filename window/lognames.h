#pragma once

#include "entrykind.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringView>

#include <vector>

class QPlainTextEdit;

// Where the log shows a user's name: in a talk, emote, whisper or presence entry, as its
// EntryInfo tells. It is kept in the log's own blocks, as each block's user state (the name's
// distance from the end of the block, which a timestamp in front does not change, and its
// length), so a log of a whole run costs nothing more for it. The entries told of here are
// those the next edit of the box puts in, as its last blocks, one block each; an edit that
// makes other blocks than that keeps no names.
//
// A right-click on such a name asks for the menu on that name; anywhere else the box shows its
// own menu.
class LogNames : public QObject
{
    Q_OBJECT

public:
    explicit LogNames(QPlainTextEdit &box);

    // An entry that went to the log and reaches the box with its next edit.
    void appended(QStringView entry, const EntryInfo &info);

    // The name drawn at this point of the box's viewport, or nothing.
    QString nameAt(QPoint viewportPos) const;

signals:
    // At this point of the screen.
    void nameMenuRequested(const QString &name, const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placePending();

    QPlainTextEdit &m_box;
    // The block state of each entry told of since the last edit; -1: no name, or none that
    // can be kept.
    std::vector<int> m_pending;
    int m_blocks; // the box's blocks after the last edit
};
