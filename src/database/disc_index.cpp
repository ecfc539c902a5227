// The disc index built from the records of one read of cdplayer.ini.
#include "database/disc_index.h"

#include "database/database_views.h"
#include "database/list_sorting.h"
#include "platform/ini_text.h"

namespace {

constexpr int kMostTracks = 99;

// Only a missing key takes the view's default; a key that is present but empty stays an empty
// text.
QString valueOr(const std::optional<QString> &value, int view)
{
    return value ? *value : ViewDefault(view);
}

} // namespace

int ParseTrackCount(const std::optional<QString> &numTracks)
{
    if (!numTracks)
        return 0;
    // Blanks around the number are cut first, so " 12 " counts as 12.
    const QByteArray text = numTracks->trimmed().toLatin1();
    int value = 0;
    if (!parseIniInteger(text, value) || value < 0 || value > kMostTracks)
        return 0;
    return value;
}

TDiscIndex::TDiscIndex(const std::vector<TDiscSectionRecord> &records)
{
    const size_t n = records.size();
    m_discKeys.reserve(n);
    m_trackCounts.reserve(n);
    m_titles.reserve(n);
    m_artists.reserve(n);
    m_categories.reserve(n);
    m_dates.reserve(n);
    m_recordLabels.reserve(n);
    m_byKey.reserve(qsizetype(n));
    // Each record adds one entry to every per-disc array, so a disc's number is its position in
    // all of them. An array left out of this loop would shift the later discs.
    for (const TDiscSectionRecord &record : records) {
        const int disc = int(m_discKeys.size());
        m_discKeys.push_back(record.section);
        m_trackCounts.push_back(ParseTrackCount(record.numTracks));
        m_titles.push_back(valueOr(record.title, 0));
        m_artists.push_back(valueOr(record.artist, 1));
        m_categories.push_back(valueOr(record.category, 2));
        m_dates.push_back(valueOr(record.date, 3));
        m_recordLabels.push_back(valueOr(record.recordLabel, 4));
        // QHash::insert would overwrite an earlier entry, so the test is what lets the first of
        // two equal sections win.
        if (!m_byKey.contains(record.section))
            m_byKey.insert(record.section, disc);
    }
    m_groups.assign(n, -1);
}

// View 0 and any number outside 1 to 4 give the title. The disc number is not checked and must be
// below count().
const QString &TDiscIndex::groupText(int disc, int view) const
{
    switch (view) {
    case 1:
        return m_artists[size_t(disc)];
    case 2:
        return m_categories[size_t(disc)];
    case 3:
        return m_dates[size_t(disc)];
    case 4:
        return m_recordLabels[size_t(disc)];
    default:
        return m_titles[size_t(disc)];
    }
}

void TDiscIndex::setGroups(std::vector<int> groups)
{
    // Brings the links to exactly one per disc, so that group() has an entry for each: a short
    // vector is filled up with -1, a long one is cut.
    groups.resize(m_discKeys.size(), -1);
    m_groups = std::move(groups);
}

int TDiscIndex::find(const QString &discKey) const
{
    return m_byKey.value(discKey, -1);
}

void TDiscIndex::setTitleAndArtist(int disc, const QString &title, const QString &artist)
{
    m_titles[size_t(disc)] = title;
    m_artists[size_t(disc)] = artist;
    // Drops the ranks of both columns. A reference obtained from textRanks() before this call is
    // no longer valid.
    m_textRanks = {};
}

const std::vector<int> &TDiscIndex::textRanks(int column) const
{
    const std::vector<QString> &texts = column == 1 ? m_artists : m_titles;
    std::optional<std::vector<int>> &ranks = m_textRanks[column == 1 ? 1 : 0];
    // The ranks cover the whole index and are indexed by disc number, so one computation serves
    // any selection of discs.
    if (!ranks)
        ranks = TextRanks(count(), [&texts](int disc) { return texts[size_t(disc)]; });
    return *ranks;
}
