#pragma once

#include "chatview.h"

#include <QStringList>
#include <functional>

// Records what the window would show: the log, the assigned name and every name box.
class RecordingView : public ChatView
{
public:
    void ShowTxt(const QString &strTxt) override { log += strTxt; }
    QString name() const override { return strName; }
    void setName(const QString &name) override { strName = name; }
    void ShowNameBox(const QString &name) override
    {
        nameBoxes << name;
        if (onNameBox)
            onNameBox(name);
    }

    QString log;
    QString strName;
    QStringList nameBoxes;
    std::function<void(const QString &)> onNameBox;
};
