/*
 * Loads the new translator before touching the installed one, so a failed load leaves the current
 * translation in place.
 */
#include "app/Translation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace velto::Translation {

bool install(const QLocale& locale)
{
    // Owned by the application object, so it goes with it.
    static QPointer<QTranslator> installed;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QStringLiteral(":/i18n");
    if (!translator->load(locale, QStringLiteral("velto-todo"), QStringLiteral("_"), folder) &&
        !translator->load(QStringLiteral("velto-todo_en"), folder))
        return false;
    // The QPointer is null on the first call, and again once the application object has deleted
    // its child, so nothing is deleted twice.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    translator->setParent(QCoreApplication::instance());
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

} // namespace velto::Translation
