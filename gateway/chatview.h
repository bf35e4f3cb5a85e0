#pragma once

#include <QString>

// What the receive path needs of the window: the chat log, the assigned name and the box
// that shows a newly assigned name. The window implements it; tests record through it.
class ChatView
{
public:
    virtual ~ChatView() = default;

    // Appends strTxt (which already ends with CR LF) to the chat log.
    virtual void ShowTxt(const QString &strTxt) = 0;

    virtual QString name() const = 0;
    virtual void setName(const QString &name) = 0;

    // Shows the assigned name and returns once the user has closed the box.
    virtual void ShowNameBox(const QString &name) = 0;
};
