/*
 * A chat view without a window: each override keeps what it was handed, so that a test can compare
 * plain strings afterwards. Events go through record() into one list, which keeps their order; log
 * text, the name and name boxes have members of their own, so their order relative to the events
 * is not kept.
 */
#pragma once

#include "chatview.h"

#include <QStringList>
#include <functional>
#include <initializer_list>

// Records what the window would show: the log, the assigned name, every name box, and the
// events beside the entries, each as one line of words ("joined bob [CHAT]").
class RecordingView : public ChatView
{
public:
    void ShowTxt(const QString &strTxt) override { log += strTxt; }
    QString name() const override { return strName; }
    void setName(const QString &name) override { strName = name; }
    void ShowNameBox(const QString &name) override
    {
        // Stored before the callback runs, so onNameBox already finds this name in nameBoxes.
        nameBoxes << name;
        if (onNameBox)
            onNameBox(name);
    }

    void userPresent(QStringView user, QStringView product) override
    {
        record({u"present", user, product});
    }
    void userJoined(QStringView user, QStringView product) override
    {
        record({u"joined", user, product});
    }
    void userLeft(QStringView user) override { record({u"left", user}); }
    void channelJoined(QStringView channel) override { record({u"channel", channel}); }
    void messageReceived(Message kind, QStringView user, QStringView text) override
    {
        // Indexed by the value of Message: the words must follow the order of its enumerators.
        static constexpr QStringView kinds[] = {u"whisper", u"talk", u"emote"};
        record({kinds[int(kind)], user, text});
    }

    QString log;
    QString strName;
    QStringList nameBoxes;
    QStringList events;
    std::function<void(const QString &)> onNameBox;

private:
    void record(std::initializer_list<QStringView> words)
    {
        QString event;
        // An empty word still brings its space: "joined", "bob" and an empty product give "joined
        // bob " with a trailing space.
        for (QStringView word : words)
            event += (event.isEmpty() ? QString() : QStringLiteral(" ")) + word.toString();
        events << event;
    }
};
