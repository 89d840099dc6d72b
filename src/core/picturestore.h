#pragma once
// The goods pictures: picture/<code>.jpg in the program folder, and the
// pending photo picture/jxc.jpg of a goods that has no code yet.
//
// A picture name becomes a path only inside picture/: a name that is empty
// or holds "/", "\", ":" or ".." gives no path, so a goods code can never
// read, write or delete a file elsewhere. Every routine below goes through
// picturePath().
//
//   savePicture(chosenFile, code + ".jpg");   // the card's save
//   QString f = goodsPicturePath(code);       // "" when the code is unsafe
//   if (pictureExists(code + ".jpg")) ...     // show it
//   deletePicture(code + ".jpg");             // deleting the goods
#include <QString>

class QImage;

namespace velko {

// The picture folder (programDir()/picture); not created.
QString pictureDir();
// Creates the picture folder when missing; false when it cannot.
bool ensurePictureDir();

// Full path of `name` inside the picture folder; empty for an unsafe name.
QString picturePath(const QString& name);
// picturePath(code + ".jpg").
QString goodsPicturePath(const QString& code);
bool pictureExists(const QString& name);

// Stores the picture file `source` as picture/<targetName> by the source's
// lower-cased extension: ".jpg" is copied unchanged; ".bmp", ".gif" and
// ".png" are converted to JPEG; any other extension writes nothing. Replaces
// a file of that name. True when the target was written.
bool savePicture(const QString& source, const QString& targetName);
// Writes `image` as JPEG to picture/<targetName>; true when written.
bool saveImageAsPicture(const QImage& image, const QString& targetName);
// Deletes picture/<name> when it exists; true when a file was deleted.
bool deletePicture(const QString& name);

} // namespace velko
