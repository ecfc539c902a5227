// The five views of the database window (the field by which the left list groups the discs) and
// the texts of the window's status panels.
#pragma once

#include <QString>

constexpr int kDatabaseViewCount = 5;

// The view's key in cdplayer.ini ("TITLE", "ARTIST", "CATEGORY", "DATE", "RECORDLABEL").
QString ViewKey(int view);
// The group text of a disc that lacks the view's key ("<no title>" ...).
const QString &ViewDefault(int view);
// The left list's first column header ("Disc Title", "Artist", ...).
QString ViewHeader(int view);
// The plural for the status bar ("Disc Titles", "Artists", ...).
QString ViewPlural(int view);
// The image of a group with one disc; a group of several has the next one.
constexpr int ViewImageOneDisc(int view)
{
    return view * 2 + 2;
}

// The left row of a search or an import result.
enum class TResultKind { Search, Import };
QString ResultCaption(TResultKind kind);

// The images of the lists beside the group images.
constexpr int kImageSortAscending = 1; // the header arrow of a set sort flag
constexpr int kImageSortDescending = 0;
constexpr int kImageDisc = 2;
constexpr int kImageSeveralDiscs = 3;
constexpr int kImageDownloadJob = 12;
constexpr int kImageSubmissionJob = 13;

QString TotalDiscsText(int discs);
QString GroupCountText(int view, int groups);
QString ShownDiscsText(int discs);
QString TotalJobsText(int jobs);
