// The model of the database window's CDDB queue page: one row per section of queue.cd.
#pragma once

#include "database/sorted_list_model.h"

#include <optional>
#include <vector>

// The values of one queue.cd section as a read of the file hands them over; a missing key is empty.
struct TQueueRecord
{
    QString section;
    std::optional<QString> jobKind {};
    std::optional<QString> cddbQuery {};
    std::optional<QString> tracks {};
    std::optional<QString> artist {};
    std::optional<QString> title {};
    std::optional<QString> category {};
    std::optional<QString> revision {};
};

// A queue row as shown; download jobs leave the last four cells empty.
struct TQueueRow
{
    int section = 0; // index of the section in file order
    bool submission = false;
    QString caption; // "%d. CD Download" / "%d. CD Submission"
    QString productId;
    QString cddbId;
    int tracks = 0;
    QString artist;
    QString title;
    QString category;
    QString revision; // the stored revision + 1
    int image() const;
};

// The row of the section at `index` (0-based, file order). A value that is not a number reads as
// its default.
TQueueRow QueueRow(const TQueueRecord &record, int index);

// "Queued Job", "Product ID", "CDDB ID", "Tracks", "Artist", "Disc Title", "Category", "Revision".
class TQueueListModel : public TSortedListModel
{
    Q_OBJECT
public:
    explicit TQueueListModel(QObject *parent = nullptr);

    void setRecords(const std::vector<TQueueRecord> &records);
    const TQueueRow &rowAt(int row) const { return m_rows[size_t(itemAt(row))]; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    std::vector<int> orderBy(int column, Qt::SortOrder order) const override;

private:
    std::vector<TQueueRow> m_rows;
};
