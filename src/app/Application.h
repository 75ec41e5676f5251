#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QQmlApplicationEngine;

namespace velto {

/// The application object: owns the long-lived objects and the one window.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(QObject* parent = nullptr);
    ~Application() override;

    /// Builds the window. Returns false when the root view could not be loaded.
    bool start();

    QQmlApplicationEngine* engine() const { return m_engine.get(); }

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace velto
