// The stretches one run of the CD device plays, one after the other without a gap: how the
// sectors the reader queues map back to what is heard, and how a play-ahead changes the chain.
// Plain data: the device keeps it under its lock and decides when to restart the run.
#pragma once

#include "platform/cd_device.h"
#include "platform/cd_toc.h"

#include <QList>
#include <cstdint>
#include <optional>

class CdRunChain
{
public:
    struct Stretch
    {
        uint64_t serial = 0;
        uint64_t follows = 0;
        int32_t from = 0; // sectors
        int32_t to = 0;
        CdPlayPlan plan;
        // At its end the run waits for the stretch's play-ahead instead of ending.
        bool waitsAtEnd = false;
        std::optional<CdPlayAhead> ahead;
    };
    struct Point
    {
        int stretch = 0;
        int32_t sector = 0;
    };
    struct Piece
    {
        int32_t sector = 0;
        int count = 0;
    };

    CdRunChain() = default;
    // A run from `from` to the end of the disc.
    CdRunChain(const CdToc &toc, int32_t from, uint64_t serial);

    const QList<Stretch> &stretches() const { return m_stretches; }
    int64_t totalSectors() const { return m_total; }
    bool awaitsDecision() const { return !m_stretches.isEmpty() && m_stretches.last().waitsAtEnd; }

    // The stretch and sector heard after `offset` sectors of the run; at or past the end, the
    // run's last sector.
    Point pointAfter(int64_t offset) const;
    // Up to `count` sectors from `offset` on, in straight pieces.
    QList<Piece> piecesFrom(int64_t offset, int count) const;
    // Whether both chains play the same sectors in their first `sectors` sectors.
    bool startsLike(const CdRunChain &other, int64_t sectors) const;

    // The chain with `ahead` applied to the stretch heard after `heardOffset` sectors: that
    // stretch cut (or lengthened) to the play-ahead's end, though never before what is heard,
    // and the follow-up after it, numbered `followUpSerial`. Nothing when the play-ahead names
    // another stretch or track than the one heard, or a track the disc does not have.
    std::optional<CdRunChain> withPlayAhead(
        const CdToc &toc, const CdPlayAhead &ahead, int64_t heardOffset, uint64_t followUpSerial) const;
    // The rest of the chain from what is heard after `offset` sectors, for a run that begins
    // there: the stretches already heard are dropped, the one heard starts at its heard sector.
    CdRunChain restartedAt(const CdToc &toc, int64_t offset) const;

private:
    void recount();
    static Stretch makeStretch(const CdToc &toc, int32_t from, int32_t to);

    QList<Stretch> m_stretches;
    int64_t m_total = 0;
};
