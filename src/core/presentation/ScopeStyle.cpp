/*
 * Answers how a scope is named, coloured and pictured. Each switch settles the smart lists from
 * fixed values and lets a real list fall out at the end, where `listOf` looks it up in the
 * directory and a fallback covers the case that it is not found. `icon` combines the other
 * functions, so a change to `symbol` or `tint` shows in it as well.
 */
#include "core/presentation/ScopeStyle.h"

#include "core/theme/HexColor.h"

#include <QCoreApplication>

namespace velto::ScopeStyle {

namespace {

// Texts are marked with QT_TRANSLATE_NOOP for the translation tools and looked up here.
QString translated(const char* text)
{
    // The context given here must equal the one in the QT_TRANSLATE_NOOP markers; with a different
    // one Qt would not find the translation and would return the English source text.
    return QCoreApplication::translate("ScopeStyle", text);
}

// Null both for a scope without a list id and for an id the directory does not know, so callers
// need a single test. The list is not copied: the pointer is the one the directory hands out.
const TaskList* listOf(const ListScope& scope, const StoreDirectory& directory)
{
    if (const auto id = scope.listID())
        return directory.list(*id);
    return nullptr;
}

} // namespace

QString title(const ListScope& scope, const StoreDirectory& directory)
{
    switch (scope.kind()) {
    case ListScope::Kind::today:
        return translated(QT_TRANSLATE_NOOP("ScopeStyle", "Today"));
    case ListScope::Kind::important:
        return translated(QT_TRANSLATE_NOOP("ScopeStyle", "Important"));
    case ListScope::Kind::planned:
        return translated(QT_TRANSLATE_NOOP("ScopeStyle", "Planned"));
    case ListScope::Kind::all:
        return translated(QT_TRANSLATE_NOOP("ScopeStyle", "All"));
    case ListScope::Kind::completed:
        return translated(QT_TRANSLATE_NOOP("ScopeStyle", "Completed"));
    case ListScope::Kind::fromEmail:
        return translated(QT_TRANSLATE_NOOP("ScopeStyle", "From email"));
    case ListScope::Kind::assigned:
        return translated(QT_TRANSLATE_NOOP("ScopeStyle", "Assigned to me"));
    case ListScope::Kind::inbox:
        return translated(QT_TRANSLATE_NOOP("ScopeStyle", "Tasks"));
    case ListScope::Kind::list:
        break;
    }
    // Reached by a scope of kind `list`. The name is the person's own text, so it does not pass
    // through `translated`.
    if (const TaskList* list = listOf(scope, directory))
        return list->plainName();
    return translated(QT_TRANSLATE_NOOP("ScopeStyle", "List"));
}

ColorPair tint(const ListScope& scope, const StoreDirectory& directory)
{
    switch (scope.kind()) {
    case ListScope::Kind::today:
        return colorPair(ThemeColor::gold);
    case ListScope::Kind::important:
        return colorPair(ThemeColor::red);
    case ListScope::Kind::planned:
        return {0x1F8A8A, 0x4FB8B8};
    case ListScope::Kind::all:
        return colorPair(ThemeColor::navySoft);
    case ListScope::Kind::completed:
        return colorPair(ThemeColor::green);
    case ListScope::Kind::fromEmail:
        return {0x3B6FB6, 0x7AA5E0};
    case ListScope::Kind::assigned:
        return {0x8E5BB5, 0xB48AD6};
    case ListScope::Kind::inbox:
        return colorPair(ThemeColor::navy);
    case ListScope::Kind::list:
        break;
    }
    // Two things can fail here, the lookup and the reading of the stored colour, and both end at
    // the gold below. For a readable colour, `same` puts one value in both halves of the pair.
    if (const TaskList* list = listOf(scope, directory)) {
        if (const auto rgb = HexColor::rgb(list->color))
            return ColorPair::same(*rgb);
    }
    return colorPair(ThemeColor::gold);
}

QString symbol(const ListScope& scope)
{
    switch (scope.kind()) {
    case ListScope::Kind::today:
        return QStringLiteral("sun.max.fill");
    case ListScope::Kind::important:
        return QStringLiteral("star.fill");
    case ListScope::Kind::planned:
        return QStringLiteral("calendar");
    case ListScope::Kind::all:
        return QStringLiteral("infinity");
    case ListScope::Kind::completed:
        return QStringLiteral("checkmark.circle.fill");
    case ListScope::Kind::fromEmail:
        return QStringLiteral("envelope.fill");
    case ListScope::Kind::assigned:
        return QStringLiteral("person.fill");
    case ListScope::Kind::inbox:
        return QStringLiteral("tray.fill");
    case ListScope::Kind::list:
        break;
    }
    return QStringLiteral("list.bullet");
}

// Symbol and tint are filled in for every scope, so an icon without an emoji is already complete.
// The emoji is set only when a list is found, and stays empty if that list has none.
Icon icon(const ListScope& scope, const StoreDirectory& directory)
{
    Icon result{symbol(scope), std::nullopt, tint(scope, directory)};
    if (const TaskList* list = listOf(scope, directory))
        result.emoji = list->emoji();
    return result;
}

} // namespace velto::ScopeStyle
