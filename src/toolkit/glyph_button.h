// TGlyphButton: a picture button whose pressed look is made from its own glyph.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

class TGlyphButton : public QWidget
{
    Q_OBJECT
public:
    explicit TGlyphButton(QWidget *parent = nullptr);

    // Loads the named picture, 24-bit, tinted when ColorMapping is on; the button takes its size.
    void LoadGlyph(const QString &name);
    void ReloadGlyph();
    void SetPressed(bool pressed);
    void SetDown(bool down);
    // ReplaceColorInRect(Glyph, from, to, GlyphRect), then redraw.
    void RecolorGlyph(QRgb from, QRgb to);
    // Uses a picture given by the owner instead of a named one.
    void SetGlyphImage(const QImage &glyph);

    bool Pressed() const { return m_pressed; }
    bool Down() const { return m_down; }
    QString GlyphName() const { return m_glyphName; }
    const QImage &Glyph() const { return m_glyph; }
    QImage &Glyph() { return m_glyph; }
    QRect GlyphRect() const { return m_glyphRect; }
    void SetGlyphRect(const QRect &rect) { m_glyphRect = rect; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // What the button shows now.
    const QImage &Picture() const { return m_picture; }

    std::function<void(TGlyphButton *)> OnGlyphChanged;
    std::function<void(TGlyphButton *)> OnClick;

    QSize sizeHint() const override { return m_glyph.isNull() ? QSize(16, 16) : m_glyph.size(); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void redraw();

    bool m_pressed = false;
    bool m_down = false;
    bool m_tracking = false;
    int m_tag = 0;
    QString m_glyphName;
    QImage m_glyph;
    QImage m_picture;
    QRect m_glyphRect;
};

// Creates a button in `parent` at (left, top) with its tag, hint, click handler and glyph.
TGlyphButton *CreateGlyphButton(int left, int top, QWidget *parent, int tag, const QString &hint,
    std::function<void(TGlyphButton *)> onClick, const QString &glyphName);
