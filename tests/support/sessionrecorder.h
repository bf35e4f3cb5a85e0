#pragma once

#include "sessionview.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records what a session tells whoever shows it: the log as the entries make it, each entry
// with its marks as "+own", "+names" or nothing after its text ("<bob> hi zoe +names"), the
// messages ("talk bob hi zoe +names"), the names assigned with their box ("plonk holding") and
// the arrivals.
class SessionRecorder : public SessionView
{
public:
    void beginArrival() override { ++depth; }
    void endArrival() override
    {
        --depth;
        ++arrivals;
    }
    void showEntry(const QString &entry, const EntryInfo &info, EntryMarks marks) override
    {
        log += entry;
        texts << entry;
        infos << info;
        QString line = entry.chopped(2);
        if (marks.fromUser)
            line += u" +own";
        if (marks.namesUser)
            line += u" +names";
        entries << line;
    }
    void messageReceived(ChatView::Message kind, QStringView user, QStringView text, bool fromSelf,
                         bool namesUser) override
    {
        static constexpr QStringView kinds[] = {u"whisper", u"talk", u"emote"};
        QString line = kinds[int(kind)].toString();
        line += u' ';
        line += user;
        line += u' ';
        line += text;
        if (fromSelf)
            line += u" +self";
        if (namesUser)
            line += u" +names";
        messages << line;
    }
    void nameAssigned(const QString &name, NameBox box) override
    {
        static constexpr QStringView boxes[] = {u"holding", u"changed", u"none"};
        names << name + u' ' + boxes[int(box)].toString();
    }

    QString log;
    QStringList texts; // each entry as it came
    QList<EntryInfo> infos;
    QStringList entries;
    QStringList messages;
    QStringList names;
    int arrivals = 0;
    int depth = 0;
};
