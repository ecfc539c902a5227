// Broadcast of a colour change to every open window, and loading of the background texture with
// the message for an unreadable file.
#pragma once

#include <QImage>
#include <QString>

class MessageDialogs;

// The windows outside the chain that take a colour change, in the order they are told.
enum class TColorStage {
    DiscWindows = 2, // every open disc properties window
    CDDBWindow = 3, // the CDDB transaction window
    DatabaseWindow = 4, // the database window
};

// A top-level window outside the chain that follows colour changes: ApplyColors finds it among
// the application's windows.
class ColorAwareWindow
{
public:
    virtual ~ColorAwareWindow() = default;
    virtual TColorStage colorStage() const = 0;
    virtual void UpdateColors() = 0;
};

// Every window of the chain, the main window first, then the colour-aware windows by stage.
void ApplyColors();

// The texture text shown when a picture file cannot be used (a carriage return between its lines).
QString TextureFailureText();
// Loads the texture into the bitmap with the current system button face; an unreadable file is
// reported to the user in the program's error message, and the bitmap keeps what it held.
void LoadTextureReporting(MessageDialogs &messages, QImage &bitmap, const QString &name, bool colorMapping);
