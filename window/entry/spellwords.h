#pragma once

#include <QList>
#include <QStringView>

#include <functional>

// A word of the entry line: the characters [from, from + length).
struct SpellWord
{
    qsizetype from = 0;
    qsizetype length = 0;
    friend bool operator==(const SpellWord &, const SpellWord &) = default;
};

// The words of a typed line that are spelt-checked, in order. A word is a run of letters
// (marks with them, and an apostrophe or hyphen between two letters); one holding a digit or
// an underscore is a name of some kind and left alone. Never checked: a link (findLinks), a
// name that isName() knows (the channel's users, the whisper partners), and in a command, its
// word ("/w") and the name after "/w". The text of "/w NAME ..." and "/me ..." is checked;
// the rest of any other command is the gateway's and is not.
QList<SpellWord> wordsToCheck(QStringView line, const std::function<bool(QStringView)> &isName);
