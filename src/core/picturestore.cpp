/*
 * Turns picture names into paths inside one folder, and saves, finds and deletes files there.
 * picturePath() is the gate: an empty result means a refused name, and each routine that touches a
 * picture file stops on it. The two save routines also create the folder before writing.
 * savePicture() copies a jpg source byte for byte, going by its extension, and re-encodes the
 * other formats it accepts.
 */
#include "core/picturestore.h"

#include "platform/appdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace velko {

QString pictureDir() { return programPath(QStringLiteral("picture")); }

bool ensurePictureDir() { return QDir().mkpath(pictureDir()); }

QString picturePath(const QString& name)
{
    // Trimming serves only the emptiness test; a name such as " a.jpg" keeps its space in the
    // path.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QStringLiteral("..")) || name.contains(QChar(0)))
        return {};
    const QString dir = QDir(pictureDir()).absolutePath();
    const QString path = QDir(dir).absoluteFilePath(name);
    // Belt and braces: whatever the name, the file must sit in the folder itself.
    if (QFileInfo(path).absolutePath() != dir)
        return {};
    return path;
}

QString goodsPicturePath(const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    return picturePath(code + QStringLiteral(".jpg"));
}

bool pictureExists(const QString& name)
{
    const QString p = picturePath(name);
    return !p.isEmpty() && QFileInfo(p).isFile();
}

bool saveImageAsPicture(const QImage& image, const QString& targetName)
{
    const QString target = picturePath(targetName);
    if (target.isEmpty() || image.isNull() || !ensurePictureDir())
        return false;
    // The explicit format makes the content JPEG whatever extension targetName carries.
    return image.save(target, "JPG");
}

bool savePicture(const QString& source, const QString& targetName)
{
    const QString target = picturePath(targetName);
    if (target.isEmpty() || !QFileInfo(source).isFile() || !ensurePictureDir())
        return false;
    const QString ext = QFileInfo(source).suffix().toLower();
    if (ext == QLatin1String("jpg")) {
        if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            return true;
        // Copy to a side file first, so a failed copy leaves the old picture.
        const QString side = target + QStringLiteral(".new");
        // QFile::copy() refuses an existing destination, so a side file left by an interrupted
        // save would block this one.
        QFile::remove(side);
        if (!QFile::copy(source, side))
            return false;
        // QFile::rename() does not overwrite either, so the old picture has to go first.
        QFile::remove(target);
        return QFile::rename(side, target);
    }
    if (ext == QLatin1String("bmp") || ext == QLatin1String("gif") || ext == QLatin1String("png")) {
        QImage img(source);
        if (img.isNull())
            return false;
        // JPEG has no transparency: put transparent pictures on white.
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            // The inner scope ends the painter before flat is saved.
            QPainter p(&flat);
            p.drawImage(0, 0, img);
        }
        return flat.save(target, "JPG");
    }
    return false;
}

bool deletePicture(const QString& name)
{
    const QString p = picturePath(name);
    if (p.isEmpty() || !QFileInfo(p).isFile())
        return false;
    return QFile::remove(p);
}

} // namespace velko
