#include "userlistmodel.h"

#include "logtext.h"

#include <algorithm>

namespace {

// Beyond this many rows inserted or removed at the end of an update, they are merged in with
// one reset rather than a row each.
constexpr size_t rowsChangedOneByOne = 32;

} // namespace

UserListModel::UserListModel(QObject *parent) : QAbstractListModel(parent) {}

UserListModel::~UserListModel()
{
    deleteUsers();
}

void UserListModel::deleteUsers()
{
    for (const Row &row : m_rows)
        delete row.user;
    m_rows.clear();
}

QModelIndex UserListModel::index(int row, int column, const QModelIndex &parent) const
{
    // A row before the first is past the end too, as a size_t.
    if (size_t(row) >= m_rows.size() || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

int UserListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant UserListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const User &user = *m_rows[size_t(index.row())].user;
    switch (role) {
    case Qt::DisplayRole:
        return shownOnOneLine(user.name);
    case NameRole:
        return user.name;
    case ProductRole:
        return user.product;
    default:
        return {};
    }
}

std::unique_ptr<UserListModel::User> UserListModel::made(QStringView name, QStringView product)
{
    auto user = std::make_unique<User>();
    user->name = name.toString();
    // Most names are in lower case already: the key then shares the name's text.
    user->key = QString(user->name).toCaseFolded();
    user->product = product.toString();
    return user;
}

bool UserListModel::before(const User &a, const User &b)
{
    const int byKey = a.key.compare(b.key);
    return byKey < 0 || (byKey == 0 && a.name < b.name);
}

// A unit that is not there counts as 0, below every unit; keys that differ there or beyond
// are told apart by the whole compare.
UserListModel::Prefix UserListModel::prefixOf(const QString &key)
{
    const auto unit = [&key](qsizetype k) -> quint64 {
        return k < key.size() ? key[k].unicode() : 0u;
    };
    Prefix prefix;
    for (qsizetype k = 0; k < 4; ++k) {
        prefix.high = (prefix.high << 16) | unit(k);
        prefix.low = (prefix.low << 16) | unit(k + 4);
    }
    return prefix;
}

int UserListModel::place(const User &user, int from) const
{
    const Prefix prefix = prefixOf(user.key);
    size_t low = size_t(from);
    size_t high = m_rows.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const Row &there = m_rows[middle];
        if (there.prefix < prefix || (there.prefix == prefix && before(*there.user, user)))
            low = middle + 1;
        else
            high = middle;
    }
    return int(low);
}

bool UserListModel::isAt(int row, const User &user) const
{
    return row < count() && m_rows[size_t(row)].user->name == user.name;
}

void UserListModel::insertAt(int row, std::unique_ptr<User> user)
{
    beginInsertRows({}, row, row);
    const Prefix prefix = prefixOf(user->key);
    m_rows.insert(m_rows.begin() + row, Row{prefix, user.release()});
    endInsertRows();
}

void UserListModel::eraseAt(int row)
{
    beginRemoveRows({}, row, row);
    delete m_rows[size_t(row)].user;
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void UserListModel::insert(std::unique_ptr<User> user)
{
    const int row = place(*user);
    if (isAt(row, *user)) {
        User &there = *m_rows[size_t(row)].user;
        if (there.product != user->product) {
            there.product = std::move(user->product);
            emit dataChanged(index(row), index(row), {ProductRole});
        }
        return;
    }
    insertAt(row, std::move(user));
}

void UserListModel::add(QStringView name, QStringView product)
{
    std::unique_ptr<User> user = made(name, product);
    if (m_updating) {
        m_waiting.push_back({std::move(user), true});
        return;
    }
    insert(std::move(user));
    emit countChanged(count());
}

void UserListModel::remove(QStringView name)
{
    std::unique_ptr<User> user = made(name, {});
    if (m_updating) {
        m_waiting.push_back({std::move(user), false});
        return;
    }
    const int row = place(*user);
    if (!isAt(row, *user))
        return;
    eraseAt(row);
    emit countChanged(count());
}

void UserListModel::clear()
{
    m_waiting.clear();
    if (m_rows.empty())
        return;
    beginResetModel();
    deleteUsers();
    endResetModel();
    emit countChanged(0);
}

void UserListModel::endUpdate()
{
    m_updating = false;
    applyWaiting();
}

void UserListModel::applyWaiting()
{
    if (m_waiting.empty())
        return;
    std::vector<Change> waiting = std::exchange(m_waiting, {});
    // In order, and each name once: its last line says whether it stays and with what product.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const Change &a, const Change &b) { return before(*a.user, *b.user); });
    std::vector<Change> last;
    last.reserve(waiting.size());
    for (Change &change : waiting) {
        if (!last.empty() && last.back().user->name == change.user->name)
            last.back() = std::move(change);
        else
            last.push_back(std::move(change));
    }

    // The rows they insert or remove, each found from where the one before it stands.
    size_t rows = 0;
    int from = 0;
    for (Change &change : last) {
        change.row = from = place(*change.user, from);
        if (change.here != isAt(from, *change.user))
            ++rows;
    }

    const int countBefore = count();
    if (rows <= rowsChangedOneByOne) {
        for (Change &change : last) {
            if (change.here) {
                insert(std::move(change.user));
                continue;
            }
            const int row = place(*change.user);
            if (isAt(row, *change.user))
                eraseAt(row);
        }
    } else {
        QList<Merged> merged;
        merged.reserve(qsizetype(last.size()));
        for (const Change &change : last)
            merged.append({change.user->name, change.user->product, change.here});
        emit aboutToMerge(merged);
        beginResetModel();
        mergeIn(last);
        endResetModel();
    }
    if (count() != countBefore)
        emit countChanged(count());
}

// One pass over the list: the runs of rows between two changes move over whole.
void UserListModel::mergeIn(std::vector<Change> &changes)
{
    std::vector<Row> old = std::exchange(m_rows, std::move(m_spare));
    m_rows.clear();
    // With room to spare: a list that grows by a few users an arrival is not moved to new
    // memory each time.
    const size_t needed = old.size() + changes.size();
    if (m_rows.capacity() < needed)
        m_rows.reserve(needed + needed / 2);
    size_t kept = 0;
    for (Change &change : changes) {
        const size_t row = size_t(change.row);
        m_rows.insert(m_rows.end(), old.begin() + qsizetype(kept), old.begin() + qsizetype(row));
        kept = row;
        // The one that came last stands in its place, or nobody does.
        if (row < old.size() && old[row].user->name == change.user->name) {
            delete old[row].user;
            ++kept;
        }
        if (change.here) {
            const Prefix prefix = prefixOf(change.user->key);
            m_rows.push_back(Row{prefix, change.user.release()});
        }
    }
    m_rows.insert(m_rows.end(), old.begin() + qsizetype(kept), old.end());
    old.clear();
    m_spare = std::move(old);
}

int UserListModel::rowOf(QStringView name) const
{
    const std::unique_ptr<User> user = made(name, {});
    const int row = place(*user);
    return isAt(row, *user) ? row : -1;
}
