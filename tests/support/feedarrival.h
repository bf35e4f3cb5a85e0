#pragma once

#include "chatview.h"
#include "gatewayreader.h"

#include <QByteArrayView>

// Hands bytes to a view as the socket control does: into a GatewayReader, then its whole lines
// to the view by readLines, as one arrival. A last line without its CR LF is not whole, and
// shows nothing.
inline void feedArrival(ChatView &view, QByteArrayView bytes)
{
    GatewayReader reader;
    reader.append(bytes);
    reader.readLines(view);
}
