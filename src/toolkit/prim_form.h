// TPrimForm: the frame of the dockable tool windows. Frameless; docked it hangs under the main
// window with a raised edge, floating it has a thin border; a strip of three buttons (close,
// dock/undock, help); snapping to the work area while dragged; the tiled background texture; keys
// passed to the main window first.
#pragma once

#include <QPoint>
#include <QWidget>

class TGlyphButton;
class TWindowDrag;

// The caption of tool window 1..4 ("Direct CD Access", "Fast Track Access", "Zazodu Reviv
// Odadev", "Mixer"); empty for any other number.
QString ToolWindowCaption(int number);

// A tool window's caption is its window title, which the window list, the window manager and
// accessibility tools read even while the window is docked and shows no title bar: the frame
// starts with the caption of its number, and a window whose caption changes sets its title.
class TPrimForm : public QWidget
{
    Q_OBJECT
public:
    // number: 0 the main window, 1..4 the tool windows (index + 1 of Settings.ToolWindows).
    explicit TPrimForm(int number, QWidget *parent = nullptr);
    ~TPrimForm() override;

    int Number() const { return m_number; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

    // Applies the stored docked state once the window's controls exist (the constructor of a
    // derived window calls it last; opening the window calls it when that was not done).
    void FinishCreation();

    // Called after the docked state changed.
    virtual void DockChanged() { }
    // Called by ApplyColors: refreshes the strip's buttons and repaints.
    virtual void UpdateColors();

    TGlyphButton *CloseButton() const { return m_closeButton; }
    TGlyphButton *DockButton() const { return m_dockButton; }
    TGlyphButton *HelpButton() const { return m_helpButton; }
    QWidget *CaptionStrip() const { return m_captionStrip; }
    TPrimForm *Next() const { return m_next; }
    TPrimForm *Prev() const { return m_prev; }
    QPoint GrabOffset() const;

    // The docked state the frame shows now.
    bool FrameDocked() const { return m_frameDocked; }
    // Moves the window as a drag to this cursor position would (snapping included).
    void DragTo(QPoint globalCursor, bool shiftHeld);
    void BeginDrag(QPoint globalCursor);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TWindowChain;
    friend void UpdateFrame(TPrimForm *window);
    void captionButtonClick(int tag);

    int m_number = 0;
    int m_helpContext = 0;
    bool m_created = false;
    bool m_frameDocked = true;
    TWindowDrag *m_drag = nullptr;
    QWidget *m_captionStrip = nullptr;
    TGlyphButton *m_closeButton = nullptr;
    TGlyphButton *m_dockButton = nullptr;
    TGlyphButton *m_helpButton = nullptr;
    TPrimForm *m_next = nullptr;
    TPrimForm *m_prev = nullptr;
};
