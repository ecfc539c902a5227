// The left and right lists of the database window's first page.
#include "database/disc_list_models.h"

#include "database/disc_index.h"

// The title view's header stands in until setGroups() brings the real one.
TGroupListModel::TGroupListModel(QObject *parent)
    : TSortedListModel({ ViewHeader(0), QStringLiteral("Discs") }, parent)
{ }

void TGroupListModel::setGroups(TDiscGroups groups)
{
    // The groups and the row order are replaced inside one reset, so attached views don't pair old
    // rows with new group numbers.
    beginResetModel();
    m_groups = std::move(groups);
    resetItems(m_groups.count());
    endResetModel();
    // Reads from m_groups because the parameter has already been moved from.
    setHeader(0, m_groups.header);
}

QVariant TGroupListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A row is a place in the sorted order, and itemAt() turns it into the group number that
    // m_groups understands.
    const int group = itemAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? m_groups.caption(group) : QString::number(m_groups.discCount(group));
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case ImageIndexRole:
        return index.column() == 0 ? QVariant(m_groups.image(group)) : QVariant();
    case ItemRole:
        return group;
    default:
        return {};
    }
}

std::vector<int> TGroupListModel::orderBy(int column, Qt::SortOrder order) const
{
    // The count is sorted as a number, since as text "10" would come before "9".
    if (column == 1)
        return OrderByNumber(
            m_groups.count(), [this](int g) { return qint64(m_groups.discCount(g)); }, order);
    return OrderByText(
        m_groups.count(), [this](int g) { return m_groups.caption(g); }, order);
}

// The first pass adds up the sizes so that the result is allocated once. Selecting {2, 0} gives
// the discs of group 2 and then those of group 0; a group listed twice would deliver its discs
// twice.
std::vector<int> DiscsOfGroups(const TDiscGroups &groups, std::span<const int> selectedGroups)
{
    size_t total = 0;
    for (const int g : selectedGroups)
        total += groups.discs(g).size();
    std::vector<int> discs;
    discs.reserve(total);
    for (const int g : selectedGroups) {
        const std::span<const int> members = groups.discs(g);
        discs.insert(discs.end(), members.begin(), members.end());
    }
    return discs;
}

TDiscListModel::TDiscListModel(QObject *parent)
    : TSortedListModel({ QStringLiteral("Disc Title"), QStringLiteral("Artist"), QStringLiteral("Tracks") }, parent)
{ }

// Only the pointer to the index is kept. A null index empties the list whatever discs were passed,
// which leaves no row for data() to look up.
void TDiscListModel::setDiscs(const TDiscIndex *index, std::vector<int> discs)
{
    beginResetModel();
    m_index = index;
    m_discs = index ? std::move(discs) : std::vector<int>();
    resetItems(int(m_discs.size()));
    endResetModel();
}

QVariant TDiscListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Two steps lead from the row to the disc: itemAt() gives the position in m_discs, and the
    // entry there is the disc's number in the index.
    const int disc = m_discs[size_t(itemAt(index.row()))];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return m_index->title(disc);
        case 1:
            return m_index->artist(disc);
        default:
            return QString::number(m_index->trackCount(disc));
        }
    case Qt::TextAlignmentRole:
        return index.column() == 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case ImageIndexRole:
        return index.column() == 0 ? QVariant(kImageDisc) : QVariant();
    case ItemRole:
        return disc;
    case DiscKeyRole:
        return m_index->discKey(disc);
    default:
        return {};
    }
}

std::vector<int> TDiscListModel::orderBy(int column, Qt::SortOrder order) const
{
    // The order is made of positions in m_discs, not of disc numbers, which is why each lambda
    // below goes through m_discs first.
    const int n = int(m_discs.size());
    if (column == 2)
        return OrderByNumber(
            n, [this](int i) { return qint64(m_index->trackCount(m_discs[size_t(i)])); }, order);
    // Sorting by ready-made ranks compares integers instead of texts, so a new selection does not
    // compare the titles again. With m_discs {7, 3}, position 0 is sorted by ranks[7].
    const std::vector<int> &ranks = m_index->textRanks(column == 1 ? 1 : 0);
    return OrderByNumber(
        n, [this, &ranks](int i) { return qint64(ranks[size_t(m_discs[size_t(i)])]); }, order);
}
