#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPointer>

#include <memory>
#include <utility>

// Two ends of a pipe within one process, each a QIODevice: what is written to one is read
// from the other. The window runs a session of its own through it with the same frames, and
// the same checks, as through a core's socket. What is written is handed on within the write
// (readyRead from inside write()), as a call would be, also to a reader that is within its
// readyRead already: SeamPeer keeps what comes so for when it is done with the frame in hand. A
// frame written whole with writeShared is handed on as the same QByteArray, never copied, and taken
// so with takeShared. Closing one end is the end of what the other reads (readChannelFinished),
// after what was written before.
class LocalPipe : public QIODevice
{
    Q_OBJECT

public:
    static std::pair<std::unique_ptr<LocalPipe>, std::unique_ptr<LocalPipe>> pair();
    ~LocalPipe() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override { return 0; }
    void close() override;

    // Writes the bytes as they are, shared.
    bool writeShared(const QByteArray &bytes);
    // Everything that waits to be read, in the pieces it was written in.
    QList<QByteArray> takeShared();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    LocalPipe() = default;
    void arrive(QByteArray bytes);
    void otherClosed();

    QPointer<LocalPipe> m_other;
    // What waits, in the pieces written; the first may be read in part already.
    QList<QByteArray> m_pieces;
    qsizetype m_readOfFirst = 0;
    qint64 m_waiting = 0;
    bool m_otherClosed = false;
};
