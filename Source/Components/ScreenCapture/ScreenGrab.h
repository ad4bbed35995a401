// The picture of every screen, read from the window system (X11) by Qt:
// the road where no portal takes the picture for us. Under Wayland the
// window system gives no program the screen, and the picture is null.
#pragma once

#include <QImage>
#include <QRect>

// Where the screens lie together, in device-independent pixels; empty
// without a screen.
QRect ScreensGeometry();

// The screens side by side as they lie, at the primary screen's pixel
// ratio; null when a screen cannot be read.
QImage GrabScreens();
