// The installed player view.
#include "core/player_view.h"

namespace {
TPlayerView *&installedView()
{
    static TPlayerView *view = nullptr;
    return view;
}
} // namespace

TPlayerView &PlayerView()
{
    static TNullPlayerView nullView;
    TPlayerView *view = installedView();
    return view ? *view : nullView;
}

// The caller keeps ownership: pass nullptr before the view dies, after which PlayerView() falls
// back to the null view.
void SetPlayerView(TPlayerView *view)
{
    installedView() = view;
}
