#pragma once

#include <QString>
#include <QStringView>

// Appends an entry to the text bound for the chat log. Each CR LF becomes the text box's line
// break. The text box would turn any other CR or LF into a line break of its own and drop or
// hide the other control characters, so each of those is shown as its control picture
// (U+2400 + code, DEL as U+2421) and no character is lost from view. Tab stays a tab.
void appendForLog(QString &out, QStringView entry);
