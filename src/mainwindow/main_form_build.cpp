// Building the main window's parts: panels, click areas, buttons, faders, caption buttons, and
// placing them for the current view.
#include "mainwindow/main_form.h"

#include <QCursor>
#include <QMenu>
#include <QPixmap>

#include "core/playback_engine.h"
#include "mainwindow/display_widgets.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/title_bar.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"
#include "toolkit/artwork_cursor.h"
#include "toolkit/caption_button.h"
#include "toolkit/glyph_button.h"
#include "toolkit/glyph_track_bar.h"

namespace {

// Creates the main window's child widgets, hooks the clickable ones to the form's handlers, and
// later gives them their places. Where several widgets share a handler, the widget's tag tells it
// which one was used. buildPanels has to run before buildButtons, because the buttons are children
// of panels made there. Positions that depend on the view come from mainLayout through
// placeElements, while placeCaptionGlyphs sets the arrows of the view buttons. Both read
// Settings.ViewFlags, so both have to run again once those flags change.
QFont titleFont(int pixelSize, bool bold)
{
    QFont f;
    // Pixels, not points, so the text keeps its size relative to panels that are laid out in fixed
    // pixels.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Indexed by button tag, which starts at 1, so entry 0 only fills the gap. The order has to match
// the tags that NavigateCommand receives.
const char *const kNavHints[9] = { "", "Stop (S)", "Play (P)", "Pause (U)", "Previous (V)", "Backward (B)",
    "Forward (F)", "Next (N)", "Eject/Close (J)" };
const char *const kPultHints[9] = { "", "Direct CD Access", "Fast Track Access", "Zazodu Reviv Odadev", "Mixer",
    "Disc Properties", "Database", "Volume Faders On/Off", "Setup" };
const char *const kLampNames[4] = { "ShuffleImg", "PlaylistImg", "RepeatImg", "IntroscanImg" };
const char *const kLampHints[4] = { "Shuffle Mode", "Playlist Mode", "Repeat / Repeat 1 Mode", "Inrtoscan Mode" };

} // namespace

// The display panels are children of m_client, and the areas inside them use panel coordinates, so
// they move along when placeElements moves a panel.
void TVadrelMainForm::buildPanels()
{
    const QCursor hand = ArtworkCursor(QStringLiteral("HANDCURSOR1"), Qt::PointingHandCursor);

    m_digitalPanel = new TBevelPanel(m_client, QStringLiteral("DigitalPanel"));
    m_digitalView = new TPictureView(m_digitalPanel, &m_pictures.Digital());
    m_digitalView->setGeometry(2, 2, 181, 42);
    m_pbTime = new TClickArea(
        m_digitalPanel, QStringLiteral("pbTime"), QRect(5, 15, 74, 24), QStringLiteral("Track/Disc Time"));
    m_pbTime->setCursor(hand);
    // The handler passes on the cursor's screen position instead of the position inside the area,
    // so the same handler also fits m_pbTime2 in another panel.
    m_pbTime->onClick = [this](TClickArea *, Qt::MouseButton b, QPoint) { timePanelClicked(b, QCursor::pos()); };

    m_cdTitlePanel = new TTitlePanelView(
        m_client, QStringLiteral("CDTitlePanel"), QStringLiteral("CD Title"), titleFont(12, true));
    m_cdTitlePanel->onDoubleClick = [this] { showDiscProperties(false); };
    m_trackNamePanel = new TTitlePanelView(
        m_client, QStringLiteral("TrackNamePanel"), QStringLiteral("Current Track Name"), titleFont(11, false));
    m_trackNamePanel->onClick = [this](Qt::MouseButton b, QPoint) {
        // The menu opens at the panel's lower left corner, wherever the click landed.
        if (b == Qt::LeftButton)
            m_tracksMenu->popup(m_trackNamePanel->mapToGlobal(QPoint(0, m_trackNamePanel->height())));
    };

    m_infoPanel = new TBevelPanel(m_client, QStringLiteral("InfoPanel"));
    m_infoView = new TPictureView(m_infoPanel, &m_pictures.Info());
    m_infoView->setGeometry(2, 2, 181, 42);
    m_pbSysTime = new TClickArea(
        m_infoPanel, QStringLiteral("pbSysTime"), QRect(62, 4, 39, 14), QStringLiteral("Current System Time"));
    m_cdImg = new TClickArea(m_infoPanel, QStringLiteral("CDImg"), QRect(118, 4, 15, 15), QString());
    m_cdImg->setCursor(hand);
    m_cdImg->onClick = [this](TClickArea *, Qt::MouseButton b, QPoint) {
        if (b == Qt::LeftButton)
            showDiscProperties(false);
        else if (b == Qt::RightButton)
            m_driveMenu->popup(QCursor::pos());
    };
    m_speakers[0] = new TClickArea(
        m_infoPanel, QStringLiteral("LeftSP"), QRect(148, 5, 15, 14), QStringLiteral("Left Channel Mute"), 0);
    m_speakers[1] = new TClickArea(
        m_infoPanel, QStringLiteral("RightSP"), QRect(164, 5, 15, 14), QStringLiteral("Right Channel Mute"), 1);
    for (TClickArea *sp : m_speakers) {
        sp->setCursor(hand);
        // Both speakers run the same code; the tag given at construction, 0 for left and 1 for
        // right, selects the channel.
        sp->onClick = [this](TClickArea *a, Qt::MouseButton b, QPoint) {
            if (b == Qt::LeftButton)
                speakerClicked(a->tag());
        };
    }
    for (int i = 0; i < 4; ++i) {
        // The lamps are stacked 10 pixels apart and 8 high, so lamp 2 starts at row 4 + 10 * 2 =
        // 24 with a 2-pixel gap above it.
        m_lampAreas[size_t(i)] = new TClickArea(
            m_infoPanel, QLatin1String(kLampNames[i]), QRect(6, 4 + 10 * i, 45, 8), QLatin1String(kLampHints[i]), i);
        m_lampAreas[size_t(i)]->setCursor(hand);
        m_lampAreas[size_t(i)]->onClick = [this](TClickArea *a, Qt::MouseButton b, QPoint) {
            if (b == Qt::LeftButton)
                modeLampClicked(a->tag());
        };
    }
    m_pbGauge = new TClickArea(
        m_infoPanel, QStringLiteral("pbGauge"), QRect(62, 27, 86, 13), QStringLiteral("CD/Track Progress Slider"));
    m_pbGauge->setCursor(hand);
    // Unlike the time area, the gauge needs the position inside the area, since where it is
    // clicked matters.
    m_pbGauge->onClick = [this](TClickArea *, Qt::MouseButton b, QPoint pos) { gaugeClicked(pos, b); };

    m_navigatePanel = new TBevelPanel(m_client, QStringLiteral("NavigatePanel"));
    m_pultPanel = new TBevelPanel(m_client, QStringLiteral("PultPanel"));

    m_minidigiPanel = new TBevelPanel(m_client, QStringLiteral("MinidigiPanel"));
    m_minidigiPanel->setGeometry(0, 0, 72, 37);
    m_miniView = new TPictureView(m_minidigiPanel, &m_pictures.Mini());
    m_miniView->setGeometry(2, 2, 68, 33);
    m_pbTime2 = new TClickArea(
        m_minidigiPanel, QStringLiteral("pbTime2"), QRect(6, 5, 38, 13), QStringLiteral("Track/Disc Time"));
    m_pbTime2->setCursor(hand);
    // Reuses the handler set on m_pbTime, so that assignment has to come first.
    m_pbTime2->onClick = m_pbTime->onClick;
    const int miniLeft[4] = { 6, 24, 40, 56 };
    for (int i = 0; i < 4; ++i) {
        const QString hint = i == 3 ? QStringLiteral("Introscan Mode") : QString::fromLatin1(kLampHints[i]);
        auto *area = new TClickArea(m_minidigiPanel, QStringLiteral("Mini") + QLatin1String(kLampNames[i]),
            QRect(miniLeft[i], 23, i == 0 ? 11 : 10, 8), hint, i);
        area->setCursor(hand);
        // The large lamp's handler works here too because it reads the tag of the area that was
        // clicked, and both sets number their lamps 0 to 3.
        area->onClick = m_lampAreas[size_t(i)]->onClick;
        m_miniLampAreas[size_t(i)] = area;
    }
}

// Buttons are created at 0, 0 and get their real places in placeElements. Tags run from 1 to 8 and
// double as array index and as the number in the artwork name, so tag 3 uses NAVBUTTON3.
void TVadrelMainForm::buildButtons()
{
    for (int tag = 1; tag <= 8; ++tag) {
        TGlyphButton *b = CreateGlyphButton(
            0, 0, m_navigatePanel, tag, QLatin1String(kNavHints[tag]),
            [this](TGlyphButton *btn) {
                // A click on Backward or Forward runs no command here: eventFilter starts the seek
                // when the mouse button goes down and ends it on release.
                if (btn->Tag() != NavigationBackward && btn->Tag() != NavigationForward)
                    NavigateCommand(btn->Tag());
            },
            QStringLiteral("NAVBUTTON%1").arg(tag));
        b->setObjectName(QStringLiteral("NavButton%1").arg(tag));
        b->SetGlyphRect(kNavLampArea);
        b->OnGlyphChanged = [this](TGlyphButton *btn) { refreshNavLamp(btn->Tag()); };
        // The filter serves the two seek buttons; for the other navigation buttons it finds no
        // match and passes the event on.
        b->installEventFilter(this);
        m_nav[size_t(tag)] = b;
    }
    for (int tag = 1; tag <= 8; ++tag) {
        TGlyphButton *b = CreateGlyphButton(
            0, 0, m_pultPanel, tag, QLatin1String(kPultHints[tag]),
            [this](TGlyphButton *btn) { serviceCommand(btn->Tag()); }, QStringLiteral("PULTBTN%1").arg(tag));
        b->setObjectName(QStringLiteral("PultButton%1").arg(tag));
        m_pult[size_t(tag)] = b;
    }
}

void TVadrelMainForm::buildFaders()
{
    for (int tag = 0; tag < 2; ++tag) {
        // The knob's centre runs over the scale, from its top tick (row 8) to its bottom one (78).
        auto *f
            = new TGlyphTrackBar(m_client, QStringLiteral("VOLUME_B"), QStringLiteral("VOLUME_T"), true, 8, 71, false);
        f->setObjectName(tag == 0 ? QStringLiteral("LeftFader") : QStringLiteral("RightFader"));
        f->SetTag(tag);
        f->SetMin(0);
        f->SetMax(65535);
        // Integer division gives a line step of 1310, about 2% of the range, and the page step
        // below comes to 6553, about 10%.
        f->SetLineSize(65535 / 50);
        f->SetPageSize(65535 / 10);
        f->SetTransparent(false);
        // With this policy Qt emits customContextMenuRequested, whose position is in the fader's
        // own coordinates and has to be mapped to the screen for the menu.
        f->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(f, &QWidget::customContextMenuRequested, this,
            [this, f](const QPoint &pos) { m_volumeMenu->popup(f->mapToGlobal(pos)); });
        f->OnChange = [this](TGlyphTrackBar *bar, int delta) { faderChanged(bar, delta); };
        // Lets the form see a focused fader's keys first, apart from Up and Down, and take a left
        // double click as the switch for locking the channels.
        f->installEventFilter(this);
        m_faders[size_t(tag)] = f;
    }
}

// Each button is handed the one before it, so they have to be created in this order.
void TVadrelMainForm::buildCaptionButtons()
{
    m_captionButtons[0] = new TCaptionButton(this, nullptr, 2, QStringLiteral("TRAYBTN"));
    m_captionButtons[1] = new TCaptionButton(this, m_captionButtons[0], 0, QStringLiteral("MINIMIZEBTN"));
    m_captionButtons[2] = new TCaptionButton(this, m_captionButtons[1], 2, QString());
    m_captionButtons[3] = new TCaptionButton(this, m_captionButtons[2], 0, QString());
    const char *hints[4] = { "Minimize to Tray", "Minimize to Taskbar", "", "" };
    for (int tag = 0; tag < 4; ++tag) {
        TCaptionButton *b = m_captionButtons[size_t(tag)];
        b->SetTag(tag);
        b->setObjectName(QStringLiteral("CaptionButton%1").arg(tag));
        b->setToolTip(QLatin1String(hints[tag]));
        b->OnClick = [this](TCaptionButton *btn) {
            switch (btn->Tag()) {
            case 0:
                enterTrayMode();
                break;
            case 1:
                minimizeApplication();
                break;
            default:
                break; // the view buttons get their own handler below
            }
        };
    }
    // Replaces the handler set above for the two view buttons. The target is worked out at click
    // time, so it follows the current view: in the mini view, button 2 leads to the full view and
    // button 3 to the brief one.
    for (int tag = 2; tag <= 3; ++tag)
        m_captionButtons[size_t(tag)]->OnClick = [this, tag](TCaptionButton *) {
            const TMainView target = captionArrow(mainViewOf(Settings.ViewFlags), tag).target;
            SetViewMode(flagsForView(Settings.ViewFlags, target), true);
        };
}

void TVadrelMainForm::placeCaptionGlyphs()
{
    const TMainView view = mainViewOf(Settings.ViewFlags);
    for (int tag = 2; tag <= 3; ++tag) {
        const TCaptionArrow arrow = captionArrow(view, tag);
        m_captionButtons[size_t(tag)]->SetGlyph(QLatin1String(arrow.glyph));
        // Indexed by the target's enum value, so the order has to stay that of TMainView: Full,
        // Brief, Mini.
        const char *names[3] = { "Full View", "Brief View", "Mini View" };
        m_captionButtons[size_t(tag)]->setToolTip(QLatin1String(names[int(arrow.target)]));
    }
    for (TCaptionButton *b : m_captionButtons)
        b->UpdateRect();
    // Read only after the rectangles are updated, so the title text is bounded by button 3's
    // current left edge.
    m_titleBar->setTextRight(m_captionButtons[3]->ButtonRect().left());
}

// Applies the layout for the current flags and can be repeated after each view change.
void TVadrelMainForm::placeElements()
{
    m_layout = mainLayout(Settings.ViewFlags);
    const TMainLayout &l = m_layout;
    const QSize client = mainClientSize(Settings.ViewFlags);
    m_client->resize(client);
    // Uses the window's present width, so the window has to be resized before this runs.
    m_titleBar->setGeometry(0, 0, width(), kCaptionHeight);

    // An empty rectangle means that the view leaves the widget out. Showing it again in the other
    // branch matters, because an earlier view may have hidden it.
    auto place = [](QWidget *w, const QRect &r) {
        if (r.isEmpty()) {
            w->hide();
        } else {
            w->setGeometry(r);
            w->show();
        }
    };
    place(m_digitalPanel, l.digitalPanel);
    place(m_cdTitlePanel, l.cdTitlePanel);
    place(m_trackNamePanel, l.trackNamePanel);
    place(m_infoPanel, l.infoPanel);
    place(m_navigatePanel, l.navigatePanel);
    place(m_pultPanel, l.pultPanel);
    place(m_minidigiPanel, l.minidigiPanel);
    place(m_faders[0], l.leftFader);
    place(m_faders[1], l.rightFader);
    for (int tag = 1; tag <= 8; ++tag) {
        place(m_nav[size_t(tag)], l.navButtons[size_t(tag)]);
        // Outside the full view these rectangles are empty and the buttons are left alone; they
        // disappear with m_pultPanel, their parent.
        if (!l.pultButtons[size_t(tag)].isEmpty())
            place(m_pult[size_t(tag)], l.pultButtons[size_t(tag)]);
    }
}
