// The colour broadcast.
#include "toolkit/apply_colors.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "core/message_dlg.h"
#include "settings/textures.h"
#include "toolkit/image_helpers.h"
#include "toolkit/prim_form.h"
#include "toolkit/window_chain.h"

namespace {

struct ColorAware
{
    QPointer<QWidget> window;
    TColorStage stage;
    std::function<void()> recolor;
};

std::vector<ColorAware> &registry()
{
    static std::vector<ColorAware> entries;
    return entries;
}

} // namespace

void RegisterColorAwareWindow(QWidget *window, TColorStage stage, std::function<void()> recolor)
{
    if (!window || !recolor)
        return;
    registry().push_back({ window, stage, std::move(recolor) });
}

void ApplyColors()
{
    TWindowChain &chain = WindowChain();
    if (auto *head = qobject_cast<TPrimForm *>(chain.MainWindow()))
        head->UpdateColors();
    else if (chain.UpdateMainColors)
        chain.UpdateMainColors();
    for (TPrimForm *w : chain.ToolWindows())
        w->UpdateColors();

    auto &entries = registry();
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [](const ColorAware &e) { return !e.window; }), entries.end());
    std::vector<ColorAware> ordered = entries;
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const ColorAware &a, const ColorAware &b) { return int(a.stage) < int(b.stage); });
    for (const ColorAware &e : ordered)
        if (e.window)
            e.recolor();
}

QString TextureFailureText()
{
    return QStringLiteral("Couldn't load external texture file !\rSelect valid texture in the Setup dialog.");
}

void LoadTextureReporting(QImage &bitmap, const QString &name, bool colorMapping)
{
    if (LoadTexture(bitmap, name, colorMapping, SystemButtonFace()) == TTextureLoad::FileFailed)
        ShowMessageDlg(TextureFailureText(), mtError, { mbOK });
}
