// TCaptionButton: an extra button in a window's own title bar (our windows are frameless and draw
// their title bar themselves), placed from the right edge leftwards in a chain of buttons. It can
// also stand at a fixed place in a panel.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

// The title bar measures the placement works from: frame height F, caption button width W and
// height H (what the system metrics give on the original platform).
struct TCaptionMetrics
{
    int FrameHeight = 1;
    int ButtonWidth = 18;
    int ButtonHeight = 17;
};

class TCaptionButton : public QWidget
{
    Q_OBJECT
public:
    // Creates the button on `form` (painted on top of the form's title bar), right of which stands
    // `previous` (or the form's own close button when there is none).
    TCaptionButton(QWidget *form, TCaptionButton *previous, int spacing, const QString &glyphName);

    // Loads the named glyph, silver (192, 192, 192) replaced by the system button face.
    void SetGlyph(const QString &name);
    void SetGlyphImage(const QImage &glyph);
    // Loads the glyph again (after a colour change).
    void Refresh();
    void UpdateRect();
    void Paint() { update(); }
    // Stands the button at a fixed place of its form instead of the title bar chain.
    void PlaceAt(int left, int top, int width, int height);

    QWidget *Form() const { return m_form; }
    TCaptionButton *Previous() const { return m_previous; }
    QRect ButtonRect() const { return m_buttonRect; }
    int Width() const { return m_buttonRect.width(); }
    int Height() const { return m_buttonRect.height(); }
    // Whether the button takes its place in the chain: set by show(), hide() and setVisible(),
    // whether or not the form itself is shown.
    bool Visible() const { return m_visible; }
    // Showing or hiding the button also moves the buttons left of it in the chain.
    void setVisible(bool visible) override;
    bool Pushed() const { return m_pushed; }
    bool PushedByOwner() const { return m_pushedByOwner; }
    void SetPushedByOwner(bool pushed);
    bool Tracking() const { return m_tracking; }
    int Slots() const { return m_slots; }
    void SetSlots(int slots);
    int Spacing() const { return m_spacing; }
    QString GlyphName() const { return m_glyphName; }
    const QImage &Glyph() const { return m_glyph; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The space this button and those right of it take: Width + Spacing - 1 of every visible one.
    static int Extent(const TCaptionButton *button);

    static TCaptionMetrics &Metrics();

    std::function<void(TCaptionButton *)> OnClick;

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setPushed(bool pushed);

    QPointer<QWidget> m_form;
    QPointer<TCaptionButton> m_previous;
    QRect m_buttonRect;
    bool m_fixed = false;
    bool m_tracking = false;
    bool m_visible = true;
    bool m_pushed = false;
    bool m_pushedByOwner = false;
    int m_slots = 1;
    int m_spacing = 0;
    int m_tag = 0;
    QString m_glyphName;
    QImage m_glyph;
};
