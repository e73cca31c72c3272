#pragma once

#include "utils/platform.h"

#include <QString>
#include <QStringList>

// The font families the interface's text asks for, first choice first; empty leaves the choice
// to the platform. Linux: empty, the desktop's font configuration decides. Windows: Segoe UI,
// the face Windows draws its own interface in, else `systemFamily` (the one the system reports)
// or another sans-serif face among `installed`: the system's name can be an alias such as
// "MS Shell Dlg" that Qt's font lookup does not know, and Qt then falls back to whatever face
// sorts first, a serif one in a fresh Wine. Faces for Chinese come from Qt's own fallback.
QStringList uiFontFamilies(Platform platform, const QString &systemFamily,
                           const QStringList &installed);
