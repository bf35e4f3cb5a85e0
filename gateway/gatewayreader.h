#pragma once

#include "lineframer.h"

#include <QByteArrayView>

class ChatView;

// The receive side of the gateway protocol, apart from the socket: the bytes that arrive go in,
// the chat-log entries they make come out. It owns the framing of the byte stream into lines,
// decodes each whole line and hands it to the receive path (ProcessLine), all lines taken at
// once being one arrival of the view. A line cut from a long run is handed on as it stands, so
// that a line feed at the start of a piece is shown; only a gateway line's own start loses one.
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
    // one arrival. A handler may clear or destroy this reader meanwhile (a name box runs the
    // event loop): the lines in hand are handled all the same.
    void readLines(ChatView &view);

    void clear() { m_framer.clear(); }

private:
    LineFramer m_framer;
};
