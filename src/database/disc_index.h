// The disc index of the database window: every disc section of cdplayer.ini in file order, held
// as flat arrays so that grouping, the lists and their sorting stay fast at 100,000 discs.
#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The values of one disc section as a read of cdplayer.ini hands them over; a missing key is empty.
struct TDiscSectionRecord
{
    QString section;
    std::optional<QString> numTracks {};
    std::optional<QString> title {};
    std::optional<QString> artist {};
    std::optional<QString> category {};
    std::optional<QString> date {};
    std::optional<QString> recordLabel {};
};

// NUMTRACKS as a track count: a decimal or "0x" number from 0 to 99 (the most tracks a CD holds);
// anything else (missing, negative, larger, not a number) counts as 0.
int ParseTrackCount(const std::optional<QString> &numTracks);

class TDiscIndex
{
public:
    TDiscIndex() = default;
    explicit TDiscIndex(const std::vector<TDiscSectionRecord> &records);

    int count() const { return int(m_discKeys.size()); }
    const QString &discKey(int disc) const { return m_discKeys[size_t(disc)]; }
    int trackCount(int disc) const { return m_trackCounts[size_t(disc)]; }
    const QString &title(int disc) const { return m_titles[size_t(disc)]; }
    const QString &artist(int disc) const { return m_artists[size_t(disc)]; }
    // The group text of the disc in a view (0..4), with the view's default for a missing key.
    const QString &groupText(int disc, int view) const;

    // The left-list group the disc is linked to, or -1 when it is in none.
    int group(int disc) const { return m_groups[size_t(disc)]; }
    const std::vector<int> &groups() const { return m_groups; }
    void setGroups(std::vector<int> groups);

    // The place of each disc's title (column 0) or artist (1) in the list order of texts, built on
    // first use and kept until a title or an artist changes: the right list sorts by these.
    const std::vector<int> &textRanks(int column) const;

    // The disc with exactly this DiscKey (the first one, should a file hold it twice), or -1.
    int find(const QString &discKey) const;
    // A saved disc's new title and artist (its other group texts are read again by a reload).
    void setTitleAndArtist(int disc, const QString &title, const QString &artist);

private:
    std::vector<QString> m_discKeys;
    std::vector<int> m_trackCounts;
    std::vector<QString> m_titles;
    std::vector<QString> m_artists;
    std::vector<QString> m_categories;
    std::vector<QString> m_dates;
    std::vector<QString> m_recordLabels;
    std::vector<int> m_groups;
    mutable std::array<std::optional<std::vector<int>>, 2> m_textRanks;
    QHash<QString, int> m_byKey;
};
