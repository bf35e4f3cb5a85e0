#pragma once

#include <QCoreApplication>
#include <QString>

// What the history tells the user, in two forms: as the log keeps it, in English, which reads
// the same in every language, and as the status line, the search window and the command line
// show it, in the user's language.
struct HistoryWords
{
    QString logged;
    QString shown;

    // source is marked for translation with QT_TRANSLATE_NOOP(context, ...); args go into its
    // %1, %2, ... in both forms.
    template<typename... Args>
    static HistoryWords of(const char *context, const char *source, const Args &...args)
    {
        const QString english = QString::fromUtf8(source);
        const QString translated = QCoreApplication::translate(context, source);
        if constexpr (sizeof...(Args) == 0)
            return {english, translated};
        else
            return {english.arg(args...), translated.arg(args...)};
    }
    bool isEmpty() const { return logged.isEmpty(); }
};
