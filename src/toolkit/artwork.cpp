// The lookup of the program's pictures by name.
#include "toolkit/artwork.h"

#include <functional>
#include <utility>
#include <vector>

#include "settings/textures.h"
#include "toolkit/program_icon.h"

namespace {

using Maker = std::function<QImage()>;

// Entries hold functions, not pictures, so building the table draws nothing; the picture is drawn
// anew on each request.
const std::vector<std::pair<QString, Maker>> &table()
{
    // Initialised once, on the first call, even if several threads arrive together. The order is
    // fixed from then on, which keeps ArtworkNames stable.
    static const std::vector<std::pair<QString, Maker>> t = [] {
        std::vector<std::pair<QString, Maker>> v = {
            { QStringLiteral("DIGITSET0"), artDigitSet0 },
            { QStringLiteral("DIGITSET1"), artDigitSet1 },
            { QStringLiteral("DIGITSET2"), artDigitSet2 },
            { QStringLiteral("DIGITSET3"), artDigitSet3 },
            { QStringLiteral("DIGITALIMG"), artDigitalImg },
            { QStringLiteral("SHUFFLE"), artShuffle },
            { QStringLiteral("PLAYLIST"), artPlaylist },
            { QStringLiteral("REPEAT"), artRepeat },
            { QStringLiteral("INTROSC"), artIntrosc },
            { QStringLiteral("CD"), artCD },
            { QStringLiteral("LEFTSP"), artLeftSp },
            { QStringLiteral("RIGHTSP"), artRightSp },
        };
        // The lambda copies tag, so each entry keeps its own number after the loop: NAVBUTTON3
        // calls artNavButton(3).
        for (int tag = 1; tag <= 8; ++tag)
            v.emplace_back(QStringLiteral("NAVBUTTON%1").arg(tag), [tag] { return artNavButton(tag); });
        // PULTBTN7 from this loop is the plain key; PULTBTN7_1 is an entry of its own in the list
        // below.
        for (int tag = 1; tag <= 8; ++tag)
            v.emplace_back(QStringLiteral("PULTBTN%1").arg(tag), [tag] { return artPultButton(tag); });
        const std::vector<std::pair<QString, Maker>> rest = {
            { QStringLiteral("PULTBTN7_1"), artPultButton7_1 },
            { QStringLiteral("CLOSEBTN"), artCloseBtn },
            { QStringLiteral("DOCKBTN"), artDockBtn },
            { QStringLiteral("UNDOCKBTN"), artUndockBtn },
            { QStringLiteral("HELPBTN"), artHelpBtn },
            { QStringLiteral("VOLUME"), artVolumeBtn },
            { QStringLiteral("RECORD"), artRecordBtn },
            { QStringLiteral("DOWNARROW"), artDownArrowBtn },
            { QStringLiteral("WINAMP"), artWinampBtn },
            { QStringLiteral("VSSPNL1"), artVssPnl1 },
            { QStringLiteral("VSSPNL2"), artVssPnl2 },
            { QStringLiteral("VSSSTATUSFLAG"), artVssStatusFlag },
            { QStringLiteral("VSSTOP_B"), artVssTopB },
            { QStringLiteral("VSSTOP_T"), artVssTopT },
            { QStringLiteral("VSSH1_B"), artVssH1B },
            { QStringLiteral("VSSH2_B"), artVssH2B },
            { QStringLiteral("VSSH3_B"), artVssH3B },
            { QStringLiteral("VSSH_T"), artVssHT },
            { QStringLiteral("VSSV1_B"), artVssV1B },
            { QStringLiteral("VSSV_T"), artVssVT },
            { QStringLiteral("VSSEQSCALE1"), [] { return artVssEqScale(true); } },
            { QStringLiteral("VSSEQSCALE2"), [] { return artVssEqScale(false); } },
            { QStringLiteral("TRAYBTN"), artTrayBtn },
            { QStringLiteral("MINIMIZEBTN"), artMinimizeBtn },
            { QStringLiteral("NEXT1"), artNext1 },
            { QStringLiteral("NEXT2"), artNext2 },
            { QStringLiteral("PREV1"), artPrev1 },
            { QStringLiteral("PREV2"), artPrev2 },
            { QStringLiteral("VOLUME_B"), artVolumeB },
            { QStringLiteral("VOLUME_T"), artVolumeT },
            { QStringLiteral("MIXERVOL_B"), artMixerVolB },
            { QStringLiteral("MIXERVOL_T"), artMixerVolT },
            { QStringLiteral("MIXERBAL_B"), artMixerBalB },
            { QStringLiteral("MIXERBAL_T"), artMixerBalT },
            { QStringLiteral("HINTLOGO"), artHintLogo },
            { QStringLiteral("MENU_LOGO"), artMenuLogo },
            { QStringLiteral("SP_GLOBE"), artSpGlobe },
            { QStringLiteral("IL_DATABASE"), artIlDatabase },
            { QStringLiteral("IL_CDDB"), artIlCddb },
            { QStringLiteral("IL_INFO"), artIlInfo },
            { QStringLiteral("IL_MIXER"), artIlMixer },
            { QStringLiteral("TRAYICON"), artTrayIcon },
            { QStringLiteral("HANDCURSOR1"), artHandCursor1 },
            { QStringLiteral("HANDCURSOR2"), artHandCursor2 },
            { QStringLiteral("ZOOMCURSOR"), artZoomCursor },
        };
        // The entries are copied, as elements of a const vector cannot be moved out.
        v.insert(v.end(), rest.begin(), rest.end());
        // The size becomes part of the name, so a size of 32 would be found as MAINICON32.
        for (int size : kProgramIconSizes)
            v.emplace_back(QStringLiteral("MAINICON%1").arg(size), [size] { return artMainIcon(size); });
        // The name is captured by value because the list it comes from is a temporary that ends
        // with the loop.
        for (const QString &tex : BuiltinTextureNames())
            v.emplace_back(tex, [tex] { return BuiltinTexture(tex); });
        return v;
    }();
    return t;
}

} // namespace

QImage LoadArtwork(const QString &name)
{
    // Only the request is folded to upper case, so the names in the table must be upper case
    // themselves: "closebtn" finds CLOSEBTN, but an entry with small letters would never match.
    const QString key = name.toUpper();
    // A linear search in which the first match wins. A second entry of the same name would be
    // listed by ArtworkNames but never drawn.
    for (const auto &[n, make] : table())
        if (n == key)
            return make();
    // An unknown name gives a null image, which a caller can tell by isNull().
    return {};
}

// Reads the names in table order without calling a maker, so listing them draws no picture.
QStringList ArtworkNames()
{
    QStringList names;
    for (const auto &entry : table())
        names << entry.first;
    return names;
}

QPoint ArtworkHotSpot(const QString &name)
{
    // Folded like the key in LoadArtwork, so both accept the same spellings of a cursor's name.
    const QString key = name.toUpper();
    // Hot spots are pixel positions counted from the picture's top-left corner. They are written
    // by hand, so moving the drawing of a cursor means changing its pair here too.
    if (key == QLatin1String("HANDCURSOR1"))
        return { 6, 0 };
    if (key == QLatin1String("HANDCURSOR2"))
        return { 9, 8 };
    if (key == QLatin1String("ZOOMCURSOR"))
        return { 9, 9 };
    // A default QPoint is (0, 0), so an unknown name looks the same as a picture without a hot
    // spot of its own.
    return {};
}
