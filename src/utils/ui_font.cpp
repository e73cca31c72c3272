/*
 * Narrows a fixed order of preference for Windows text fonts to the installed families, and
 * returns an empty list for other platforms.
 */
#include "ui_font.h"

QStringList uiFontFamilies(Platform platform, const QString &systemFamily,
                           const QStringList &installed)
{
    if (platform != Platform::Windows)
        return {};
    const QStringList wanted{QStringLiteral("Segoe UI"),       systemFamily,
                             QStringLiteral("Tahoma"),         QStringLiteral("Arial"),
                             QStringLiteral("Noto Sans"),      QStringLiteral("DejaVu Sans"),
                             QStringLiteral("Liberation Sans")};
    QStringList families;
    for (const QString &family : wanted) {
        // `systemFamily` may be empty or repeat a fixed name: "segoe ui" is dropped once "Segoe
        // UI" is in.
        if (!family.isEmpty() && installed.contains(family, Qt::CaseInsensitive) &&
            !families.contains(family, Qt::CaseInsensitive))
            families << family;
    }
    return families;
}
