// The rows of the CDDB queue page.
#include "database/queue_list_model.h"

#include "database/database_views.h"
#include "platform/ini_text.h"

namespace {

// The fallback stands in both for a missing key and for text that does not parse as an integer;
// blanks around the number are allowed.
int integerOr(const std::optional<QString> &value, int fallback)
{
    if (!value)
        return fallback;
    int number = 0;
    return parseIniInteger(value->trimmed().toLatin1(), number) ? number : fallback;
}

// The fallback covers a missing key only; a key stored with an empty value shows as an empty cell.
QString textOr(const std::optional<QString> &value, const QString &fallback)
{
    return value ? *value : fallback;
}

// The values are column numbers, so their order has to match the header texts in the
// TQueueListModel constructor.
enum QueueColumn { Job, ProductId, CddbId, Tracks, Artist, Title, Category, Revision };

QString cellText(const TQueueRow &row, int column)
{
    switch (column) {
    case Job:
        return row.caption;
    case ProductId:
        return row.productId;
    case CddbId:
        return row.cddbId;
    case Tracks:
        return QString::number(row.tracks);
    case Artist:
        return row.artist;
    case Title:
        return row.title;
    case Category:
        return row.category;
    default:
        return row.revision;
    }
}

} // namespace

int TQueueRow::image() const
{
    return submission ? kImageSubmissionJob : kImageDownloadJob;
}

TQueueRow QueueRow(const TQueueRecord &record, int index)
{
    TQueueRow row;
    row.section = index;
    // A missing or unreadable job kind counts as 0 and so makes the row a download.
    row.submission = integerOr(record.jobKind, 0) != 0;
    row.caption
        = (row.submission ? QStringLiteral("%1. CD Submission") : QStringLiteral("%1. CD Download")).arg(index + 1);
    row.productId = record.section;
    // "cddb query " is 11 characters; the disc id follows.
    row.cddbId = record.cddbQuery.value_or(QString()).mid(11, 8);
    row.tracks = integerOr(record.tracks, 0);
    if (row.submission) {
        row.artist = textOr(record.artist, ViewDefault(1));
        row.title = textOr(record.title, ViewDefault(0));
        row.category = textOr(record.category, ViewDefault(2));
        // A missing or unreadable revision reads as -1 and shows as 0; a stored 3 shows as 4. The
        // sum is done in 64 bits so that the largest int does not overflow.
        row.revision = QString::number(qint64(integerOr(record.revision, -1)) + 1);
    }
    return row;
}

TQueueListModel::TQueueListModel(QObject *parent)
    : TSortedListModel({ QStringLiteral("Queued Job"), QStringLiteral("Product ID"), QStringLiteral("CDDB ID"),
                           QStringLiteral("Tracks"), QStringLiteral("Artist"), QStringLiteral("Disc Title"),
                           QStringLiteral("Category"), QStringLiteral("Revision") },
        parent)
{ }

void TQueueListModel::setRecords(const std::vector<TQueueRecord> &records)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(records.size());
    // Row i of m_rows is item i of the base class, which rowAt and orderBy rely on.
    for (size_t i = 0; i < records.size(); ++i)
        m_rows.push_back(QueueRow(records[i], int(i)));
    // Has to come after the rows are filled, because resetItems sorts at once through orderBy,
    // which reads m_rows.
    resetItems(int(m_rows.size()));
    endResetModel();
}

QVariant TQueueListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // index.row() is a display row; rowAt turns it into an item before looking into m_rows.
    const TQueueRow &row = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, index.column());
    case ImageIndexRole:
        return index.column() == 0 ? QVariant(row.image()) : QVariant();
    case ItemRole:
        return row.section;
    default:
        return {};
    }
}

// Works on item numbers, not display rows, so the result does not depend on the sort in force
// before.
std::vector<int> TQueueListModel::orderBy(int column, Qt::SortOrder order) const
{
    const int n = int(m_rows.size());
    switch (column) {
    // Captions start with their file position, so file order sorts them as numbers; as text, "10.
    // CD Download" would come before "2. CD Download".
    case Job:
        return OrderByFile(n, order);
    case Tracks:
        return OrderByNumber(
            n, [this](int i) { return qint64(m_rows[size_t(i)].tracks); }, order);
    case Revision:
        // A download job's empty cell counts as 0.
        return OrderByNumber(
            n, [this](int i) { return m_rows[size_t(i)].revision.toLongLong(); }, order);
    default:
        return OrderByText(
            n, [this, column](int i) { return cellText(m_rows[size_t(i)], column); }, order);
    }
}
