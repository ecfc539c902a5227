// TCDDBForm, the CDDB transaction window: a small borderless, always-on-top window that runs the
// CDDB jobs one after another and shows their progress (a status line with the busy globe, two
// caption buttons, a job list that folds away). At most one exists, reached through `CDDBForm`;
// the CDDB client makes it on demand for its jobs, and it frees itself when it closes.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "cddb/cddb_transaction.h"
#include "toolkit/apply_colors.h"

class CDDBClient;
class HttpClient;
class QFrame;
class QLabel;
class TCaptionButton;
class TReportList;
class TWindowDrag;

class TCDDBForm : public QWidget, public ColorAwareWindow
{
    Q_OBJECT
public:
    // Design client size, minimum width, heights of the two list states.
    static constexpr int kDesignWidth = 252;
    static constexpr int kDesignHeight = 105;
    static constexpr int kMinimumWidth = 200;
    static constexpr int kUnfoldedHeight = 100;
    static constexpr int kUnfoldedMinimumHeight = 67;
    static constexpr int kFoldedHeight = 25;
    static constexpr int kHelpContext = 18000;
    // Delay between a run in which every job succeeded and the window closing itself.
    static constexpr int kCloseDelayMs = 1000;

    // Without a client, the program's HTTP client is made.
    explicit TCDDBForm(CDDBClient &client, std::unique_ptr<HttpClient> http = {});
    ~TCDDBForm() override;

    // The job runner the window shows: Jobs, CurrentJob, Busy, AllOK, ProtocolLevel, the rows.
    CDDBTransaction *Transaction() const { return m_run; }

    void SetStatus(const QString &text);
    void SetJobResult(CDDBTransaction::JobState state, const QString &text);
    void RunNextJob();

    // The list is shown exactly while ListButton is down.
    bool ListShown() const;
    uint8_t AnimFrame() const { return m_animFrame; }
    QPoint DragOffset() const;
    // The edges a press at `pos` sizes (none: it moves the window).
    Qt::Edges HitTest(QPoint pos) const;
    // Moves the window as a drag to this cursor position would, snapping included.
    void DragTo(QPoint globalCursor, bool shiftHeld);
    void BeginDrag(QPoint globalCursor);

    void ListButtonClick();
    void AbortButtonClick();
    void AnimationTimerTimer();
    // Recolours the list, the status line, the images and the caption buttons.
    TColorStage colorStage() const override { return TColorStage::CDDBWindow; }
    void UpdateColors() override;

    QLabel *AnimationImg = nullptr;
    QLabel *pnlStatus = nullptr;
    QFrame *BtnPnl = nullptr;
    TCaptionButton *ListButton = nullptr;
    TCaptionButton *AbortButton = nullptr;
    TReportList *LV = nullptr;
    QList<QImage> ilIcons;
    QTimer *AnimationTimer = nullptr;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void place();
    void layoutControls();
    void setListShown(bool shown);
    void rowAdded(int index);
    void updateRow(int index);
    QIcon rowIcon(const CDDBTransaction::JobRow &row) const;
    void drawAnimationFrame();
    void allJobsFinished(bool allOK);
    void closeWhenIdle();
    // Ends all work and stores the place: on closing, and on destruction without a close.
    void finishWork();

    CDDBTransaction *m_run = nullptr;
    QTimer m_closeTimer;
    uint8_t m_animFrame = 0;
    TWindowDrag *m_drag = nullptr;
    Qt::Edges m_resizeEdges;
    QPoint m_resizeStart;
    QRect m_resizeGeometry;
    bool m_finished = false;
};

// The transaction window, while one exists.
extern TCDDBForm *CDDBForm;

// Makes a transaction window (hidden until its first job arrives) and returns its runner: the
// program gives this to its CDDB client, so that the client's jobs run in the window.
CDDBTransaction *CreateCDDBForm(CDDBClient &client);

// True while there are CDDB transactions to abort (a transaction window or a run without one).
bool CDDBTransactionsActive(const CDDBClient &client);
// The main window's "Abort CDDB Transactions": closes the transaction window, which ends all work.
void AbortCDDBTransactions(CDDBClient &client);
