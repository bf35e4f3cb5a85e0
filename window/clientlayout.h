#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

// The places of the controls on the window's client area. At the designed size, 408 x 248
// pixels, and with the user list and the find bar hidden, the log, the entry line and Send
// stand where the window was drawn with them. The designed size is the smallest the area can
// be; when it grows, the log takes the new room both ways, the entry line stretches along the
// bottom and Send keeps to the bottom right corner, all with the same margins. The user list
// stands at the right of the log, as high as the log and the find bar together; the find bar
// stands under the log, as wide as the log. The row of tabs, while it is shown, stands over the
// log, as wide as the log, and takes its height from the log's top. Several widgets may have
// the log's place: the one shown shows there.
class ClientLayout : public QLayout
{
    Q_OBJECT

public:
    enum class Role { Log, Users, Find, Entry, Send, Tabs };

    struct Places
    {
        QRect log;
        QRect users;
        QRect find;
        QRect entry;
        QRect send;
        QRect tabs;
    };

    static constexpr QSize designedSize{408, 248};
    static constexpr int usersWidth = 120;
    static constexpr int findHeight = 25;

    // Where each control goes on an area of that size, with or without the list and the bar,
    // and with a row of tabs of that height over the log (0: none).
    static Places places(QSize area, bool usersShown, bool findShown, int tabsHeight = 0);

    explicit ClientLayout(QWidget *parent);
    ~ClientLayout() override;

    // Puts a widget of the area into its role's place.
    void setWidget(Role role, QWidget *widget);

    QSize sizeHint() const override { return designedSize; }
    QSize minimumSize() const override { return designedSize; }
    void setGeometry(const QRect &rect) override;
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_items.size()); }

private:
    struct Item
    {
        Role role;
        QLayoutItem *item;
    };
    QWidget *widgetOf(Role role) const;

    QList<Item> m_items;
};
