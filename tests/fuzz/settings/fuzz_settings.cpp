// libFuzzer target for the settings file: any bytes read as vadrel.cfg must load, give a record
// whose bytes are the file's where the file has them and the defaults' where it has none, and write
// back as a 3060-byte image that reads again unchanged. The window offsets read from the file must
// place a window without overflow.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "platform/credential_store.h"
#include "platform/testing/memory_credential_store.h"
#include "settings/settings_file.h"
#include "settings/settings_layout.h"
#include "settings/window_offsets.h"

#include "../fuzz_check.h"

namespace {

const QString kStoredPassword = QStringLiteral("from the store");

// Removed when the run ends.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A field reads as the bytes of the record image with the file laid over it: numbers as they are,
// Booleans as 0 or 1, texts as their length byte and that many bytes, the rest of a text zero.
void checkField(const TSettingsFieldInfo &field, const QByteArray &expected, const QByteArray &image)
{
    const int at = field.offset;
    if (field.size == 256) {
        const int length = uint8_t(expected[at]);
        check(image[at] == expected[at]);
        check(image.mid(at + 1, length) == expected.mid(at + 1, length));
        check(image.mid(at + 1 + length, 255 - length) == QByteArray(255 - length, '\0'));
    } else if (field.size == 1) {
        check(image[at] == expected[at] || (expected[at] != 0 && image[at] == 1));
    } else {
        check(image.mid(at, field.size) == expected.mid(at, field.size));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The credential store answers through the event loop.
    static QCoreApplication app(*argc, *argv);
    check(folder().isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = folder().filePath(QStringLiteral("vadrel.cfg"));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(input.data(), input.size()) == input.size());
    }

    const TSettings defaults = defaultSettings();
    Settings = defaults;
    MemoryCredentialStore store;
    store.entries.insert(kProxyPasswordKey, kStoredPassword);
    TSettingsFile settingsFile(path, &store);
    check(settingsFile.LoadSettings().ok);
    for (int i = 0; i < 10 && !settingsFile.passwordReadFinished(); ++i)
        QCoreApplication::processEvents();
    check(settingsFile.passwordReadFinished());

    // Written back, the record is a full image that reads again unchanged.
    const QByteArray written = encodeSettings(Settings);
    check(written.size() == kSettingsFileSize);
    check(encodeSettings(overlaySettings(defaults, written)) == written);

    // The password comes from the store exactly when the file asks for it and holds none.
    const QByteArrayView file = input.first(std::min<qsizetype>(input.size(), kSettingsFileSize));
    const Str255 filePassword = overlaySettings(defaults, file).ProxyUserPass;
    const bool fetched = Settings.SavePassword && filePassword.isEmpty();
    check(Settings.ProxyUserPass.text() == (fetched ? kStoredPassword : filePassword.text()));

    // Apart from that, byte k of the file replaces byte k of the defaults' image; bytes after the
    // first 3060 are ignored.
    TSettings loaded = Settings;
    loaded.ProxyUserPass = filePassword;
    const QByteArray image = encodeSettings(loaded);
    QByteArray expected = encodeSettings(defaults);
    std::copy(file.begin(), file.end(), expected.begin());
    std::vector<bool> inField(kSettingsFileSize, false);
    static const std::vector<TSettingsFieldInfo> fields = settingsFieldTable();
    for (const TSettingsFieldInfo &field : fields) {
        checkField(field, expected, image);
        for (int i = 0; i < field.size; ++i)
            inField[size_t(field.offset) + size_t(i)] = true;
    }
    for (int i = 0; i < kSettingsFileSize; ++i)
        check(inField[size_t(i)] || image[i] == 0); // padding is written as zero

    // Whatever offsets the file holds, a floating window is placed without overflow.
    const QSize screen(1920, 1080);
    const QSize window(300, 200);
    for (const TToolWindowPlace &place : Settings.ToolWindows)
        positionForOffset(screen, window, place.OffsetX, place.OffsetY);
    positionForOffset(screen, window, Settings.DatabasePos.X, Settings.DatabasePos.Y);
    return 0;
}
