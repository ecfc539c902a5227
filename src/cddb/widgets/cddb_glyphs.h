// The glyphs of the transaction window's two caption buttons, "CDDB_DOWN" (show or hide the job
// list) and "CDDB_ABORT" (abort the transactions): black marks on the silver button face of the
// caption button templates.
#pragma once

#include <QImage>
#include <QString>

class TCaptionButton;

// The named glyph from the program's artwork, or drawn here when the artwork has none of that name.
QImage CDDBButtonGlyph(const QString &name);

// Gives the button the named glyph, silver replaced by the system button face (as caption buttons
// load theirs); called again after a colour change.
void SetCDDBButtonGlyph(TCaptionButton *button, const QString &name);
