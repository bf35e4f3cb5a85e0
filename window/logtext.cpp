/*
 * Copies the entry in runs: plainFrom marks the first character not yet copied, and a control
 * character first flushes the run before it, then adds its replacement.
 */
#include "logtext.h"

void appendForLog(QString &out, QStringView entry)
{
    out.reserve(out.size() + entry.size());
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const char16_t c = entry[i].unicode();
        if ((c >= 0x20 && c != 0x7f) || c == u'\t')
            continue;
        out.append(entry.sliced(plainFrom, i - plainFrom));
        // A CR as the last character has no LF to pair with and becomes U+240D.
        if (c == u'\r' && i + 1 < entry.size() && entry[i + 1] == u'\n') {
            out.append(u'\n');
            ++i;
        } else {
            out.append(QChar(c == 0x7f ? char16_t(0x2421) : char16_t(0x2400 + c)));
        }
        plainFrom = i + 1;
    }
    out.append(entry.sliced(plainFrom));
}
