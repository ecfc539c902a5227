// The byte image of the settings record: offsets, defaults, encoding and the overlay rule.
#include <gtest/gtest.h>

#include <QHash>
#include <cstring>

#include "settings/settings_layout.h"

namespace {

// Builds the number byte by byte, lowest first, so the result does not depend on the machine's
// byte order: 04 01 00 00 gives 4 + 1 * 256 = 260. The cast to uint8_t keeps a byte such as 0x80
// from being widened as a negative char. Bytes at to at + 3 must lie inside the image.
uint32_t le32(const QByteArray &image, int at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(image[at + i])) << (8 * i);
    return v;
}

QHash<QString, TSettingsFieldInfo> fieldsByName()
{
    QHash<QString, TSettingsFieldInfo> byName;
    for (const auto &f : settingsFieldTable())
        byName.insert(f.name, f);
    return byName;
}

} // namespace

TEST(SettingsLayout, FieldsStartAtTheirOffsetsAndNeverOverlap)
{
    const auto byName = fieldsByName();
    // Offsets written as sums show the element size. A tool window takes 12 bytes, so number 3
    // starts 36 bytes in and its Docked flag, 8 further, is at 0x78C. An equaliser band takes 4,
    // so band 10 is 40 bytes in.
    const struct
    {
        const char *name;
        int offset;
    } expected[] = {
        { "ViewFlags", 0x000 },
        { "DriveLetter", 0x050 },
        { "Texture", 0x054 },
        { "ColorMapping", 0x154 },
        { "CDDBServer", 0x160 },
        { "EMail", 0x260 },
        { "ProxyUserPass", 0x660 },
        { "ToolWindows[0].OffsetX", 0x760 },
        { "ToolWindows[3].Docked", 0x760 + 36 + 8 },
        { "DockedWindows[0]", 0x790 },
        { "DatabaseWasOpen", 0x794 },
        { "DatabaseSize.Width", 0x798 },
        { "CDDBWindowPos.Left", 0x7B0 },
        { "DatabaseView", 0x7C4 },
        { "DatabaseSortFlags[2]", 0x7D6 },
        { "VisColorsCyclingSpeed", 0x810 },
        { "VisRotationSpeed", 0x82C },
        { "VisEqBands[10]", 0x844 + 40 },
        { "VisPluginsDir", 0x870 },
        { "VisPluginFile", 0x970 },
        { "ActiveElementColor", 0xA7C },
        { "HintColor", 0xA9C },
        { "Reserved", 0xAA0 },
        { "TrayTooltip", 0xAB0 },
        { "WarnDefPlayer", 0xBB0 },
        { "SavePassword", 0xBF0 },
    };
    for (const auto &e : expected) {
        // Checked first, since looking up a missing name would give a default entry and a
        // misleading offset.
        ASSERT_TRUE(byName.contains(QLatin1String(e.name))) << e.name;
        EXPECT_EQ(byName[QLatin1String(e.name)].offset, e.offset) << e.name;
    }

    auto fields = settingsFieldTable();
    // end is the first byte after the previous field. The walk needs the table in rising offset
    // order; gaps are allowed, as padding.
    int end = 0;
    for (const auto &f : fields) {
        EXPECT_GE(f.offset, end) << qPrintable(f.name) << " overlaps the field before it";
        // Four is enough for the 8-byte doubles as well: VisRotationSpeed at 0x82C is a multiple
        // of 4 but not of 8.
        if (f.size >= 4) {
            EXPECT_EQ(f.offset % 4, 0) << qPrintable(f.name);
        }
        end = f.offset + f.size;
    }
    // SavePassword is one byte at 0xBF0, so the fields end at 0xBF1. Three bytes of padding bring
    // the record to 0xBF4, which is 3060.
    EXPECT_EQ(end, 0xBF1);
    EXPECT_EQ(encodeSettings(TSettings {}).size(), 3060);
}

TEST(SettingsLayout, DefaultsAsStored)
{
    const QByteArray image = encodeSettings(TSettings {});
    EXPECT_EQ(uint8_t(image[0x000]), 0); // ViewFlags
    EXPECT_EQ(le32(image, 0x01C), 1u); // RepeatMode
    EXPECT_EQ(uint8_t(image[0x02C]), 1); // ShowHints
    EXPECT_EQ(le32(image, 0x040), 20u); // SnapPixels
    EXPECT_EQ(image[0x050], ' '); // DriveLetter
    // A string is stored as a length byte, here 8, followed by its characters.
    EXPECT_EQ(image.mid(0x054, 9), QByteArray("\x08*DEFAULT")); // Texture
    EXPECT_EQ(le32(image, 0x798), 677u);
    EXPECT_EQ(le32(image, 0x79C), 400u);
    // Negative numbers are stored in two's complement: -1000 is 18 FC FF FF, which le32 reads as
    // unsigned and the cast turns back.
    EXPECT_EQ(int32_t(le32(image, 0x7B0)), -1000);
    EXPECT_EQ(le32(image, 0x7B8), 260u);
    EXPECT_EQ(int32_t(le32(image, 0x7E0)), -40);
    EXPECT_EQ(le32(image, 0x7EC), 22050u);
    EXPECT_EQ(le32(image, 0x804), 45u);
    EXPECT_EQ(le32(image, 0x808), 77u);
    double speed = 0;
    // Copied with memcpy because a double in the image need not be aligned for direct access. The
    // bits are stored unchanged, so exact comparison is right.
    std::memcpy(&speed, image.constData() + 0x810, 8);
    EXPECT_EQ(speed, 0.2);
    std::memcpy(&speed, image.constData() + 0x82C, 8);
    EXPECT_EQ(speed, 3.0);
    // Colours are stored red first: #00FF3D is 00 FF 3D 00.
    EXPECT_EQ(image.mid(0xA7C, 4), QByteArray("\x00\xFF\x3D\x00", 4));
    // The length 4 is given because a plain C string would end at its first zero byte.
    EXPECT_EQ(image.mid(0xA94, 4), QByteArray("\xFF\xFF\x00\x00", 4)); // hybrid icon #FFFF00
    EXPECT_EQ(image.mid(0xA9C, 4), QByteArray("\xDD\xFF\xDD\x00", 4));
    EXPECT_EQ(le32(image, 0xAA8), 10u);
    EXPECT_EQ(le32(image, 0xAAC), 2u);
    // Starts one byte after the field's offset, 0xAB0, to skip the length byte.
    EXPECT_EQ(image.mid(0xAB1, 26), QByteArray("Vadrel: %A - %t [%n]  (%T)"));
    EXPECT_EQ(uint8_t(image[0xBC4]), 1); // StopOnExit
    EXPECT_EQ(uint8_t(image[0xBF0]), 0); // SavePassword
    // Every tool window starts docked at the centre.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(uint8_t(image[0x760 + 12 * i + 8]), 1);
}

TEST(SettingsLayout, PaddingAndUnusedStringBytesAreZero)
{
    TSettings s;
    // Shorter than the default "*DEFAULT", so leftover characters of the old name would show up
    // behind it.
    s.Texture = Str255("*X");
    s.DriveLetter = 'E';
    const QByteArray image = encodeSettings(s);
    EXPECT_EQ(image.mid(0x051, 3), QByteArray(3, '\0'));
    // The length byte and two characters use 3 of the field's 256 bytes, leaving 253.
    EXPECT_EQ(image.mid(0x054 + 3, 253), QByteArray(253, '\0'));
    EXPECT_EQ(image.mid(0x7D7, 1), QByteArray(1, '\0')); // after the three sort flags
    EXPECT_EQ(image.mid(0xBF1, 3), QByteArray(3, '\0')); // the record's last padding
}

TEST(SettingsLayout, ShortFileReplacesOnlyTheBytesItHas)
{
    // 100 bytes reach into Texture: its length byte and 15 characters.
    QByteArray file(100, '\0');
    file[0x000] = 2; // ViewFlags: brief view
    file[0x01C] = 2; // RepeatMode: one track
    file[0x050] = 'F'; // DriveLetter
    file[0x054] = 3; // Texture length 3
    file.replace(0x055, 3, "*AB");
    const TSettings s = overlaySettings(TSettings {}, file);
    EXPECT_EQ(s.ViewFlags, 2);
    EXPECT_EQ(s.RepeatMode, 2);
    // ShowHints at 0x02C and SnapPixels at 0x040 lie within the 100 bytes, so the file's zeros win
    // over the defaults 1 and 20.
    EXPECT_FALSE(s.ShowHints); // replaced by a zero byte
    EXPECT_EQ(s.SnapPixels, 0);
    EXPECT_EQ(s.DriveLetter, 'F');
    EXPECT_EQ(s.Texture.text(), QStringLiteral("*AB"));
    EXPECT_TRUE(s.ColorMapping); // beyond the file: default
    EXPECT_EQ(s.CDDBServer, TSettings {}.CDDBServer);
    EXPECT_EQ(s.CDDBWindowWidth, 260);
    EXPECT_TRUE(s.StopOnExit);

    // A length byte that reaches past the file keeps the default bytes behind the cut.
    QByteArray cut(0x054 + 4, '\0');
    cut[0x054] = 8;
    cut.replace(0x055, 3, "#XY");
    // The file has 88 bytes, ending after three characters of the name. They replace "*DE" of
    // "*DEFAULT", and with length 8 the remaining "FAULT" comes from the default.
    EXPECT_EQ(overlaySettings(TSettings {}, cut).Texture.text(), QStringLiteral("#XYFAULT"));
}

TEST(SettingsLayout, LongFileUsesTheFirst3060Bytes)
{
    TSettings changed;
    changed.SeekDelta = 7;
    changed.SavePassword = true;
    // 3060 + 940 = 4000 bytes; the tail is filled with 0xFF so that any use of it would stand out.
    QByteArray file = encodeSettings(changed) + QByteArray(940, '\xFF');
    const TSettings s = overlaySettings(TSettings {}, file);
    EXPECT_EQ(s.SeekDelta, 7);
    EXPECT_TRUE(s.SavePassword);
    EXPECT_EQ(encodeSettings(s).size(), 3060);
}

TEST(SettingsLayout, RoundTripKeepsEveryField)
{
    TSettings s;
    s.ViewFlags = vfBrief | vfVolume | vfOnTop;
    s.ColorScheme = -1;
    s.DriveLetter = 'G';
    s.Texture.set(QStringLiteral("/home/user/Bilder/Holz äöü.bmp"));
    s.ToolWindows[2] = { -15, 300, false };
    s.DockedWindows = { 3, 1, 0, 0 };
    s.DatabaseSortFlags = { false, true, false };
    // One third has no exact binary form, so only a copy of all eight bytes compares equal.
    s.VisColorsCyclingSpeed = -1.0 / 3.0;
    s.VisEqBands[0] = -50;
    s.VisEqBands[10] = 50;
    s.HintColor = 0x00123456;
    s.IntroscanSeconds = 5000;
    const TSettings back = overlaySettings(TSettings {}, encodeSettings(s));
    EXPECT_TRUE(back == s);
    // Comparing the images checks the stored bytes as well, apart from what operator== looks at.
    EXPECT_EQ(encodeSettings(back), encodeSettings(s));
}

TEST(SettingsLayout, BoolsReadAnyNonZeroAsTrueAndWriteOne)
{
    QByteArray file = encodeSettings(TSettings {});
    // Any bit set means true, so the byte is tested against zero and comes back as 1 rather than
    // as 0x80.
    file[0x004] = char(0x80); // Minimized
    const TSettings s = overlaySettings(TSettings {}, file);
    EXPECT_TRUE(s.Minimized);
    EXPECT_EQ(uint8_t(encodeSettings(s)[0x004]), 1);
}

TEST(SettingsLayout, ReservedIsNeverRead)
{
    QByteArray file = encodeSettings(TSettings {});
    file[0xAA0] = 42;
    // Reading it keeps the byte in the record, but no setting depends on it and it is saved as held.
    const TSettings s = overlaySettings(TSettings {}, file);
    TSettings expected;
    // Takes over the held value, so that a difference in any other compared field would fail the
    // test.
    expected.Reserved = s.Reserved;
    EXPECT_TRUE(s == expected);
}

TEST(Str255, CutsLongTextAtACharacterBoundary)
{
    Str255 s;
    // Each character takes two bytes, so 127 of them fill 254 bytes. A 255th byte would be half a
    // character, so it is left unused.
    s.set(QString(200, QChar(0x00E9))); // 400 bytes of UTF-8
    EXPECT_LE(s.bytes().size(), 255u);
    EXPECT_EQ(s.bytes().size(), 254u);
    EXPECT_EQ(s.text(), QString(127, QChar(0x00E9)));
}
