// The keyboard and the mouse wheel: the window sees keys before its controls. Letter keys press
// their button while held and run their command on every key press, so a held key repeats it; B
// and F seek while held; and a key up that nothing else takes is matched against the shortcuts of
// the system menu, with the modifiers that were held when the key went down.
#include "mainwindow/main_form.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <stdexcept>

#include "core/playback_engine.h"
#include "mainwindow/banner_menu.h"
#include "settings/settings_record.h"
#include "toolkit/glyph_button.h"
#include "toolkit/glyph_track_bar.h"

namespace {

int navTagOfKey(int key)
{
    switch (key) {
    case Qt::Key_S:
        return 1;
    case Qt::Key_P:
        return 2;
    case Qt::Key_U:
        return 3;
    case Qt::Key_V:
        return 4;
    case Qt::Key_N:
        return 7;
    case Qt::Key_J:
        return 8;
    default:
        return 0;
    }
}

TSeekDirection seekOfKey(int key)
{
    if (key == Qt::Key_B)
        return TSeekDirection::Backward;
    if (key == Qt::Key_F)
        return TSeekDirection::Forward;
    return TSeekDirection::None;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// A key held down, by its place on the keyboard where the platform tells it: a key that went down
// as "!" with Shift comes up as "1" once Shift is let go.
qint64 keyIdentity(const QKeyEvent *e)
{
    if (const quint32 scanCode = e->nativeScanCode())
        return (qint64(1) << 32) | scanCode;
    return e->key();
}

// The key as a shortcut names it: Shift+Tab arrives as Backtab, Shift+1 as "!" on the number row.
QKeySequence shortcutOf(const QKeyEvent *e)
{
    int key = e->key();
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    if (e->modifiers() & Qt::ShiftModifier) {
        static const QString shifted = QStringLiteral("!@#$%^&*()");
        const int i = key < 0x80 ? int(shifted.indexOf(QChar(key))) : -1;
        if (i >= 0)
            key = i == 9 ? Qt::Key_0 : Qt::Key_1 + i;
    }
    const Qt::KeyboardModifiers mods
        = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

bool matchIn(QMenu *menu, const QKeySequence &seq)
{
    for (QAction *a : menu->actions()) {
        if (!a->isVisible() || !a->isEnabled() || a->isSeparator())
            continue;
        if (QMenu *sub = a->menu()) {
            Q_EMIT sub->aboutToShow(); // opening a submenu brings its items up to date
            if (matchIn(sub, seq))
                return true;
            continue;
        }
        if (!a->shortcut().isEmpty() && a->shortcut() == seq) {
            a->trigger();
            return true;
        }
    }
    return false;
}

} // namespace

bool TVadrelMainForm::handleKeyPress(QKeyEvent *e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    rememberKeyDown(e);
    if (key == Qt::Key_F12 && (mods & Qt::ControlModifier) && (mods & Qt::AltModifier) && (mods & Qt::ShiftModifier))
        throw std::runtime_error("Test exception");
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return false; // F1 works on its key up, as the help item's shortcut
    if (key == Qt::Key_Shift) {
        setShiftHeld(true);
        return false;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        seekFivePercent(key == Qt::Key_Right);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        volumeStep(key == Qt::Key_Up);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true; // no focus moves between the display's parts
    case Qt::Key_Menu:
        popupSystemMenu(mapToGlobal(kClientOrigin));
        return true;
    default:
        break;
    }
    if (mods & Qt::ControlModifier)
        return false;
    if (const int tag = navTagOfKey(key)) {
        // Each key press runs the command, the repeats of a held key too; the button stays down.
        if (!e->isAutoRepeat()) {
            m_heldKey = key;
            if (m_nav[size_t(tag)]->isVisible())
                m_nav[size_t(tag)]->SetPressed(true);
        }
        NavigateCommand(tag);
        return true;
    }
    if (const TSeekDirection dir = seekOfKey(key); dir != TSeekDirection::None) {
        if (!e->isAutoRepeat() && m_engine && !m_engine->SeekInProgress) {
            m_seekKey = key;
            m_nav[dir == TSeekDirection::Backward ? 5 : 6]->SetPressed(true);
            m_engine->BeginSeek(dir);
        }
        return true;
    }
    if (key == Qt::Key_M) {
        toggleCDMute();
        return true;
    }
    return false;
}

bool TVadrelMainForm::handleKeyRelease(QKeyEvent *e)
{
    const int key = e->key();
    if (e->isAutoRepeat())
        return true;
    if (key == Qt::Key_Shift) {
        setShiftHeld(false);
        return false;
    }
    if (isModifierKey(key))
        return false;
    const TKeyDown down = takeKeyDown(e);
    // A held button comes up whatever modifiers are down meanwhile.
    bool handled = false;
    if (key == m_heldKey) {
        m_heldKey = 0;
        if (const int tag = navTagOfKey(key))
            m_nav[size_t(tag)]->SetPressed(false);
        handled = true;
    }
    if (key == m_seekKey) {
        m_seekKey = 0;
        const TSeekDirection dir = seekOfKey(key);
        m_nav[dir == TSeekDirection::Backward ? 5 : 6]->SetPressed(false);
        if (m_engine)
            m_engine->EndSeek(dir);
        handled = true;
    }
    if (!(down.modifiers & Qt::ControlModifier)) {
        if (handled || navTagOfKey(key) || seekOfKey(key) != TSeekDirection::None)
            return true;
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_M:
        case Qt::Key_Menu:
            return true;
        default:
            break;
        }
    }
    return matchSystemShortcut(down.shortcut);
}

void TVadrelMainForm::rememberKeyDown(const QKeyEvent *e)
{
    if (isModifierKey(e->key()))
        return;
    const qint64 id = keyIdentity(e);
    // The repeats of a held key keep what it went down with.
    if (e->isAutoRepeat() && m_keysDown.contains(id))
        return;
    m_keysDown.insert(id, TKeyDown { shortcutOf(e), e->modifiers() });
}

TVadrelMainForm::TKeyDown TVadrelMainForm::takeKeyDown(const QKeyEvent *e)
{
    const auto it = m_keysDown.constFind(keyIdentity(e));
    if (it == m_keysDown.constEnd()) // it went down before the window had the keyboard
        return TKeyDown { shortcutOf(e), e->modifiers() };
    TKeyDown down = *it;
    m_keysDown.erase(it);
    return down;
}

bool TVadrelMainForm::matchSystemShortcut(const QKeySequence &seq)
{
    if (seq.isEmpty())
        return false;
    prepareSystemMenu();
    return matchIn(m_systemMenu, seq);
}

void TVadrelMainForm::setShiftHeld(bool held)
{
    if (held == m_shiftHeld)
        return;
    m_shiftHeld = held;
    refreshNavLamp(8);
}

void TVadrelMainForm::releaseHeldKeys()
{
    m_keysDown.clear();
    if (m_heldKey) {
        if (const int tag = navTagOfKey(m_heldKey))
            m_nav[size_t(tag)]->SetPressed(false);
        m_heldKey = 0;
    }
    if (m_seekKey) {
        const TSeekDirection dir = seekOfKey(m_seekKey);
        m_nav[dir == TSeekDirection::Backward ? 5 : 6]->SetPressed(false);
        m_seekKey = 0;
        if (m_engine)
            m_engine->EndSeek(dir);
    }
}

void TVadrelMainForm::keyPressEvent(QKeyEvent *e)
{
    QWidget::keyPressEvent(e);
}

void TVadrelMainForm::keyReleaseEvent(QKeyEvent *e)
{
    if (!handleKeyRelease(e))
        QWidget::keyReleaseEvent(e);
}

void TVadrelMainForm::wheelEvent(QWheelEvent *e)
{
    const int dy = e->angleDelta().y();
    if (dy != 0)
        volumeStep(dy > 0);
    e->accept();
}

bool TVadrelMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Backward and Forward seek while they are held.
    for (int tag : { 5, 6 }) {
        if (watched != m_nav[size_t(tag)])
            continue;
        const TSeekDirection dir = tag == 5 ? TSeekDirection::Backward : TSeekDirection::Forward;
        auto *button = m_nav[size_t(tag)];
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_engine
                && !m_engine->SeekInProgress) {
                m_seekByButton = true;
                m_engine->BeginSeek(dir);
            }
            break;
        case QEvent::MouseMove:
            if (m_seekByButton && m_engine)
                m_engine->setSeekButtonHovered(
                    button->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()));
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_seekByButton) {
                m_seekByButton = false;
                if (m_engine)
                    m_engine->EndSeek(dir);
            }
            break;
        default:
            break;
        }
        return false;
    }
    // The faders: the window's keys first, except the arrows that move the focused fader; a double
    // click locks or unlocks the channels.
    for (TGlyphTrackBar *f : m_faders) {
        if (watched != f)
            continue;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
                return false;
            return event->type() == QEvent::KeyPress ? handleKeyPress(key) : handleKeyRelease(key);
        }
        if (event->type() == QEvent::MouseButtonDblClick
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            setLockChannels(!Settings.LockChannels);
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
