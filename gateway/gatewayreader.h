#pragma once

#include "lineframer.h"

#include <QByteArrayView>

class ChatView;

// The receive side of the gateway protocol, apart from the socket: the bytes that arrive go in,
// the chat-log entries they make come out. It owns the framing of the byte stream into lines,
// decodes each whole line and hands it to the receive path (ProcessLine), all lines taken at
// once being one arrival of the view. Of a line cut from a long run, only the first piece is
// read as a gateway line; every later piece is shown as the raw text it is, a line feed at its
// start included (only a gateway line's own start loses one), and never read as an event.
class GatewayReader
{
public:
    void append(QByteArrayView bytes) { m_framer.append(bytes); }
    // The stream has ended: a waiting tail becomes a last line.
    void finish() { m_framer.finish(); }

    bool hasLines() const { return m_framer.hasLines(); }
    // Bytes of the whole lines waiting, their CR LF included.
    qsizetype lineBytes() const { return m_framer.lineBytes(); }
    // Bytes received after the last whole line.
    qsizetype tailBytes() const { return m_framer.tailBytes(); }

    // Takes every whole line waiting and hands them, in order, to the receive path for view, as
    // one arrival. A handler may clear or destroy this reader meanwhile (one that runs the
    // event loop): the lines in hand are handled all the same.
    void readLines(ChatView &view);

    void clear() { m_framer.clear(); }

private:
    LineFramer m_framer;
};
