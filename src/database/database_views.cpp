// The texts of the five views and of the status panels.
#include "database/database_views.h"

#include <array>

namespace {

// The fallback is a QString, unlike its neighbours, because ViewDefault hands out a reference to
// it.
struct ViewTexts
{
    const char *key;
    QString fallback;
    const char *header;
    const char *plural;
};

const std::array<ViewTexts, kDatabaseViewCount> &views()
{
    // A row's position is its view number. TDiscIndex::groupText and savedGroupText choose their
    // fields by the same numbers, so reordering the rows means changing those too.
    static const std::array<ViewTexts, kDatabaseViewCount> texts { {
        { "TITLE", QStringLiteral("<no title>"), "Disc Title", "Disc Titles" },
        { "ARTIST", QStringLiteral("<no artist>"), "Artist", "Artists" },
        { "CATEGORY", QStringLiteral("<no category>"), "Category", "Categories" },
        { "DATE", QStringLiteral("<no date>"), "Date", "Dates" },
        { "RECORDLABEL", QStringLiteral("<no record label>"), "Record Label", "Record Labels" },
    } };
    return texts;
}

const ViewTexts &view(int index)
{
    // A number outside the table, such as -1 or 5, reads as view 0, so the lookup stays within the
    // array.
    return views()[size_t(index >= 0 && index < kDatabaseViewCount ? index : 0)];
}

} // namespace

QString ViewKey(int index)
{
    return QString::fromLatin1(view(index).key);
}

const QString &ViewDefault(int index)
{
    // The reference points into the static table and therefore stays valid after the call.
    return view(index).fallback;
}

QString ViewHeader(int index)
{
    return QString::fromLatin1(view(index).header);
}

QString ViewPlural(int index)
{
    return QString::fromLatin1(view(index).plural);
}

QString ResultCaption(TResultKind kind)
{
    return kind == TResultKind::Search ? QStringLiteral("Search Results") : QStringLiteral("Imported Discs");
}

QString TotalDiscsText(int discs)
{
    return QStringLiteral(" Total discs in database: %1").arg(discs);
}

QString GroupCountText(int index, int groups)
{
    // View 1 with 12 groups gives " Artists: 12".
    return QStringLiteral(" %1: %2").arg(ViewPlural(index)).arg(groups);
}

QString ShownDiscsText(int discs)
{
    return QStringLiteral(" Discs: %1").arg(discs);
}

QString TotalJobsText(int jobs)
{
    return QStringLiteral(" Total jobs queued: %1").arg(jobs);
}
