// The CDDB transaction window.
#include "cddb/widgets/cddb_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <qdrawutil.h>

#include "cddb/cddb_client.h"
#include "cddb/widgets/cddb_form_geometry.h"
#include "cddb/widgets/cddb_glyphs.h"
#include "cddb/widgets/cddb_matches_form.h"
#include "cddb/widgets/globe_animation.h"
#include "platform/http_client.h"
#include "settings/color_schemes.h"
#include "settings/settings_record.h"
#include "toolkit/apply_colors.h"
#include "toolkit/caption_button.h"
#include "toolkit/image_helpers.h"
#include "toolkit/window_chain.h"
#include "toolkit/window_drag.h"
#include "toolkit/window_effects.h"
#include "toolkit/window_geometry.h"
#include "toolkit/window_helpers.h"

TCDDBForm *CDDBForm = nullptr;

namespace {

constexpr int kJobColumnWidth = 139;
// Side of one square image; a row's icon is two of them wide.
constexpr int kImageSize = 16;

// Takes the screen under the cursor, then the widget's own, then the primary one. The result can
// still be null, which DragTo checks.
QScreen *screenFor(const QWidget *w, QPoint globalCursor)
{
    if (QScreen *s = QGuiApplication::screenAt(globalCursor))
        return s;
    if (w && w->screen())
        return w->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

TCDDBForm::TCDDBForm(CDDBClient &client, std::unique_ptr<HttpClient> http)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Points here until finishWork clears it, which happens on closing, before the object is
    // deleted.
    CDDBForm = this;
    setObjectName(QStringLiteral("CDDBForm"));
    setWindowTitle(QStringLiteral("CDDB Transaction"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing this window never ends the program, and its appearing never takes the focus from
    // the window the user works in.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setMinimumWidth(kMinimumWidth);
    m_drag = new TWindowDrag(this);
    m_drag->MoveTo = [this](QPoint globalCursor, bool shiftHeld) { DragTo(globalCursor, shiftHeld); };

    // The run is a child of the window, yet it can also close on its own; the closing() connection
    // below then closes the window with it.
    m_run = new CDDBTransaction(client, std::move(http), this);
    // The window does the closing itself, through m_closeTimer, so that the results stay visible
    // for a moment.
    m_run->setCloseWhenDone(false);
    m_run->httpClient().setObjectName(QStringLiteral("HttpClient"));
    m_run->setMatchChooser([](const QStringList &lines, QString &category) {
        QString readCommand;
        ChooseCDDBMatch(lines, category, readCommand);
        return readCommand;
    });

    // The picture and the status line are part of the surface that moves the window.
    AnimationImg = new QLabel(this);
    AnimationImg->setObjectName(QStringLiteral("AnimationImg"));
    AnimationImg->setGeometry(4, 5, 15, 15);
    AnimationImg->setAttribute(Qt::WA_TransparentForMouseEvents);

    pnlStatus = new QLabel(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlStatus->setLineWidth(1);
    pnlStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnlStatus->setIndent(3);
    pnlStatus->setTextFormat(Qt::PlainText);
    pnlStatus->setAttribute(Qt::WA_TransparentForMouseEvents);

    BtnPnl = new QFrame(this);
    BtnPnl->setObjectName(QStringLiteral("BtnPnl"));
    BtnPnl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BtnPnl->setLineWidth(1);
    BtnPnl->setAutoFillBackground(true);
    QPalette black = BtnPnl->palette();
    black.setColor(QPalette::Window, Qt::black);
    BtnPnl->setPalette(black);

    ListButton = new TCaptionButton(BtnPnl, nullptr, 0, QString());
    ListButton->setObjectName(QStringLiteral("ListButton"));
    ListButton->PlaceAt(2, 2, 25, 15);
    ListButton->setToolTip(QStringLiteral("Show/Hide CDDB Jobs List"));
    ListButton->OnClick = [this](TCaptionButton *) { ListButtonClick(); };

    AbortButton = new TCaptionButton(BtnPnl, nullptr, 0, QString());
    AbortButton->setObjectName(QStringLiteral("AbortButton"));
    AbortButton->PlaceAt(28, 2, 25, 15);
    AbortButton->setToolTip(QStringLiteral("Abort CDDB Transactions (Alt+F4)"));
    AbortButton->OnClick = [this](TCaptionButton *) { AbortButtonClick(); };

    LV = new TReportList(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setColumnCount(2);
    LV->setHeaderLabels({ QStringLiteral("Job"), QStringLiteral("Result") });
    LV->setColumnWidth(0, kJobColumnWidth);
    LV->header()->setStretchLastSection(true);
    LV->header()->setSectionsClickable(false);
    LV->header()->setSectionsMovable(false);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Wide enough for the state image and the row image that rowIcon paints side by side.
    LV->setIconSize(QSize(2 * kImageSize, kImageSize));

    AnimationTimer = new QTimer(this);
    AnimationTimer->setObjectName(QStringLiteral("AnimationTimer"));
    AnimationTimer->setInterval(100);
    connect(AnimationTimer, &QTimer::timeout, this, &TCDDBForm::AnimationTimerTimer);

    m_closeTimer.setSingleShot(true);
    m_closeTimer.setTimerType(Qt::PreciseTimer);
    m_closeTimer.setInterval(kCloseDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &TCDDBForm::closeWhenIdle);

    UseSmallFonts(this, { pnlStatus, LV });
    // Gives the window its stored place and width; the height set here is replaced by the folded
    // one just below.
    place();
    // The window starts folded: the button goes down, and its click raises it again.
    ListButton->SetPushedByOwner(true);
    // The click turns the pushed state from true to false, which hides the list and shrinks the
    // window to kFoldedHeight.
    ListButtonClick();
    // Also loads ilIcons, which must be there before the first row is drawn.
    TCDDBForm::UpdateColors(); // named: a constructor reaches no override
    m_animFrame = 0;
    drawAnimationFrame();

    // Connected once the controls exist, because the slots write to them directly.
    connect(m_run, &CDDBTransaction::rowAdded, this, &TCDDBForm::rowAdded);
    connect(m_run, &CDDBTransaction::rowChanged, this, &TCDDBForm::updateRow);
    connect(m_run, &CDDBTransaction::statusChanged, this, [this](const QString &text) {
        pnlStatus->setText(text);
        pnlStatus->setToolTip(text);
    });
    connect(m_run, &CDDBTransaction::animationRunning, this, [this](bool running) {
        if (running)
            AnimationTimer->start();
        else
            AnimationTimer->stop();
    });
    connect(m_run, &CDDBTransaction::allJobsFinished, this, &TCDDBForm::allJobsFinished);
    // finishWork sets m_finished before it closes the run, so this acts when the run closed by
    // itself and does not close the window a second time.
    connect(m_run, &CDDBTransaction::closing, this, [this] {
        if (!m_finished)
            close();
    });
}

TCDDBForm::~TCDDBForm()
{
    // Runs while the children still exist: m_run and AnimationTimer are deleted later, by the
    // QWidget destructor. After a normal close it returns at once.
    finishWork();
    if (CDDBForm == this)
        CDDBForm = nullptr;
}

void TCDDBForm::place()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect primaryRect = primary ? primary->geometry() : QRect(0, 0, 800, 600);
    QList<QRect> screens;
    QRect desktop;
    for (const QScreen *s : QGuiApplication::screens()) {
        screens.append(s->geometry());
        desktop = desktop.united(s->geometry());
    }
    // The upper bound is the width of all screens together, or of the primary one if that is
    // larger, so a window stretched over two screens can keep its width.
    const int width
        = CDDBFormWidth(Settings.CDDBWindowWidth, kMinimumWidth, qMax(desktop.width(), primaryRect.width()));
    const QSize size(width, kDesignHeight);
    const QPoint stored(Settings.CDDBWindowPos.X, Settings.CDDBWindowPos.Y);
    setGeometry(QRect(CDDBFormPosition(stored, size, primaryRect, screens), size));
}

// The status line takes up all change in width, while the button panel keeps its size and its
// distance from the right edge. At width 252 the status line is 170 wide and the panel starts at
// 194; at 200 these are 118 and 142, with the gap of 2 unchanged. Folded to height 25, the list's
// height would be -1, hence the qMax.
void TCDDBForm::layoutControls()
{
    const int w = width();
    const int h = height();
    pnlStatus->setGeometry(22, 3, qMax(0, w - (kDesignWidth - 170)), 19);
    BtnPnl->setGeometry(w - (kDesignWidth - 194), 3, 55, 19);
    LV->setGeometry(3, 23, qMax(0, w - 6), qMax(0, h - 26));
}

// The button's state is the one record of whether the list is shown; no separate flag has to be
// kept in step.
bool TCDDBForm::ListShown() const
{
    return ListButton && ListButton->PushedByOwner();
}

// A height the user has dragged the window to is not remembered: unfolding goes back to
// kUnfoldedHeight.
void TCDDBForm::setListShown(bool shown)
{
    LV->setVisible(shown);
    if (shown) {
        setMinimumHeight(kUnfoldedMinimumHeight);
        resize(width(), kUnfoldedHeight);
    } else {
        // The minimum has to go first, or resize() would stop at 67 instead of reaching 25.
        setMinimumHeight(0);
        resize(width(), kFoldedHeight);
    }
}

void TCDDBForm::ListButtonClick()
{
    ListButton->SetPushedByOwner(!ListButton->PushedByOwner());
    setListShown(ListButton->PushedByOwner());
}

void TCDDBForm::AbortButtonClick()
{
    close();
}

// The text takes the way through the run, whose statusChanged signal brings it back to pnlStatus,
// so the run's status and the label agree.
void TCDDBForm::SetStatus(const QString &text)
{
    m_run->SetStatus(text);
}

// A final state also starts the next job, just as when the run sets the result itself.
void TCDDBForm::SetJobResult(CDDBTransaction::JobState state, const QString &text)
{
    m_run->SetJobResult(state, text);
}

void TCDDBForm::RunNextJob()
{
    m_run->RunNextJob();
}

void TCDDBForm::UpdateColors()
{
    const QColor background = QColor::fromRgb(ColorToRgb(Settings.DisplayBackgroundColor));
    const QColor text = QColor::fromRgb(ColorToRgb(Settings.ActiveElementColor));
    PaintControls({ LV, LV->viewport(), pnlStatus }, background, text);
    // Loaded before the loop below, which rebuilds the icon of each row from these images.
    LoadImageStrip(ilIcons, QStringLiteral("IL_CDDB"), 0);
    for (int i = 0; i < LV->topLevelItemCount(); ++i)
        updateRow(i);
    SetCDDBButtonGlyph(ListButton, QStringLiteral("CDDB_DOWN"));
    SetCDDBButtonGlyph(AbortButton, QStringLiteral("CDDB_ABORT"));
    drawAnimationFrame();
    update();
}

QIcon TCDDBForm::rowIcon(const CDDBTransaction::JobRow &row) const
{
    // The state image stands left of the row's image, as in a list with state images.
    QImage icon(2 * kImageSize, kImageSize, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    // A finished job has state image -1 and gets an empty left half. The upper bound also covers a
    // strip with too few images. A running download has images 0 on the left and 3 on the right;
    // after success the left is empty and the right is 1.
    if (row.stateImage >= 0 && row.stateImage < ilIcons.size())
        p.drawImage(0, 0, ilIcons[row.stateImage]);
    if (row.image >= 0 && row.image < ilIcons.size())
        p.drawImage(kImageSize, 0, ilIcons[row.image]);
    // Painting must be finished before the image is turned into a pixmap.
    p.end();
    return QIcon(QPixmap::fromImage(icon));
}

void TCDDBForm::rowAdded(int index)
{
    // A job arriving in the second before the window closes keeps it open.
    m_closeTimer.stop();
    // Appended at the end, as the run appends its rows, so item and row share one index; updateRow
    // depends on that.
    new QTreeWidgetItem(LV);
    updateRow(index);
    // The run signals a new row before it starts the job, so the window is already up when the
    // work begins. With the setting off, the job runs with the window hidden.
    if (Settings.ShowCDDBStatus) {
        show();
        raise();
    } else {
        hide();
    }
    update();
}

void TCDDBForm::updateRow(int index)
{
    QTreeWidgetItem *item = LV->topLevelItem(index);
    // A closed run has emptied its rows while the items are still in the list, so both sides are
    // checked before row() is read.
    if (!item || index < 0 || index >= m_run->jobCount())
        return;
    const CDDBTransaction::JobRow &row = m_run->row(index);
    item->setText(0, row.caption);
    item->setText(1, row.result);
    item->setIcon(0, rowIcon(row));
}

void TCDDBForm::drawAnimationFrame()
{
    AnimationImg->setPixmap(QPixmap::fromImage(GlobeFrame(m_animFrame)));
}

void TCDDBForm::AnimationTimerTimer()
{
    AnimationImg->setPixmap(QPixmap::fromImage(StepAnimation(m_animFrame)));
}

void TCDDBForm::allJobsFinished(bool allOK)
{
    // The run has already stopped the animation by now, so the globe comes to rest on its first
    // frame.
    m_animFrame = 0;
    drawAnimationFrame();
    // After a failure the timer is not started, and the window stays open with the results.
    if (allOK)
        m_closeTimer.start();
}

void TCDDBForm::closeWhenIdle()
{
    // Checked again because the state may have changed since the timer was started. A current job
    // of 1 with 3 jobs means that one is still waiting, so the window stays.
    if (m_finished || m_run->isClosed() || m_run->busy() || m_run->currentJob() < m_run->jobCount() - 1
        || !m_run->allOK())
        return;
    close();
}

Qt::Edges TCDDBForm::HitTest(QPoint pos) const
{
    return CDDBFormHitTest(pos, size(), ListShown());
}

void TCDDBForm::BeginDrag(QPoint globalCursor)
{
    m_drag->Begin(globalCursor);
}

QPoint TCDDBForm::DragOffset() const
{
    return m_drag->GrabOffset();
}

void TCDDBForm::DragTo(QPoint globalCursor, bool shiftHeld)
{
    // Keeps the grabbed point under the cursor: cursor (500, 300) with offset (40, 10) puts the
    // window at (460, 290).
    QPoint p = globalCursor - m_drag->GrabOffset();
    const QScreen *screen = screenFor(this, globalCursor);
    // Holding Shift suspends snapping. The edges are those of the screen under the cursor, not the
    // one the window comes from.
    if (Settings.Snap && !shiftHeld && screen)
        p = SnapWindowPosition(p, width(), height(), screen->availableGeometry(), Settings.SnapPixels);
    move(p);
}

bool TCDDBForm::event(QEvent *event)
{
    // The status line lets the mouse through to the window, so its tooltip is shown from here.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (pnlStatus->geometry().contains(help->pos()) && !pnlStatus->text().isEmpty()) {
            QToolTip::showText(help->globalPos(), pnlStatus->text(), this, pnlStatus->geometry());
            return true;
        }
    }
    return QWidget::event(event);
}

void TCDDBForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Drawn raised (not sunken), this is the only border the frameless window has.
    qDrawWinPanel(&p, rect(), palette(), false);
}

void TCDDBForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The controls have no layout object, so they are placed by hand after each change of size.
    layoutControls();
}

void TCDDBForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    const Qt::Edges edges = HitTest(event->position().toPoint());
    if (edges) {
        // The window system is asked to do the resizing first. If there is no native window yet or
        // it declines, the edges, cursor and geometry are noted and mouseMoveEvent does the work.
        if (windowHandle() && windowHandle()->startSystemResize(edges))
            return;
        m_resizeEdges = edges;
        m_resizeStart = global;
        m_resizeGeometry = geometry();
        return;
    }
    // Where the display server places windows itself, it moves this one too (without snapping).
    m_drag->Press(global, WindowPlacementRestricted());
}

void TCDDBForm::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_resizeEdges) {
        // The whole way since the press is applied to the geometry at the press, not step by step
        // to the current one. A move stopped by the minimum size therefore causes no drift when
        // the cursor comes back.
        setGeometry(CDDBFormResized(m_resizeGeometry, m_resizeEdges, global - m_resizeStart, minimumSize()));
        return;
    }
    if (m_drag->Moving()) {
        m_drag->Drag(global, event->modifiers());
        return;
    }
    // Reached without a button held too, since mouse tracking is on, so the cursor shape shows in
    // advance what a press would do.
    const Qt::Edges edges = HitTest(event->position().toPoint());
    // Corners are compared first: each contains the left or right edge and would otherwise get the
    // horizontal cursor. What is left for the last edge test is top or bottom alone.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void TCDDBForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag->Release();
        // Ends a resize done by hand; one done by the window system never set these edges.
        m_resizeEdges = {};
    }
    QWidget::mouseReleaseEvent(event);
}

void TCDDBForm::keyPressEvent(QKeyEvent *event)
{
    // Without a help handler F1 goes on to QWidget like any other key.
    if (event->key() == Qt::Key_F1 && WindowChain().ShowHelp) {
        WindowChain().ShowHelp(kHelpContext);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TCDDBForm::closeEvent(QCloseEvent *event)
{
    // WA_DeleteOnClose deletes the window after this event, so the work ends and the place is
    // stored here, while everything is still valid.
    finishWork();
    event->accept();
}

void TCDDBForm::finishWork()
{
    if (m_finished)
        return;
    // Set first because closing the run emits closing(), whose handler would otherwise call
    // close() again.
    m_finished = true;
    m_closeTimer.stop();
    AnimationTimer->stop();
    // Position and width are stored, but not the height, since a new window starts folded anyway.
    Settings.CDDBWindowPos = { x(), y() };
    Settings.CDDBWindowWidth = width();
    // Cleared now rather than on deletion, so nobody reaches a window that is already closing. The
    // test spares a newer window's pointer.
    if (CDDBForm == this)
        CDDBForm = nullptr;
    // Every job goes, and a request still running is dropped with its connection.
    if (!m_run->isClosed())
        m_run->close();
}

CDDBTransaction *CreateCDDBForm(CDDBClient &client)
{
    // The window is not kept by the caller: it is reached through CDDBForm and frees itself on
    // closing, and the runner returned here goes with it.
    return (new TCDDBForm(client))->Transaction();
}

bool CDDBTransactionsActive(const CDDBClient &client)
{
    return CDDBForm || client.currentRun();
}

void AbortCDDBTransactions(CDDBClient &client)
{
    // Closing the window runs finishWork, which closes the window's run as well.
    if (CDDBForm)
        CDDBForm->close();
    // Asked for after the window has closed, so this handles a run that had no window. If it were
    // the same run, its close() would return at once.
    if (CDDBTransaction *run = client.currentRun())
        run->close();
}
