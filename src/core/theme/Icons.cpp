/*
 * Turns symbol names into resource paths and URLs, and recolours SVG text. The name table is
 * turned once into a sorted list, and that list once into a set used for lookups. Paths are built
 * only after a name has passed through the set, and the URL is built from the path, so both share
 * the same fallback.
 */
#include "core/theme/Icons.h"

#include <QSet>

namespace velto::Icons {

namespace {

// The names of assets/icons/*.svg; every file there is listed here and the other way round.
const char* const names[] = {
    "arrow.down",
    "arrow.right.square",
    "arrow.triangle.2.circlepath",
    "arrow.turn.up.right",
    "arrow.up",
    "arrow.up.arrow.down",
    "arrow.up.right.square",
    "arrow.uturn.backward",
    "arrowshape.turn.up.left",
    "arrowshape.turn.up.left.fill",
    "bell",
    "bell.badge",
    "bell.badge.fill",
    "calendar",
    "calendar.badge.checkmark",
    "calendar.badge.clock",
    "calendar.badge.plus",
    "checklist",
    "checkmark",
    "checkmark.circle",
    "checkmark.circle.fill",
    "chevron.right",
    "chevron.up.chevron.down",
    "circle",
    "clock",
    "clock.arrow.circlepath",
    "clock.badge.questionmark",
    "doc",
    "doc.on.doc",
    "doc.richtext",
    "ellipsis",
    "ellipsis.circle",
    "envelope",
    "envelope.badge",
    "envelope.badge.fill",
    "envelope.fill",
    "envelope.open",
    "exclamationmark.circle",
    "eye",
    "eye.slash",
    "film",
    "folder",
    "gearshape",
    "hand.raised.fill",
    "hand.thumbsup",
    "infinity",
    "lightbulb",
    "list.bullet",
    "magnifyingglass",
    "minus.circle",
    "nosign",
    "note.text",
    "paperclip",
    "paperplane",
    "pencil",
    "person",
    "person.2",
    "person.2.fill",
    "person.3",
    "person.badge.minus",
    "person.badge.plus",
    "person.crop.circle.badge.xmark",
    "person.fill",
    "person.fill.checkmark",
    "person.slash",
    "photo",
    "plus",
    "plus.circle",
    "plus.circle.fill",
    "plus.square.on.square",
    "printer",
    "questionmark.square",
    "quote.opening",
    "rectangle.portrait.and.arrow.right",
    "repeat",
    "slider.horizontal.3",
    "square.and.arrow.down.on.square",
    "square.and.arrow.up",
    "square.stack",
    "square.stack.3d.up.slash",
    "star",
    "star.fill",
    "sun.max",
    "sun.max.fill",
    "sun.max.trianglebadge.exclamationmark",
    "sunrise",
    "tag",
    "tray",
    "tray.2",
    "tray.and.arrow.down",
    "tray.fill",
    "trash",
    "waveform",
    "xmark",
    "xmark.circle",
    "xmark.circle.fill",
};

const QSet<QString>& nameSet()
{
    // Both iterators come from the one static list that symbols() returns by reference, so they
    // form a valid range. Built on first use, then kept.
    static const QSet<QString> set(symbols().cbegin(), symbols().cend());
    return set;
}

QString known(const QString& symbol)
{
    // The fallback is not looked up itself, so it must stay in the table above for its path to
    // lead to an icon.
    return contains(symbol) ? symbol : QString(fallbackSymbol);
}

} // namespace

const QStringList& symbols()
{
    static const QStringList list = [] {
        QStringList all;
        for (const char* name : names)
            all.append(QString::fromLatin1(name));
        // Sorted here, so the order of the table does not matter to callers.
        all.sort();
        return all;
    }();
    return list;
}

bool contains(const QString& symbol)
{
    return nameSet().contains(symbol);
}

QString path(const QString& symbol)
{
    return QStringLiteral(":/icons/") + known(symbol) + QStringLiteral(".svg");
}

QUrl url(const QString& symbol)
{
    // The path already starts with ":/", so adding "qrc" in front completes the scheme:
    // "qrc:/icons/star.svg".
    return QUrl(QStringLiteral("qrc") + path(symbol));
}

QByteArray tinted(const QByteArray& svg, const QColor& color)
{
    QByteArray out = svg;
    // HexRgb leaves the alpha out, which is why a translucent colour needs the opacity attribute
    // below.
    out.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    if (color.alphaF() < 1.0) {
        const qsizetype open = out.indexOf("<svg");
        if (open >= 0) {
            // An alpha of 0.5 gives opacity="0.5". The leading space parts the attribute from the
            // tag name, and the number is written with a decimal point whatever the locale.
            const QByteArray opacity = " opacity=\"" + QByteArray::number(color.alphaF(), 'g', 3) + '"';
            // The offset of 4 is the length of "<svg", so the attribute comes first in the tag,
            // before the existing ones. Text without that tag keeps its replaced colours but gets
            // no opacity.
            out.insert(open + 4, opacity);
        }
    }
    return out;
}

} // namespace velto::Icons
