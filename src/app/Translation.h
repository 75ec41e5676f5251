#pragma once

#include <QLocale>

namespace velto::Translation {

/// Installs the program's translation for `locale` (the person's own by default) into the
/// application, replacing one this function installed before. The translations are compiled into
/// the program (":/i18n/velto-todo_<language>.qm"). Without one for the locale's languages the
/// English one is installed: the texts are English then, and only a translation gives a counted
/// text its singular ("1 day", not "1 days"). Returns false when not even English loads. Needs the
/// application object; call before the first text is made.
bool install(const QLocale& locale = QLocale());

} // namespace velto::Translation
