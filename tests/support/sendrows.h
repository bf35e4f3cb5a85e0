#pragma once

// The send rule's cases that both the queue on its own and the window through the gateway are
// held to, as rows of a data-driven test. Each adds its columns and its rows.

// before (QStringList): lines queued first, on a clock that does not move; typed (QString): the
// line then typed; refusal (QString): the one line that says why it is not sent. The default
// rule: 160 bytes at most, 4 units within the window, 256 lines or 64 KiB waiting.
void addRefusalRows();

// typed (QString): a line as it was typed or pasted; line (QString): the one line that goes.
void addOneLineRows();
