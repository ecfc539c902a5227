// The colour broadcast.
#include "toolkit/apply_colors.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/message_dlg.h"
#include "settings/textures.h"
#include "toolkit/image_helpers.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"

// Sends a colour change round the open windows in a fixed order: the main window, the chain's tool
// windows, then the top-level widgets that implement ColorAwareWindow, sorted by stage. A main
// window that is not a TPrimForm is reached through the chain's UpdateMainColors callback, if one
// is set. Texture loading stands apart from this and turns a FileFailed result into an error
// dialog.
void ApplyColors()
{
    TWindowChain &chain = WindowChain();
    if (auto *head = qobject_cast<TPrimForm *>(chain.MainWindow()))
        head->UpdateColors();
    else if (chain.UpdateMainColors)
        chain.UpdateMainColors();
    for (TPrimForm *w : chain.ToolWindows())
        w->UpdateColors();

    // Each window with its stage, read once: the sort then compares numbers, not windows.
    std::vector<std::pair<int, QPointer<QWidget>>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *aware = dynamic_cast<ColorAwareWindow *>(w))
            windows.emplace_back(int(aware->colorStage()), w);
    // Stable, so two windows of one stage, say both at 2, keep the order topLevelWidgets gave
    // them.
    std::stable_sort(windows.begin(), windows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // A window's recolouring may close another one.
    for (const auto &[stage, w] : windows)
        if (w)
            dynamic_cast<ColorAwareWindow *>(w.data())->UpdateColors();
}

QString TextureFailureText()
{
    return QStringLiteral("Couldn't load external texture file !\rSelect valid texture in the Setup dialog.");
}

void LoadTextureReporting(MessageDialogs &messages, QImage &bitmap, const QString &name, bool colorMapping)
{
    // Other results return without a message.
    if (LoadTexture(bitmap, name, colorMapping, SystemButtonFace()) == TTextureLoad::FileFailed)
        messages.ShowMessageDlg(TextureFailureText(), mtError, { mbOK });
}
