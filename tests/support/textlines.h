#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

// How many lines a text box makes of a block of text when nothing wraps: more than one only
// where the text itself breaks the line. For the tests and the fuzz target that read the chat
// log's text box back.
inline int linesWithoutWrapping(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        ++lines;
    }
    layout.endLayout();
    return lines;
}
