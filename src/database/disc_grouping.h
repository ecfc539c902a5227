// The groups of the database window's left list: the discs grouped by the text of a view, or the
// one row of a search or an import result. Grouping goes through a hash of the case-folded group
// text, so that it grows with the discs alone, not with discs × groups.
#pragma once

#include "database/database_views.h"

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

class TDiscIndex;

class TDiscGroups
{
public:
    // The left list's first header: the view's header or the result's caption.
    QString header;
    // The view grouped by (0..4), or -1 for a result row.
    int view = 0;

    int count() const { return int(m_captions.size()); }
    const QString &caption(int group) const { return m_captions[size_t(group)]; }
    int discCount(int group) const { return m_counts[size_t(group)]; }
    int image(int group) const { return m_images[size_t(group)]; }
    // The discs of the group, in file order.
    std::span<const int> discs(int group) const;

    // Appends a group; the discs are then added in file order.
    int addGroup(const QString &caption, int imageOneDisc);
    void addDisc(int group);
    // Lays out the discs of every group one after the other (once, after the last addDisc).
    void finish(int discTotal, const std::vector<int> &groupOfDisc);

private:
    std::vector<QString> m_captions;
    std::vector<int> m_counts;
    std::vector<int> m_images;
    std::vector<int> m_firstImage;
    std::vector<int> m_starts; // discs of group g: m_members[m_starts[g] .. m_starts[g + 1])
    std::vector<int> m_members;
};

// Groups every disc of the index by its text in `view`: one group per text ignoring letter case,
// captioned as the first disc read, in the order of first appearance. Links each disc to its group.
TDiscGroups GroupDiscs(TDiscIndex &index, int view);

// The one left row of a search or import result: the discs whose DiscKey is in `foundKeys`, in
// file order; every other disc is linked to no group.
TDiscGroups GroupResult(TDiscIndex &index, const QStringList &foundKeys, TResultKind kind);

// What saving a shown disc asks of the window.
enum class TDiscRowAction {
    Reload, // the disc is new to the index or changed its group
    RefreshRightList, // title and artist replaced; rebuild the right list when the disc's group is selected
};
struct TDiscRowUpdate
{
    TDiscRowAction action = TDiscRowAction::Reload;
    int disc = -1;
    int group = -1;
};
// The saved values of a disc as the disc holds them (no defaults).
struct TSavedDisc
{
    QString discKey {};
    QString title {};
    QString artist {};
    QString category {};
    QString date {};
    QString recordLabel {};
};
// Decides without changing anything; a refresh is applied by ApplyDiscRowUpdate.
TDiscRowUpdate DecideDiscRowUpdate(const TDiscIndex &index, const TDiscGroups &groups, const TSavedDisc &disc);
void ApplyDiscRowUpdate(TDiscIndex &index, const TDiscRowUpdate &update, const TSavedDisc &disc);
