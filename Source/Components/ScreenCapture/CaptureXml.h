// The capture as the main program takes it from the clipboard: under its
// own type, an "svg" element holding one picture object ("image") at the
// page's top-left corner, sized in page units as the picture is in
// device-independent pixels, its pixels carried inline as PNG
// ("data:;base64,"), so that the main program reads no file of ours.
#pragma once

#include <QByteArray>
#include <QImage>

// The clipboard type the main program reads a capture from.
inline constexpr const char kScreenCaptureMimeType[] = "application/x-vantrica-screen-capture";

// Empty for a null picture or one that cannot be written as PNG.
QByteArray ScreenCaptureXml(const QImage& picture);
