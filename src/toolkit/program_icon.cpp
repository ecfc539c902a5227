#include "toolkit/program_icon.h"

#include <QPixmap>

#include "toolkit/artwork.h"

QIcon ProgramIcon()
{
    // Each size drawn at that size, not scaled from a bigger one, so small sizes stay sharp.
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addPixmap(QPixmap::fromImage(artMainIcon(size)));
    return icon;
}
