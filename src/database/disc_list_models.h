// The models of the database window's two disc lists: the groups of the left list and the discs
// of the selected groups in the right list.
#pragma once

#include "database/disc_grouping.h"
#include "database/sorted_list_model.h"

#include <span>
#include <vector>

class TDiscIndex;

// Left list: the group caption and "Discs" (the number of discs in the group).
class TGroupListModel : public TSortedListModel
{
    Q_OBJECT
public:
    explicit TGroupListModel(QObject *parent = nullptr);

    // The first header follows the groups: the view's header or the result's caption.
    void setGroups(TDiscGroups groups);
    const TDiscGroups &groups() const { return m_groups; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    std::vector<int> orderBy(int column, Qt::SortOrder order) const override;

private:
    TDiscGroups m_groups;
};

// The discs of the selected groups: each group in the order given, its discs in file order. Linear
// in the discs returned.
std::vector<int> DiscsOfGroups(const TDiscGroups &groups, std::span<const int> selectedGroups);

// Right list: "Disc Title", "Artist", "Tracks", and each row's DiscKey through DiscKeyRole. The
// index must outlive the discs shown; setDiscs again after the index changed.
class TDiscListModel : public TSortedListModel
{
    Q_OBJECT
public:
    explicit TDiscListModel(QObject *parent = nullptr);

    void setDiscs(const TDiscIndex *index, std::vector<int> discs);
    void clear() { setDiscs(nullptr, {}); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    std::vector<int> orderBy(int column, Qt::SortOrder order) const override;

private:
    const TDiscIndex *m_index = nullptr;
    std::vector<int> m_discs;
};
