#pragma once

#include <QString>
#include <QStringView>

// Appends an entry to the text bound for the chat log. Each CR LF becomes the text box's line
// break, and nothing else may: the text box also breaks a block at any other CR or LF, at
// U+2029 (paragraph separator) and at U+FDD0 and U+FDD1 (which it keeps for frames), and breaks
// the line at U+2028 (line separator). A gateway could forge entries with them, so each of
// those is shown as a visible symbol: CR and LF as their control pictures, U+2028 as ↵,
// U+2029 as ¶, U+FDD0 and U+FDD1 as the replacement character. The other control characters,
// which the text box would drop or hide, show as their control pictures too (U+2400 + code,
// DEL as U+2421). The bidirectional controls (U+202A to U+202E, U+2066 to U+2069, U+200E,
// U+200F and U+061C), with which a name or a text could reverse what follows it, show as the
// replacement character. Tab stays a tab. Every other character stays as it is, and every
// character but the CR of a CR LF comes out as exactly one.
void appendForLog(QString &out, QStringView entry);

// The text as one line of the log would show it, for a name or a channel shown on its own:
// like appendForLog, but a CR LF is shown too, as its two control pictures.
QString shownOnOneLine(QStringView text);
