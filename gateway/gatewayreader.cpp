#include "gatewayreader.h"

#include "chatview.h"
#include "linedecoder.h"
#include "receivepath.h"

void GatewayReader::readLines(ChatView &view)
{
    const LineFramer::Lines taken = m_framer.takeLines();
    if (taken.lines.isEmpty())
        return;
    // From here on nothing of this object is used.
    const ArrivalScope arrival(view);
    LineDecoder decoder;
    for (const LineFramer::Line &line : taken.lines) {
        if (line.from == line.to)
            continue; // CR LF alone shows nothing, as ProcessData drops an empty piece
        const QStringView text = decoder.decode(taken.bytesOf(line));
        // What follows a cut is the rest of the gateway's text, never a line of its own: read
        // as one, a long talk line could forge a whisper, a channel or an assigned name.
        if (line.continued)
            ShowRaw(text, view);
        else
            ProcessLine(text, view);
    }
}
