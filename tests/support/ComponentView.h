#pragma once

// A view with the application's theme, icons and QML module, showing one host item made from QML
// text: for tests of one component without the window. Warnings of the engine are collected.

#include "core/theme/Theme.h"
#include "features/common/ThemeSingleton.h"
#include "platform/SystemAppearance.h"
#include "window/IconProvider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

namespace velto::test {

struct ComponentView {
    Theme theme{SystemAppearance::shared()};
    QQuickView view;
    QStringList warnings;
    std::unique_ptr<QObject> host;
    QString error;

    ComponentView()
    {
        ThemeSingleton::use(*view.engine(), theme);
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.engine()->addImageProvider(QLatin1String(IconProvider::providerName), new IconProvider);
        QObject::connect(view.engine(), &QQmlEngine::warnings, view.engine(), [this](const QList<QQmlError>& errors) {
            for (const QQmlError& e : errors)
                warnings << e.toString();
        });
    }

    /// Makes the host item from `qml`, as if it lived at `address` (a file of the module, so it
    /// sees the module's components), and shows it at `size`; null (and `error`) when it fails.
    QQuickItem* show(const QByteArray& qml, const QString& address, QSize size, const QVariantMap& initial = {})
    {
        QQmlComponent component(view.engine());
        component.setData(qml, QUrl(address));
        if (component.isError()) {
            error = component.errorString();
            return nullptr;
        }
        host.reset(component.createWithInitialProperties(initial));
        auto* item = qobject_cast<QQuickItem*>(host.get());
        if (!item) {
            error = component.errorString();
            return nullptr;
        }
        item->setParentItem(view.contentItem());
        view.resize(size);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            error = QStringLiteral("the view was not shown");
            return nullptr;
        }
        return item;
    }
};

} // namespace velto::test
