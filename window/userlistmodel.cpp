/*
 * Keeps the users sorted by case-folded name, then by exact name, so that every lookup, insertion
 * and removal can find its row by binary search. Additions made during an update gather in a
 * second, unsorted list, which joins the sorted one when the update ends or a removal needs it.
 * Row lookups and the count see only the sorted list, so a waiting user is not found yet. Each
 * change to the rows is bracketed by the model's begin and end calls, which attached views rely
 * on.
 */
#include "userlistmodel.h"

#include "logtext.h"

#include <QTextDocument>

#include <algorithm>

namespace {

// Beyond this many users waiting, they are merged in with one reset rather than a row each.
constexpr size_t rowsInsertedOneByOne = 32;

} // namespace

UserListModel::UserListModel(QObject *parent) : QAbstractListModel(parent) {}

UserListModel::~UserListModel() = default;

int UserListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant UserListModel::data(const QModelIndex &index, int role) const
{
    // Past this check the row lies within m_users, so the indexing below needs no test of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const User &user = *m_users[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return shownOnOneLine(user.name);
    case Qt::ToolTipRole:
        // A tool tip may read its text as markup; this one is always plain.
        return user.product.isEmpty() ? QString()
                                      : Qt::convertFromPlainText(shownOnOneLine(user.product));
    case NameRole:
        return user.name;
    case ProductRole:
        return user.product;
    default:
        return {};
    }
}

// "Bob" and "bob" share the key "bob", so the exact name decides and "Bob" stands first, as B has
// the lower code. Two users are equal in this order only if their names are identical.
bool UserListModel::before(const User &a, const User &b)
{
    const int byKey = a.key.compare(b.key);
    return byKey < 0 || (byKey == 0 && a.name < b.name);
}

int UserListModel::place(const User &user) const
{
    // With the keys anna, bob and dave, carl gives 2; a user after all of them gives count(),
    // which is not a row yet.
    return int(std::partition_point(m_users.begin(), m_users.end(),
                                    [&](const auto &other) { return before(*other, user); }) -
               m_users.begin());
}

bool UserListModel::isAt(int row, const User &user) const
{
    // The bounds test comes first because place() may return count(). The name alone is enough, as
    // the key is derived from it.
    return row < count() && m_users[size_t(row)]->name == user.name;
}

void UserListModel::insert(std::unique_ptr<User> user)
{
    const int row = place(*user);
    if (isAt(row, *user)) {
        User &there = *m_users[size_t(row)];
        if (there.product != user->product) {
            there.product = std::move(user->product);
            emit dataChanged(index(row), index(row), {Qt::ToolTipRole, ProductRole});
        }
        return;
    }
    beginInsertRows({}, row, row);
    m_users.insert(m_users.begin() + row, std::move(user));
    endInsertRows();
}

void UserListModel::add(QStringView name, QStringView product)
{
    auto user = std::make_unique<User>(
        User{name.toString().toCaseFolded(), name.toString(), product.toString()});
    // Waiting users are neither sorted nor checked for duplicates here; addWaiting() does both.
    if (m_updating) {
        m_waiting.push_back(std::move(user));
        return;
    }
    insert(std::move(user));
    emit countChanged(count());
}

void UserListModel::remove(QStringView name)
{
    // A user who joined before leaving in the same arrival must be there to leave.
    addWaiting();
    const User user{name.toString().toCaseFolded(), name.toString(), {}};
    const int row = place(user);
    if (!isAt(row, user))
        return;
    beginRemoveRows({}, row, row);
    m_users.erase(m_users.begin() + row);
    endRemoveRows();
    emit countChanged(count());
}

void UserListModel::clear()
{
    // This comes before the early return: users may be waiting while the list itself is still
    // empty, and would otherwise appear after the clear.
    m_waiting.clear();
    if (m_users.empty())
        return;
    beginResetModel();
    m_users.clear();
    endResetModel();
    emit countChanged(0);
}

void UserListModel::endUpdate()
{
    m_updating = false;
    addWaiting();
}

void UserListModel::addWaiting()
{
    if (m_waiting.empty())
        return;
    Users waiting = std::exchange(m_waiting, {});
    // In order, and each name once: the last of its lines gives its product.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const auto &a, const auto &b) { return before(*a, *b); });
    Users once;
    once.reserve(waiting.size());
    for (auto &user : waiting) {
        // Sorting made equal names neighbours. Alice with product A, Bob, then Alice with product
        // C leave Alice with C, and Bob.
        if (!once.empty() && once.back()->name == user->name)
            once.back() = std::move(user);
        else
            once.push_back(std::move(user));
    }

    const int countBefore = count();
    // Counted after duplicates are dropped: 32 different names still go in row by row, 33 take the
    // merge.
    if (once.size() <= rowsInsertedOneByOne) {
        for (auto &user : once)
            insert(std::move(user));
    } else {
        beginResetModel();
        Users merged;
        merged.reserve(m_users.size() + once.size());
        auto old = m_users.begin();
        for (auto &user : once) {
            // Moves over the old users that sort before this one. Old anna and carl with arriving
            // bob and carl give anna, bob and the new carl.
            for (; old != m_users.end() && before(**old, *user); ++old)
                merged.push_back(std::move(*old));
            if (old != m_users.end() && (*old)->name == user->name)
                ++old; // the one that came last stands in its place
            merged.push_back(std::move(user));
        }
        std::move(old, m_users.end(), std::back_inserter(merged));
        // Until this assignment m_users holds emptied pointers, so nothing may read a row between
        // the moves and here.
        m_users = std::move(merged);
        endResetModel();
    }
    if (count() != countBefore)
        emit countChanged(count());
}

int UserListModel::rowOf(QStringView name) const
{
    const User user{name.toString().toCaseFolded(), name.toString(), {}};
    const int row = place(user);
    return isAt(row, user) ? row : -1;
}
