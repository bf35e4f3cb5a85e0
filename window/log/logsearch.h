#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <limits>

class QTextDocument;

// Finds a text in the chat log without stopping the window: the log is searched block by
// block (each entry is one block), a few milliseconds at a time, with the event loop running
// in between, so a log of a million entries never freezes it. A search goes from where it
// starts to one end of the log and on from the other end back to where it started; the log
// may grow or be edited meanwhile. Letters match without regard to case.
class LogSearch : public QObject
{
    Q_OBJECT

public:
    enum class Direction { Forward, Backward };

    // How long one step may take before the event loop has its turn.
    static constexpr int stepMsec = 8;

    explicit LogSearch(QTextDocument *document, QObject *parent = nullptr);
    // Searches another log from the next start on; the search that runs ends.
    void setDocument(QTextDocument *document);

    // The most blocks one step searches, however fast they go (by default no more than fit in
    // stepMsec).
    void setStepBlocks(int blocks) { m_stepBlocks = blocks; }

    // Starts a search, ending the one that runs. Forward finds a hit that starts at from or
    // after it; Backward one that starts before from.
    void start(const QString &text, int from, Direction direction);
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    // The hit, selected; wrapped when it lies beyond the end the search went to first.
    void found(const QTextCursor &hit, bool wrapped);
    void notFound();

private:
    void step();
    // Searches a block from offset on (forward) or before offset (backward); true when the
    // search has ended. lastBlock: the search has come round to the block where it began.
    bool searchBlock(const QTextBlock &block, int offset, bool lastBlock, int startOffset);

    QTextDocument *m_document;
    QString m_text;
    Direction m_direction = Direction::Forward;
    // Where the search goes on at its next step, and where it began: it ends there once it has
    // come round. Cursors, since they keep their place while the log is edited between steps;
    // within a step the search goes block by block, since moving a cursor lays out its block.
    QTextCursor m_at;
    QTextCursor m_start;
    bool m_wrapped = false;
    bool m_running = false;
    int m_stepBlocks = std::numeric_limits<int>::max();
    QTimer m_next;
    QElapsedTimer m_clock;
};
