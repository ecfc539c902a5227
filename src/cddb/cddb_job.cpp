// The CDDB job record.
#include "cddb/cddb_job.h"

#include "cddb/cddb_protocol.h"

QString JobDiscID(const TCDDBJob &job)
{
    QString rest = job.Query;
    NextWord(rest, true); // "cddb"
    NextWord(rest, true); // "query"
    return NextWord(rest, true);
}
