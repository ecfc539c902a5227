// The tool window frame.
#include "toolkit/prim_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <qdrawutil.h>

#include "settings/settings_record.h"
#include "settings/textures.h"
#include "settings/window_offsets.h"
#include "toolkit/glyph_button.h"
#include "toolkit/image_helpers.h"
#include "toolkit/window_chain.h"
#include "toolkit/window_drag.h"
#include "toolkit/window_effects.h"
#include "toolkit/window_geometry.h"

namespace {

// The strip panel: black with a lowered bevel 2 pixels wide.
class TCaptionStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        qDrawShadePanel(&p, rect(), palette(), true, 2);
    }
};

} // namespace

QString ToolWindowCaption(int number)
{
    switch (number) {
    case 1:
        return QStringLiteral("Direct CD Access");
    case 2:
        return QStringLiteral("Fast Track Access");
    case 3:
        return QStringLiteral("Zazodu Reviv Odadev");
    case 4:
        return QStringLiteral("Mixer");
    default:
        return {};
    }
}

// Number 0 gets only the drag helper, so its strip and button pointers stay null and code that
// uses them has to check. The tool windows also get the strip, whose buttons all report to
// captionButtonClick and are told apart by their tags 0, 1 and 2.
TPrimForm::TPrimForm(int number, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_number(number)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setWindowTitle(ToolWindowCaption(number));
    m_drag = new TWindowDrag(this);
    // Replaces the helper's plain move, so that dragging by hand goes through DragTo and its
    // snapping.
    m_drag->MoveTo = [this](QPoint globalCursor, bool shiftHeld) { DragTo(globalCursor, shiftHeld); };
    if (number == 0)
        return; // the main window has no strip
    m_captionStrip = new TCaptionStrip(this);
    m_captionStrip->setObjectName(QStringLiteral("CaptionStrip"));
    m_captionStrip->setGeometry(508, 5, 50, 53);
    // The glyph shows what a click will do, not the present state: a docked window gets the undock
    // picture. UpdateFrame swaps it later.
    const bool docked = IsDocked(this);
    auto click = [this](TGlyphButton *b) { captionButtonClick(b->Tag()); };
    m_closeButton
        = CreateGlyphButton(3, 3, m_captionStrip, 0, QStringLiteral("Close"), click, QStringLiteral("CLOSEBTN"));
    m_dockButton = CreateGlyphButton(3, 19, m_captionStrip, 1, QStringLiteral("Dock/Undock"), click,
        docked ? QStringLiteral("UNDOCKBTN") : QStringLiteral("DOCKBTN"));
    m_helpButton
        = CreateGlyphButton(3, 35, m_captionStrip, 2, QStringLiteral("Help"), click, QStringLiteral("HELPBTN"));
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_dockButton->setObjectName(QStringLiteral("DockButton"));
    m_helpButton->setObjectName(QStringLiteral("HelpButton"));
}

// Only a floating window saves its place. A docked one sits where the stack put it, and saving
// that would overwrite the offset it should return to when undocked.
TPrimForm::~TPrimForm()
{
    if (m_number > 0 && m_number <= kToolWindowCount && !IsDocked(this)) {
        TToolWindowPlace &place = Settings.ToolWindows[size_t(m_number - 1)];
        StoreWindowOffset(this, place.OffsetX, place.OffsetY);
    }
    // Does nothing when CloseToolWindow has already taken the window out. Otherwise it keeps the
    // chain from pointing at a deleted window.
    WindowChain().Unlink(this);
}

void TPrimForm::FinishCreation()
{
    if (m_created)
        return;
    m_created = true;
    // m_frameDocked starts as true, so the controls are laid out for the docked frame and only a
    // floating window needs converting here.
    if (m_number > 0 && !IsDocked(this))
        UpdateFrame(this);
}

void TPrimForm::UpdateColors()
{
    if (m_number > 0)
        for (TGlyphButton *b : { m_closeButton, m_dockButton, m_helpButton })
            if (b)
                b->ReloadGlyph();
    update();
}

// Runs inside the click of a button that is a child of this window, so nothing here may delete the
// window directly.
void TPrimForm::captionButtonClick(int tag)
{
    TWindowChain &chain = WindowChain();
    switch (tag) {
    case 0: {
        // The main window closes the window later, through its open/close command.
        const int number = m_number;
        // Waits for the event loop, because the command can end in deleting this window and the
        // clicked button with it. The lambda therefore holds a copy of the number and not the
        // window, and checks RemoteCommand again in case it was unset meanwhile.
        if (chain.RemoteCommand)
            QTimer::singleShot(0, qApp, [number] {
                if (WindowChain().RemoteCommand)
                    WindowChain().RemoteCommand(kOpenCloseToolWindowCommand, number);
            });
        else
            close();
        break;
    }
    case 1:
        // Flips the stored state; SetDocked then refits the frame and calls DockChanged.
        SetDocked(this, !IsDocked(this));
        break;
    case 2:
        if (chain.ShowHelp)
            chain.ShowHelp(m_helpContext);
        break;
    default:
        break;
    }
}

void TPrimForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool mini = m_number == 0 && (Settings.ViewFlags & vfMini);
    // In the mini view the main window paints nothing here, not even a background.
    if (mini)
        return;
    if (HasTexture())
        TileTexture(p, 0, 0, width(), height());
    else
        p.fillRect(rect(), palette().window());
    if (m_number == 0)
        return;
    if (IsDocked(this)) {
        qDrawShadePanel(&p, rect(), palette(), false, 1);
    } else {
        // The thin border, then the highlight line along the top of the client area.
        p.setPen(palette().color(QPalette::Shadow));
        // With a one pixel pen drawRect reaches one pixel past the given width and height, hence
        // the -1. In a window 100 wide the border covers columns 0 and 99, and the highlight runs
        // from 1 to 98 between them.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(QColor::fromRgb(SystemHighlight()));
        p.drawLine(1, 1, width() - 2, 1);
    }
}

void TPrimForm::BeginDrag(QPoint globalCursor)
{
    m_drag->Begin(globalCursor);
}

QPoint TPrimForm::GrabOffset() const
{
    return m_drag->GrabOffset();
}

// Keeps the grabbed point under the cursor: with a grab offset of (50, 20) a cursor at (510, 300)
// asks for (460, 280). Snapping may then shift that position; holding Shift or turning the setting
// off leaves it as it is.
void TPrimForm::DragTo(QPoint globalCursor, bool shiftHeld)
{
    QPoint p = globalCursor - m_drag->GrabOffset();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (Settings.Snap && !shiftHeld && screen) {
        // The available area leaves out taskbars and panels, so the window snaps to their edges
        // and not underneath them.
        const QRect work = screen->availableGeometry();
        int heightUsed = frameGeometry().height();
        QWidget *main = WindowChain().MainWindow();
        if (m_number > 0 && IsDocked(this) && main && !(Settings.ViewFlags & (vfMini | vfBrief))) {
            QWidget *last = LastDockedWindow();
            heightUsed = last->frameGeometry().top() + last->frameGeometry().height() - main->frameGeometry().top();
        }
        p = SnapWindowPosition(p, frameGeometry().width(), heightUsed, work, Settings.SnapPixels);
    }
    move(p);
}

void TPrimForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Where the display server places windows itself it moves this one too (no snapping there);
    // everywhere else the window moves by hand, so that it snaps.
    m_drag->Press(event->globalPosition().toPoint(), WindowPlacementRestricted());
}

void TPrimForm::mouseMoveEvent(QMouseEvent *event)
{
    // Without a move in progress the event gets the default handling.
    if (!m_drag->Moving())
        return QWidget::mouseMoveEvent(event);
    m_drag->Drag(event->globalPosition().toPoint(), event->modifiers());
}

void TPrimForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drag->Release();
    QWidget::mouseReleaseEvent(event);
}

void TPrimForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && WindowChain().ShowAbout) {
        // Ends a held move before the About window opens, so that this window does not go on
        // following the mouse.
        m_drag->Release();
        WindowChain().ShowAbout();
        return;
    }
    // The default handler treats a double click as another press, so without ShowAbout the second
    // press can start a drag as well.
    QWidget::mouseDoubleClickEvent(event);
}

// A tool window never accepts the close event itself. It ignores it and queues the real closing,
// which deletes the window, until this handler has returned.
void TPrimForm::closeEvent(QCloseEvent *event)
{
    if (m_number == 0)
        return QWidget::closeEvent(event);
    // The window object goes away through the main window's open/close routine, not by hiding.
    event->ignore();
    // Copied because the window may be gone when the timer fires; qApp as the context keeps the
    // call alive even then.
    const int number = m_number;
    if (WindowChain().OpenCloseToolWindow) {
        QTimer::singleShot(0, qApp, [number] {
            if (WindowChain().OpenCloseToolWindow)
                WindowChain().OpenCloseToolWindow(number);
        });
    } else {
        // Here the window is the context, so the call is dropped if the window is destroyed first
        // and CloseToolWindow never gets a dangling pointer.
        QTimer::singleShot(0, this, [this] { CloseToolWindow(this); });
    }
}

void TPrimForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only gaining activation counts; the same event also arrives when the window loses it.
    // Floating windows come up alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_number > 0 && IsDocked(this)) {
        // Keep the stack together: the other docked windows come up too, without the focus.
        QWidget *main = WindowChain().MainWindow();
        if (main && main->isVisible())
            main->raise();
        for (TPrimForm *w : WindowChain().ToolWindows())
            if (w != this && IsDocked(w) && w->isVisible())
                w->raise();
    }
}
