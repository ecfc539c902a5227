// Grouping the disc index for the left list, and the decision on a saved disc.
#include "database/disc_grouping.h"

#include "database/disc_index.h"

#include <QHash>
#include <QSet>

// Needs finish() to have run, since m_starts is empty before it. The span looks into m_members
// without copying, so it must not be used once these groups are changed or destroyed.
std::span<const int> TDiscGroups::discs(int group) const
{
    const size_t begin = size_t(m_starts[size_t(group)]);
    const size_t end = size_t(m_starts[size_t(group) + 1]);
    return std::span<const int>(m_members).subspan(begin, end - begin);
}

// The four arrays grow together, and the returned index is the group's number in each of them.
int TDiscGroups::addGroup(const QString &caption, int imageOneDisc)
{
    m_captions.push_back(caption);
    m_counts.push_back(0);
    m_images.push_back(imageOneDisc);
    m_firstImage.push_back(imageOneDisc);
    return count() - 1;
}

void TDiscGroups::addDisc(int group)
{
    const int n = ++m_counts[size_t(group)];
    // The image moves on by one at the second disc and then stays: an artist group shows 4 with
    // one disc and 5 with two or more.
    m_images[size_t(group)] = m_firstImage[size_t(group)] + (n > 1 ? 1 : 0);
}

// The counts from addDisc must agree with groupOfDisc, because they fix the room for each group.
// Counts {2, 1} give starts {0, 2, 3}, and groupOfDisc {0, 1, 0} then fills the members as {0, 2,
// 1}.
void TDiscGroups::finish(int discTotal, const std::vector<int> &groupOfDisc)
{
    // A counting sort by group keeps each group's discs in file order.
    m_starts.assign(m_captions.size() + 1, 0);
    for (size_t g = 0; g < m_captions.size(); ++g)
        m_starts[g + 1] = m_starts[g] + m_counts[g];
    m_members.assign(size_t(m_starts.back()), 0);
    // Holds the next free slot of each group. It is a copy, as m_starts must keep the beginnings
    // for discs().
    std::vector<int> next(m_starts.begin(), m_starts.end() - 1);
    for (int disc = 0; disc < discTotal; ++disc) {
        const int g = groupOfDisc[size_t(disc)];
        // Discs linked to no group carry -1 and take no slot.
        if (g >= 0)
            m_members[size_t(next[size_t(g)]++)] = disc;
    }
}

TDiscGroups GroupDiscs(TDiscIndex &index, int view)
{
    TDiscGroups groups;
    groups.view = view;
    groups.header = ViewHeader(view);
    const int n = index.count();
    std::vector<int> groupOfDisc(size_t(n), -1);
    QHash<QString, int> byFoldedText;
    for (int disc = 0; disc < n; ++disc) {
        const QString &text = index.groupText(disc, view);
        // The folded text serves only as the hash key. "ABBA" followed by "Abba" makes one group,
        // and its caption stays "ABBA".
        const QString folded = text.toCaseFolded();
        auto it = byFoldedText.constFind(folded);
        const int group = it != byFoldedText.cend() ? it.value() : groups.addGroup(text, ViewImageOneDisc(view));
        if (it == byFoldedText.cend())
            byFoldedText.insert(folded, group);
        groups.addDisc(group);
        groupOfDisc[size_t(disc)] = group;
    }
    // finish() has to read groupOfDisc before the next line moves it into the index.
    groups.finish(n, groupOfDisc);
    index.setGroups(std::move(groupOfDisc));
    return groups;
}

TDiscGroups GroupResult(TDiscIndex &index, const QStringList &foundKeys, TResultKind kind)
{
    TDiscGroups groups;
    // The -1 also tells DecideDiscRowUpdate that no view's text decides membership here, so a
    // saved disc leads to a reload.
    groups.view = -1;
    groups.header = ResultCaption(kind);
    // The row is added before the search, so a result without hits still shows one row with a
    // count of 0.
    const int row = groups.addGroup(groups.header, kImageDisc);
    // The set makes each lookup independent of the number of keys, and a key listed twice still
    // counts its disc once.
    const QSet<QString> found(foundKeys.begin(), foundKeys.end());
    const int n = index.count();
    std::vector<int> groupOfDisc(size_t(n), -1);
    for (int disc = 0; disc < n; ++disc) {
        if (found.contains(index.discKey(disc))) {
            groups.addDisc(row);
            groupOfDisc[size_t(disc)] = row;
        }
    }
    groups.finish(n, groupOfDisc);
    index.setGroups(std::move(groupOfDisc));
    return groups;
}

namespace {

// The group text a reload would give the saved disc. The entry store writes the title and the
// artist as they are but drops an empty category, date or record label, which a reload then reads
// as the view's default.
QString savedGroupText(const TSavedDisc &disc, int view)
{
    switch (view) {
    case 0:
        return disc.title;
    case 1:
        return disc.artist;
    default: {
        const QString &text = view == 2 ? disc.category : view == 3 ? disc.date : disc.recordLabel;
        return text.isEmpty() ? ViewDefault(view) : text;
    }
    }
}

} // namespace

TDiscRowUpdate DecideDiscRowUpdate(const TDiscIndex &index, const TDiscGroups &groups, const TSavedDisc &disc)
{
    // The action starts as Reload, so every early return below asks for one, with disc and group
    // filled in as far as they were found.
    TDiscRowUpdate update;
    update.disc = index.find(disc.discKey);
    if (update.disc < 0)
        return update;
    update.group = index.group(update.disc);
    if (update.group < 0 || groups.view < 0)
        return update;
    // Compares folded texts just as GroupDiscs does: a change from "abba" to "Abba" keeps the disc
    // in its group and needs no reload.
    if (savedGroupText(disc, groups.view).toCaseFolded() != groups.caption(update.group).toCaseFolded())
        return update;
    update.action = TDiscRowAction::RefreshRightList;
    return update;
}

void ApplyDiscRowUpdate(TDiscIndex &index, const TDiscRowUpdate &update, const TSavedDisc &disc)
{
    // A Reload is left alone here, as its disc may be -1.
    if (update.action == TDiscRowAction::RefreshRightList)
        index.setTitleAndArtist(update.disc, disc.title, disc.artist);
}
