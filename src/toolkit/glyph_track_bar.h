// TGlyphTrackBar: a slider drawn from a track picture and a thumb picture, with translucent thumb
// states (faint when disabled, half-seen while dragged), keys, wheel and owner hooks.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

// Turns a position within a range into the place of a thumb on a track, and mouse, wheel and key
// input back into positions. Input goes through ChangePosition, which calls the owner's hooks
// around SetPosition. Changes of position, pictures or look end in redraw(), which composes
// background, track, thumb and focus frame in one buffer that paintEvent copies to the screen.
// Between BeginUpdate and EndUpdate the buffer is left alone, and EndUpdate then draws it once.
class TGlyphTrackBar : public QWidget
{
    Q_OBJECT
public:
    TGlyphTrackBar(QWidget *owner, const QString &trackName, const QString &thumbName, bool vertical, int trackOffset,
        int trackLength, bool colorMappable);

    void SetPosition(int v);
    // OnBeforeChange is asked only when byUser is true; OnChange follows in both cases if the
    // position moved.
    void ChangePosition(int v, bool byUser);
    void SetMin(int v);
    void SetMax(int v);
    void SetShowThumb(bool show);
    // Gives the pictures this transparent colour; the default is the track's top-left pixel.
    void SetTransparentColor(QRgb color);
    // Draws the pictures opaque (no transparent colour at all).
    void SetTransparent(bool transparent);
    void BeginUpdate();
    void EndUpdate();
    void ReloadPictures();
    // Pictures given by the owner (after ReloadPictures, to recolour them), then redraws.
    void SetPictures(const QImage &track, const QImage &thumb);

    int Position() const { return m_position; }
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int PageSize() const { return m_pageSize; }
    void SetPageSize(int v) { m_pageSize = v; }
    int LineSize() const { return m_lineSize; }
    void SetLineSize(int v) { m_lineSize = v; }
    bool Vertical() const { return m_vertical; }
    // True while an arrow key is held as well as during a mouse drag; MouseDragging() tells the
    // two apart.
    bool Dragging() const { return m_dragging; }
    bool MouseDragging() const { return m_mouseDragging; }
    int TrackOffset() const { return m_trackOffset; }
    int TrackLength() const { return m_trackLength; }
    int ThumbX() const { return m_thumbX; }
    int ThumbY() const { return m_thumbY; }
    bool Focused() const { return m_focused; }
    bool FlatThumb() const { return m_flatThumb; }
    void SetFlatThumb(bool flat);
    bool NoFocusRect() const { return m_noFocusRect; }
    void SetNoFocusRect(bool noRect);
    QRect ThumbFocusRect() const { return m_thumbFocusRect; }
    void SetThumbFocusRect(const QRect &r);
    QRgb TransparentColor() const { return m_transparentColor; }
    // Changing a picture through these references does not redraw the buffer.
    QImage &Track() { return m_track; }
    QImage &Thumb() { return m_thumb; }
    const QImage &Buffer() const { return m_buffer; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The track pixel of a value, and the value of a track pixel (the click rule).
    int PixelOfPosition(int position) const;
    // The result is not clamped: a pixel at the end of the track or beyond it can give a value
    // outside the range.
    int PositionOfPixel(int c) const;

    // delta is the new position minus the old one and is never zero.
    std::function<void(TGlyphTrackBar *, int delta)> OnChange;
    std::function<void(TGlyphTrackBar *, QPainter &canvas, int width, int height, bool &fill)> OnDrawBackground;
    // Called after the state has changed, so Dragging() already agrees with the argument.
    std::function<void(TGlyphTrackBar *, bool dragging)> OnDragStateChange;
    std::function<void(TGlyphTrackBar *)> OnEnabledChange;
    // The handler may overwrite newPosition to steer or refuse the move.
    std::function<void(TGlyphTrackBar *, int &newPosition)> OnBeforeChange;

    QSize sizeHint() const override { return m_track.isNull() ? QSize(20, 20) : m_track.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setDragging(bool dragging);
    void placeThumb();
    void redraw();

    QString m_trackName, m_thumbName;
    QImage m_track, m_thumb, m_buffer;
    bool m_vertical = false;
    bool m_colorMappable = false;
    bool m_transparent = true;
    // Once set it stays set, and the track's corner pixel is no longer used as the key.
    bool m_ownTransparentColor = false;
    QRgb m_transparentColor = qRgb(255, 0, 0);
    int m_position = 0, m_min = 0, m_max = 10;
    int m_pageSize = 2, m_lineSize = 1;
    bool m_dragging = false;
    bool m_mouseDragging = false;
    // In pixels along the slider: the first pixel the thumb's middle can take, and how many there
    // are.
    int m_trackOffset = 0, m_trackLength = 1;
    bool m_showThumb = true;
    // The thumb's top-left corner within the buffer, worked out by placeThumb().
    int m_thumbX = 0, m_thumbY = 0;
    // From the thumb's corner to the pointer, taken at the press and held through the drag.
    int m_grabDX = 0, m_grabDY = 0;
    bool m_focused = false;
    bool m_updateLock = false;
    bool m_flatThumb = false;
    bool m_noFocusRect = false;
    bool m_ownFocusRect = false;
    QRect m_thumbFocusRect;
    int m_tag = 0;
};
