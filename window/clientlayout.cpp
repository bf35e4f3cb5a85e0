#include "clientlayout.h"

#include <QWidget>

namespace {

// The margins of the designed layout: 8 pixels at the top and left, 7 at the right and bottom
// and between controls.
constexpr int left = 8;
constexpr int top = 8;
constexpr int right = 7;
constexpr int bottom = 7;
constexpr int gap = 7;
constexpr int entryHeight = 21;
constexpr QSize sendSize(73, 25);

} // namespace

ClientLayout::Places ClientLayout::places(QSize area, bool usersShown, bool findShown,
                                          int tabsHeight)
{
    const QSize size = area.expandedTo(designedSize);
    Places p;
    p.send = QRect(
        QPoint(size.width() - right - sendSize.width(), size.height() - bottom - sendSize.height()),
        sendSize);
    p.entry = QRect(left, p.send.y(), p.send.x() - gap - left, entryHeight);

    // The log, the find bar under it and the list at their right fill the room above the
    // bottom row. Right and bottom edges here lie just past the last pixel.
    const int areaRight = size.width() - right;
    const int areaBottom = p.send.y() - gap;
    int logRight = areaRight;
    if (usersShown) {
        p.users = QRect(areaRight - usersWidth, top, usersWidth, areaBottom - top);
        logRight = p.users.x() - gap;
    }
    int logBottom = areaBottom;
    if (findShown) {
        p.find = QRect(left, areaBottom - findHeight, logRight - left, findHeight);
        logBottom = p.find.y() - gap;
    }
    int logTop = top;
    if (tabsHeight > 0) {
        p.tabs = QRect(left, top, logRight - left, tabsHeight);
        logTop += tabsHeight;
    }
    p.log = QRect(left, logTop, logRight - left, logBottom - logTop);
    return p;
}

ClientLayout::ClientLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

ClientLayout::~ClientLayout()
{
    for (const Item &item : std::as_const(m_items))
        delete item.item;
}

void ClientLayout::setWidget(Role role, QWidget *widget)
{
    addChildWidget(widget);
    m_items.append({role, new QWidgetItem(widget)});
    invalidate();
}

void ClientLayout::addItem(QLayoutItem *item)
{
    // Every control has a role of its own (setWidget); a widget added without one has no place.
    delete item;
}

QLayoutItem *ClientLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem *ClientLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index).item;
}

QWidget *ClientLayout::widgetOf(Role role) const
{
    for (const Item &item : m_items) {
        if (item.role == role)
            return item.item->widget();
    }
    return nullptr;
}

void ClientLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const auto shown = [&](Role role) {
        const QWidget *w = widgetOf(role);
        return w && !w->isHidden();
    };
    const QWidget *tabs = widgetOf(Role::Tabs);
    const Places p = places(rect.size(), shown(Role::Users), shown(Role::Find),
                            shown(Role::Tabs) ? tabs->sizeHint().height() : 0);
    for (const Item &item : std::as_const(m_items)) {
        QRect place;
        switch (item.role) {
        case Role::Log:
            place = p.log;
            break;
        case Role::Users:
            place = p.users;
            break;
        case Role::Find:
            place = p.find;
            break;
        case Role::Entry:
            place = p.entry;
            break;
        case Role::Send:
            place = p.send;
            break;
        case Role::Tabs:
            place = p.tabs;
            break;
        }
        // Straight onto the widget: its item would fit the place to the widget's size policy.
        if (!place.isNull())
            item.item->widget()->setGeometry(place.translated(rect.topLeft()));
    }
}
