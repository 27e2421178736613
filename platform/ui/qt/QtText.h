#pragma once
#include <QImage>
#include <QString>
#include <QStringDecoder>
#include <string>

#include "Resources.h"

// Inside the Qt back end: texts and pictures of the window layer as Qt
// takes them.
namespace ls::ui::qt {

// The layer's texts are bytes: UTF-8 (file names, most texts), or code
// page 1252 (the German texts of the language libraries). Whatever is not
// valid UTF-8 is read as Latin-1, which agrees with code page 1252 on every
// letter those texts use.
inline QString FromText(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!utf8.hasError()) return s;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

inline std::string ToText(const QString& text) {
    const QByteArray b = text.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

// The picture of a bitmap template: each character a colour of its palette,
// any other transparent.
inline QImage ImageOf(const BitmapTemplate& bitmap) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const char c = bitmap.pixels[y * bitmap.width + x];
            for (const PaletteEntry& p : bitmap.palette)
                if (p.key == c) image.setPixel(x, y, 0xFF000000u | p.rgb);
        }
    }
    return image;
}

} // namespace ls::ui::qt
