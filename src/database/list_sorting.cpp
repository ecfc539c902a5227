// Sorting the database window's lists.
#include "database/list_sorting.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

// With column 2 ascending, a click on 2 gives 2 descending; a click on 0 after that gives 0, still
// descending.
TListSort ClickedSort(TListSort current, int column)
{
    if (column == current.column)
        current.ascending = !current.ascending;
    else
        current.column = column;
    return current;
}

namespace {

// Item numbers are positions in the file, so this list is both the file order and the starting
// point of the stable sorts. A negative count gives an empty list.
std::vector<int> fileOrder(int count)
{
    std::vector<int> items(size_t(std::max(count, 0)));
    std::iota(items.begin(), items.end(), 0);
    return items;
}

// Descending swaps the arguments of `less` instead of reversing the result, which would also
// reverse equal items. Values 5, 3, 5 in descending order give items 0, 2, 1; a reversed ascending
// sort would give 2, 0, 1.
template<class Less> std::vector<int> stableOrder(int count, Qt::SortOrder order, Less less)
{
    std::vector<int> items = fileOrder(count);
    if (order == Qt::AscendingOrder)
        std::stable_sort(items.begin(), items.end(), less);
    else
        std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return less(b, a); });
    return items;
}

// The key at position i belongs to item i, so comparisons look keys up by item number. Building
// them first also means textOf runs once per item and not in every comparison.
std::vector<QCollatorSortKey> collationKeys(int count, const std::function<QString(int)> &textOf)
{
    QCollator collator { QLocale() };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A collation backend without case-insensitive keys gets folded texts; folding costs more than
    // the keys themselves, so it is skipped where the backend ignores case on its own.
    const bool fold = collator.sortKey(QStringLiteral("a")).compare(collator.sortKey(QStringLiteral("A"))) != 0;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        keys.push_back(collator.sortKey(fold ? textOf(i).toCaseFolded() : textOf(i)));
    return keys;
}

} // namespace

std::vector<int> OrderByText(int count, const std::function<QString(int)> &textOf, Qt::SortOrder order)
{
    const std::vector<QCollatorSortKey> keys = collationKeys(count, textOf);
    return stableOrder(count, order, [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
}

// Walks the sorted items and raises the rank only where the text differs from the one before.
// Texts "b", "A", "a" sort as items 1, 2, 0 and give the ranks 1, 0, 0.
std::vector<int> TextRanks(int count, const std::function<QString(int)> &textOf)
{
    const std::vector<QCollatorSortKey> keys = collationKeys(count, textOf);
    const std::vector<int> order = stableOrder(
        count, Qt::AscendingOrder, [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<int> ranks(order.size(), 0);
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[size_t(order[i - 1])].compare(keys[size_t(order[i])]) != 0)
            ++rank;
        ranks[size_t(order[i])] = rank;
    }
    return ranks;
}

// The numbers are fetched once up front, so the sort does not call numberOf again.
std::vector<int> OrderByNumber(int count, const std::function<qint64(int)> &numberOf, Qt::SortOrder order)
{
    std::vector<qint64> numbers;
    numbers.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        numbers.push_back(numberOf(i));
    return stableOrder(count, order, [&](int a, int b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
}

std::vector<int> OrderByFile(int count, Qt::SortOrder order)
{
    std::vector<int> items = fileOrder(count);
    // Plain reversal is enough here, as file positions are distinct and there are no equal items
    // to keep in order.
    if (order == Qt::DescendingOrder)
        std::reverse(items.begin(), items.end());
    return items;
}
