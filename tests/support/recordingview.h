#pragma once

#include "chatview.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <initializer_list>

// Records what the window would show: the log, the assigned name, every name assigned (each a
// name box), the events
// beside the entries, each as one line of words ("joined bob [CHAT]"), and the arrivals. Made
// with Keep::Counts it keeps only the counts, for a figure of the receive path's own cost.
class RecordingView : public ChatView
{
public:
    enum class Keep { Everything, Counts };

    explicit RecordingView(Keep keep = Keep::Everything) : m_keep(keep) {}

    void ShowTxt(const QString &strTxt, const EntryInfo &info) override
    {
        ++entries;
        characters += strTxt.size();
        if (m_keep == Keep::Everything) {
            log += strTxt;
            infos << info;
        }
    }
    void nameAssigned(const QString &name) override
    {
        strName = name;
        if (m_keep == Keep::Everything)
            nameBoxes << name;
        if (onNameBox)
            onNameBox(name);
    }

    void beginArrival() override { maxDepth = std::max(maxDepth, ++depth); }
    void endArrival() override
    {
        --depth;
        ++arrivals;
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
    void channelLeft() override { record({u"left the channel"}); }
    void messageReceived(Message kind, QStringView user, QStringView text) override
    {
        static constexpr QStringView kinds[] = {u"whisper", u"talk", u"emote"};
        record({kinds[int(kind)], user, text});
    }

    QString log;
    // What was told of each entry, in order.
    QList<EntryInfo> infos;
    QString strName;
    QStringList nameBoxes;
    QStringList events;
    qint64 entries = 0;
    qint64 characters = 0;
    // Arrivals ended, how deep they are now, and the deepest they were.
    int arrivals = 0;
    int depth = 0;
    int maxDepth = 0;
    std::function<void(const QString &)> onNameBox;

private:
    void record(std::initializer_list<QStringView> words)
    {
        if (m_keep != Keep::Everything)
            return;
        QString event;
        for (QStringView word : words)
            event += (event.isEmpty() ? QString() : QStringLiteral(" ")) + word.toString();
        events << event;
    }

    Keep m_keep;
};
